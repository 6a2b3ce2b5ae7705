// The logistic family with location Mu and scale Beta.
#pragma once

#include "VParse.h"
#include "dgeneric.h"

namespace quorvel {

class LogisticRV : public GenericRV {
 public:
  LogisticRV();

  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended InverseCDF(Extended P) override;
  Extended Mean() override;
  Extended Variance() override;
  Extended RawSkewness() override;
  // Plain kurtosis, 4.2 for every Mu and Beta.
  Extended Kurtosis() override;
  Extended IthParm(int16_t IParm) override;
  void ParmsToList(ParameterSet& PList) override;
  void ListToParms(ParameterSet& PList) override;
  void ResetParm(int16_t IParm, Extended NewVal) override;

  // Beta must be positive.
  void Init(Extended PassMu, Extended PassBeta);

  // Mean, median and peak alike, as the density is symmetric about it.
  Extended Mu = 0;
  // Not the standard deviation, which is pi Beta/sqrt(3), about 1.814 Beta; with Beta = 2 it is
  // 3.63.
  Extended Beta = 0;
};

void LogisticCF(RandomVariable& RV);
void LogisticDF(RandomVariable& RV, ParsedCommandType& PC);

void StartDLogistic();

}  // namespace quorvel
