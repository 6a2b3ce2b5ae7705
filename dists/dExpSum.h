// The sum of two independent exponentials with rates Rate1 and Rate2 (the hypoexponential distribution).
#pragma once

#include "VParse.h"
#include "dgeneric.h"

namespace quorvel {

class ExpSumRV : public GenericRV {
 public:
  ExpSumRV();

  // Two uniforms, then (-ln U1)/Rate1 + (-ln U2)/Rate2; a uniform of 0 makes its stage 0.
  Extended Random() override;
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended Mean() override;
  Extended Variance() override;
  Extended IthParm(int16_t IParm) override;
  void ParmsToList(ParameterSet& PList) override;
  void ListToParms(ParameterSet& PList) override;
  void ResetParm(int16_t IParm, Extended NewVal) override;

  // Equal rates are separated first (Rate1 is raised by NearlyZero); both must then be positive.
  void Init(Extended PassRate1, Extended PassRate2);

  Extended Rate1 = 0;
  Extended Rate2 = 0;
  Extended StoredMult = 0;  // Rate1 Rate2/(Rate2 - Rate1)

 private:
  // The density's formula, without the bounds.
  Extended Density(Extended X) const;
};

void ExpSumCF(RandomVariable& RV);
void ExpSumDF(RandomVariable& RV, ParsedCommandType& PC);

// Registers "ExpSum".
void StartDExpSum();

}  // namespace quorvel
