#include "dExGauss.h"

#include <cmath>

#include "VDisplay.h"
#include "VRandom.h"
#include "dExponential.h"
#include "dNormal.h"

namespace quorvel {

namespace {

// Mills' ratio (1 - Phi(T))/phi(T) for T >= 7 by Laplace's continued fraction, good to 1e-21 there.
Extended MillsRatio(Extended T) {
  Extended Tail = 0;
  for (int K = 30; K >= 1; --K) Tail = K / (T + Tail);
  return 1 / (T + Tail);
}

}  // namespace

ExGaussianRV::ExGaussianRV() {
  SetFamily(Table);
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::MeanFn,
            FunctionType::VarianceFn});
  SetPrecisions(1e-8L, 1e-8L);
  SetSearch(0.1L, 1e-10L, 10000);
}

void ExGaussianRV::Init(Extended PassMu, Extended PassSigma, Extended PassRate) {
  BeginInit();
  if (!(PassSigma > 0)) {
    CalcProblem(CalcResultType::IllegalParms,
                "Trying to initialize ExGaussian distrib. with too-small standard deviation.");
    return;
  }
  if (!(PassRate > 0)) {
    CalcProblem(CalcResultType::IllegalParms,
                "Trying to initialize ExGaussian distrib. with too-small rate.");
    return;
  }
  SetParameters(PassMu, PassSigma, PassRate);
  EndInit({Mu, Sigma, Rate});
}

void ExGaussianRV::SetParameters(Extended PassMu, Extended PassSigma, Extended PassRate) {
  Mu = PassMu;
  Sigma = PassSigma;
  Rate = PassRate;
  RateSigma = Rate * Sigma;
  LowerBound = Mu - ZExtreme * Sigma;
  UpperBound = Mu + ZExtreme * Sigma + Standard_Exponential->InverseCDF(VeryNearlyOne) / Rate;
}

// Where the normal integral gives exactly 0 (more than 7 standard deviations below), the term is written as
// phi(Z) times Mills' ratio at Rate Sigma - Z, Z = (X - Mu)/Sigma, which is the same quantity. Taking 0 there
// instead would make the density vanish over the whole body of the distribution once Rate Sigma exceeds 7.
Extended ExGaussianRV::ExponentialNormalTerm(Extended X) const {
  const Extended Phi = Standard_Normal->CDF(X / Sigma - Mu / Sigma - RateSigma);
  if (Phi != 0) return std::exp(RateSigma * RateSigma / 2 + (Mu - X) * Rate) * Phi;
  const Extended Z = (X - Mu) / Sigma;
  return std::exp(-Z * Z / 2) / Sqrt2Pi * MillsRatio(RateSigma - Z);
}

Extended ExGaussianRV::Random() {
  const Extended Normal = Standard_Normal->Random() * Sigma + Mu;
  return Normal + ExponentialFromUniform(CurrentRNG->RealRNG()) / Rate;
}

Extended ExGaussianRV::PDF(Extended X) {
  if (X < LowerBound || X > UpperBound) return 0;
  return Rate * ExponentialNormalTerm(X);
}

Extended ExGaussianRV::CDF(Extended X) {
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  const Extended F = Standard_Normal->CDF((X - Mu) / Sigma) - ExponentialNormalTerm(X);
  return F < 0 ? 0 : F;  // far below Mu both terms are tiny and the normal integral's is exactly 0
}

Extended ExGaussianRV::RawMoment(int16_t N) {
  return NormalGammaMoment(N, {Mu, Sigma, 1, Rate}, false);
}

Extended ExGaussianRV::CenMoment(int16_t N) {
  return NormalGammaMoment(N, {Mu, Sigma, 1, Rate}, true);
}

Extended ExGaussianRV::Mean() {
  return Mu + 1 / Rate;
}

Extended ExGaussianRV::Variance() {
  return Sigma * Sigma + 1 / (Rate * Rate);
}

void ExGaussianRV::PDFs(int32_t N, const double* X, double* Out) {
  PDFsFromLnPDFs(N, X, Out);
}

void ExGaussianRV::LnPDFs(int32_t N, const double* X, double* Out) {
  const ExGaussianKernel K{BoundsInDouble(LowerBound, UpperBound), SplitInDouble(Mu),
                           static_cast<double>(1 / Sigma),         static_cast<double>(Rate),
                           static_cast<double>(RateSigma),         static_cast<double>(std::log(Rate))};
  BatchKernels().ExGaussian(N, X, Out, K);
}

void StartDExGauss() {
  ExGaussianRV::Table.Register();
}

}  // namespace quorvel
