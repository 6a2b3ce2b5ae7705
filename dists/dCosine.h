// The cosine family: the density cos x on [0, pi/2], without parameters.
#pragma once

#include "VParse.h"
#include "dgeneric.h"

namespace quorvel {

class CosineRV : public GenericRV {
 public:
  CosineRV();

  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  // There is no parameter: every index is illegal, and a parameter list carries nothing.
  Extended IthParm(int16_t IParm) override;
  void ParmsToList(ParameterSet& PList) override;
  void ListToParms(ParameterSet& PList) override;
  void ResetParm(int16_t IParm, Extended NewVal) override;

  // Cannot fail.
  void Init();
};

void CosineCF(RandomVariable& RV);
void CosineDF(RandomVariable& RV, ParsedCommandType& PC);

void StartDCosine();

}  // namespace quorvel
