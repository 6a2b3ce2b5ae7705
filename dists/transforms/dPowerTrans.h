// PowerTrans(basis,Power): the distribution of X^Power for a basis X at or above 0.
#pragma once

#include "dTransform.h"

namespace quorvel {

class PowerTransRV : public TransformRV {
 public:
  PowerTransRV();

  // A negative Power decreases; 0 then maps to LargestPos.
  Extended Image(Extended X) const override;
  Extended PreImage(Extended Y) const override;

  // Power 0 and a basis with values below 0 are refused; a negative Power gives a decreasing transform.
  void Init(Extended PassPower);

  Extended Power = 0;
  Extended InversePower = 0;
  Extended PowerMin1 = 0;

  static constexpr FamilyTable<PowerTransRV> Table{
      {.Name = "PowerTrans", .BasisFailure = PretransformedFailure},
      {{"Power", &PowerTransRV::Power, AnyReal, 'F'}}};

 protected:
  Extended ContinuousPDF(Extended Y, Extended X) override;
};

inline constexpr ConstructorProc PowerTransCF = FamilyTable<PowerTransRV>::Make;
inline constexpr FactoryProc PowerTransDF = BuildWithBasis<PowerTransRV>;
// A new PowerTrans of OldDist, which it takes over, initialised with PassPower.
void InitPowerTransDist(RandomVariable& NewDist, RandomVariable OldDist, Extended PassPower);

// Registers "PowerTrans".
void StartDPowerTrans();

}  // namespace quorvel
