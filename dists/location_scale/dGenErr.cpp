#include "dGenErr.h"

#include <cmath>
#include <numbers>

#include "VDisplay.h"
#include "VMiscFns.h"

namespace quorvel {

GenErrRV::GenErrRV() {
  SetFamily(Table);
  SetKnown({FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::InverseCDFFn, FunctionType::MeanFn,
            FunctionType::VarianceFn, FunctionType::RawSkewnessFn, FunctionType::KurtosisFn,
            FunctionType::CenMomentFn, FunctionType::MedianFn});
  SetPrecisions(1e-8L, 1e-8L);
  SetSearch(0.1L, 1e-7L, 10000);
  MyNearlyZero = 1e-8L;
}

void GenErrRV::Init(Extended PassMu, Extended PassScale, Extended PassShape) {
  BeginInit();
  if (PassScale <= 0) {
    CalcProblem(CalcResultType::IllegalParms, "Tried to initialize GenErr distrib. with Scale <= 0");
    return;
  }
  if (PassShape <= 0) {
    CalcProblem(CalcResultType::IllegalParms, "Tried to initialize GenErr distrib. with Shape <= 0");
    return;
  }
  Mu = PassMu;
  Scale = PassScale;
  Shape = PassShape;
  TwoScale = 2 * Scale;
  TwoScaleShape = Shape * TwoScale;
  C = 2 / Shape;
  PGamma.Init(1 / Shape, Shape);
  if (!PGamma.Initialized) return;  // its own report stands
  // 1/(Gamma(1/Shape + 1) 2^(1/Shape + 1) Scale^(1/Shape)), formed from logarithms so that no factor can
  // overflow on its own.
  const Extended InvShape = 1 / Shape;
  Constan = std::exp(-(LnGammaFn(InvShape + 1) + (InvShape + 1) * std::numbers::ln2_v<Extended> +
                       InvShape * std::log(Scale)));
  LowerBound = InverseCDF(MyNearlyZero);
  UpperBound = 2 * Mu - LowerBound;
  EndInit({Mu, Scale, Shape});
}

Extended GenErrRV::PDF(Extended X) {
  if (X < LowerBound || X > UpperBound) return 0;
  return Constan * std::exp(-std::pow(std::fabs(X - Mu), Shape) / TwoScale);
}

Extended GenErrRV::CDF(Extended X) {
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  const Extended Half = PGamma.CDF(std::pow(std::fabs(X - Mu), Shape) / TwoScaleShape) / 2;
  return X >= Mu ? 0.5L + Half : 0.5L - Half;
}

// The gamma quantile to a relative precision: g is its Shape-th root times a constant, so an absolute width
// (1e-8) there gave g only to about 1e-8^(1/Shape), which for large shapes merged nearby quantiles.
Extended GenErrRV::InverseCDF(Extended P) {
  constexpr Extended GammaQuantilePrecision = 1e-12L;
  const Extended G = std::pow(
      PGamma.RelativeQuantile(2 * std::fabs(P - 0.5L), GammaQuantilePrecision) * TwoScaleShape, 1 / Shape);
  return P >= 0.5L ? Mu + G : Mu - G;
}

Extended GenErrRV::CenMoment(int16_t N) {
  if (N % 2 != 0) return 0;
  return GenericRV::CenMoment(N);
}

Extended GenErrRV::Median() {
  return Mu;
}

Extended GenErrRV::Mean() {
  return Mu;
}

Extended GenErrRV::RawSkewness() {
  return 0;
}

void GenErrRV::SetBounds(Extended& BotVal, Extended& TopVal) {
  const Extended P0 = PDF(Mu);
  Extended Reach = Scale;
  while (PDF(Mu - Reach) > P0 / 100) Reach *= 1.1L;
  BotVal = Mu - Reach;
  TopVal = Mu + Reach;
}

void StartDGenErr() {
  GenErrRV::Table.Register();
}

}  // namespace quorvel
