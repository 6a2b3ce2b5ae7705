// The Rayleigh family with scale Sigma: F(x) = 1 - exp(-x^2/(2 Sigma^2)) on x >= 0.
#pragma once

#include "dFamilyTable.h"

namespace quorvel {

class RayleighRV : public GenericRV {
 public:
  RayleighRV();

  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended InverseCDF(Extended P) override;
  Extended Mean() override;
  Extended Variance() override;
  Extended RelSkewness() override;
  Extended Kurtosis() override;

  // Sigma must be positive.
  void Init(Extended PassSigma);

  Extended Sigma = 0;
  Extended SigmaSqr = 0;

  static constexpr FamilyTable<RayleighRV> Table{{.Name = "Rayleigh"},
                                                 {{"Sigma", &RayleighRV::Sigma, Above(0)}}};
};

inline constexpr ConstructorProc RayleighCF = FamilyTable<RayleighRV>::Make;
inline constexpr FactoryProc RayleighDF = FamilyTable<RayleighRV>::Build;

void StartDRayleigh();

}  // namespace quorvel
