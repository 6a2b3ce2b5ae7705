// The extreme-value (Gumbel, largest values) family: F(x) = exp(-e^((Alpha - x)/Beta)).
#pragma once

#include "dFamilyTable.h"

namespace quorvel {

class ExtremeValRV : public GenericRV {
 public:
  ExtremeValRV();

  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended InverseCDF(Extended P) override;
  Extended Mean() override;
  Extended Variance() override;
  Extended Kurtosis() override;

  // Beta must be positive (any other value gives no distribution).
  void Init(Extended PassAlpha, Extended PassBeta);

  Extended Alpha = 0;
  Extended Beta = 0;

  static constexpr FamilyTable<ExtremeValRV> Table{
      {.Name = "ExtremeVal"}, {{"Alpha", &ExtremeValRV::Alpha}, {"Beta", &ExtremeValRV::Beta}}};
};

inline constexpr ConstructorProc ExtremeValCF = FamilyTable<ExtremeValRV>::Make;
inline constexpr FactoryProc ExtremeValDF = FamilyTable<ExtremeValRV>::Build;

void StartDExtremeVal();

}  // namespace quorvel
