// The gapped uniform family: density 1/(2T) on [-T, 0] and on [T, 2T].
#pragma once

#include "VParse.h"
#include "dgeneric.h"

namespace quorvel {

class UniGapRV : public GenericRV {
 public:
  UniGapRV();

  Extended Random() override;
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended InverseCDF(Extended P) override;
  Extended RawMoment(int16_t N) override;
  Extended IthParm(int16_t IParm) override;
  void ParmsToList(ParameterSet& PList) override;
  void ListToParms(ParameterSet& PList) override;
  void ResetParm(int16_t IParm, Extended NewVal) override;

  // T must be positive.
  void Init(Extended PassT);

  Extended T = 0;
  Extended MinT = 0;  // -T
  Extended TwoT = 0;  // 2T
};

void UniGapCF(RandomVariable& RV);
void UniGapDF(RandomVariable& RV, ParsedCommandType& PC);

void StartDUniGap();

}  // namespace quorvel
