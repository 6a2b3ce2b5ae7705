// The ex-Gaussian with its exponential component given by its mean ExpMean instead of its rate.
#pragma once

#include "dExGauss.h"

namespace quorvel {

class ExGaussMnRV : public ExGaussianRV {
 public:
  ExGaussMnRV();

  // Sigma must not be negative and ExpMean must be positive; the ex-Gaussian checks follow (so Sigma = 0 is
  // refused with the ex-Gaussian's message).
  void Init(Extended PassMu, Extended PassSigma, Extended PassExpMean) override;

  Extended ExpMean = 0;

  static constexpr FamilyTable<ExGaussMnRV> Table{{.Name = "ExGaussMn", .RegistryTypes = "RRUUU"},
                                                  {{"Mu", &ExGaussMnRV::Mu},
                                                   {"Sigma", &ExGaussMnRV::Sigma, Above(0)},
                                                   {"OneOverRate", &ExGaussMnRV::ExpMean, Above(0)}}};
};

inline constexpr ConstructorProc ExGaussMnCF = FamilyTable<ExGaussMnRV>::Make;
inline constexpr FactoryProc ExGaussMnDF = FamilyTable<ExGaussMnRV>::Build;

// Registers "ExGaussMn".
void StartDExGaussMn();

}  // namespace quorvel
