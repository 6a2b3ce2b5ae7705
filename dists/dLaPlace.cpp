/*
 * Laplace distribution, a two-sided exponential around Location, with closed forms throughout.
 * Init stores the parameters and the density's factor, then sets the bounds from InverseCDF at
 * MyNearlyZero and MyNearlyOne. PDF and CDF ignore those bounds, while InverseCDF clamps its
 * argument to the same two probabilities, so no quantile falls outside them.
 */
#include "dLaPlace.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "VDisplay.h"
#include "VInfStru.h"

namespace quorvel {

LaPlaceRV::LaPlaceRV() {
  SetFamily(DistributionType::Continuous, 2, "RR", "LaPlace");
  SetKnown({FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::InverseCDFFn, FunctionType::MeanFn,
            FunctionType::VarianceFn, FunctionType::RawSkewnessFn, FunctionType::KurtosisFn});
  IntegralPrecisAbs = 1e-8L;
  IntegralPrecisRel = 1e-8L;
  InversePrecisP = 1e-8L;
  InversePrecisX = 1e-8L;
  // InverseCDF clamps to these two and Init derives the bounds from them: the ends lie ln(5e7) =
  // 17.7 scales from Location.
  MyNearlyZero = 1e-8L;
  MyNearlyOne = 1 - 1e-8L;
}

void LaPlaceRV::Init(Extended PassLocation, Extended PassScale) {
  BeginInit();
  if (PassScale <= 0) {
    CalcProblem(CalcResultType::IllegalParms,
                "Trying to initialize Laplace distrib. with negative/zero scale.");
    return;
  }
  Location = PassLocation;
  Scale = PassScale;
  OneOverTwoScale = 0.5L / Scale;
  LowerBound = InverseCDF(MyNearlyZero);
  UpperBound = InverseCDF(MyNearlyOne);
  EndInit({Location, Scale});
}

// The density and distribution function hold on the whole line: no bounds test.
Extended LaPlaceRV::PDF(Extended X) {
  return std::exp(-std::fabs(X - Location) / Scale) * OneOverTwoScale;
}

Extended LaPlaceRV::CDF(Extended X) {
  const Extended Z = (X - Location) / Scale;
  // Each half uses the exponential that decays away from Location, so neither can overflow; the
  // halves meet at 0.5.
  return X <= Location ? 0.5L * std::exp(Z) : 1 - 0.5L * std::exp(-Z);
}

Extended LaPlaceRV::InverseCDF(Extended P) {
  // Without the clamp, P = 0 or 1 would take the logarithm of 0.
  P = std::clamp(P, MyNearlyZero, MyNearlyOne);
  const Extended S = P > 0.5L ? 1 : -1;
  // S picks the half: the logarithm's argument is 2(1 - P) above the middle and 2P below. P = 0.75
  // gives Location + 0.693 Scale, P = 0.25 the mirror image.
  return Location - S * Scale * std::log(1 - S * (2 * P - 1));
}

Extended LaPlaceRV::Mean() {
  return Location;
}

Extended LaPlaceRV::Variance() {
  return 2 * Scale * Scale;
}

Extended LaPlaceRV::RawSkewness() {
  return 0;
}

Extended LaPlaceRV::Kurtosis() {
  return 6;
}

Extended LaPlaceRV::IthParm(int16_t IParm) {
  if (IParm == 1) return Location;
  if (IParm == 2) return Scale;
  ReportIllegalIthParm("LaPlace");
  return Unknown;
}

void LaPlaceRV::ParmsToList(ParameterSet& PList) {
  PList.PutReal(Location);
  PList.PutGt(Scale, 0);
}

void LaPlaceRV::ListToParms(ParameterSet& PList) {
  CalcResult = CalcResultType::OK;
  const Extended NewLocation = PList.TakeReal(Location);
  const Extended NewScale = PList.TakeGt(Scale, 0);
  Init(NewLocation, NewScale);
}

void LaPlaceRV::ResetParm(int16_t IParm, Extended NewVal) {
  if (IParm == 1) {
    Init(NewVal, Scale);
  } else if (IParm == 2) {
    Init(Location, NewVal);
  } else {
    ReportIllegalResetParm("LaPlace");
  }
}

void LaPlaceCF(RandomVariable& RV) {
  RV = std::make_unique<LaPlaceRV>();
}

void LaPlaceDF(RandomVariable& RV, ParsedCommandType& PC) {
  if (!ArgumentCountIs(PC, 2, "LaPlace")) return;
  auto Made = std::make_unique<LaPlaceRV>();
  Made->Init(PC.Arguments[1].AVal, PC.Arguments[2].AVal);
  RV = std::move(Made);
}

void StartDLaPlace() {
  DistDB.AddOneD("LaPlace", 2, "Location,Scale", "RRUUU", LaPlaceDF, LaPlaceCF);
}

}  // namespace quorvel
