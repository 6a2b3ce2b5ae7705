// The null distribution of Pearson's sample correlation r for N observations, through an embedded t with
// N - 2 df.
#pragma once

#include <cstdint>

#include "VParse.h"
#include "dT.h"
#include "dgeneric.h"

namespace quorvel {

class RPearsonRV : public GenericRV {
 public:
  RPearsonRV();
  ~RPearsonRV() override;

  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended InverseCDF(Extended P) override;
  Extended Mean() override;
  Extended IthParm(int16_t IParm) override;
  void ParmsToList(ParameterSet& PList) override;
  void ListToParms(ParameterSet& PList) override;
  void ResetParm(int16_t IParm, Extended NewVal) override;

  // The sample size must be at least 3; otherwise the object is left uninitialised.
  void Init(int16_t PassSampleSize);

  int32_t SampleSize = 0;
  int32_t DF = 0;        // SampleSize - 2
  Extended GamHalf = 0;  // Gamma(1/2)
  TRV ParentT;           // r sqrt(DF/(1 - r^2)) follows it

 private:
  Extended DensityConstant = 0;  // Gamma((N - 1)/2) / (Gamma((N - 2)/2) Gamma(1/2))
};

void RPearsonCF(RandomVariable& RV);
void RPearsonDF(RandomVariable& RV, ParsedCommandType& PC);

void StartDRPearson();

}  // namespace quorvel
