// LnTrans(basis): the distribution of ln X for a basis X above 0.
#pragma once

#include <array>

#include "dLimitTail.h"
#include "dTransform.h"

namespace quorvel {

class LnTransRV : public TransformRV {
 public:
  LnTransRV();

  Extended Image(Extended X) const override;
  Extended PreImage(Extended Y) const override;
  // The moment integrals run over ln x itself, where the density f(e^y) e^y is bounded and falls smoothly to
  // both ends: over the basis's x the integrand (ln x)^N f(x) is unbounded at 0, and the trapezoid rule did
  // not converge there (the variance of LnTrans(Exponential(1)) came out 1.6657 for pi^2/6 = 1.6449). An
  // integral that reaches a limit also counts the basis's mass beyond it (see LogTail).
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

 private:
  // The mass a continuous basis holds beyond its limits, where its density is 0: Pareto1(1,3) leaves 1e-6
  // above its upper limit, which took 1.9e-4 off the variance of its logarithm. In y = ln x the tail
  // continues the density from the limit (LimitTail), with the mass the basis's distribution function leaves
  // beyond the limit. A power tail of X (Pareto1, F) is an exponential tail of ln X and a lognormal tail a
  // normal one: both continue exactly.
  void FitTail(LimitTail& Tail, Extended Limit, int Outward);
  // The tails' parts of an integral of (y - Mu)^N over [FromY, ToY]: each whose limit the interval reaches.
  Extended TailsWithin(Extended FromY, Extended ToY, Extended Mu, int16_t N);

  std::array<LimitTail, 2> Tails{};
};

inline constexpr ConstructorProc LnTransCF = FamilyTable<LnTransRV>::Make;
inline constexpr FactoryProc LnTransDF = BuildWithBasis<LnTransRV>;
// A new LnTrans of OldDist, which it takes over, initialised.
void InitLnTransDist(RandomVariable& NewDist, RandomVariable OldDist);

// Registers "LnTrans".
void StartDLnTrans();

}  // namespace quorvel
