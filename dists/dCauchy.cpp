/*
 * Computes the Cauchy distribution from closed forms: a rational density, an arctangent for the
 * distribution function and a tangent for its inverse. Init checks the scale, stores the constants
 * the density uses and derives the bounds; ListToParms and ResetParm go back through it, so these
 * stay in step with the parameters. Moments of positive order and the moment generating function
 * do not exist, so asking for them reports a problem and returns 0.
 */
#include "dCauchy.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "VDisplay.h"
#include "VInfStru.h"
#include "dLocScaleShared.h"

namespace quorvel {

CauchyRV::CauchyRV() {
  SetFamily(DistributionType::Continuous, 2, "RR", "Cauchy");
  SetKnown({FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::InverseCDFFn, FunctionType::RawMomentFn,
            FunctionType::CenMomentFn});
  MyNearlyZero = 1e-4L;
  MyNearlyOne = 1 - 1e-4L;
  InversePrecisP = 1e-8L;
  InversePrecisX = 1e-8L;
  IntegralPrecisAbs = 1e-4L;
  IntegralPrecisRel = 1e-4L;
  MyStartStepSize = 0.1L;
  MyMinStepSize = 1e-7L;
  MyMaxSearches = 10000;
}

void CauchyRV::Init(Extended PassLocation, Extended PassScale) {
  BeginInit();
  if (PassScale <= 0) {
    CalcProblem(CalcResultType::IllegalParms,
                "Trying to initialize Cauchy distrib. with negative/zero scale.");
    return;
  }
  Location = PassLocation;
  Scale = PassScale;
  OneOverPi = 1 / std::numbers::pi_v<Extended>;
  OneOverPiScale = OneOverPi / Scale;
  // The quantile reads Location and Scale, so both must be stored first. With Location 0 and Scale
  // 1 the lower bound is tan(pi * -0.4999), about -3183: the tails are that heavy even with 1e-4
  // cut off each side.
  LowerBound = InverseCDF(MyNearlyZero);
  UpperBound = InverseCDF(MyNearlyOne);
  EndInit({Location, Scale});
}

// The density and distribution function hold on the whole line: no bounds test.
Extended CauchyRV::PDF(Extended X) {
  const Extended Z = (X - Location) / Scale;
  return OneOverPiScale / (Z * Z + 1);
}

Extended CauchyRV::CDF(Extended X) {
  // At Location the arctangent is 0 and the result 0.5; one Scale above it is pi/4, giving 0.25 +
  // 0.5 = 0.75.
  return std::atan((X - Location) / Scale) * OneOverPi + 0.5L;
}

Extended CauchyRV::MGF(Extended) {
  CalcProblem(CalcResultType::NoSuchNumber, "MGF does not exist for Cauchy distribution.");
  return 0;
}

Extended CauchyRV::InverseCDF(Extended P) {
  Extended X = 0;
  if (QuantileAtEnds(*this, P, X)) return X;
  return Location + Scale * std::tan(std::numbers::pi_v<Extended> * (P - 0.5L));
}

Extended CauchyRV::RawMoment(int16_t N) {
  // Order 0 is the total probability, which exists although the higher moments do not.
  if (N == 0) return 1;
  CalcProblem(CalcResultType::NoSuchNumber, "Raw moments do not exist for Cauchy distribution.");
  return 0;
}

Extended CauchyRV::CenMoment(int16_t N) {
  if (N == 0) return 1;
  CalcProblem(CalcResultType::NoSuchNumber, "Central moments do not exist for Cauchy distribution.");
  return 0;
}

void CauchyRV::EstimatesFromMoments(int16_t, const RealAr1&, const std::string&) {
  CalcProblem(CalcResultType::NoSuchNumber, "Cannot estimate from moments with Cauchy distribution.");
}

Extended CauchyRV::IthParm(int16_t IParm) {
  if (IParm == 1) return Location;
  if (IParm == 2) return Scale;
  ReportIllegalIthParm("Cauchy");
  return Unknown;
}

void CauchyRV::ParmsToList(ParameterSet& PList) {
  PList.PutReal(Location);
  PList.PutGt(Scale, 0);
}

void CauchyRV::ListToParms(ParameterSet& PList) {
  CalcResult = CalcResultType::OK;
  // Taken in the order ParmsToList put them. Separate statements fix that order, which the
  // arguments of a single call would leave unspecified.
  const Extended NewLocation = PList.TakeReal(Location);
  const Extended NewScale = PList.TakeGt(Scale, 0);
  Init(NewLocation, NewScale);
}

void CauchyRV::ResetParm(int16_t IParm, Extended NewVal) {
  if (IParm == 1) {
    Init(NewVal, Scale);
  } else if (IParm == 2) {
    Init(Location, NewVal);
  } else {
    ReportIllegalResetParm("Cauchy");
  }
}

void CauchyCF(RandomVariable& RV) {
  RV = std::make_unique<CauchyRV>();
}

void CauchyDF(RandomVariable& RV, ParsedCommandType& PC) {
  if (!ArgumentCountIs(PC, 2, "Cauchy")) return;
  auto Made = std::make_unique<CauchyRV>();
  Made->Init(PC.Arguments[1].AVal, PC.Arguments[2].AVal);
  RV = std::move(Made);
}

void StartDCauchy() {
  DistDB.AddOneD("Cauchy", 2, "Location,Scale", "RRUUU", CauchyDF, CauchyCF);
}

}  // namespace quorvel
