// The logit-normal family ExpoNo: X = e^Y/(1 + e^Y) with Y normal (Mu, Sigma), on (0, 1). The distribution
// function and the variates come from the standard normal; the density is the base class's.
#pragma once

#include "dFamilyTable.h"

namespace quorvel {

class ExpoNoRV : public GenericRV {
 public:
  ExpoNoRV();

  Extended Random() override;
  Extended CDF(Extended X) override;

  // Sigma must be positive.
  void Init(Extended PassMu, Extended PassSigma);
  // The value of X for a standard normal Z.
  Extended ZToX(Extended Z) const;

  Extended Mu = 0;
  Extended Sigma = 0;

  static constexpr FamilyTable<ExpoNoRV> Table{
      {.Name = "ExpoNo"}, {{"Mu", &ExpoNoRV::Mu}, {"Sigma", &ExpoNoRV::Sigma, Above(0)}}};
};

inline constexpr ConstructorProc ExpoNoCF = FamilyTable<ExpoNoRV>::Make;
inline constexpr FactoryProc ExpoNoDF = FamilyTable<ExpoNoRV>::Build;

void StartDExpoNo();

}  // namespace quorvel
