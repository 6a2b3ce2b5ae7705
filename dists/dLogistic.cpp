/*
 * Logistic distribution, whose distribution function and quantile are each other's closed-form
 * inverses. Init stores Mu and Beta before it takes the bounds from InverseCDF; outside these, PDF
 * returns 0 and CDF 0 or 1. ParmsToList, ListToParms and ResetParm all use the order Mu, Beta, and
 * accepted changes end in a new Init.
 */
#include "dLogistic.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "VDisplay.h"
#include "VInfStru.h"
#include "dLocScaleShared.h"

namespace quorvel {

LogisticRV::LogisticRV() {
  SetFamily(DistributionType::Continuous, 2, "RR", "Logistic");
  SetKnown({FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::InverseCDFFn, FunctionType::MeanFn,
            FunctionType::VarianceFn, FunctionType::RawSkewnessFn, FunctionType::KurtosisFn});
  IntegralPrecisAbs = 1e-8L;
  IntegralPrecisRel = 1e-8L;
  InversePrecisP = 1e-8L;
  InversePrecisX = 1e-8L;
}

void LogisticRV::Init(Extended PassMu, Extended PassBeta) {
  BeginInit();
  if (PassBeta <= 0) {
    CalcProblem(CalcResultType::IllegalParms,
                "Trying to initialize Logistic distrib. with negative/zero beta.");
    return;
  }
  Mu = PassMu;
  Beta = PassBeta;
  LowerBound = InverseCDF(NearlyZero);
  UpperBound = InverseCDF(NearlyOne);
  EndInit({Mu, Beta});
}

Extended LogisticRV::PDF(Extended X) {
  if (X < LowerBound || X > UpperBound) return 0;
  // E/(E + 1)^2 is the same for E and 1/E, which makes the density symmetric about Mu; there E = 1
  // and the density peaks at 1/(4 Beta).
  const Extended E = std::exp((X - Mu) / Beta);
  return E / ((E + 1) * (E + 1) * Beta);
}

Extended LogisticRV::CDF(Extended X) {
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  const Extended A = (Mu - X) / Beta;
  // Beyond MaxExp the exponential would overflow; 0 is the limit of the result there. At X = Mu +
  // Beta, A is -1 and the result 0.731.
  if (A > MaxExp) return 0;
  return 1 / (std::exp(A) + 1);
}

Extended LogisticRV::InverseCDF(Extended P) {
  Extended X = 0;
  // The logit used below has no finite value at P = 0 or 1, so QuantileAtEnds is tried first. P =
  // 0.75 gives Mu + 1.0986 Beta.
  if (QuantileAtEnds(*this, P, X)) return X;
  return Mu + Beta * std::log(P / (1 - P));
}

Extended LogisticRV::Mean() {
  return Mu;
}

Extended LogisticRV::Variance() {
  const Extended PiBeta = std::numbers::pi_v<Extended> * Beta;
  return PiBeta * PiBeta / 3;
}

Extended LogisticRV::RawSkewness() {
  return 0;
}

Extended LogisticRV::Kurtosis() {
  // Plain kurtosis: 3 + 6/5.
  return 4.2L;
}

Extended LogisticRV::IthParm(int16_t IParm) {
  if (IParm == 1) return Mu;
  if (IParm == 2) return Beta;
  ReportIllegalIthParm("Logistic");
  return Unknown;
}

void LogisticRV::ParmsToList(ParameterSet& PList) {
  PList.PutReal(Mu);
  PList.PutGt(Beta, 0);
}

void LogisticRV::ListToParms(ParameterSet& PList) {
  CalcResult = CalcResultType::OK;
  const Extended NewMu = PList.TakeReal(Mu);
  const Extended NewBeta = PList.TakeGt(Beta, 0);
  Init(NewMu, NewBeta);
}

void LogisticRV::ResetParm(int16_t IParm, Extended NewVal) {
  if (IParm == 1) {
    Init(NewVal, Beta);
  } else if (IParm == 2) {
    Init(Mu, NewVal);
  } else {
    ReportIllegalResetParm("Logistic");
  }
}

void LogisticCF(RandomVariable& RV) {
  RV = std::make_unique<LogisticRV>();
}

void LogisticDF(RandomVariable& RV, ParsedCommandType& PC) {
  if (!ArgumentCountIs(PC, 2, "Logistic")) return;
  auto Made = std::make_unique<LogisticRV>();
  Made->Init(PC.Arguments[1].AVal, PC.Arguments[2].AVal);
  RV = std::move(Made);
}

void StartDLogistic() {
  DistDB.AddOneD("Logistic", 2, "Mu,Beta", "RRUUU", LogisticDF, LogisticCF);
}

}  // namespace quorvel
