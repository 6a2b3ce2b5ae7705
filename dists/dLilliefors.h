// The Lilliefors statistic (Kolmogorov-Smirnov D with estimated normal mean and variance) by the analytic
// approximation of Dallal and Wilkinson (1986) to its upper tail.
#pragma once

#include <cstdint>

#include "VParse.h"
#include "dgeneric.h"

namespace quorvel {

class LillieforsRV : public GenericRV {
 public:
  LillieforsRV();

  Extended CDF(Extended X) override;
  Extended IthParm(int16_t IParm) override;
  void ParmsToList(ParameterSet& PList) override;
  void ListToParms(ParameterSet& PList) override;
  void ResetParm(int16_t IParm, Extended NewVal) override;

  // The sample size must be at least 5; otherwise the object is left uninitialised.
  void Init(int16_t PassSampleSize);

  int16_t SampleSize = 0;
};

void LillieforsCF(RandomVariable& RV);
void LillieforsDF(RandomVariable& RV, ParsedCommandType& PC);

void StartDLilliefors();

}  // namespace quorvel
