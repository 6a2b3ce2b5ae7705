// The Laplace (double exponential) family with location Location and scale Scale.
#pragma once

#include "VParse.h"
#include "dgeneric.h"

namespace quorvel {

class LaPlaceRV : public GenericRV {
 public:
  LaPlaceRV();

  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended InverseCDF(Extended P) override;
  Extended Mean() override;
  Extended Variance() override;
  Extended RawSkewness() override;
  // Plain kurtosis, 6 at every scale, where a normal has 3.
  Extended Kurtosis() override;
  Extended IthParm(int16_t IParm) override;
  void ParmsToList(ParameterSet& PList) override;
  void ListToParms(ParameterSet& PList) override;
  void ResetParm(int16_t IParm, Extended NewVal) override;

  // Scale must be positive.
  void Init(Extended PassLocation, Extended PassScale);

  Extended Location = 0;
  // Mean distance from Location; the standard deviation is sqrt(2) times as large.
  Extended Scale = 0;
  // 0.5/Scale, the density's peak, computed in Init for PDF. Assigning Scale directly would leave
  // it stale, so change Scale through Init or ResetParm.
  Extended OneOverTwoScale = 0;
};

void LaPlaceCF(RandomVariable& RV);
void LaPlaceDF(RandomVariable& RV, ParsedCommandType& PC);

void StartDLaPlace();

}  // namespace quorvel
