// OrdBinary(i,n1,b1,n2,b2): the i-th smallest of a sample made of n1 draws of one basis and n2 draws of
// another.
#pragma once

#include <cstdint>
#include <string>

#include "VParse.h"
#include "dMultiBasis.h"

namespace quorvel {

class OrdBinaryRV : public MultiBasisRV {
 public:
  OrdBinaryRV();

  // Legal for either basis; the nearer of the two bases' nearest values; the merged values of both.
  bool LegalValue(Extended X) override;
  Extended NearestLegal(Extended X) override;
  Extended IthValue(int32_t I) override;
  // The sum over the smaller region of pairs (k1, k2) of draws at or below X of two binomial probabilities.
  Extended CDF(Extended X) override;

  // i, n1, n2 at least 1, i <= n1 + n2, n1 and n2 at most 32767; else "Illegal for OrdBinary statistic &/or
  // sample size.".
  void Init(int32_t PassOrder, int32_t PassN1, int32_t PassN2);

  GenericRV* Basis1() const { return Basis(1); }
  GenericRV* Basis2() const { return Basis(2); }

  int32_t Order = 0, N1 = 0, N2 = 0;
  int32_t Need1 = 0, Need2 = 0;  // first k1 and k2 of the CDF sums
  int32_t NC1 = 0, NC2 = 0;      // how many k1 and k2 values
  Extended RN1 = 0, RN2 = 0;
  RealAr1 NCK1, NCK2;  // ln C(n1, k1), ln C(n2, k2) for those values, from index 1
  SortedValues HoldVals;
  bool BigOrder = false;

 protected:
  Extended OwnParm(int16_t K) const override;
  // i, n1 and n2 are searched above 1.
  void PutOwn(ParameterSet& PList, int16_t K) override;
  Extended TakeOwn(ParameterSet& PList, int16_t K, const OwnParmValues& Taken) override;
  void InitOwn(const OwnParmValues& Values) override;
  // i is held within n1 + n2.
  void InitFromList(const OwnParmValues& Values) override;

 private:
  static void BuildName(const void* Owner, std::string& Name);
  void Dealloc();
  // The limits of the step before the search: by which samples can supply the i-th value.
  void PlaceLimits();
  // A term outside [0, 1] cannot come from probabilities: the diagnostic lines, and the run ends.
  [[noreturn]] void ImpossibleTerm(int32_t K1, int32_t K2, Extended LnCoeff1, Extended LnCoeff2, Extended Pr1,
                                   Extended Pr2, Extended LnPr1, Extended LnPr2, Extended LnOMPr1,
                                   Extended LnOMPr2, Extended LnPIncr) const;
};

void OrdBinaryCF(RandomVariable& RV);
void OrdBinaryDF(RandomVariable& RV, ParsedCommandType& PC);

// Registers "OrdBinary".
void StartDOrdBinary();

}  // namespace quorvel
