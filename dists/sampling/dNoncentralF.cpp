#include "dNoncentralF.h"

#include <cmath>

#include "UDat2Str.h"
#include "VDisplay.h"
#include "VMiscFns.h"

namespace quorvel {

namespace {

constexpr int MaxBoundSteps = 10000;
constexpr Extended CentralNonc = 1e-10L;  // noncentralities up to this count as 0
// The Poisson weight left out on each side of the sum is below this. Each term is its weight times a beta
// ratio of at most 1, so that the CDF is good to twice this (stopping at a term below 1e-4 of the sum left
// out 1.3e-4 of NoncentralF(10,100,50) at 25).
constexpr Extended WeightLeftOut = 1e-16L;
constexpr int MaxTerms = 1000000;

// The weight of the Poisson terms beyond one of weight Weight, when the ratio of each next weight to the one
// before is at most Ratio: at most Weight Ratio/(1 - Ratio). Written so that an undefined weight ends the
// sum.
bool RestNegligible(Extended Weight, Extended Ratio) {
  return Ratio < 1 && !(Weight * Ratio / (1 - Ratio) >= WeightLeftOut);
}

}  // namespace

NoncentralFRV::NoncentralFRV() {
  SetFamily(Table);
  SetKnown({FunctionType::CDFFn, FunctionType::MeanFn, FunctionType::VarianceFn, FunctionType::RawMomentFn});
  IntMinSteps = 6;
  UseFineQuantileWidth();
}

NoncentralFRV::~NoncentralFRV() = default;

void NoncentralFRV::Init(Extended PassDFNum, Extended PassDFDenom, Extended PassNonc) {
  BeginInit();
  // Undefined and infinite values are refused with the check they fail first.
  if (!(PassDFNum > 1) || std::isinf(PassDFNum)) {
    CalcProblem(CalcResultType::IllegalParms,
                "Trying to initialize NonCentralF distribution with dfnum=" + RealToStr(PassDFNum));
    return;
  }
  if (!(PassDFDenom > 1) || std::isinf(PassDFDenom)) {
    CalcProblem(CalcResultType::IllegalParms,
                "Trying to initialize NonCentralF distribution with dfdenom=" + RealToStr(PassDFDenom));
    return;
  }
  if (!(PassNonc >= 0) || std::isinf(PassNonc)) {
    CalcProblem(
        CalcResultType::IllegalParms,
        "Trying to initialize NonCentralF distribution with noncentrality parameter=" + RealToStr(PassNonc));
    return;
  }
  DFNum = PassDFNum;
  DFDenom = PassDFDenom;
  PNonc = PassNonc;
  SqrtPNonc = std::sqrt(PNonc);
  UseCentral = PNonc <= CentralNonc;
  if (UseCentral) {
    CentralF.Init(DFNum, DFDenom);
    LowerBound = CentralF.LowerBound;
    UpperBound = CentralF.UpperBound;
    EndInit({DFNum, DFDenom, PNonc});
    return;
  }
  LowerBound = VeryNearlyZero;
  UpperBound = 0.5L;
  Extended F = SupportCDF(UpperBound);
  bool Asymptoted = false;
  for (int Step = 0; Step < MaxBoundSteps && F < NearlyOne; ++Step) {
    const Extended Next = SupportCDF(2 * UpperBound);
    if (Next <= F) {
      Asymptoted = true;
      break;
    }
    UpperBound *= 2;
    F = Next;
  }
  if (Asymptoted) {
    // The truncated sums level off short of 1: the bound goes where the CDF stops rising.
    CalcProblem(CalcResultType::OK, "CDF of NoncentralF asymptoted below NearlyOne.");
    UpperBound /= 2;
    for (int Step = 0; Step < MaxBoundSteps && SupportCDF(0.99L * UpperBound) >= SupportCDF(UpperBound);
         ++Step)
      UpperBound *= 0.99L;
  } else {
    UpperBound = InverseCDF(NearlyOne);
  }
  if (SupportCDF(LowerBound) < NearlyZero) LowerBound = InverseCDF(NearlyZero);
  EndInit({DFNum, DFDenom, PNonc});
}

// Sum over j of Poisson(j; noncen/2) I_y(dfnum/2 + j, dfdenom/2), y = dfnum x/(dfnum x + dfdenom). Only the
// central beta ratio comes from BetaI; its neighbours follow from I_y(a + 1, b) = I_y(a, b) - T(a) with
// T(a) = Gamma(a + b)/(Gamma(a + 1) Gamma(b)) y^a (1 - y)^b, which itself changes by a simple ratio.
Extended NoncentralFRV::SupportCDF(Extended X) {
  if (X <= 0) return 0;
  if (UseCentral) return CentralF.CDF(X);
  if (std::isinf(X)) return 1;
  const Extended HalfNonc = PNonc / 2;
  const Extended Prod = DFNum * X;
  const Extended Y = Prod / (Prod + DFDenom);
  const Extended LnY = std::log(Prod) - std::log(Prod + DFDenom);
  const Extended LnY1 = std::log(DFDenom) - std::log(Prod + DFDenom);
  const Extended B = DFDenom / 2;
  const Extended LnGammaB = LnGammaFn(B);
  const Extended Centre = std::floor(HalfNonc);
  const Extended ACentre = DFNum / 2 + Centre;
  const Extended WeightCentre = std::exp(-HalfNonc + Centre * std::log(HalfNonc) - LnGammaFn(Centre + 1));
  const Extended BetaCentre = BetaI(ACentre, B, Y);
  // T(a) from its logarithm.
  auto T = [&](Extended A) {
    return std::exp(LnGammaFn(A + B) - LnGammaFn(A + 1) - LnGammaB + A * LnY + B * LnY1);
  };
  Extended Sum = WeightCentre * BetaCentre;

  // Downwards to j = 0, or until the weight of the terms below is negligible (the weights fall by
  // j/(noncen/2) and faster from each term to the one below).
  Extended J = Centre, A = ACentre, Weight = WeightCentre, Beta = BetaCentre;
  Extended TBelow = J > 0 ? T(A - 1) : 0;  // T(A - 1)
  while (J > 0 && !RestNegligible(Weight, J / HalfNonc)) {
    Weight *= J / HalfNonc;
    J -= 1;
    A -= 1;
    Beta += TBelow;
    Sum += Weight * Beta;
    TBelow *= A / ((A + B - 1) * Y);
  }

  // Upwards until the weight of the terms above is negligible (they fall by (noncen/2)/(j + 1) and faster).
  J = Centre;
  A = ACentre;
  Weight = WeightCentre;
  Beta = BetaCentre;
  Extended TAt = T(A);  // T(A)
  for (int Terms = 0; Terms < MaxTerms && !RestNegligible(Weight, HalfNonc / (J + 1)); ++Terms) {
    J += 1;
    Weight *= HalfNonc / J;
    Beta -= TAt;
    if (Beta < 0) Beta = 0;
    A += 1;
    Sum += Weight * Beta;
    TAt *= (A - 1 + B) * Y / A;
  }
  return Sum > 1 ? 1 : Sum;
}

Extended NoncentralFRV::CDF(Extended X) {
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  return SupportCDF(X);
}

Extended NoncentralFRV::Mean() {
  if (DFDenom > 2) return (PNonc + DFNum) * DFDenom / ((DFDenom - 2) * DFNum);
  CalcProblem(CalcResultType::NoSuchNumber, "Requested infinite mean of NoncentralF distribution.");
  return 0;
}

// 2 (d2/d1)^2 ((d1 + nc)^2 + (d1 + 2 nc)(d2 - 2)) / ((d2 - 2)^2 (d2 - 4)).
Extended NoncentralFRV::Variance() {
  if (DFDenom > 4) {
    const Extended Ratio = DFDenom / DFNum, Less2 = DFDenom - 2, Shifted = DFNum + PNonc;
    return 2 * Ratio * Ratio * (Shifted * Shifted + (DFNum + 2 * PNonc) * Less2) /
           (Less2 * Less2 * (DFDenom - 4));
  }
  CalcProblem(CalcResultType::NoSuchNumber, "Requested infinite variance of NoncentralF distribution.");
  return 0;
}

Extended NoncentralFRV::RawMoment(int16_t N) {
  if (N <= 0) return 1;
  const Extended A = DFNum / 2, B = DFDenom / 2;
  if (!(B > N)) return GenericRV::RawMoment(N);
  Extended Sum = 0, Binomial = 1;
  for (int16_t J = 0; J <= N; ++J) {
    Sum += Binomial * std::exp(J * std::log(PNonc / 2) - LnGammaFn(J + A));
    Binomial = Binomial * (N - J) / (J + 1);
  }
  if (PNonc == 0) Sum = std::exp(-LnGammaFn(A));  // the j = 0 term alone (0^0 = 1)
  return std::exp(N * std::log(DFDenom / DFNum) + LnGammaFn(N + A) + LnGammaFn(B - N) - LnGammaFn(B)) * Sum;
}

void StartDNoncentralF() {
  NoncentralFRV::Table.Register();
}

}  // namespace quorvel
