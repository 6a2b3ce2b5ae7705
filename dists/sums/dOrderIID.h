// OrderIID(i,n,basis): the i-th smallest of n independent draws of one basis.
#pragma once

#include <cstdint>
#include <string>

#include "VParse.h"
#include "dMultiBasis.h"

namespace quorvel {

// The largest sample an order statistic takes (its counts are 16-bit).
inline constexpr int32_t MaxOrderSampleSize = 32767;

class OrderIIDRV : public MultiBasisRV {
 public:
  OrderIIDRV();

  bool LegalValue(Extended X) override;
  Extended NearestLegal(Extended X) override;
  Extended IthValue(int32_t I) override;
  // n draws of the basis, sorted, the i-th.
  Extended Random() override;
  // The shorter tail of the binomial sum over how many of the n draws lie at or below X.
  Extended CDF(Extended X) override;
  // 1: i, 2: n; any other number goes to the basis as its number minus 2.
  Extended IthParm(int16_t IParm) override;

  // 0 < PassOrder <= PassSample <= MaxOrderSampleSize, else "Illegal order statistic &/or sample size.".
  void Init(int32_t PassOrder, int32_t PassSample);

  GenericRV* BasisDistribution() const { return Basis(1); }

  int16_t SampleSize = 0;
  int16_t Order = 0;
  bool BigOrder = false;
  int16_t CDFLoop1 = 0;
  int16_t CDFLoop2 = 0;

 protected:
  Extended OwnParm(int16_t K) const override { return K == 1 ? Order : SampleSize; }
  // i is searched above 1, n above the new i.
  void PutOwn(ParameterSet& PList, int16_t K) override;
  Extended TakeOwn(ParameterSet& PList, int16_t K, const OwnParmValues& Taken) override;
  void InitOwn(const OwnParmValues& Values) override;
  virtual DisplayName::Builder NameBuilder() const { return BuildName; }

 private:
  static void BuildName(const void* Owner, std::string& Name);
  // The limits of a continuous or mixed basis: where the own CDF leaves NearlyZero and reaches NearlyOne.
  void SearchLimits();

  RealAr1 Draws;  // scratch for Random, entries 1..n
};

void OrderIIDCF(RandomVariable& RV);
void OrderIIDDF(RandomVariable& RV, ParsedCommandType& PC);

// Registers "OrderIID".
void StartDOrderIID();

}  // namespace quorvel
