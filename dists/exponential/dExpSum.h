// The sum of two independent exponentials with rates Rate1 and Rate2 (the hypoexponential distribution).
#pragma once

#include "dFamilyTable.h"

namespace quorvel {

class ExpSumRV : public GenericRV {
 public:
  ExpSumRV();

  // Two uniforms, then (-ln U1)/Rate1 + (-ln U2)/Rate2; a uniform of 0 makes its stage 0.
  Extended Random() override;
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended Mean() override;
  Extended Variance() override;

  // Equal rates are separated first (Rate1 is raised by NearlyZero); both must then be positive.
  void Init(Extended PassRate1, Extended PassRate2);

  Extended Rate1 = 0;
  Extended Rate2 = 0;
  Extended StoredMult = 0;  // Rate1 Rate2/(Rate2 - Rate1)

  static constexpr FamilyTable<ExpSumRV> Table{
      {.Name = "ExpSum"}, {{"Rate1", &ExpSumRV::Rate1, Above(0)}, {"Rate2", &ExpSumRV::Rate2, Above(0)}}};

 private:
  // The density's formula, without the bounds.
  Extended Density(Extended X) const;
};

inline constexpr ConstructorProc ExpSumCF = FamilyTable<ExpSumRV>::Make;
inline constexpr FactoryProc ExpSumDF = FamilyTable<ExpSumRV>::Build;

// Registers "ExpSum".
void StartDExpSum();

}  // namespace quorvel
