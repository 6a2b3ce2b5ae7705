/*
 * Answers for a one-point distribution straight from the stored Value, with no summing or
 * searching. Init has to succeed first: it gives Value, both bounds and the parameter passed to
 * EndInit the same double, and the other methods only read it. Comparisons with Value are exact,
 * without a tolerance.
 */
#include "dConstant.h"

#include <cmath>

#include "VDisplay.h"

namespace quorvel {

ConstantRV::ConstantRV() {
  SetFamily(Table);
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::MGFFn,
            FunctionType::InverseCDFFn, FunctionType::RawMomentFn, FunctionType::CenMomentFn,
            FunctionType::ConditionalRawMomentFn});
  NValues = 1;
}

void ConstantRV::Init(Extended PassValue) {
  BeginInit();
  // The cast comes before the test because an Extended wider than double can be finite and still
  // become infinite as a double.
  if (!std::isfinite(static_cast<double>(PassValue))) {
    CalcProblem(CalcResultType::IllegalParms,
                "Tried to initialize Constant with a value that is not a finite number.");
    return;
  }
  Value = static_cast<double>(PassValue);
  LowerBound = Value;
  UpperBound = Value;
  EndInit({Value});
}

// The one value; a mixture asks its components which values are legal.
bool ConstantRV::LegalValue(Extended X) {
  return X == Value;
}

Extended ConstantRV::NearestLegal(Extended) {
  return Value;
}

Extended ConstantRV::IthValue(int32_t) {
  return Value;
}

Extended ConstantRV::Random() {
  return Value;
}

Extended ConstantRV::PDF(Extended X) {
  return X == Value ? 1 : 0;
}

Extended ConstantRV::CDF(Extended X) {
  return X >= Value ? 1 : 0;
}

Extended ConstantRV::MGF(Extended Theta) {
  return std::exp(Theta * Value);
}

Extended ConstantRV::InverseCDF(Extended) {
  return Value;
}

Extended ConstantRV::RawMoment(int16_t N) {
  return N == 0 ? 1 : IntPower(Value, N);
}

Extended ConstantRV::CenMoment(int16_t N) {
  return N == 0 ? 1 : 0;
}

Extended ConstantRV::ConditionalRawMoment(Extended FromX, Extended ToX, int16_t N) {
  // Both ends count as inside, and a range that misses Value gives 0 even for order 0.
  return FromX <= Value && Value <= ToX ? RawMoment(N) : 0;
}

void StartDConstant() {
  ConstantRV::Table.Register();
}

}  // namespace quorvel
