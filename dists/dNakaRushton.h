// The Naka-Rushton family: F(x) = (Scale x)^2/((Scale x)^2 + 1) on x >= 0. Its mean is finite, its variance
// is not.
#pragma once

#include "VParse.h"
#include "dgeneric.h"

namespace quorvel {

class NakaRusRV : public GenericRV {
 public:
  NakaRusRV();

  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended InverseCDF(Extended P) override;
  Extended Mean() override;
  Extended IthParm(int16_t IParm) override;
  void ParmsToList(ParameterSet& PList) override;
  void ListToParms(ParameterSet& PList) override;
  void ResetParm(int16_t IParm, Extended NewVal) override;

  // Scale must be positive.
  void Init(Extended PassScale);

  Extended Scale = 0;
  Extended ScaleSqr = 0;
};

void NakaRushtonCF(RandomVariable& RV);
void NakaRushtonDF(RandomVariable& RV, ParsedCommandType& PC);

void StartDNakaRushton();

}  // namespace quorvel
