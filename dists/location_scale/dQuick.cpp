/*
 * Evaluates a Weibull-type distribution written in powers of 2, so that Scale is its median. Init
 * finds a finite upper bound by doubling, using Reach, and CDF later applies the bounds around
 * that same function.
 */
#include "dQuick.h"

#include <cmath>
#include <numbers>

#include "VDisplay.h"
#include "VMiscFns.h"

namespace quorvel {

QuickRV::QuickRV() {
  SetFamily(Table);
  SetKnown({FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::InverseCDFFn, FunctionType::RawMomentFn});
}

void QuickRV::Init(Extended PassScale, Extended PassShape) {
  BeginInit();
  if (PassScale <= 0) {
    CalcProblem(CalcResultType::IllegalParms, "Trying to initialize Quick distrib. with nonpositive scale");
    return;
  }
  if (PassShape <= 0) {
    CalcProblem(CalcResultType::IllegalParms, "Trying to initialize Quick distrib. with nonpositive Shape");
    return;
  }
  Scale = PassScale;
  Shape = PassShape;
  LowerBound = 0;
  UpperBound = 1;
  // Doubling stops short of overflow: a shape so small that the distribution reaches 1 only beyond the
  // largest real keeps a finite bound.
  while (Reach(UpperBound) < VeryNearlyOne && UpperBound < LargestPos / 2) UpperBound *= 2;
  LowerBound = InverseCDF(NearlyZero);
  UpperBound = InverseCDF(VeryNearlyOne);
  EndInit({Scale, Shape});
}

// Kept apart from CDF because CDF returns 1 at UpperBound, which would end Init's doubling at its
// first test.
Extended QuickRV::Reach(Extended X) const {
  if (X <= 0) return 0;
  return 1 - std::exp2(-std::pow(X / Scale, Shape));
}

Extended QuickRV::PDF(Extended X) {
  // The test on zero is needed besides the bounds, since the density divides by X.
  if (X < LowerBound || X > UpperBound || X <= 0) return 0;
  const Extended A = std::pow(X / Scale, Shape);
  return A * std::exp2(-A) * Shape * std::numbers::ln2_v<Extended> / X;
}

Extended QuickRV::CDF(Extended X) {
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  return Reach(X);
}

Extended QuickRV::InverseCDF(Extended P) {
  if (P <= VeryNearlyZero) return LowerBound;
  if (P >= VeryNearlyOne) return UpperBound;
  // At P = 0.5 the inner quotient is 1, its logarithm 0 and the result Scale. log1p keeps the
  // digits of a small P.
  return Scale * std::exp(std::log(-std::log1p(-P) / std::numbers::ln2_v<Extended>) / Shape);
}

// X = Scale (E/ln 2)^(1/Shape) with E standard exponential.
Extended QuickRV::RawMoment(int16_t N) {
  // The mean of E^(N/Shape) is Gamma(1 + N/Shape). With Shape = 1 and N = 1 this gives Scale/ln 2,
  // about 1.44 Scale.
  return GammaFn((N + Shape) / Shape) * std::pow(Scale, static_cast<Extended>(N)) *
         std::pow(std::numbers::ln2_v<Extended>, -N / Shape);
}

void StartDQuick() {
  QuickRV::Table.Register();
}

}  // namespace quorvel
