/*
 * Computes a three-parameter Weibull distribution by relating it to the standard exponential: ((X
 * - Origin)/Scale)^Power is exponential with mean 1. Random and InverseCDF apply that relation
 * backwards, CDF and PDF forwards. Init stores the parameters and uses InverseCDF to set the
 * finite bounds that PDF, CDF and LnPDFs work within.
 */
#include "dWeibull.h"

#include <algorithm>
#include <cmath>

#include "VDisplay.h"
#include "VMiscFns.h"
#include "dExponential.h"
#include "dLocScaleShared.h"

namespace quorvel {

WeibullRV::WeibullRV() {
  SetFamily(Table);
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::InverseCDFFn,
            FunctionType::MeanFn, FunctionType::VarianceFn});
}

void WeibullRV::Init(Extended PassScale, Extended PassPower, Extended PassOrigin) {
  BeginInit();
  if (PassScale <= 0 || PassPower <= 0) {
    CalcProblem(CalcResultType::IllegalParms, "Tried to initialize Weibull with Scale &/or Power <= 0.");
    return;
  }
  ScaleParm = PassScale;
  // An extreme power is clamped, not refused: 1000 is stored, and passed to EndInit, as 500.
  PowerParm = std::clamp(PassPower, MinPower, MaxPower);
  OriginParm = PassOrigin;
  InvPowerParm = 1 / PowerParm;
  // InverseCDF reads the scale, origin and inverse power, so these must be set before the bounds.
  UpperBound = InverseCDF(NearlyOne);
  LowerBound = InverseCDF(VeryNearlyZero);
  EndInit({ScaleParm, PowerParm, OriginParm});
}

Extended WeibullRV::Random() {
  return ScaleParm * std::pow(Standard_Exponential->Random(), InvPowerParm) + OriginParm;
}

Extended WeibullRV::PDF(Extended X) {
  // Leaving out LowerBound itself keeps Z above 0, so that ZPower / Z, which stands for Z^(Power -
  // 1), never divides by zero.
  if (X <= LowerBound || X >= UpperBound) return 0;
  const Extended Z = (X - OriginParm) / ScaleParm;
  const Extended ZPower = std::pow(Z, PowerParm);
  return PowerParm / ScaleParm * (ZPower / Z) * std::exp(-ZPower);
}

Extended WeibullRV::CDF(Extended X) {
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  // With expm1 a tiny probability survives: for an exponent of 1e-25, 1 - exp(-1e-25) would round
  // to 0.
  return -std::expm1(-std::pow((X - OriginParm) / ScaleParm, PowerParm));
}

// Scale (-ln(1 - P))^(1/Power) + Origin, the logarithm taken so that small P keeps its digits.
Extended WeibullRV::InverseCDF(Extended P) {
  Extended X = 0;
  if (QuantileAtEnds(*this, P, X)) return X;
  return ScaleParm * std::pow(-std::log1p(-P), InvPowerParm) + OriginParm;
}

Extended WeibullRV::Mean() {
  return GammaFn(1 + InvPowerParm) * ScaleParm + OriginParm;
}

Extended WeibullRV::Variance() {
  const Extended G1 = GammaFn(1 + InvPowerParm);
  // With Power 1 this is (2 - 1) Scale^2, the exponential's variance.
  return (GammaFn(1 + 2 * InvPowerParm) - G1 * G1) * ScaleParm * ScaleParm;
}

void WeibullRV::PDFs(int32_t N, const double* X, double* Out) {
  PDFsFromLnPDFs(N, X, Out);
}

void WeibullRV::LnPDFs(int32_t N, const double* X, double* Out) {
  // Whatever does not depend on X is worked out once here and then narrowed to double for the
  // batch.
  const WeibullKernel K{BoundsInDouble(LowerBound, UpperBound, true, true), SplitInDouble(OriginParm),
                        static_cast<double>(1 / ScaleParm), static_cast<double>(PowerParm),
                        static_cast<double>(std::log(PowerParm / ScaleParm))};
  BatchKernels().Weibull(N, X, Out, K);
}

void StartDWeibull() {
  WeibullRV::Table.Register();
}

}  // namespace quorvel
