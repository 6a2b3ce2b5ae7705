// Difference(b1,b2): the distribution of X1 - X2 for two independent bases.
#pragma once

#include <string>

#include "VParse.h"
#include "dSumOfTwo.h"

namespace quorvel {

class DifferenceRV : public SumOfTwoRV {
 public:
  DifferenceRV();

  void Init() { InitSum(BuildName); }
  // The bases become PassRV1 and PassRV2, owned by this object, and Init runs.
  void InitFromRVs(RandomVariable PassRV1, RandomVariable PassRV2);

  // Its RV1 and RV2 are the two bases; Dif is the point at which the density is wanted.
  PDF_ProductDif Product;

 protected:
  RealFunctionObject& DensityIntegrand(Extended X) override;
  DisplayName::Builder NameBuilder() const override { return BuildName; }

 private:
  static void BuildName(const void* Owner, std::string& Name);
};

void DifferenceCF(RandomVariable& RV);
void DifferenceDF(RandomVariable& RV, ParsedCommandType& PC);

// Registers "Difference".
void StartDDifference();

}  // namespace quorvel
