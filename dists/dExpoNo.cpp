/*
 * Distribution of e^Y/(1 + e^Y) for a normal Y with mean Mu and standard deviation Sigma, so its
 * values lie between 0 and 1. Random and Init's bounds go from a standard normal Z to X through
 * ZToX, and CDF goes back the other way through the logit. Both directions use the shared
 * Standard_Normal.
 */
#include "dExpoNo.h"

#include <cmath>
#include <memory>

#include "VDisplay.h"
#include "VInfStru.h"
#include "dNormal.h"

namespace quorvel {

ExpoNoRV::ExpoNoRV() {
  SetFamily(DistributionType::Continuous, 2, "RR", "ExpoNo");
  SetKnown({FunctionType::RandomFn, FunctionType::CDFFn});
  IntegralPrecisAbs = 1e-8L;
  IntegralPrecisRel = 1e-8L;
  InversePrecisP = 1e-8L;
  InversePrecisX = 1e-8L;
  MyStartStepSize = 0.1L;
  MyMinStepSize = 1e-7L;
  MyMaxSearches = 10000;
}

void ExpoNoRV::Init(Extended PassMu, Extended PassSigma) {
  BeginInit();
  if (PassSigma <= 0) {
    CalcProblem(CalcResultType::IllegalParms,
                "Trying to initialize ExpoNo distrib. with negative standard deviation.");
    return;
  }
  Mu = PassMu;
  Sigma = PassSigma;
  // ZToX reads Mu and Sigma, so they are stored first; as Sigma is positive it rises with Z, and
  // the normal's lower and upper bounds keep their order.
  LowerBound = ZToX(Standard_Normal->LowerBound);
  UpperBound = ZToX(Standard_Normal->UpperBound);
  EndInit({Mu, Sigma});
}

// Where e^Y itself overflows the ratio is 1.
Extended ExpoNoRV::ZToX(Extended Z) const {
  const Extended Y = Z * Sigma + Mu;
  if (Y > MaxExp) return 1;
  const Extended E = std::exp(Y);
  return E / (E + 1);
}

Extended ExpoNoRV::Random() {
  return ZToX(Standard_Normal->Random());
}

Extended ExpoNoRV::CDF(Extended X) {
  // The bounds tests come first because the logit fails at X = 0 and X = 1. With Mu = 0, Sigma = 1
  // and X = 0.8 it is ln 4 = 1.386, giving about 0.917.
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  return Standard_Normal->CDF((std::log(X / (1 - X)) - Mu) / Sigma);
}

Extended ExpoNoRV::IthParm(int16_t IParm) {
  if (IParm == 1) return Mu;
  if (IParm == 2) return Sigma;
  ReportIllegalIthParm("ExpoNo");
  return Unknown;
}

void ExpoNoRV::ParmsToList(ParameterSet& PList) {
  PList.PutReal(Mu);
  PList.PutGt(Sigma, 0);
}

void ExpoNoRV::ListToParms(ParameterSet& PList) {
  CalcResult = CalcResultType::OK;
  const Extended NewMu = PList.TakeReal(Mu);
  const Extended NewSigma = PList.TakeGt(Sigma, 0);
  Init(NewMu, NewSigma);
}

void ExpoNoRV::ResetParm(int16_t IParm, Extended NewVal) {
  if (IParm == 1) {
    Init(NewVal, Sigma);
  } else if (IParm == 2) {
    Init(Mu, NewVal);
  } else {
    ReportIllegalResetParm("ExpoNo");
  }
}

void ExpoNoCF(RandomVariable& RV) {
  RV = std::make_unique<ExpoNoRV>();
}

void ExpoNoDF(RandomVariable& RV, ParsedCommandType& PC) {
  if (!ArgumentCountIs(PC, 2, "ExpoNo")) return;
  auto Made = std::make_unique<ExpoNoRV>();
  Made->Init(PC.Arguments[1].AVal, PC.Arguments[2].AVal);
  RV = std::move(Made);
}

void StartDExpoNo() {
  DistDB.AddOneD("ExpoNo", 2, "Mu,Sigma", "RRUUU", ExpoNoDF, ExpoNoCF);
}

}  // namespace quorvel
