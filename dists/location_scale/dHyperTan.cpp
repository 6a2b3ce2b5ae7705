/*
 * Computes a distribution on x >= 0 whose CDF is a hyperbolic tangent. Init stores Scale before it
 * calls InverseCDF for the bounds, which PDF and CDF then use as cut-offs; the median, mean and
 * variance are closed forms in Scale.
 */
#include "dHyperTan.h"

#include <cmath>
#include <numbers>

#include "VDisplay.h"
#include "dLocScaleShared.h"

namespace quorvel {

HyperTanRV::HyperTanRV() {
  SetFamily(Table);
  SetKnown({FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::InverseCDFFn, FunctionType::MeanFn,
            FunctionType::VarianceFn, FunctionType::MedianFn});
}

void HyperTanRV::Init(Extended PassScale) {
  BeginInit();
  if (PassScale <= 0) {
    CalcProblem(CalcResultType::IllegalParms,
                "Trying to initialize HyperTan distrib. with nonpositive scale");
    return;
  }
  Scale = PassScale;
  LowerBound = InverseCDF(NearlyZero);
  UpperBound = InverseCDF(NearlyOne);
  EndInit({Scale});
}

Extended HyperTanRV::PDF(Extended X) {
  if (X < LowerBound || X > UpperBound) return 0;
  const Extended Sum = std::exp(Scale * X) + std::exp(-Scale * X);
  return 4 * Scale / (Sum * Sum);
}

Extended HyperTanRV::CDF(Extended X) {
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  return std::tanh(Scale * X);
}

Extended HyperTanRV::InverseCDF(Extended P) {
  Extended X = 0;
  if (QuantileAtEnds(*this, P, X)) return X;
  // This is artanh(P)/Scale, since the root over 1 - P equals sqrt((1 + P)/(1 - P)). P = 0.6 gives
  // 0.8/0.4 = 2, so X = ln 2/Scale, and tanh(ln 2) is 0.6 again.
  return std::log(std::sqrt((1 - P) * (1 + P)) / (1 - P)) / Scale;
}

// 0.5493 stands for artanh(1/2).
Extended HyperTanRV::Median() {
  return 0.5493L / Scale;
}

Extended HyperTanRV::Mean() {
  return std::numbers::ln2_v<Extended> / Scale;
}

Extended HyperTanRV::Variance() {
  const Extended PiOverScale = std::numbers::pi_v<Extended> / Scale;
  const Extended M = Mean();
  // The first term is E[X^2], so the squared mean is taken off: at Scale 1, 0.8225 - 0.4805 =
  // 0.3420.
  return PiOverScale * PiOverScale / 12 - M * M;
}

void StartDHyperTan() {
  HyperTanRV::Table.Register();
}

}  // namespace quorvel
