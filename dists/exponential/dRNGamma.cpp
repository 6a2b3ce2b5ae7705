#include "dRNGamma.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "VDisplay.h"
#include "VMiscFns.h"
#include "VRandom.h"
#include "dExponential.h"

namespace quorvel {

namespace {
constexpr Extended MaxRNGammaN = 1e10L;
}  // namespace

RNGammaRV::RNGammaRV() {
  SetFamily(Table);
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::MeanFn,
            FunctionType::VarianceFn});
  SetPrecisions(1e-8L, 1e-8L);
  SetSearch(0.1L, 1e-7L, 10000);
}

void RNGammaRV::Init(Extended PassN, Extended PassRate) {
  BeginInit();
  if (!(PassN >= 0)) {
    CalcProblem(CalcResultType::IllegalParms, "Tried to initialize RNGamma distrib. with N < 0");
    return;
  }
  // A shape of 0 is all mass at 0, with no density; ln Gamma(0) is infinite.
  if (PassN == 0) {
    CalcProblem(CalcResultType::IllegalParms, "Tried to initialize RNGamma distrib. with N = 0");
    return;
  }
  // Beyond this the incomplete gamma ratio needs ever more terms (about the square root of N for each value).
  if (PassN > MaxRNGammaN) {
    CalcProblem(CalcResultType::IllegalParms, "Tried to initialize RNGamma distrib. with N above 1e10");
    return;
  }
  if (!(PassRate > 0)) {
    CalcProblem(CalcResultType::IllegalParms, "Tried to initialize RNGamma distrib. with Rate <= 0");
    return;
  }
  N = PassN;
  Rate = PassRate;
  LnGammaOfN = LnGammaFn(N);
  SmallShapeShift = N < 1 ? (1 - N) * std::pow(N, N / (1 - N)) : 0;
  // NearlyZero, or lower where more than NearlyZero of the mass lies below it (a small shape or a large
  // rate): QuantileBelow(NearlyZero) holds at most NearlyZero below it. The bound stays positive, so that
  // what builds on it (a rate mixed over this distribution, its logarithm) never meets 0. Above, a shape
  // below 1 keeps the bound of shape 1 (its tail is lighter).
  LowerBound =
      std::max(std::min(NearlyZero, QuantileBelow(NearlyZero)), std::numeric_limits<Extended>::min());
  UpperBound = Standard_Exponential->InverseCDF(VeryNearlyOne) / Rate * std::max<Extended>(N, 1);
  EndInit({N, Rate});
}

Extended RNGammaRV::BestVariate() const {
  const Extended B = N - 1, C = 3 * N - 0.75L;
  for (;;) {
    const Extended U = CurrentRNG->RealRNG();
    const Extended V = CurrentRNG->RealRNG();
    const Extended W = U * (1 - U);
    if (!(W > 0)) continue;  // U = 0 or 1 would put Y at infinity
    const Extended Y = std::sqrt(C / W) * (U - 0.5L);
    const Extended X = B + Y;
    if (X < 0) continue;
    const Extended Z = 64 * W * W * W * V * V;
    if (Z <= 1 - 2 * Y * Y / X) return X;
    // For N = 1 (B = 0) the term B ln(X/B) takes its limit 0: the target density is then e^-X.
    const Extended BLnXOverB = B > 0 ? B * std::log(X / B) : 0;
    if (std::log(Z) <= 2 * (BLnXOverB - Y)) return X;
  }
}

Extended RNGammaRV::SmallShapeVariate() const {
  for (;;) {
    const Extended E1 = Standard_Exponential->Random();
    const Extended E2 = Standard_Exponential->Random();
    const Extended X = std::pow(E1, 1 / N);
    if (X + SmallShapeShift <= E1 + E2) return X;
  }
}

Extended RNGammaRV::Random() {
  return (N >= 1 ? BestVariate() : SmallShapeVariate()) / Rate;
}

Extended RNGammaRV::PDF(Extended X) {
  if (X < LowerBound || X > UpperBound) return 0;
  const Extended LnDensity = (N - 1) * std::log(X) + N * std::log(Rate) - X * Rate - LnGammaOfN;
  return LnDensity > MaxExp ? LargestPos : std::exp(LnDensity);  // a small shape just above 0
}

Extended RNGammaRV::CDF(Extended X) {
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  return GammaIntegral(X * Rate, N, LnGammaOfN);
}

Extended RNGammaRV::QuantileBelow(Extended P) const {
  return std::exp((std::log(P) + LnGammaFn(N + 1)) / N) / Rate;
}

// Safeguarded Newton steps on the incomplete gamma ratio inside a bracket that only narrows: below,
// QuantileBelow(P); above, doubling from the mean. A step that leaves the bracket is replaced by the
// bracket's geometric midpoint.
Extended RNGammaRV::RelativeQuantile(Extended P, Extended RelPrecision) const {
  if (!(P > 0)) return 0;
  if (!(P < 1)) return UpperBound;
  constexpr int MaxSteps = 200;
  const auto Below = [&](Extended X) { return GammaIntegral(X * Rate, N, LnGammaOfN); };
  Extended Lo = QuantileBelow(P);
  Extended Hi = 2 * std::max(Lo, N / Rate);
  for (int Step = 0; Step < MaxSteps && Below(Hi) < P; ++Step) Hi *= 2;
  if (!(Lo > 0)) Lo = std::numeric_limits<Extended>::min();
  Extended X = std::min(std::max(N / Rate, Lo), Hi);
  for (int Step = 0; Step < MaxSteps && Hi - Lo > RelPrecision * Lo; ++Step) {
    const Extended Gap = Below(X) - P;
    if (Gap == 0) return X;
    (Gap < 0 ? Lo : Hi) = X;
    const Extended Density = std::exp((N - 1) * std::log(X) + N * std::log(Rate) - X * Rate - LnGammaOfN);
    Extended Next = X - Gap / Density;
    if (!(Next > Lo && Next < Hi)) Next = std::sqrt(Lo) * std::sqrt(Hi);
    const bool Settled = std::fabs(Next - X) <= RelPrecision * X;
    X = Next;
    if (Settled) break;
  }
  return X;
}

Extended RNGammaRV::Mean() {
  return N / Rate;
}

Extended RNGammaRV::Variance() {
  return N / (Rate * Rate);
}

void RNGammaRV::PDFs(int32_t Count, const double* X, double* Out) {
  PDFsFromLnPDFs(Count, X, Out);
}

void RNGammaRV::LnPDFs(int32_t Count, const double* X, double* Out) {
  const GammaKernel K{BoundsInDouble(LowerBound, UpperBound), static_cast<double>(N - 1),
                      static_cast<double>(Rate), static_cast<double>(N * std::log(Rate) - LnGammaOfN),
                      static_cast<double>(MaxExp)};
  BatchKernels().Gamma(Count, X, Out, K);
  // The density's limit at the origin is the per-value density's own.
  for (int32_t i = 0; i < Count; ++i)
    if (X[i] == 0 && Out[i] != -HUGE_VAL) Out[i] = LnPDFOfValue(0);
}

void StartDRNGamma() {
  RNGammaRV::Table.Register();
}

}  // namespace quorvel
