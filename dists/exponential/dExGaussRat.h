// The ex-Gaussian with its exponential mean given as Ratio times Sigma.
#pragma once

#include "dExGauss.h"

namespace quorvel {

class ExGaussRatRV : public ExGaussianRV {
 public:
  ExGaussRatRV();

  // Sigma and Ratio must be positive (the exponential mean Sigma Ratio is their product); otherwise the
  // object is left uninitialised with the problem in CalcResult.
  void Init(Extended PassMu, Extended PassSigma, Extended PassRatio) override;

  Extended Ratio = 0;

  static constexpr FamilyTable<ExGaussRatRV> Table{{.Name = "ExGaussRat"},
                                                   {{"Mu", &ExGaussRatRV::Mu},
                                                    {"Sigma", &ExGaussRatRV::Sigma, Above(0)},
                                                    {"Ratio", &ExGaussRatRV::Ratio, Above(0)}}};
};

inline constexpr ConstructorProc ExGaussRatCF = FamilyTable<ExGaussRatRV>::Make;
inline constexpr FactoryProc ExGaussRatDF = FamilyTable<ExGaussRatRV>::Build;

// Registers "ExGaussRat".
void StartDExGaussRat();

}  // namespace quorvel
