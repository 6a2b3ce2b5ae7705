#include "dWald3.h"

#include <algorithm>
#include <cmath>

#include "VDisplay.h"
#include "dNormal.h"
#include "dUniform.h"

namespace quorvel {

namespace {
// Beyond this value of (X Mu + A)/(Sigma sqrt X) the CDF's second term is taken in its asymptotic form.
constexpr Extended AsymptoticLimit = 5.5L;
}  // namespace

Wald3RV::Wald3RV() {
  SetFamily(Table);
  SetKnown({FunctionType::MeanFn, FunctionType::VarianceFn, FunctionType::RandomFn, FunctionType::PDFFn,
            FunctionType::CDFFn});
  UseFineQuantileWidth();
}

void Wald3RV::Init(Extended PassMu, Extended PassSigma, Extended PassA) {
  BeginInit();
  if (!(PassMu > 0 && PassSigma > 0 && PassA > 0)) {
    CalcProblem(CalcResultType::IllegalParms,
                "Trying to initialize Wald3 distrib. with negative/zero parameter.");
    return;
  }
  Mu = PassMu;
  Sigma = PassSigma;
  A = PassA;
  SigmaSqr = Sigma * Sigma;
  TwoSigmaSqr = 2 * SigmaSqr;
  ExpTerm = std::exp(std::min(2 * A * Mu / SigmaSqr, MaxExp));
  // The quantile searches start from these limits. 100 A/Mu, a hundred times the mean, may hold much less
  // than NearlyOne of a long tail (Wald3(0.01,1,1) has 1.7e-3 above it): it is doubled until it holds that
  // much.
  constexpr int MaxDoublings = 1000;
  LowerBound = VeryNearlyZero;
  UpperBound = 100 * A / Mu;
  for (int Step = 0; Step < MaxDoublings && Below(UpperBound) < NearlyOne; ++Step) UpperBound *= 2;
  LowerBound = InverseCDF(VeryNearlyZero);
  UpperBound = InverseCDF(NearlyOne);
  EndInit({Mu, Sigma, A});
}

// X = 1 + (Y - sqrt(Y^2 + 4CY))/(2C) is written as (S - Y)/(S + Y) = 4CY/(S + Y)^2, S = sqrt(Y^2 + 4CY),
// the same value without the cancellation that can make it 0 or negative when Y is much larger than C.
Extended Wald3RV::Random() {
  const Extended Z = Standard_Normal->Random();
  const Extended U = Standard_Uniform->Random();
  const Extended Y = Z * Z;
  const Extended C = Mu * A / SigmaSqr;
  const Extended S = std::sqrt(Y * Y + 4 * C * Y);
  Extended X = Y > 0 ? 4 * C * Y / ((S + Y) * (S + Y)) : 1;
  if (U > 1 / (X + 1)) X = 1 / X;
  return A / Mu * X;
}

Extended Wald3RV::PDF(Extended X) {
  if (X < LowerBound || X > UpperBound) return 0;
  const Extended Gap = A - X * Mu;
  return A / (Sigma * Sqrt2Pi * X * std::sqrt(X)) * std::exp(-Gap * Gap / (X * TwoSigmaSqr));
}

Extended Wald3RV::CDF(Extended X) {
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  return Below(X);
}

Extended Wald3RV::Below(Extended X) const {
  const Extended D = X * Mu, F = Sigma * std::sqrt(X);
  const Extended L = Standard_Normal->CDF((D - A) / F);
  Extended Second = 0;
  if ((D + A) / F > AsymptoticLimit) {
    // e^(2 A Mu/Sigma^2) Phi(-u) by the normal density over u, with the Mills-ratio correction e^(-0.94/u^2).
    const Extended Sum = D + A;
    Second = F / (Sum * Sqrt2Pi) *
             std::exp(-(D - A) * (D - A) / (X * TwoSigmaSqr) - 0.94L * SigmaSqr * X / (Sum * Sum));
  } else {
    Second = ExpTerm * Standard_Normal->CDF(-(D + A) / F);
  }
  return std::min<Extended>(L + Second, 1);
}

Extended Wald3RV::Mean() {
  return A / Mu;
}

Extended Wald3RV::Variance() {
  return SigmaSqr * A / (Mu * Mu * Mu);
}

void Wald3RV::PDFs(int32_t N, const double* X, double* Out) {
  PDFsFromLnPDFs(N, X, Out);
}

void Wald3RV::LnPDFs(int32_t N, const double* X, double* Out) {
  const Wald3Kernel K{BoundsInDouble(LowerBound, UpperBound), static_cast<double>(A), static_cast<double>(Mu),
                      static_cast<double>(TwoSigmaSqr), static_cast<double>(std::log(A / (Sigma * Sqrt2Pi)))};
  BatchKernels().Wald3(N, X, Out, K);
}

void StartDWald3() {
  Wald3RV::Table.Register();
}

}  // namespace quorvel
