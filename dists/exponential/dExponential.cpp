/*
 * Implements the exponential distribution in closed form and owns the rate-1 instance shared
 * through Standard_Exponential. StartDExponential must run before another family's Init or Random
 * uses that pointer. Init fixes the bounds that the density and CDF test against, and the batch
 * density goes through LnPDFs.
 */
#include "dExponential.h"

#include <cmath>
#include <memory>

#include "VDisplay.h"
#include "VMiscFns.h"
#include "VRandom.h"

namespace quorvel {

ExponentialRV* Standard_Exponential = nullptr;

namespace {
std::unique_ptr<ExponentialRV> StandardExponentialObject;
}  // namespace

Extended ExponentialFromUniform(Extended U) {
  return U == 0 ? 0 : -std::log(U);
}

ExponentialRV::ExponentialRV() {
  SetFamily(Table);
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::InverseCDFFn,
            FunctionType::MeanFn, FunctionType::VarianceFn, FunctionType::RawSkewnessFn,
            FunctionType::RelSkewnessFn, FunctionType::KurtosisFn});
  SetPrecisions(1e-8L, 1e-8L);
  SetSearch(0.1L, 1e-7L, 10000);
}

void ExponentialRV::Init(Extended PassRate) {
  BeginInit();
  if (!(PassRate > 0)) {
    CalcProblem(CalcResultType::IllegalParms,
                "Trying to initialize Exponential distrib. with negative rate.");
    return;
  }
  Rate = PassRate;
  LowerBound = VeryNearlyZero / Rate;
  // A provisional end for the search: e^-14 is about 8.3e-7, so little mass lies beyond it. CDF
  // reads this field, so it must be set first.
  UpperBound = 14 / Rate;
  // The own InverseCDF would answer UpperBound itself; the search finds where the CDF reaches 1.
  UpperBound = GenericRV::InverseCDF(VeryNearlyOne);
  EndInit({Rate});
}

Extended ExponentialRV::Random() {
  return ExponentialFromUniform(CurrentRNG->RealRNG()) / Rate;
}

Extended ExponentialRV::PDF(Extended X) {
  if (X < LowerBound || X > UpperBound) return 0;
  return Rate * std::exp(-Rate * X);
}

Extended ExponentialRV::CDF(Extended X) {
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  // expm1 keeps the digits that 1 - e^(-Rate X) would lose for small Rate X.
  return -std::expm1(-Rate * X);
}

Extended ExponentialRV::InverseCDF(Extended P) {
  if (P < 0 || P > 1) {
    CalcProblem(CalcResultType::IllegalProbability,
                "Illegal probability requested from Exponential.InverseCDF");
    return P < 0 ? LowerBound : UpperBound;
  }
  // Also keeps P = 1 from reaching log1p(-1), which is minus infinity.
  if (P >= NearlyOne) return UpperBound;
  return -std::log1p(-P) / Rate;
}

Extended ExponentialRV::RawMoment(int16_t N) {
  // An exponential is a gamma of shape 1 with no normal part; with Rate 2 the second moment is 2/4
  // = 0.5.
  return NormalGammaMoment(N, {0, 0, 1, Rate}, false);
}

Extended ExponentialRV::CenMoment(int16_t N) {
  return NormalGammaMoment(N, {0, 0, 1, Rate}, true);
}

Extended ExponentialRV::Mean() {
  return 1 / Rate;
}

Extended ExponentialRV::Variance() {
  return 1 / (Rate * Rate);
}

// The cube root of the third central moment 2/Rate^3.
Extended ExponentialRV::RawSkewness() {
  const Extended Var = Variance();
  return PowerOf(Var * std::sqrt(Var) * 2, 1.0L / 3);
}

Extended ExponentialRV::RelSkewness() {
  return 2;
}

Extended ExponentialRV::Kurtosis() {
  // The fourth central moment 9/Rate^4 over the squared variance 1/Rate^4; nothing is subtracted,
  // so a normal would score 3.
  return 9;
}

void ExponentialRV::PDFs(int32_t N, const double* X, double* Out) {
  PDFsFromLnPDFs(N, X, Out);
}

void ExponentialRV::LnPDFs(int32_t N, const double* X, double* Out) {
  const ExponentialKernel K{BoundsInDouble(LowerBound, UpperBound), static_cast<double>(Rate),
                            static_cast<double>(std::log(Rate))};
  BatchKernels().Exponential(N, X, Out, K);
}

void StartDExponential() {
  ExponentialRV::Table.Register();
  StandardExponentialObject = std::make_unique<ExponentialRV>();
  StandardExponentialObject->Init(1);
  // Published only after Init, so the bounds are ready for whoever reads the pointer.
  Standard_Exponential = StandardExponentialObject.get();
}

}  // namespace quorvel
