/*
 * Converts correlations to t values and back, so probabilities and quantiles come from ParentT
 * while the density has its own closed form. Init prepares ParentT before asking InverseCDF for
 * the lower bound, then mirrors it, as the distribution is symmetric about 0. CDF cuts off at
 * those bounds, but PDF only at -1 and 1.
 */
#include "dRPearson.h"

#include <cmath>

#include "VDisplay.h"
#include "VMiscFns.h"
#include "dSampling.h"

namespace quorvel {

RPearsonRV::RPearsonRV() {
  SetFamily(Table);
  SetKnown({FunctionType::MeanFn, FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::InverseCDFFn});
  GamHalf = GammaFn(0.5L);
  UseFineQuantileWidth();
}

RPearsonRV::~RPearsonRV() = default;

void RPearsonRV::Init(int16_t PassSampleSize) {
  BeginInit();
  if (PassSampleSize < 3) {
    CalcProblem(CalcResultType::IllegalParms, "Tried to initialize r distrib. with sample size < 3.");
    return;
  }
  SampleSize = PassSampleSize;
  DF = SampleSize - 2;
  ParentT.Init(DF);
  // From the logarithms, so that large samples cannot overflow the gamma functions.
  DensityConstant = std::exp(LnGammaFn((SampleSize - 1) / 2.0L) - LnGammaFn(DF / 2.0L)) / GamHalf;
  LowerBound = InverseCDF(NearlyZero);
  UpperBound = -LowerBound;
  EndInit({SampleSize});
}

Extended RPearsonRV::PDF(Extended X) {
  if (X <= -1 || X >= 1) return 0;
  return std::exp((SampleSize - 4) / 2.0L * std::log1p(-X * X)) * DensityConstant;
}

Extended RPearsonRV::CDF(Extended X) {
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  // With DF = 16, X = 0.6 gives t = 0.6 * sqrt(16 / 0.64) = 3, and InverseCDF takes 3 back to 0.6.
  return ParentT.CDF(X * std::sqrt(DF / (1 - X * X)));
}

Extended RPearsonRV::InverseCDF(Extended P) {
  const Extended T = ParentT.InverseCDF(P);
  const Extended E = T * T / DF;
  const Extended R = std::sqrt(E / (E + 1));
  // Squaring T lost its sign, so it is put back here.
  return T < 0 ? -R : R;
}

Extended RPearsonRV::Mean() {
  return 0;
}

void StartDRPearson() {
  RPearsonRV::Table.Register();
}

}  // namespace quorvel
