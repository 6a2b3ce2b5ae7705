// The Quick (psychometric Weibull) family: F(x) = 1 - 2^(-(x/Scale)^Shape) on x >= 0.
#pragma once

#include "VParse.h"
#include "dgeneric.h"

namespace quorvel {

class QuickRV : public GenericRV {
 public:
  QuickRV();

  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended InverseCDF(Extended P) override;
  Extended RawMoment(int16_t N) override;
  Extended IthParm(int16_t IParm) override;
  void ParmsToList(ParameterSet& PList) override;
  void ListToParms(ParameterSet& PList) override;
  void ResetParm(int16_t IParm, Extended NewVal) override;

  // Scale and Shape must be positive.
  void Init(Extended PassScale, Extended PassShape);

  Extended Scale = 0;
  Extended Shape = 0;

 private:
  // The distribution function without the bounds.
  Extended Reach(Extended X) const;
};

void QuickCF(RandomVariable& RV);
void QuickDF(RandomVariable& RV, ParsedCommandType& PC);

void StartDQuick();

}  // namespace quorvel
