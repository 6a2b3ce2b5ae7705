#include "dExpSum.h"

#include <algorithm>
#include <cmath>

#include "VDisplay.h"
#include "VRandom.h"
#include "dExponential.h"

namespace quorvel {

ExpSumRV::ExpSumRV() {
  SetFamily(Table);
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::MeanFn,
            FunctionType::VarianceFn});
  SetPrecisions(1e-10L, 1e-8L);
}

void ExpSumRV::Init(Extended PassRate1, Extended PassRate2) {
  BeginInit();
  if (PassRate1 == PassRate2) {
    PassRate1 += NearlyZero;
    // Rates so large that the step is lost in rounding are separated by the same relative step.
    if (PassRate1 == PassRate2) PassRate1 *= 1 + NearlyZero;
  }
  if (!(PassRate1 > 0 && PassRate2 > 0)) {
    CalcProblem(CalcResultType::IllegalParms, "Trying to initialize ExpSum distrib. with negative rate.");
    return;
  }
  Rate1 = PassRate1;
  Rate2 = PassRate2;
  StoredMult = Rate1 * Rate2 / (Rate2 - Rate1);
  // NearlyZero, or a thousandth of the mean when that is smaller: below it lies a mass of about 1e-6 at
  // most, where a fixed bound could lie above the whole distribution of fast stages.
  LowerBound = std::min<Extended>(NearlyZero, 1e-3L * Mean());
  UpperBound = (1 / Rate1 + 1 / Rate2) * Standard_Exponential->InverseCDF(VeryNearlyOne);
  UpperBound = InverseCDF(VeryNearlyOne);
  EndInit({Rate1, Rate2});
}

Extended ExpSumRV::Random() {
  const Extended U1 = CurrentRNG->RealRNG();
  const Extended U2 = CurrentRNG->RealRNG();
  return ExponentialFromUniform(U1) / Rate1 + ExponentialFromUniform(U2) / Rate2;
}

// StoredMult (e^(-Rate1 x) - e^(-Rate2 x)), symmetric in the two rates. It is taken about the slower rate s,
// as Rate1 Rate2/(f - s) e^(-s x) (1 - e^(-(f - s) x)) with f the faster: no factor can overflow in either
// order of the rates, and nearly equal rates keep their precision.
Extended ExpSumRV::Density(Extended X) const {
  const Extended Slow = std::min(Rate1, Rate2), Fast = std::max(Rate1, Rate2);
  return Rate1 * Rate2 / (Fast - Slow) * std::exp(-Slow * X) * -std::expm1(-(Fast - Slow) * X);
}

Extended ExpSumRV::PDF(Extended X) {
  if (X < LowerBound || X > UpperBound) return 0;
  return Density(X);
}

// 1 - (Rate2 e^(-Rate1 x) - Rate1 e^(-Rate2 x))/(Rate2 - Rate1), written as 1 - e^(-s x) - PDF(x)/f with s
// the slower rate and f the faster (the same in either order of the rates).
Extended ExpSumRV::CDF(Extended X) {
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  const Extended Slow = std::min(Rate1, Rate2), Fast = std::max(Rate1, Rate2);
  const Extended F = -std::expm1(-Slow * X) - Density(X) / Fast;
  return F < 0 ? 0 : (F > 1 ? 1 : F);
}

Extended ExpSumRV::Mean() {
  return 1 / Rate1 + 1 / Rate2;
}

Extended ExpSumRV::Variance() {
  return 1 / (Rate1 * Rate1) + 1 / (Rate2 * Rate2);
}

void StartDExpSum() {
  ExpSumRV::Table.Register();
}

}  // namespace quorvel
