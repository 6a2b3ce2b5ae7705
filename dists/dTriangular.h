// The symmetric triangular family on [Min, Max].
#pragma once

#include "VParse.h"
#include "dgeneric.h"

namespace quorvel {

class TriangularRV : public GenericRV {
 public:
  TriangularRV();

  Extended Random() override;
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended InverseCDF(Extended P) override;
  Extended Mean() override;
  Extended Variance() override;
  Extended RawSkewness() override;
  Extended Kurtosis() override;
  Extended IthParm(int16_t IParm) override;
  void ParmsToList(ParameterSet& PList) override;
  void ListToParms(ParameterSet& PList) override;
  void ResetParm(int16_t IParm, Extended NewVal) override;

  // Min must be below Max.
  void Init(Extended PassMin, Extended PassMax);

  Extended Min = 0;
  Extended Max = 0;
  Extended Center = 0;
  Extended HeightFac = 0;  // 4/(Max - Min)^2, the slope of each side
};

void TriangularCF(RandomVariable& RV);
void TriangularDF(RandomVariable& RV, ParsedCommandType& PC);

void StartDTriangular();

}  // namespace quorvel
