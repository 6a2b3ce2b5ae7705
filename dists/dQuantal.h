// The quantal family: the probability that a Poisson count with mean x reaches Threshold,
// F(x) = 1 - e^-x sum_{i<Threshold} x^i/i!. Only the distribution function is the family's own.
#pragma once

#include <cstdint>

#include "VParse.h"
#include "dgeneric.h"

namespace quorvel {

class QuantalRV : public GenericRV {
 public:
  QuantalRV();

  Extended CDF(Extended X) override;
  Extended IthParm(int16_t IParm) override;
  void ParmsToList(ParameterSet& PList) override;
  void ListToParms(ParameterSet& PList) override;
  void ResetParm(int16_t IParm, Extended NewVal) override;

  // Threshold must be at least 1.
  void Init(int16_t PassThreshold);

  int16_t Threshold = 0;
  int16_t TM1 = 0;  // Threshold - 1

 private:
  // The distribution function without the bounds.
  Extended PoissonReach(Extended X) const;
};

void QuantalCF(RandomVariable& RV);
void QuantalDF(RandomVariable& RV, ParsedCommandType& PC);

void StartDQuantal();

}  // namespace quorvel
