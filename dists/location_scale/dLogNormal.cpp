#include "dLogNormal.h"

#include <cmath>

#include "VDisplay.h"
#include "dLocScaleShared.h"
#include "dNormal.h"

namespace quorvel {

LogNormalRV::LogNormalRV() {
  SetFamily(Table);
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::InverseCDFFn,
            FunctionType::ConditionalRawMomentFn, FunctionType::MeanFn, FunctionType::VarianceFn,
            FunctionType::RelSkewnessFn});
  SetPrecisions(1e-10L, 1e-8L);
  SetSearch(0.1L, 1e-7L, 10000);
}

void LogNormalRV::Init(Extended PassMu, Extended PassSigma) {
  BeginInit();
  if (PassSigma <= 0) {
    CalcProblem(CalcResultType::IllegalParms, "Tried to initialize LogNormal distrib. with Sigma <= 0");
    return;
  }
  Mu = PassMu;
  Sigma = PassSigma;
  LowerBound = InverseCDF(VeryNearlyZero);
  UpperBound = InverseCDF(VeryNearlyOne);
  EndInit({Mu, Sigma});
}

Extended LogNormalRV::Random() {
  const Extended Y = Standard_Normal->Random() * Sigma + Mu;
  if (Y > MaxExp) {
    OutString("Warning: Random LogNormal value too large.");
    return LargestPos;
  }
  return std::exp(Y);
}

Extended LogNormalRV::PDF(Extended X) {
  if (X <= 0) {
    CalcProblem(CalcResultType::RVOutOfRange, "LogNormal does not contain negative values.");
    return 0;
  }
  const Extended Z = (std::log(X) - Mu) / Sigma;
  return std::exp(-Z * Z / 2) / (Sqrt2Pi * X * Sigma);
}

Extended LogNormalRV::NormalOfLog(Extended X, Extended Shift) const {
  if (X <= 0) return 0;
  return Standard_Normal->CDF((std::log(X) - Shift) / Sigma);
}

Extended LogNormalRV::CDF(Extended X) {
  return NormalOfLog(X, Mu);
}

// Carries the accuracy of the normal quantile approximation; a quantile beyond the largest real is held
// there.
Extended LogNormalRV::InverseCDF(Extended P) {
  return CappedExp(Mu + Sigma * Standard_Normal->InverseCDF(P));
}

// E[X^K | From <= X <= To]: the normal integrals of ln X, shifted by K Sigma^2 in the numerator.
Extended LogNormalRV::ConditionalRawMoment(Extended FromX, Extended ToX, int16_t K) {
  const Extended Within = NormalOfLog(ToX, Mu) - NormalOfLog(FromX, Mu);
  if (Within <= 0) return 0;  // no probability between the limits, as in the base class
  const Extended Shift = Mu + K * Sigma * Sigma;
  const Extended Shifted = NormalOfLog(ToX, Shift) - NormalOfLog(FromX, Shift);
  return CappedExp(K * Mu + K * K * Sigma * Sigma / 2) * Shifted / Within;
}

Extended LogNormalRV::Mean() {
  return CappedExp(Mu + Sigma * Sigma / 2);
}

// e^(2Mu + S2) (e^S2 - 1) with S2 = Sigma^2; for large S2 written as e^(2Mu + 2 S2) (1 - e^-S2), which cannot
// meet an underflow times an overflow.
Extended LogNormalRV::Variance() {
  const Extended S2 = Sigma * Sigma;
  if (S2 > 50) return CappedExp(2 * Mu + 2 * S2) * -std::expm1(-S2);
  return CappedExp(2 * Mu + S2) * std::expm1(S2);
}

Extended LogNormalRV::RelSkewness() {
  const Extended S2 = Sigma * Sigma;
  return (CappedExp(S2) + 2) * std::sqrt(std::expm1(S2));
}

// The fourth standardised moment (3 in the limit Sigma -> 0).
Extended LogNormalRV::Kurtosis() {
  const Extended S2 = Sigma * Sigma;
  return CappedExp(4 * S2) + 2 * CappedExp(3 * S2) + 3 * CappedExp(2 * S2) - 3;
}

void LogNormalRV::PDFs(int32_t N, const double* X, double* Out) {
  PDFsFromLnPDFs(N, X, Out);
}

void LogNormalRV::LnPDFs(int32_t N, const double* X, double* Out) {
  const LogNormalKernel K{{__DBL_DENORM_MIN__, HUGE_VAL},
                          static_cast<double>(Mu),
                          static_cast<double>(1 / Sigma),
                          static_cast<double>(-std::log(Sqrt2Pi * Sigma))};
  BatchKernels().LogNormal(N, X, Out, K);
  // A value at or below 0 has no density: the per-value density reports it.
  for (int32_t i = 0; i < N; ++i)
    if (!(X[i] > 0)) Out[i] = LnPDFOfValue(X[i]);
}

void StartDLogNormal() {
  LogNormalRV::Table.Register();
}

}  // namespace quorvel
