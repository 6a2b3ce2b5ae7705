/*
 * Evaluates the Rayleigh distribution from its single scale. Init stores Sigma and its square,
 * then derives both bounds from InverseCDF, which needs Sigma in place. PDF and CDF use the square
 * and the bounds.
 */
#include "dRayleigh.h"

#include <cmath>
#include <numbers>

#include "VDisplay.h"
#include "dLocScaleShared.h"

namespace quorvel {

RayleighRV::RayleighRV() {
  SetFamily(Table);
  SetKnown({FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::InverseCDFFn, FunctionType::MeanFn,
            FunctionType::VarianceFn, FunctionType::RelSkewnessFn, FunctionType::KurtosisFn});
}

void RayleighRV::Init(Extended PassSigma) {
  BeginInit();
  if (PassSigma <= 0) {
    CalcProblem(CalcResultType::IllegalParms, "Trying to initialize Rayleigh distrib. with negative Sigma.");
    return;
  }
  Sigma = PassSigma;
  SigmaSqr = Sigma * Sigma;
  // The lower bound uses VeryNearlyZero, while the upper one uses NearlyOne.
  LowerBound = InverseCDF(VeryNearlyZero);
  UpperBound = InverseCDF(NearlyOne);
  EndInit({Sigma});
}

Extended RayleighRV::PDF(Extended X) {
  if (X < LowerBound || X > UpperBound) return 0;
  return X / (SigmaSqr * std::exp(X * X / (2 * SigmaSqr)));
}

Extended RayleighRV::CDF(Extended X) {
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  // expm1 avoids subtracting two nearly equal numbers when X is small against Sigma.
  return -std::expm1(-X * X / (2 * SigmaSqr));
}

// Sigma sqrt(ln(1/(1 - P)^2)), with the logarithm taken as -2 ln(1 - P) so that small P keeps its digits.
Extended RayleighRV::InverseCDF(Extended P) {
  Extended X = 0;
  if (QuantileAtEnds(*this, P, X)) return X;
  // P = 0.5 gives Sigma sqrt(2 ln 2), about 1.177 Sigma.
  return Sigma * std::sqrt(-2 * std::log1p(-P));
}

Extended RayleighRV::Mean() {
  return Sigma * std::sqrt(std::numbers::pi_v<Extended> / 2);
}

Extended RayleighRV::Variance() {
  // About 0.429 Sigma^2.
  return (2 - std::numbers::pi_v<Extended> / 2) * SigmaSqr;
}

// The two shape constants, to six digits.
Extended RayleighRV::RelSkewness() {
  // Sigma only stretches the distribution, so this ratio and the kurtosis do not depend on it.
  return 0.631111L;
}

Extended RayleighRV::Kurtosis() {
  return 3.24509L;
}

void StartDRayleigh() {
  RayleighRV::Table.Register();
}

}  // namespace quorvel
