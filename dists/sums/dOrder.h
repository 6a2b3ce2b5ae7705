// Order(i,b1,...,bN): the i-th smallest of N independent variables, each with its own distribution.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "VParse.h"
#include "dMultiBasis.h"

namespace quorvel {

// The most bases an Order distribution takes.
inline constexpr int16_t MaxOrderBases = 5000;
// Subsets are enumerated for at most this many bases; the indicator array holds one entry per basis.
inline constexpr int16_t MaxEnumeratedBases = 200;
// Enumeration costs the number of subsets times N products; beyond this work per CDF value the count of bases
// at or below X is summed by its recursion instead (the same sum, in time N*N).
inline constexpr Extended MaxEnumerationWork = 50000;

class OrderRV : public MultiBasisRV {
 public:
  OrderRV();

  // The value list of a discrete or mixed Order (every value of every basis, sorted, each once); a continuous
  // Order answers as the base class does.
  bool LegalValue(Extended X) override;
  Extended NearestLegal(Extended X) override;
  Extended IthValue(int32_t I) override;
  // One draw of each basis, sorted, the i-th.
  Extended Random() override;
  // The probability that at least i of the N variables lie at or below X, summed over the shorter tail.
  Extended CDF(Extended X) override;

  // The Order holds N bases (their parameter list follows i); they are attached after this.
  void SetSampleSize(int16_t N) { SetBasisCount(N); }
  // 0 < PassOrder <= PassSample = the number of bases <= MaxOrderBases, else "Illegal order statistic &/or
  // sample size.".
  void Init(int32_t PassOrder, int32_t PassSample);

  // Whether CDF enumerates subsets (or sums by recursion).
  bool Enumerates() const { return Enumerate; }

  int16_t SampleSize = 0;
  int16_t Order = 0;
  bool BigOrder = false;
  int16_t CDFLoop1 = 0;
  int16_t CDFLoop2 = 0;
  SortedValues DiscreteList;

 protected:
  Extended OwnParm(int16_t) const override { return Order; }
  // i is searched within [1, N].
  void PutOwn(ParameterSet& PList, int16_t K) override;
  Extended TakeOwn(ParameterSet& PList, int16_t K, const OwnParmValues& Taken) override;
  void InitOwn(const OwnParmValues& Values) override;

 private:
  static void BuildName(const void* Owner, std::string& Name);
  // Sum over subsets A of j bases, j in CDFLoop1..CDFLoop2, of the product of F over A and Q elsewhere.
  Extended EnumeratedSum();
  // The same sum from the distribution of the count, built one basis at a time.
  Extended CountSum();
  // The i-th smallest of the bases' lower (or upper) limits.
  Extended IthSmallestLimit(bool Upper);
  void CreateDL();

  bool Enumerate = false;
  RealAr1 F, Q;     // the bases' CDF at X and its complement, entries 1..N
  RealAr1 Scratch;  // draws, limits, or the count distribution (entries 0..N)
  std::array<bool, MaxEnumeratedBases + 1> BooleanArray{};
};

void OrderCF(RandomVariable& RV);
void OrderDF(RandomVariable& RV, ParsedCommandType& PC);

// Registers "Order".
void StartDOrder();

}  // namespace quorvel
