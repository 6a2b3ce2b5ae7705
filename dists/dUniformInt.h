// The discrete uniform family: equal probability on the whole numbers Low ... High.
#pragma once

#include <cstdint>

#include "VParse.h"
#include "dgeneric.h"

namespace quorvel {

class UniformIntRV : public GenericRV {
 public:
  UniformIntRV();

  bool LegalValue(Extended X) override;
  Extended NearestLegal(Extended X) override;
  Extended IthValue(int32_t I) override;
  Extended Random() override;
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended RawMoment(int16_t N) override;
  Extended CenMoment(int16_t N) override;
  Extended Mean() override;
  Extended Variance() override;
  Extended IthParm(int16_t IParm) override;
  void ParmsToList(ParameterSet& PList) override;
  void ListToParms(ParameterSet& PList) override;
  void ResetParm(int16_t IParm, Extended NewVal) override;

  // Low and High must be 16-bit values with Low <= High; otherwise the object is left uninitialised.
  void Init(int32_t PassLow, int32_t PassHigh);

  int16_t Low = 0;
  int16_t High = 0;
  Extended PrValue = 0;  // 1/NValues
};

void UniformIntCF(RandomVariable& RV);
void UniformIntDF(RandomVariable& RV, ParsedCommandType& PC);

// Registers "UniformInt".
void StartDUniformInt();

}  // namespace quorvel
