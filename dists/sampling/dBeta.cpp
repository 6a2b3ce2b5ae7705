#include "dBeta.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "UDat2Str.h"
#include "VDisplay.h"
#include "VMiscFns.h"
#include "VRandom.h"
#include "dNormal.h"

namespace quorvel {

namespace {
constexpr int MaxBoundSteps = 10000;
// Below this smaller shape Cheng's envelope, whose spread is that shape, sends e^V beyond the extended range
// for nearly every uniform (Beta(2,1E-10) took seconds a draw, Beta(2,1E-30) never ended): the draws then
// come from the ratio of two gamma variates, in logarithms.
constexpr Extended SmallestChengShape = 0.01L;

// ln of a standard gamma variate of shape Shape > 0. Marsaglia and Tsang, "A simple method for generating
// gamma variables", ACM Trans. Math. Software 26 (2000) 363-372: for a shape of at least 1 a normal deviate
// transformed to d (1 + c x)^3 and accepted by their squeeze or log test (at most about 1.05 attempts a
// variate); a smaller shape s takes their boost G(s) = G(s + 1) U^(1/s), here in logarithms so that U^(1/s)
// cannot underflow however small s is.
Extended LnGammaVariate(Extended Shape) {
  const bool Boost = Shape < 1;
  const Extended D = (Boost ? Shape + 1 : Shape) - 1.0L / 3;
  const Extended C = 1 / std::sqrt(9 * D);
  Extended LnG = 0;
  for (;;) {
    const Extended X = Standard_Normal->Random();
    const Extended T = 1 + C * X;
    if (T <= 0) continue;
    const Extended V = T * T * T;
    const Extended U = CurrentRNG->RealRNG();
    const Extended X2 = X * X;
    if (U < 1 - 0.0331L * X2 * X2 || std::log(U) < X2 / 2 + D * (1 - V + std::log(V))) {
      LnG = std::log(D * V);
      break;
    }
  }
  if (!Boost) return LnG;
  Extended U = 0;
  while (U == 0) U = CurrentRNG->RealRNG();  // ln 0 would put the variate at 0 exactly
  return LnG + std::log(U) / Shape;
}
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

Extended BetaRV::Random() {
  return std::min(A, B) < SmallestChengShape ? GammaRatioVariate() : ChengVariate();
}

// Cheng (1978), algorithm BA: a logistic envelope, two uniforms per attempt.
Extended BetaRV::ChengVariate() const {
  const Extended Ln4 = LnIntegerTbl[4];
  for (;;) {
    const Extended U1 = CurrentRNG->RealRNG();
    const Extended U2 = CurrentRNG->RealRNG();
    const Extended V = std::log(U1 / (1 - U1)) / Lambda;
    const Extended W = A * std::exp(V);
    if (SumAB * std::log(SumAB / (B + W)) + U * V - Ln4 >= std::log(U1 * U1 * U2)) return W / (B + W);
  }
}

// X = G_A / (G_A + G_B) for independent gamma variates of shapes A and B (the beta's construction, e.g.
// Devroye, Non-Uniform Random Variate Generation, 1986, IX.4): 1 / (1 + e^D) with D = ln G_B - ln G_A, from
// the smaller exponential. Where the variate lies closer to 0 or 1 than the extended reals reach, it is the
// nearest value inside (0, 1), the density's support.
Extended BetaRV::GammaRatioVariate() const {
  const Extended LnGA = LnGammaVariate(A);
  const Extended D = LnGammaVariate(B) - LnGA;
  const Extended X = D > 0 ? std::exp(-D) / (1 + std::exp(-D)) : 1 / (1 + std::exp(D));
  return std::clamp(X, std::numeric_limits<Extended>::denorm_min(), std::nextafter(1.0L, 0.0L));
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
