// Geary's ratio (mean absolute deviation over standard deviation) for a normal sample, by its normal
// approximation with mean 0.7979 and standard deviation 0.2123/sqrt(N).
#pragma once

#include <cstdint>

#include "VParse.h"
#include "dgeneric.h"

namespace quorvel {

class GearyRV : public GenericRV {
 public:
  GearyRV();

  Extended CDF(Extended X) override;
  Extended InverseCDF(Extended P) override;
  Extended IthParm(int16_t IParm) override;
  void ParmsToList(ParameterSet& PList) override;
  void ListToParms(ParameterSet& PList) override;
  void ResetParm(int16_t IParm, Extended NewVal) override;

  // The sample size must be at least 1; otherwise the object is left uninitialised.
  void Init(int16_t PassSampleSize);

  int16_t SampleSize = 0;
  Extended SqrtSampleSize = 0;
};

void GearyCF(RandomVariable& RV);
void GearyDF(RandomVariable& RV, ParsedCommandType& PC);

void StartDGeary();

}  // namespace quorvel
