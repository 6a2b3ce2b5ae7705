// The ex-Gaussian with its exponential mean given as Ratio times Sigma.
#pragma once

#include "VParse.h"
#include "dExGauss.h"

namespace quorvel {

class ExGaussRatRV : public ExGaussianRV {
 public:
  ExGaussRatRV();

  // Sigma and Ratio must be positive (the exponential mean Sigma Ratio is their product); otherwise the
  // object is left uninitialised with the problem in CalcResult.
  void Init(Extended PassMu, Extended PassSigma, Extended PassRatio) override;

  Extended Ratio = 0;

 protected:
  Extended ThirdParm() const override;
};

void ExGaussRatCF(RandomVariable& RV);
void ExGaussRatDF(RandomVariable& RV, ParsedCommandType& PC);

// Registers "ExGaussRat".
void StartDExGaussRat();

}  // namespace quorvel
