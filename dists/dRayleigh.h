// The Rayleigh family with scale Sigma: F(x) = 1 - exp(-x^2/(2 Sigma^2)) on x >= 0.
#pragma once

#include "VParse.h"
#include "dgeneric.h"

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
  Extended IthParm(int16_t IParm) override;
  void ParmsToList(ParameterSet& PList) override;
  void ListToParms(ParameterSet& PList) override;
  void ResetParm(int16_t IParm, Extended NewVal) override;

  // Sigma must be positive.
  void Init(Extended PassSigma);

  Extended Sigma = 0;
  Extended SigmaSqr = 0;
};

void RayleighCF(RandomVariable& RV);
void RayleighDF(RandomVariable& RV, ParsedCommandType& PC);

void StartDRayleigh();

}  // namespace quorvel
