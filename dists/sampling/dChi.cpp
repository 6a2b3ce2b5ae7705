#include "dChi.h"

#include <cmath>

#include "VDisplay.h"
#include "VMiscFns.h"

namespace quorvel {

namespace {
constexpr int MaxBoundSteps = 10000;
// Beyond this ln of the density's constant, the constant itself or x^(df - 1) leaves the extended range
// somewhere in the body of the distribution (df of about 1800).
constexpr Extended LogDensityFrom = 5000;
}  // namespace

ChiRV::ChiRV() {
  SetFamily(Table);
  SetKnown({FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::MeanFn, FunctionType::VarianceFn,
            FunctionType::RawMomentFn});
  UseFineQuantileWidth();
}

void ChiRV::Init(Extended PassDF) {
  BeginInit();
  if (!(PassDF > 0) || std::isinf(PassDF)) {  // undefined and infinite df are refused too
    CalcProblem(CalcResultType::IllegalParms, "Tried to initialize Chi distribution with df <= 0.");
    return;
  }
  CalcResult = CalcResultType::OK;
  DF = PassDF;
  DFm1 = DF - 1;
  HalfDF = DF / 2;
  HalfDFm1 = HalfDF - 1;
  // The logarithm comes straight from ln Gamma, so that it stays right where Gamma(df/2) overflows.
  LnGammaHalfDF = LnGammaFn(HalfDF);
  LnDensityConstant = HalfDFm1 * LnTwo + LnGammaHalfDF;
  LogDensity = LnDensityConstant > LogDensityFrom;
  GammaHalfDF = LnGammaHalfDF < MaxExp ? GammaFn(HalfDF) : LargestPos;
  Inv2ToHalfDFm1GammaHalfDF = LogDensity ? 0 : 1 / (PowerOf(2, HalfDFm1) * GammaHalfDF);
  LowerBound = 0;
  UpperBound = 4;
  for (int Step = 0; Step < MaxBoundSteps && SupportCDF(UpperBound) < VeryNearlyOne; ++Step) UpperBound *= 2;
  LowerBound = InverseCDF(VeryNearlyZero);
  UpperBound = InverseCDF(VeryNearlyOne);
  EndInit({DF});
}

Extended ChiRV::PDF(Extended X) {
  if (X < LowerBound || X > UpperBound) return 0;
  if (LogDensity) return X > 0 ? std::exp(-X * X / 2 + DFm1 * std::log(X) - LnDensityConstant) : 0;
  return std::exp(-X * X / 2) * Inv2ToHalfDFm1GammaHalfDF * PowerOf(X, DFm1);
}

Extended ChiRV::SupportCDF(Extended X) const {
  return X <= 0 ? 0 : GammaIntegral(X * X / 2, HalfDF, LnGammaHalfDF);
}

Extended ChiRV::CDF(Extended X) {
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  return SupportCDF(X);
}

// E[X^N] = 2^(N/2) Gamma((N + df)/2) / Gamma(df/2), from the logarithms so that large df cannot overflow.
Extended ChiRV::RawMoment(int16_t N) {
  if (N == 0) return 1;
  return std::exp(N * LnTwo / 2 + LnGammaFn((N + DF) / 2) - LnGammaHalfDF);
}

Extended ChiRV::Mean() {
  return RawMoment(1);
}

Extended ChiRV::Variance() {
  const Extended M = Mean();
  return DF - M * M;
}

void StartDChi() {
  ChiRV::Table.Register();
}

}  // namespace quorvel
