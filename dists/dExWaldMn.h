// The ex-Wald with its exponential component given by its mean ExpMean instead of its rate.
#pragma once

#include "VParse.h"
#include "dExWald.h"

namespace quorvel {

class ExWaldMnRV : public ExWaldRV {
 public:
  ExWaldMnRV();

  // All four must be positive (each refused with its own message); then the ex-Wald checks with
  // Lambda = 1/ExpMean.
  void Init(Extended PassMu, Extended PassSigma, Extended PassA, Extended PassExpMean) override;

  Extended ExpMean = 0;

 protected:
  Extended FourthParm() const override;
};

void ExWaldMnCF(RandomVariable& RV);
void ExWaldMnDF(RandomVariable& RV, ParsedCommandType& PC);

// Registers "ExWaldMn".
void StartDExWaldMn();

}  // namespace quorvel
