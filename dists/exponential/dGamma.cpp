/*
 * Implements the gamma distribution with whole-number shape N, the sum of N exponential stages.
 * The CDF and the conditional moments rest on ErlangCDF, which subtracts a scaled Poisson sum from
 * 1, while the density and raw moments work in logarithms and exponentiate last. Init needs
 * Standard_Exponential to exist, and the raw moments need the logarithm table that StartDGamma
 * builds.
 */
#include "dGamma.h"

#include <cmath>

#include "VDisplay.h"
#include "VMiscFns.h"
#include "dExponential.h"

namespace quorvel {

namespace {

// e^-Y times the sum of Y^i/i! for i = 0..M-1, the terms built by repeated multiplication. A long sum is
// scaled down as it grows, so that it cannot overflow before the factor e^-Y brings it back.
Extended PoissonLowerSum(int32_t M, Extended Y) {
  constexpr Extended Ceiling = 1e4000L;
  const Extended LnCeiling = std::log(Ceiling);
  Extended Term = 1, Sum = 1, LnScale = 0;
  // M = 3 and Y = 2 give the terms 1, 2, 2 and the sum 5; times e^-2 that is about 0.677, so
  // ErlangCDF returns 0.323.
  for (int32_t I = 1; I < M; ++I) {
    Term *= Y / I;
    Sum += Term;
    if (Sum > Ceiling) {
      Term /= Ceiling;
      Sum /= Ceiling;
      LnScale += LnCeiling;
    }
  }
  // The two exponents are combined first, since e^LnScale alone could overflow and e^-Y alone
  // could underflow.
  return LnScale == 0 ? std::exp(-Y) * Sum : std::exp(LnScale - Y) * Sum;
}

// ln((N + K - 1)!/(N - 1)!) as a sum of logarithms of N..N+K-1.
Extended LnRisingFactorial(int32_t N, int32_t K) {
  Extended Sum = 0;
  // N = 3 and K = 2 add ln 3 + ln 4 = ln 12, matching 4!/2! = 12.
  for (int32_t I = N; I <= N + K - 1; ++I)
    Sum += I <= LnIntegerTblSize ? LnIntegerTbl[I] : std::log(static_cast<Extended>(I));
  return Sum;
}

}  // namespace

Extended ErlangCDF(int32_t M, Extended Rate, Extended X) {
  if (X <= 0) return 0;
  const Extended S = PoissonLowerSum(M, Rate * X);
  // Rounding can lift S just above 1 when X is near 0.
  if (S > 1) return 0;
  if (S < 0) return 1;
  return 1 - S;
}

bool GammaRV::ShapeFitsInt16(const ParsedCommandType& PC, const char*) {
  // Tested before the shape is narrowed: 40000 forced into int16_t would wrap to -25536.
  if (RoundToLongInt(PC.Arguments[1].AVal) <= INT16_MAX) return true;
  CalcProblem(CalcResultType::IllegalParms, "Tried to initialize Gamma distrib. with N > 32767");
  return false;
}

GammaRV::GammaRV() {
  SetFamily(Table);
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::MGFFn,
            FunctionType::RawMomentFn, FunctionType::ConditionalRawMomentFn, FunctionType::MeanFn,
            FunctionType::VarianceFn, FunctionType::RelSkewnessFn, FunctionType::KurtosisFn});
  SetPrecisions(1e-8L, 1e-8L);
  SetSearch(0.1L, 1e-7L, 10000);
}

void GammaRV::Init(int16_t PassN, Extended PassRate) {
  BeginInit();
  if (PassN < 1) {
    CalcProblem(CalcResultType::IllegalParms, "Tried to initialize Gamma distrib. with N < 1");
    return;
  }
  if (!(PassRate > 0)) {
    CalcProblem(CalcResultType::IllegalParms, "Tried to initialize Gamma distrib. with Rate <= 0");
    return;
  }
  N = PassN;
  Rate = PassRate;
  LnGammaOfN = LnGammaFn(N);
  LowerBound = 0;
  // A sum of N stages exceeds N times a quantile only if at least one stage exceeds that quantile,
  // so this gives the search below a generous upper end.
  UpperBound = Standard_Exponential->InverseCDF(VeryNearlyOne) / Rate * N;
  UpperBound = GenericRV::InverseCDF(VeryNearlyOne);
  EndInit({int32_t{N}, Rate});
}

Extended GammaRV::Random() {
  Extended Sum = 0;
  for (int16_t I = 1; I <= N; ++I) Sum += Standard_Exponential->Random();
  return Sum / Rate;
}

Extended GammaRV::PDF(Extended X) {
  if (!(X > 0 && X < UpperBound)) return 0;
  return std::exp(N * std::log(Rate) + (N - 1) * std::log(X) - X * Rate - LnGammaOfN);
}

Extended GammaRV::CDF(Extended X) {
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  return ErlangCDF(N, Rate, X);
}

Extended GammaRV::MGF(Extended Theta) {
  if (Theta >= Rate) {
    CalcProblem(CalcResultType::Undefined, "Gamma MGF is infinite for Theta >= Rate.");
    return LargestPos;
  }
  return PowerOf(1 - Theta / Rate, -N);
}

Extended GammaRV::RawMoment(int16_t K) {
  if (K <= 0) return 1;
  return std::exp(LnRisingFactorial(N, K) - K * std::log(Rate));
}

Extended GammaRV::CenMoment(int16_t K) {
  return NormalGammaMoment(K, {0, 0, static_cast<Extended>(N), Rate}, true);
}

// The K-th moment times the probability of [FromX, ToX] under Gamma(N + K, Rate), over that probability under
// Gamma(N, Rate).
Extended GammaRV::ConditionalRawMoment(Extended FromX, Extended ToX, int16_t K) {
  const Extended Prob = ErlangCDF(N, Rate, ToX) - ErlangCDF(N, Rate, FromX);
  if (Prob == 0) return 0;
  if (K <= 0) return 1;
  // x^K times the Gamma(N) density is RawMoment(K) times the Gamma(N + K) density, hence the
  // larger shape; int32_t holds N + K where int16_t might not.
  const int32_t M = N + K;
  return RawMoment(K) * (ErlangCDF(M, Rate, ToX) - ErlangCDF(M, Rate, FromX)) / Prob;
}

Extended GammaRV::Mean() {
  return N / Rate;
}

Extended GammaRV::Variance() {
  return N / (Rate * Rate);
}

Extended GammaRV::RelSkewness() {
  return 2 / std::sqrt(static_cast<Extended>(N));
}

Extended GammaRV::Kurtosis() {
  // 6.0L avoids integer division, which would give 1 instead of 1.5 for N = 4. N = 1 gives 9, as
  // for the exponential.
  return 6.0L / N + 3;
}

void GammaRV::PDFs(int32_t Count, const double* X, double* Out) {
  PDFsFromLnPDFs(Count, X, Out);
}

void GammaRV::LnPDFs(int32_t Count, const double* X, double* Out) {
  const GammaKernel K{BoundsInDouble(0, UpperBound, true, true), static_cast<double>(N - 1),
                      static_cast<double>(Rate), static_cast<double>(N * std::log(Rate) - LnGammaOfN),
                      HUGE_VAL};
  BatchKernels().Gamma(Count, X, Out, K);
}

void StartDGamma() {
  MakeLnIntegerTbl();
  GammaRV::Table.Register();
}

}  // namespace quorvel
