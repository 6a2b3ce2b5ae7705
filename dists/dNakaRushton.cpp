/*
 * Implements a long-tailed law on x >= 0 in closed form and registers it with the distribution
 * database. Init checks the scale, stores its square and derives the bounds; the density,
 * distribution function and quantile then work from that stored square. Reading a parameter list,
 * resetting a parameter and building from a command go through Init, so the square and the bounds
 * are renewed with the scale.
 */
#include "dNakaRushton.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "VDisplay.h"
#include "VInfStru.h"

namespace quorvel {

NakaRusRV::NakaRusRV() {
  SetFamily(DistributionType::Continuous, 1, "R", "NakaRushton");
  SetKnown({FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::InverseCDFFn, FunctionType::MeanFn});
  IntegralPrecisAbs = 1e-8L;
  IntegralPrecisRel = 1e-8L;
  InversePrecisP = 1e-8L;
  InversePrecisX = 1e-8L;
}

void NakaRusRV::Init(Extended PassScale) {
  BeginInit();
  if (PassScale <= 0) {
    CalcProblem(CalcResultType::IllegalParms, "Trying to initialize Naka-Rushton distrib. with Scale <= 0.");
    return;
  }
  Scale = PassScale;
  ScaleSqr = Scale * Scale;
  LowerBound = 0;
  // Needs ScaleSqr already set. NearlyOne is not above itself, so the call takes the closed form
  // and does not return the bound being computed.
  UpperBound = InverseCDF(NearlyOne);
  EndInit({Scale});
}

// No test against the upper bound: the long right tail is kept. Negative values have no probability (the
// formula would give them a negative density).
Extended NakaRusRV::PDF(Extended X) {
  if (X < 0) return 0;
  const Extended D = ScaleSqr * X * X + 1;
  return 2 * ScaleSqr * X / (D * D);
}

Extended NakaRusRV::CDF(Extended X) {
  if (X <= 0) return 0;
  const Extended S = ScaleSqr * X * X;
  return S / (S + 1);
}

Extended NakaRusRV::InverseCDF(Extended P) {
  if (P > NearlyOne) return UpperBound;
  if (P <= 0) return 0;
  // Solves P = S/(S + 1) for X, with S = (Scale X)^2. For Scale = 2 and P = 0.8 this is
  // sqrt(0.8/(0.2 * 4)) = 1, and CDF(1) = 4/5.
  return std::sqrt(P / ((1 - P) * ScaleSqr));
}

Extended NakaRusRV::Mean() {
  return std::numbers::pi_v<Extended> / (2 * Scale);
}

Extended NakaRusRV::IthParm(int16_t IParm) {
  if (IParm == 1) return Scale;
  ReportIllegalIthParm("NakaRushton");
  return Unknown;
}

void NakaRusRV::ParmsToList(ParameterSet& PList) {
  PList.PutGt(Scale, 0);
}

void NakaRusRV::ListToParms(ParameterSet& PList) {
  CalcResult = CalcResultType::OK;
  Init(PList.TakeGt(Scale, 0));
}

void NakaRusRV::ResetParm(int16_t IParm, Extended NewVal) {
  if (IParm == 1) {
    Init(NewVal);
  } else {
    ReportIllegalResetParm("NakaRushton");
  }
}

void NakaRushtonCF(RandomVariable& RV) {
  RV = std::make_unique<NakaRusRV>();
}

void NakaRushtonDF(RandomVariable& RV, ParsedCommandType& PC) {
  // A wrong argument count leaves RV as it was; a scale that Init rejects still replaces it.
  if (!ArgumentCountIs(PC, 1, "NakaRushton")) return;
  auto Made = std::make_unique<NakaRusRV>();
  Made->Init(PC.Arguments[1].AVal);
  RV = std::move(Made);
}

void StartDNakaRushton() {
  DistDB.AddOneD("NakaRushton", 1, "Scale", "RUUUU", NakaRushtonDF, NakaRushtonCF);
}

}  // namespace quorvel
