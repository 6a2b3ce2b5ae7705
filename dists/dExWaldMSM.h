// The ex-Wald given by the mean and standard deviation of its Wald component and the exponential mean, with
// the diffusion standard deviation fixed at 1.
#pragma once

#include "VParse.h"
#include "dExWald.h"

namespace quorvel {

class ExWaldMSMRV : public ExWaldRV {
 public:
  ExWaldMSMRV();

  Extended IthParm(int16_t IParm) override;
  void ParmsToList(ParameterSet& PList) override;
  void ListToParms(ParameterSet& PList) override;
  void ResetParm(int16_t IParm, Extended NewVal) override;

  // WaldMean and WaldSD must be at least 0.001 and ExpMean above 0.001; then the ex-Wald with Sigma = 1,
  // A = WaldMean^1.5/WaldSD, Mu = A/WaldMean and Lambda = 1/ExpMean.
  void Init(Extended PassWaldMean, Extended PassWaldSD, Extended PassExpMean);

  Extended WaldMean = 0;
  Extended WaldSD = 0;
  Extended ExpMean = 0;

 private:
  // The four-parameter Init stays reachable through the ex-Wald interface only.
  using ExWaldRV::Init;
};

void ExWaldMSMCF(RandomVariable& RV);
void ExWaldMSMDF(RandomVariable& RV, ParsedCommandType& PC);

// Registers "ExWaldMSM".
void StartDExWaldMSM();

}  // namespace quorvel
