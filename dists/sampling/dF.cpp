/*
 * Evaluates F probabilities, quantiles, densities, moments and random values, most of them by way
 * of a related beta variable. Init sets up BetaGenerator and the density constant, then takes both
 * bounds from beta quantiles, so it has to succeed before the other methods give meaningful
 * results. PDF and CDF cut off at those bounds, while Random and InverseCDF go straight through
 * FromBeta. The moments come from closed forms and report NoSuchNumber where they are infinite.
 */
#include "dF.h"

#include <cmath>

#include "UDat2Str.h"
#include "VDisplay.h"
#include "VMiscFns.h"

namespace quorvel {

namespace {
constexpr int MaxBoundSteps = 10000;
}  // namespace

FRV::FRV() {
  SetFamily(Table);
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::InverseCDFFn,
            FunctionType::MeanFn, FunctionType::VarianceFn, FunctionType::RawMomentFn});
  SetPrecisions(1e-8L, 1e-8L);
  SetSearch(0.1L, 1e-7L, 10000);
  MyNearlyZero = 1e-6L;
}

void FRV::Init(Extended PassDFNum, Extended PassDFDenom) {
  BeginInit();
  // The negated comparison also refuses NaN, for which both ordering tests are false.
  if (!(PassDFNum > 0 && PassDFDenom > 0) || std::isinf(PassDFNum) || std::isinf(PassDFDenom)) {
    CalcProblem(CalcResultType::IllegalParms,
                "Non-positive degrees of freedom in F distribution: " + FormatFixed(PassDFNum, 10, 2) + " " +
                    FormatFixed(PassDFDenom, 10, 2));
    return;
  }
  DFNum = PassDFNum;
  DFDenom = PassDFDenom;
  RDF1 = DFNum;
  RDF2 = DFDenom;
  LnDF1 = std::log(RDF1);
  LnDF2 = std::log(RDF2);
  // BetaGenerator must be ready first: the next line reads its LnGams, and InverseCDF below uses
  // its quantiles.
  BetaGenerator.Init(RDF1 / 2, RDF2 / 2);
  LnDensityConstant = RDF1 / 2 * LnDF1 + RDF2 / 2 * LnDF2 - BetaGenerator.LnGams;
  LowerBound = InverseCDF(MyNearlyZero);
  UpperBound = 10;
  for (int Step = 0; Step < MaxBoundSteps && SupportCDF(UpperBound) < MyNearlyOne; ++Step) UpperBound *= 2;
  UpperBound = InverseCDF(MyNearlyOne);
  EndInit({DFNum, DFDenom});
}

Extended FRV::FromBeta(Extended B) const {
  return B * RDF2 / (RDF1 * (1 - B));
}

Extended FRV::Random() {
  return FromBeta(BetaGenerator.Random());
}

Extended FRV::PDF(Extended X) {
  if (X < LowerBound || X > UpperBound || X <= 0) return 0;
  return std::exp(LnDensityConstant + (RDF1 / 2 - 1) * std::log(X) -
                  (RDF1 + RDF2) / 2 * std::log(RDF1 * X + RDF2));
}

Extended FRV::SupportCDF(Extended X) const {
  if (X <= 0) return 0;
  // This is the complement of the beta ratio with its parameters swapped. With 2 and 2 df, X = 1
  // gives 1 - BetaI(1, 1, 0.5) = 0.5.
  return 1 - BetaI(RDF2 / 2, RDF1 / 2, RDF2 / (X * RDF1 + RDF2));
}

Extended FRV::CDF(Extended X) {
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  return SupportCDF(X);
}

Extended FRV::InverseCDF(Extended P) {
  return FromBeta(BetaGenerator.InverseCDF(P));
}

Extended FRV::RawMoment(int16_t N) {
  if (N == 0) return 1;
  if (N == 1) return Mean();
  if (N >= RDF2 / 2) {
    CalcProblem(CalcResultType::NoSuchNumber, "Requested infinite raw moment of F distribution.");
    return 0;
  }
  Extended Moment = IntPower(RDF2 / RDF1, N);
  // With df 4 and 10 and N = 2 this gives 6.25 * 4/8 * 6/6 = 3.125. The check above ensures 2N <
  // RDF2, which keeps the divisors positive.
  for (int16_t i = 0; i < N; ++i) Moment *= (RDF1 + 2 * i) / (RDF2 - 2 * (i + 1));
  return Moment;
}

Extended FRV::Mean() {
  if (RDF2 > 2) return RDF2 / (RDF2 - 2);
  CalcProblem(CalcResultType::NoSuchNumber, "Requested infinite mean of F distribution.");
  return 0;
}

Extended FRV::Variance() {
  if (RDF2 > 4) {
    const Extended Less2 = RDF2 - 2;
    return 2 * RDF2 * RDF2 * (RDF1 + RDF2 - 2) / (Less2 * Less2 * RDF1 * (RDF2 - 4));
  }
  CalcProblem(CalcResultType::NoSuchNumber, "Requested infinite variance of F distribution.");
  return 0;
}

void StartDF() {
  FRV::Table.Register();
}

}  // namespace quorvel
