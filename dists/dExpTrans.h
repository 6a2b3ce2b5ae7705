// ExpTrans(basis): the distribution of e^X for a basis X.
#pragma once

#include "VParse.h"
#include "dTransform.h"

namespace quorvel {

class ExpTransRV : public TransformRV {
 public:
  ExpTransRV();

  // Above MaxExp the image is held at LargestPos, the largest representable value.
  Extended Image(Extended X) const override;
  Extended PreImage(Extended Y) const override;

  void Init();

 protected:
  void InitOwn(const OwnParmValues&) override { Init(); }
  Extended ContinuousPDF(Extended Y, Extended X) override;
};

void ExpTransCF(RandomVariable& RV);
void ExpTransDF(RandomVariable& RV, ParsedCommandType& PC);
// A new ExpTrans of OldDist, which it takes over, initialised.
void InitExpTransDist(RandomVariable& NewDist, RandomVariable OldDist);

// Registers "ExpTrans".
void StartDExpTrans();

}  // namespace quorvel
