// ExpTrans(basis): the distribution of e^X for a basis X.
#pragma once

#include "dTransform.h"

namespace quorvel {

class ExpTransRV : public TransformRV {
 public:
  ExpTransRV();

  // Above MaxExp the image is held at LargestPos, the largest representable value.
  Extended Image(Extended X) const override;
  Extended PreImage(Extended Y) const override;

  void Init();

  static constexpr FamilyTable<ExpTransRV> Table{{.Name = "ExpTrans", .BasisFailure = PretransformedFailure},
                                                 {}};

 protected:
  Extended ContinuousPDF(Extended Y, Extended X) override;
};

inline constexpr ConstructorProc ExpTransCF = FamilyTable<ExpTransRV>::Make;
inline constexpr FactoryProc ExpTransDF = BuildWithBasis<ExpTransRV>;
// A new ExpTrans of OldDist, which it takes over, initialised.
void InitExpTransDist(RandomVariable& NewDist, RandomVariable OldDist);

// Registers "ExpTrans".
void StartDExpTrans();

}  // namespace quorvel
