#include "dQuantal.h"

#include <algorithm>
#include <cmath>

#include "UDat2Str.h"
#include "VDisplay.h"

namespace quorvel {

namespace {

// Up to this mean the Poisson sum is formed as e^-x times the sum of x^i/i!; beyond it e^-x would underflow
// while the sum overflows, and each term is formed from its logarithm instead.
constexpr Extended DirectSumLimit = 11000;

}  // namespace

bool QuantalRV::PositiveThreshold(const ParsedCommandType& PC, const char*) {
  if (PC.Arguments[1].AVal >= 1) return true;
  CalcProblem(CalcResultType::IllegalParms, "Quantal distribution requires a positive integer parameter.");
  return false;
}

QuantalRV::QuantalRV() {
  SetFamily(Table);
  SetKnown({FunctionType::CDFFn});
  SetPrecisions(1e-8L, 1e-8L);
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
  TM1 = static_cast<int16_t>(Threshold - 1);
  LowerBound = 0;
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
      Term *= X / i;
      Sum += Term;
    }
    Below = std::exp(-X) * Sum;
  } else {
    Extended LnTerm = -X;
    Below = std::exp(LnTerm);
    for (int32_t i = 1; i <= TM1; ++i) {
      LnTerm += std::log(X / i);
      Below += std::exp(LnTerm);
    }
  }
  return std::clamp<Extended>(1 - Below, 0, 1);
}

Extended QuantalRV::CDF(Extended X) {
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  return PoissonReach(X);
}

void StartDQuantal() {
  QuantalRV::Table.Register();
}

}  // namespace quorvel
