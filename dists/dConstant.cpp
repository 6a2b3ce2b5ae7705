/*
 * Puts the whole probability on a single value, so each function is a direct answer or a
 * comparison with Value. Init sets both bounds to that value, and parameter changes pass through
 * it again.
 */
#include "dConstant.h"

#include <cmath>
#include <memory>

#include "VDisplay.h"
#include "VInfStru.h"

namespace quorvel {

ConstantRV::ConstantRV() {
  SetFamily(DistributionType::Discrete, 1, "R", "Constant");
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::MGFFn,
            FunctionType::InverseCDFFn, FunctionType::RawMomentFn, FunctionType::CenMomentFn,
            FunctionType::ConditionalRawMomentFn});
  NValues = 1;
}

void ConstantRV::Init(Extended PassValue) {
  BeginInit();
  // The test is made on the double, so a number that is finite as Extended but overflows a double
  // is refused too.
  if (!std::isfinite(static_cast<double>(PassValue))) {
    CalcProblem(CalcResultType::IllegalParms,
                "Tried to initialize Constant with a value that is not a finite number.");
    return;
  }
  // Rounded to double so that the exact comparisons below match an X that came from a double; an
  // Extended 0.1 with extra digits would equal no double.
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

// The index is ignored, as NValues is 1.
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
  // The step is at Value itself: with Value 3, the result is 0 just below 3 and 1 from 3 on.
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
  // The mean is Value, so the deviation is 0 and so is each of its positive powers.
  return N == 0 ? 1 : 0;
}

Extended ConstantRV::ConditionalRawMoment(Extended FromX, Extended ToX, int16_t N) {
  // Both ends count as inside. The interval holds probability 1 or 0, so there is nothing to
  // divide by: with Value 3 and N = 2, the range 1 to 3 gives 9 and the range 4 to 5 gives 0.
  return FromX <= Value && Value <= ToX ? RawMoment(N) : 0;
}

Extended ConstantRV::IthParm(int16_t IParm) {
  if (IParm == 1) return Value;
  ReportIllegalIthParm("Constant");
  return Unknown;
}

void ConstantRV::ParmsToList(ParameterSet& PList) {
  PList.PutReal(Value);
}

void ConstantRV::ListToParms(ParameterSet& PList) {
  CalcResult = CalcResultType::OK;
  Init(PList.TakeReal(Value));
}

void ConstantRV::ResetParm(int16_t IParm, Extended NewVal) {
  if (IParm == 1) {
    Init(NewVal);
  } else {
    ReportIllegalResetParm("Constant");
  }
}

void ConstantCF(RandomVariable& RV) {
  RV = std::make_unique<ConstantRV>();
}

void ConstantDF(RandomVariable& RV, ParsedCommandType& PC) {
  if (!ArgumentCountIs(PC, 1, "Constant")) return;
  auto Made = std::make_unique<ConstantRV>();
  Made->Init(PC.Arguments[1].AVal);
  RV = std::move(Made);
}

void StartDConstant() {
  DistDB.AddOneD("Constant", 1, "Value", "RUUUU", ConstantDF, ConstantCF);
}

}  // namespace quorvel
