/*
 * Computes the chance that a Poisson count reaches a threshold, as a function of the Poisson mean,
 * and offers it as a continuous distribution. PoissonReach does the arithmetic, and CDF adds the
 * cut at the bounds. Init finds a wide upper bound with PoissonReach, then tightens it with the
 * generic quantile.
 */
#include "dQuantal.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "UDat2Str.h"
#include "VDisplay.h"
#include "VInfStru.h"

namespace quorvel {

namespace {

// Up to this mean the Poisson sum is formed as e^-x times the sum of x^i/i!; beyond it e^-x would underflow
// while the sum overflows, and each term is formed from its logarithm instead.
constexpr Extended DirectSumLimit = 11000;

}  // namespace

QuantalRV::QuantalRV() {
  SetFamily(DistributionType::Continuous, 1, "I", "Quantal");
  SetKnown({FunctionType::CDFFn});
  IntegralPrecisAbs = 1e-8L;
  IntegralPrecisRel = 1e-8L;
  InversePrecisP = 1e-8L;
  InversePrecisX = 1e-8L;
  MyStartStepSize = 2.1L;
  MyMaxSearches = 200;
}

void QuantalRV::Init(int16_t PassThreshold) {
  BeginInit();
  if (PassThreshold < 1) {
    CalcProblem(CalcResultType::IllegalParms, "Tried to initialize Quantal distrib. with Threshold < 1");
    OutString("Requested threshold was " + IntToStr(PassThreshold));
    return;
  }
  Threshold = PassThreshold;
  // The last index of the Poisson sum. For Threshold = 1 it is 0, the loops do not run and the
  // result is 1 - e^-x.
  TM1 = static_cast<int16_t>(Threshold - 1);
  LowerBound = 0;
  // Widened in steps of 5 until the upper tail is negligible. The loop calls PoissonReach because
  // CDF returns 1 at UpperBound by definition and would end the search at once.
  UpperBound = 10 * static_cast<Extended>(Threshold);
  while (PoissonReach(UpperBound) < VeryNearlyOne) UpperBound += 5;
  UpperBound = GenericRV::InverseCDF(VeryNearlyOne);
  EndInit({static_cast<int32_t>(Threshold)});
}

Extended QuantalRV::PoissonReach(Extended X) const {
  if (X <= 0) return 0;
  Extended Below = 0;  // P(count < Threshold)
  if (X <= DirectSumLimit) {
    Extended Term = 1, Sum = 1;
    for (int32_t i = 1; i <= TM1; ++i) {
      // Term goes from X^(i-1)/(i-1)! to X^i/i! without forming a power or factorial. For X = 2
      // and Threshold = 3 the sum is 1 + 2 + 2 = 5, so Below = 5e^-2, about 0.677, and the result
      // is about 0.323.
      Term *= X / i;
      Sum += Term;
    }
    Below = std::exp(-X) * Sum;
  } else {
    // Starting at -X puts the factor e^-x inside each logarithm, so it offsets the growth of
    // x^i/i! before the exponential is taken.
    Extended LnTerm = -X;
    Below = std::exp(LnTerm);
    for (int32_t i = 1; i <= TM1; ++i) {
      LnTerm += std::log(X / i);
      Below += std::exp(LnTerm);
    }
  }
  // Rounding can carry Below slightly past 1, which would give a negative probability.
  return std::clamp<Extended>(1 - Below, 0, 1);
}

Extended QuantalRV::CDF(Extended X) {
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  return PoissonReach(X);
}

Extended QuantalRV::IthParm(int16_t IParm) {
  if (IParm == 1) return Threshold;
  ReportIllegalIthParm("Quantal");
  return Unknown;
}

void QuantalRV::ParmsToList(ParameterSet& PList) {
  PList.PutGt(Threshold, 1);
}

void QuantalRV::ListToParms(ParameterSet& PList) {
  CalcResult = CalcResultType::OK;
  Init(RoundToInt(PList.TakeGt(Threshold, 1)));
}

void QuantalRV::ResetParm(int16_t IParm, Extended NewVal) {
  if (IParm == 1) {
    Init(RoundToInt(NewVal));
  } else {
    ReportIllegalResetParm("Quantal");
  }
}

void QuantalCF(RandomVariable& RV) {
  RV = std::make_unique<QuantalRV>();
}

void QuantalDF(RandomVariable& RV, ParsedCommandType& PC) {
  if (!ArgumentCountIs(PC, 1, "Quantal")) return;
  // Tested before an object is made, so a value below 1 leaves RV as it was.
  if (PC.Arguments[1].AVal < 1) {
    CalcProblem(CalcResultType::IllegalParms, "Quantal distribution requires a positive integer parameter.");
    return;
  }
  auto Made = std::make_unique<QuantalRV>();
  Made->Init(RoundToInt(PC.Arguments[1].AVal));
  RV = std::move(Made);
}

void StartDQuantal() {
  DistDB.AddOneD("Quantal", 1, "Threshold", "IUUUU", QuantalDF, QuantalCF);
}

}  // namespace quorvel
