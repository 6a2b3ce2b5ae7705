#include "dUniformInt.h"

#include <cmath>
#include <limits>

#include "VDisplay.h"
#include "VRandom.h"
#include "dDiscrete.h"

namespace quorvel {

UniformIntRV::UniformIntRV() {
  SetFamily(Table);
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::RawMomentFn,
            FunctionType::CenMomentFn, FunctionType::MeanFn, FunctionType::VarianceFn});
}

void UniformIntRV::Init(int32_t PassLow, int32_t PassHigh) {
  BeginInit();
  constexpr int32_t Smallest = std::numeric_limits<int16_t>::min(),
                    Largest = std::numeric_limits<int16_t>::max();
  if (PassLow < Smallest || PassLow > Largest || PassHigh < Smallest || PassHigh > Largest) {
    CalcProblem(CalcResultType::IllegalParms,
                "Tried to initialize UniformInt with Low or High outside -32768..32767.");
    return;
  }
  if (PassLow > PassHigh) {
    CalcProblem(CalcResultType::IllegalParms, "Tried to initialize UniformInt with Low>High.");
    return;
  }
  Low = static_cast<int16_t>(PassLow);
  High = static_cast<int16_t>(PassHigh);
  LowerBound = Low;
  UpperBound = High;
  NValues = High - Low + 1;
  PrValue = static_cast<Extended>(1) / NValues;
  EndInit({int32_t{Low}, int32_t{High}});
}

bool UniformIntRV::LegalValue(Extended X) {
  return IsWholeNumber(X) && X >= Low && X <= High;
}

Extended UniformIntRV::NearestLegal(Extended X) {
  return RoundedWithin(X, Low, High);
}

Extended UniformIntRV::IthValue(int32_t I) {
  return static_cast<Extended>(I) + Low - 1;
}

// One uniform: its multiple of NValues picks the value; a uniform of exactly 1 gives High.
Extended UniformIntRV::Random() {
  const Extended A = std::trunc(CurrentRNG->RealRNG() / PrValue);
  return A < NValues ? A + Low : High;
}

Extended UniformIntRV::PDF(Extended X) {
  return LegalValue(X) ? PrValue : 0;
}

// The whole part is taken downward, so that values between two negative integers count the lower one.
Extended UniformIntRV::CDF(Extended X) {
  if (!(X >= Low)) return 0;
  if (X >= High) return 1;
  return (std::floor(X) - Low + 1) * PrValue;
}

Extended UniformIntRV::RawMoment(int16_t N) {
  if (N == 0) return 1;
  Extended Sum = 0;
  for (int32_t i = Low; i <= High; ++i) Sum += IntPower(i, N) * PrValue;
  return Sum;
}

// The distances from the mean are whole or half numbers, held exactly: the sum has no cancellation.
Extended UniformIntRV::CenMoment(int16_t N) {
  if (N <= 0) return 1;
  const Extended M = Mean();
  Extended Sum = 0;
  for (int32_t i = Low; i <= High; ++i) Sum += IntPower(i - M, N);
  return Sum * PrValue;
}

Extended UniformIntRV::Mean() {
  return (static_cast<Extended>(High) + Low) / 2;
}

Extended UniformIntRV::Variance() {
  const Extended Count = NValues;
  return (Count * Count - 1) / 12;
}

void StartDUniformInt() {
  UniformIntRV::Table.Register();
}

}  // namespace quorvel
