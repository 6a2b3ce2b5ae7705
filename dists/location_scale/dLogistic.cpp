/*
 * Evaluates the logistic distribution in closed form. Init stores the parameters first and then
 * takes both bounds from InverseCDF, which needs them. PDF and CDF give their end values outside
 * those bounds, and the moments depend on Mu and Beta alone.
 */
#include "dLogistic.h"

#include <cmath>
#include <numbers>

#include "VDisplay.h"
#include "dLocScaleShared.h"

namespace quorvel {

LogisticRV::LogisticRV() {
  SetFamily(Table);
  SetKnown({FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::InverseCDFFn, FunctionType::MeanFn,
            FunctionType::VarianceFn, FunctionType::RawSkewnessFn, FunctionType::KurtosisFn});
  SetPrecisions(1e-8L, 1e-8L);
}

void LogisticRV::Init(Extended PassMu, Extended PassBeta) {
  BeginInit();
  if (PassBeta <= 0) {
    CalcProblem(CalcResultType::IllegalParms,
                "Trying to initialize Logistic distrib. with negative/zero beta.");
    return;
  }
  Mu = PassMu;
  Beta = PassBeta;
  LowerBound = InverseCDF(NearlyZero);
  UpperBound = InverseCDF(NearlyOne);
  EndInit({Mu, Beta});
}

Extended LogisticRV::PDF(Extended X) {
  if (X < LowerBound || X > UpperBound) return 0;
  // At X = Mu, E is 1 and the density is at its peak, 1/(4 Beta).
  const Extended E = std::exp((X - Mu) / Beta);
  return E / ((E + 1) * (E + 1) * Beta);
}

Extended LogisticRV::CDF(Extended X) {
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  const Extended A = (Mu - X) / Beta;
  // Far below Mu the exponential would overflow, so the answer is given as 0 before it is formed.
  if (A > MaxExp) return 0;
  return 1 / (std::exp(A) + 1);
}

Extended LogisticRV::InverseCDF(Extended P) {
  Extended X = 0;
  if (QuantileAtEnds(*this, P, X)) return X;
  // The inverse of CDF: P = 0.5 gives log(1) = 0 and so Mu.
  return Mu + Beta * std::log(P / (1 - P));
}

Extended LogisticRV::Mean() {
  return Mu;
}

Extended LogisticRV::Variance() {
  const Extended PiBeta = std::numbers::pi_v<Extended> * Beta;
  return PiBeta * PiBeta / 3;
}

Extended LogisticRV::RawSkewness() {
  return 0;
}

Extended LogisticRV::Kurtosis() {
  return 4.2L;
}

void StartDLogistic() {
  LogisticRV::Table.Register();
}

}  // namespace quorvel
