#include "dBeta.h"

#include <algorithm>
#include <cmath>

#include "UDat2Str.h"
#include "VDisplay.h"
#include "VMiscFns.h"
#include "VRandom.h"

namespace quorvel {

namespace {
constexpr int MaxBoundSteps = 10000;
}  // namespace

BetaRV::BetaRV() {
  SetFamily(Table);
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::RawMomentFn,
            FunctionType::MeanFn, FunctionType::VarianceFn, FunctionType::RelSkewnessFn,
            FunctionType::KurtosisFn});
  SetPrecisions(1e-8L, 1e-8L);
  SetSearch(0.1L, 1e-7L, 10000);
}

void BetaRV::Init(Extended PassA, Extended PassB) {
  BeginInit();
  // Undefined and infinite shapes are refused with the same report: BetaI could not take them.
  if (!(PassA > 0 && PassB > 0) || std::isinf(PassA) || std::isinf(PassB)) {
    CalcProblem(CalcResultType::IllegalParms, "Tried to initialize Beta distrib. with A or B <= 0");
    OutString("Requested values were " + RealToStr(PassA) + " and " + RealToStr(PassB));
    return;
  }
  A = PassA;
  B = PassB;
  SumAB = A + B;
  LnGams = LnGammaFn(A) + LnGammaFn(B) - LnGammaFn(SumAB);
  const Extended Smaller = std::min(A, B);
  Lambda = Smaller <= 1 ? Smaller : std::sqrt((2 * A * B - SumAB) / (SumAB - 2));
  U = Lambda + A;
  // The CDF is exact on (0, 1), so the bounds close in on the support until almost no probability is left
  // outside. The upper bound stops short of 1 itself, where the density is undefined.
  LowerBound = NearlyZero;
  for (int Step = 0; Step < MaxBoundSteps && CDF(LowerBound) > NearlyZero; ++Step) LowerBound /= 2;
  UpperBound = 1 - NearlyZero;
  for (int Step = 0; Step < MaxBoundSteps && CDF(UpperBound) < NearlyOne; ++Step) {
    const Extended Closer = UpperBound / 2 + 0.5L;
    if (Closer >= 1) break;
    UpperBound = Closer;
  }
  EndInit({A, B});
}

// Cheng (1978), algorithm BA: a logistic envelope, two uniforms per attempt.
Extended BetaRV::Random() {
  const Extended Ln4 = LnIntegerTbl[4];
  for (;;) {
    const Extended U1 = CurrentRNG->RealRNG();
    const Extended U2 = CurrentRNG->RealRNG();
    const Extended V = std::log(U1 / (1 - U1)) / Lambda;
    const Extended W = A * std::exp(V);
    if (SumAB * std::log(SumAB / (B + W)) + U * V - Ln4 >= std::log(U1 * U1 * U2)) return W / (B + W);
  }
}

Extended BetaRV::PDF(Extended X) {
  if (X <= 0 || X >= 1) {
    CalcProblem(CalcResultType::RVOutOfRange, "Beta distribution goes from 0 to 1.");
    return 0;
  }
  return std::exp((A - 1) * std::log(X) + (B - 1) * std::log(1 - X) - LnGams);
}

Extended BetaRV::CDF(Extended X) {
  if (X <= 0) return 0;
  if (X >= 1) return 1;
  return BetaI(A, B, X);
}

// E[X^N] = Gamma(N + A) Gamma(A + B) / (Gamma(A) Gamma(N + A + B)), taken as the product of its N ratios so
// that large shapes cannot overflow; a power of zero or below counts as none.
Extended BetaRV::RawMoment(int16_t N) {
  Extended Moment = 1;
  for (int16_t i = 0; i < N; ++i) Moment *= (A + i) / (SumAB + i);
  return Moment;
}

Extended BetaRV::Mean() {
  return A / SumAB;
}

Extended BetaRV::Variance() {
  return A * B / (SumAB * SumAB * (SumAB + 1));
}

Extended BetaRV::RelSkewness() {
  return 2 * (B - A) * std::sqrt(SumAB + 1) / ((SumAB + 2) * std::sqrt(A * B));
}

Extended BetaRV::Kurtosis() {
  const Extended Diff = A - B;
  const Extended Excess =
      6 * (Diff * Diff * (SumAB + 1) - A * B * (SumAB + 2)) / (A * B * (SumAB + 2) * (SumAB + 3));
  return Excess + 3;
}

// When both shapes vary, the search moves their sum and the mean A/(A + B), which are far less correlated.
void BetaRV::ParmsToList(ParameterSet& PList) {
  const bool AVaries = PList.ParmVaries();
  const bool BVaries = PList.ParmVaries();
  if (AVaries && BVaries) {
    PList.GtToList(SumAB, 0);
    PList.BoundedToList(A / SumAB, 0, 1);
  } else if (AVaries) {
    PList.GtToList(A, 0);
  } else if (BVaries) {
    PList.GtToList(B, 0);
  }
}

void BetaRV::ListToParms(ParameterSet& PList) {
  CalcResult = CalcResultType::OK;
  const bool AVaries = PList.ParmVaries();
  const bool BVaries = PList.ParmVaries();
  Extended NewA = A, NewB = B;
  if (AVaries && BVaries) {
    const Extended Sum = PList.ListToGt(0);
    NewA = Sum * PList.ListToBounded(0, 1);
    NewB = Sum - NewA;
  } else if (AVaries) {
    NewA = PList.ListToGt(0);
  } else if (BVaries) {
    NewB = PList.ListToGt(0);
  }
  Init(NewA, NewB);
}

void StartDBeta() {
  MakeLnIntegerTbl();
  BetaRV::Table.Register();
}

}  // namespace quorvel
