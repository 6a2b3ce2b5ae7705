// The hyperbolic-tangent family: F(x) = tanh(Scale x) on x >= 0.
#pragma once

#include "VParse.h"
#include "dgeneric.h"

namespace quorvel {

// F has slope Scale at 0 and its quantile is atanh(P)/Scale: with Scale = 2 the median is
// 0.5493/2, about 0.275.
class HyperTanRV : public GenericRV {
 public:
  HyperTanRV();

  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended InverseCDF(Extended P) override;
  Extended Median() override;
  Extended Mean() override;
  Extended Variance() override;
  Extended IthParm(int16_t IParm) override;
  void ParmsToList(ParameterSet& PList) override;
  void ListToParms(ParameterSet& PList) override;
  void ResetParm(int16_t IParm, Extended NewVal) override;

  // Scale must be positive.
  void Init(Extended PassScale);

  // Works as a rate: doubling it halves every quantile. The initial 0 is no valid value, since
  // Init needs a positive one.
  Extended Scale = 0;
};

void HyperTanCF(RandomVariable& RV);
void HyperTanDF(RandomVariable& RV, ParsedCommandType& PC);

void StartDHyperTan();

}  // namespace quorvel
