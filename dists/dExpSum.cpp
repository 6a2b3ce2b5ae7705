#include "dExpSum.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "VDisplay.h"
#include "VInfStru.h"
#include "VRandom.h"
#include "dExponential.h"

namespace quorvel {

ExpSumRV::ExpSumRV() {
  SetFamily(DistributionType::Continuous, 2, "RR", "ExpSum");
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::MeanFn,
            FunctionType::VarianceFn});
  IntegralPrecisAbs = 1e-10L;
  IntegralPrecisRel = 1e-10L;
  InversePrecisP = 1e-8L;
  InversePrecisX = 1e-8L;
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

Extended ExpSumRV::IthParm(int16_t IParm) {
  if (IParm == 1) return Rate1;
  if (IParm == 2) return Rate2;
  ReportIllegalIthParm("ExpSum");
  return Unknown;
}

void ExpSumRV::ParmsToList(ParameterSet& PList) {
  PList.PutGt(Rate1, 0);
  PList.PutGt(Rate2, 0);
}

void ExpSumRV::ListToParms(ParameterSet& PList) {
  CalcResult = CalcResultType::OK;
  const Extended NewRate1 = PList.TakeGt(Rate1, 0);
  const Extended NewRate2 = PList.TakeGt(Rate2, 0);
  Init(NewRate1, NewRate2);
}

void ExpSumRV::ResetParm(int16_t IParm, Extended NewVal) {
  if (IParm == 1) {
    Init(NewVal, Rate2);
  } else if (IParm == 2) {
    Init(Rate1, NewVal);
  } else {
    ReportIllegalResetParm("ExpSum");
  }
}

void ExpSumCF(RandomVariable& RV) {
  RV = std::make_unique<ExpSumRV>();
}

void ExpSumDF(RandomVariable& RV, ParsedCommandType& PC) {
  if (!ArgumentCountIs(PC, 2, "ExpSum")) return;
  auto Made = std::make_unique<ExpSumRV>();
  Made->Init(PC.Arguments[1].AVal, PC.Arguments[2].AVal);
  RV = std::move(Made);
}

void StartDExpSum() {
  DistDB.AddOneD("ExpSum", 2, "Rate1,Rate2", "RRUUU", ExpSumDF, ExpSumCF);
}

}  // namespace quorvel
