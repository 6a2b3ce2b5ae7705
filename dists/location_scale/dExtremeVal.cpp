/*
 * Evaluates the Gumbel distribution for largest values through the reduced variable (Alpha -
 * X)/Beta. Init must succeed first: it stores the parameters, then takes from InverseCDF the
 * bounds at which PDF and CDF cut off.
 */
#include "dExtremeVal.h"

#include <cmath>
#include <numbers>

#include "VDisplay.h"
#include "dLocScaleShared.h"

namespace quorvel {

ExtremeValRV::ExtremeValRV() {
  SetFamily(Table);
  SetKnown({FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::InverseCDFFn, FunctionType::VarianceFn,
            FunctionType::KurtosisFn});
  SetPrecisions(1e-8L, 1e-8L);
  SetSearch(0.1L, 1e-7L, 10000);
}

void ExtremeValRV::Init(Extended PassAlpha, Extended PassBeta) {
  BeginInit();
  // With Beta <= 0 the function above is no distribution function (it falls, or divides by zero).
  if (PassBeta <= 0) {
    CalcProblem(CalcResultType::IllegalParms, "Trying to initialize ExtremeVal distrib. with Beta <= 0.");
    return;
  }
  Alpha = PassAlpha;
  Beta = PassBeta;
  LowerBound = InverseCDF(VeryNearlyZero);
  UpperBound = InverseCDF(NearlyOne);
  EndInit({Alpha, Beta});
}

Extended ExtremeValRV::PDF(Extended X) {
  if (X < LowerBound || X > UpperBound) return 0;
  const Extended A = (Alpha - X) / Beta;
  // The two exponentials of the CDF's derivative are merged into one exponent. At X = Alpha, A is
  // 0 and the density is e^-1/Beta, its peak.
  return std::exp(A - std::exp(A)) / Beta;
}

Extended ExtremeValRV::CDF(Extended X) {
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  return std::exp(-std::exp((Alpha - X) / Beta));
}

Extended ExtremeValRV::InverseCDF(Extended P) {
  Extended X = 0;
  if (QuantileAtEnds(*this, P, X)) return X;
  // P = 0.5 gives log(1/P) = 0.6931, whose logarithm is -0.3665, so the median is Alpha + 0.3665
  // Beta.
  return Alpha - Beta * std::log(std::log(1 / P));
}

// 0.577216 stands for Euler's constant.
Extended ExtremeValRV::Mean() {
  return Alpha + 0.577216L * Beta;
}

Extended ExtremeValRV::Variance() {
  const Extended PiBeta = std::numbers::pi_v<Extended> * Beta;
  return PiBeta * PiBeta / 6;
}

Extended ExtremeValRV::Kurtosis() {
  // The fourth standardised moment, 3 + 12/5, whatever Alpha and Beta are; a normal has 3.
  return 5.4L;
}

void StartDExtremeVal() {
  ExtremeValRV::Table.Register();
}

}  // namespace quorvel
