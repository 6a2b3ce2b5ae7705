// InverseTrans(basis): the distribution of 1/X for a basis X that lies on one side of 0.
#pragma once

#include <cstdint>

#include "dTransform.h"

namespace quorvel {

class InverseTransRV : public TransformRV {
 public:
  InverseTransRV();

  // The quantile comes from the base class's search on CDF.
  Extended InverseCDF(Extended P) override;
  // A basis limit of exactly 0 maps to LargestPos (LargestNeg for a basis at or below 0).
  Extended Image(Extended X) const override;
  Extended PreImage(Extended Y) const override { return 1 / Y; }

  // Refuses a basis with density at 0 and one that spans 0.
  void Init();

  int16_t PreRange = 0;  // 1: the basis lies at or above 0; -1: at or below 0; 0: it spans 0
  Extended PreCDFAt0 = 0;

  static constexpr FamilyTable<InverseTransRV> Table{
      {.Name = "InverseTrans", .BasisFailure = PretransformedFailure}, {}};

 protected:
  Extended ContinuousPDF(Extended Y, Extended X) override;
};

inline constexpr ConstructorProc InverseTransCF = FamilyTable<InverseTransRV>::Make;
inline constexpr FactoryProc InverseTransDF = BuildWithBasis<InverseTransRV>;
// A new InverseTrans of OldDist, which it takes over, initialised.
void InitInverseTransDist(RandomVariable& NewDist, RandomVariable OldDist);

// Registers "InverseTrans".
void StartDInverseTrans();

}  // namespace quorvel
