// The extreme-value (Gumbel, largest values) family: F(x) = exp(-e^((Alpha - x)/Beta)).
#pragma once

#include "VParse.h"
#include "dgeneric.h"

namespace quorvel {

class ExtremeValRV : public GenericRV {
 public:
  ExtremeValRV();

  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended InverseCDF(Extended P) override;
  Extended Mean() override;
  Extended Variance() override;
  Extended Kurtosis() override;
  Extended IthParm(int16_t IParm) override;
  void ParmsToList(ParameterSet& PList) override;
  void ListToParms(ParameterSet& PList) override;
  void ResetParm(int16_t IParm, Extended NewVal) override;

  // Beta must be positive (any other value gives no distribution).
  void Init(Extended PassAlpha, Extended PassBeta);

  Extended Alpha = 0;
  Extended Beta = 0;
};

void ExtremeValCF(RandomVariable& RV);
void ExtremeValDF(RandomVariable& RV, ParsedCommandType& PC);

void StartDExtremeVal();

}  // namespace quorvel
