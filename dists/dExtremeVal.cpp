/*
 * Gumbel distribution for largest values, with closed forms for its density, distribution function
 * and quantiles. Init stores Alpha and Beta, then takes both bounds from InverseCDF; PDF and CDF
 * give constant values beyond those bounds. ListToParms and ResetParm go back through Init, so the
 * bounds follow a parameter change made there.
 */
#include "dExtremeVal.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "VDisplay.h"
#include "VInfStru.h"
#include "dLocScaleShared.h"

namespace quorvel {

ExtremeValRV::ExtremeValRV() {
  SetFamily(DistributionType::Continuous, 2, "RR", "ExtremeVal");
  SetKnown({FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::InverseCDFFn, FunctionType::VarianceFn,
            FunctionType::KurtosisFn});
  IntegralPrecisAbs = 1e-8L;
  IntegralPrecisRel = 1e-8L;
  InversePrecisP = 1e-8L;
  InversePrecisX = 1e-8L;
  MyStartStepSize = 0.1L;
  MyMinStepSize = 1e-7L;
  MyMaxSearches = 10000;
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
  // Alpha and Beta must already be stored, as InverseCDF reads them. The left tail dies off
  // double-exponentially: a probability of 1e-15 lies only about 3.5 Beta below Alpha.
  LowerBound = InverseCDF(VeryNearlyZero);
  UpperBound = InverseCDF(NearlyOne);
  EndInit({Alpha, Beta});
}

Extended ExtremeValRV::PDF(Extended X) {
  if (X < LowerBound || X > UpperBound) return 0;
  const Extended A = (Alpha - X) / Beta;
  // The two exponentials of the derivative are merged into one exponent, so a huge e^A gives 0
  // rather than infinity times 0. At X = Alpha, A is 0 and the density is e^-1/Beta.
  return std::exp(A - std::exp(A)) / Beta;
}

Extended ExtremeValRV::CDF(Extended X) {
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  return std::exp(-std::exp((Alpha - X) / Beta));
}

Extended ExtremeValRV::InverseCDF(Extended P) {
  Extended X = 0;
  // The formula below solves F(x) = P; P = 0.5 gives Alpha + 0.3665 Beta. At P = 0 or 1 its
  // logarithms break down, hence the end test first.
  if (QuantileAtEnds(*this, P, X)) return X;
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
  // Plain kurtosis, 3 + 12/5, not the excess over the normal's 3.
  return 5.4L;
}

Extended ExtremeValRV::IthParm(int16_t IParm) {
  if (IParm == 1) return Alpha;
  if (IParm == 2) return Beta;
  ReportIllegalIthParm("ExtremeVal");
  return Unknown;
}

void ExtremeValRV::ParmsToList(ParameterSet& PList) {
  PList.PutReal(Alpha);
  PList.PutReal(Beta);
}

void ExtremeValRV::ListToParms(ParameterSet& PList) {
  CalcResult = CalcResultType::OK;
  const Extended NewAlpha = PList.TakeReal(Alpha);
  const Extended NewBeta = PList.TakeReal(Beta);
  Init(NewAlpha, NewBeta);
}

void ExtremeValRV::ResetParm(int16_t IParm, Extended NewVal) {
  if (IParm == 1) {
    Init(NewVal, Beta);
  } else if (IParm == 2) {
    Init(Alpha, NewVal);
  } else {
    ReportIllegalResetParm("ExtremeVal");
  }
}

void ExtremeValCF(RandomVariable& RV) {
  RV = std::make_unique<ExtremeValRV>();
}

void ExtremeValDF(RandomVariable& RV, ParsedCommandType& PC) {
  if (!ArgumentCountIs(PC, 2, "ExtremeVal")) return;
  auto Made = std::make_unique<ExtremeValRV>();
  Made->Init(PC.Arguments[1].AVal, PC.Arguments[2].AVal);
  RV = std::move(Made);
}

void StartDExtremeVal() {
  DistDB.AddOneD("ExtremeVal", 2, "Alpha,Beta", "RRUUU", ExtremeValDF, ExtremeValCF);
}

}  // namespace quorvel
