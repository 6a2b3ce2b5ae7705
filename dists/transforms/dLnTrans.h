// LnTrans(basis): the distribution of ln X for a basis X above 0.
#pragma once

#include "dTransform.h"

namespace quorvel {

class LnTransRV : public TransformRV {
 public:
  LnTransRV();

  Extended Image(Extended X) const override;
  Extended PreImage(Extended Y) const override;
  // The moment integrals run over ln x itself, where the density f(e^y) e^y is bounded and falls smoothly to
  // both ends: over the basis's x the integrand (ln x)^N f(x) is unbounded at 0, and the trapezoid rule did
  // not converge there (the variance of LnTrans(Exponential(1)) came out 1.6657 for pi^2/6 = 1.6449).
  Extended IntegralXToNxPDF(Extended FromX, Extended ToX, int16_t N) override;
  Extended IntegralX_muToNxPDF(Extended FromX, Extended ToX, Extended Mu, int16_t N) override;

  // A basis with values at or below 0 is refused.
  void Init();

  static constexpr FamilyTable<LnTransRV> Table{
      {.Name = "LnTrans",
       .CountMessage = "LnTrans distribution requires 1 parameters.",
       .BasisFailure = PretransformedFailure},
      {}};

 protected:
  Extended ContinuousPDF(Extended Y, Extended X) override;
};

inline constexpr ConstructorProc LnTransCF = FamilyTable<LnTransRV>::Make;
inline constexpr FactoryProc LnTransDF = BuildWithBasis<LnTransRV>;
// A new LnTrans of OldDist, which it takes over, initialised.
void InitLnTransDist(RandomVariable& NewDist, RandomVariable OldDist);

// Registers "LnTrans".
void StartDLnTrans();

}  // namespace quorvel
