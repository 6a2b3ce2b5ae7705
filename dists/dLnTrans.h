// LnTrans(basis): the distribution of ln X for a basis X above 0.
#pragma once

#include "VParse.h"
#include "dTransform.h"

namespace quorvel {

class LnTransRV : public TransformRV {
 public:
  LnTransRV();

  Extended Image(Extended X) const override;
  Extended PreImage(Extended Y) const override;

  // A basis with values at or below 0 is refused.
  void Init();

 protected:
  void InitOwn(const OwnParmValues&) override { Init(); }
  Extended ContinuousPDF(Extended Y, Extended X) override;
};

void LnTransCF(RandomVariable& RV);
void LnTransDF(RandomVariable& RV, ParsedCommandType& PC);
// A new LnTrans of OldDist, which it takes over, initialised.
void InitLnTransDist(RandomVariable& NewDist, RandomVariable OldDist);

// Registers "LnTrans".
void StartDLnTrans();

}  // namespace quorvel
