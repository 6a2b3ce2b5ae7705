// The ex-Gaussian with its exponential component given by its mean ExpMean instead of its rate.
#pragma once

#include "VParse.h"
#include "dExGauss.h"

namespace quorvel {

class ExGaussMnRV : public ExGaussianRV {
 public:
  ExGaussMnRV();

  // Sigma must not be negative and ExpMean must be positive; the ex-Gaussian checks follow (so Sigma = 0 is
  // refused with the ex-Gaussian's message).
  void Init(Extended PassMu, Extended PassSigma, Extended PassExpMean) override;

  Extended ExpMean = 0;

 protected:
  Extended ThirdParm() const override;
};

void ExGaussMnCF(RandomVariable& RV);
void ExGaussMnDF(RandomVariable& RV, ParsedCommandType& PC);

// Registers "ExGaussMn".
void StartDExGaussMn();

}  // namespace quorvel
