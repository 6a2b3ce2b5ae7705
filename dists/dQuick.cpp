/*
 * Implements a Weibull-shaped law written in powers of 2, so that its scale is the median. Reach
 * is the bare formula; CDF cuts it at the bounds, and Init uses it to find an upper bound by
 * doubling. The quantile and raw moments have closed forms, and parameter changes go through Init
 * so that the bounds follow them.
 */
#include "dQuick.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "VDisplay.h"
#include "VInfStru.h"
#include "VMiscFns.h"

namespace quorvel {

QuickRV::QuickRV() {
  SetFamily(DistributionType::Continuous, 2, "RR", "Quick");
  SetKnown({FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::InverseCDFFn, FunctionType::RawMomentFn});
}

void QuickRV::Init(Extended PassScale, Extended PassShape) {
  BeginInit();
  if (PassScale <= 0) {
    CalcProblem(CalcResultType::IllegalParms, "Trying to initialize Quick distrib. with nonpositive scale");
    return;
  }
  if (PassShape <= 0) {
    CalcProblem(CalcResultType::IllegalParms, "Trying to initialize Quick distrib. with nonpositive Shape");
    return;
  }
  Scale = PassScale;
  Shape = PassShape;
  LowerBound = 0;
  // The doubling starts here whatever the scale. It tests Reach, since CDF would answer 1 at
  // UpperBound itself.
  UpperBound = 1;
  // Doubling stops short of overflow: a shape so small that the distribution reaches 1 only beyond the
  // largest real keeps a finite bound.
  while (Reach(UpperBound) < VeryNearlyOne && UpperBound < LargestPos / 2) UpperBound *= 2;
  LowerBound = InverseCDF(NearlyZero);
  UpperBound = InverseCDF(VeryNearlyOne);
  EndInit({Scale, Shape});
}

Extended QuickRV::Reach(Extended X) const {
  if (X <= 0) return 0;
  // At X = Scale the power is 1 for any Shape, giving 0.5. For Scale = 3, Shape = 2 and X = 6 the
  // power is 4 and the result 1 - 1/16 = 0.9375.
  return 1 - std::exp2(-std::pow(X / Scale, Shape));
}

Extended QuickRV::PDF(Extended X) {
  // The separate test for X <= 0 protects the division by X below, whatever the value of
  // LowerBound.
  if (X < LowerBound || X > UpperBound || X <= 0) return 0;
  const Extended A = std::pow(X / Scale, Shape);
  return A * std::exp2(-A) * Shape * std::numbers::ln2_v<Extended> / X;
}

Extended QuickRV::CDF(Extended X) {
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  return Reach(X);
}

Extended QuickRV::InverseCDF(Extended P) {
  if (P <= VeryNearlyZero) return LowerBound;
  if (P >= VeryNearlyOne) return UpperBound;
  // Inverts Reach: -log2(1 - P) equals (X/Scale)^Shape. Using log1p keeps the digits of a small P
  // that 1 - P would round away. For Scale = 3, Shape = 2 and P = 0.9375 the inner quotient is 4,
  // so X = 3 * 4^(1/2) = 6.
  return Scale * std::exp(std::log(-std::log1p(-P) / std::numbers::ln2_v<Extended>) / Shape);
}

// X = Scale (E/ln 2)^(1/Shape) with E standard exponential.
Extended QuickRV::RawMoment(int16_t N) {
  // Shape is real, so N / Shape is not an integer division. The moment covers the whole half-line
  // and ignores the bounds. For Scale = Shape = N = 1 it is 1/ln 2, about 1.443.
  return GammaFn((N + Shape) / Shape) * std::pow(Scale, static_cast<Extended>(N)) *
         std::pow(std::numbers::ln2_v<Extended>, -N / Shape);
}

Extended QuickRV::IthParm(int16_t IParm) {
  if (IParm == 1) return Scale;
  if (IParm == 2) return Shape;
  ReportIllegalIthParm("Quick");
  return Unknown;
}

void QuickRV::ParmsToList(ParameterSet& PList) {
  PList.PutGt(Scale, 0);
  PList.PutGt(Shape, 0);
}

void QuickRV::ListToParms(ParameterSet& PList) {
  CalcResult = CalcResultType::OK;
  const Extended NewScale = PList.TakeGt(Scale, 0);
  const Extended NewShape = PList.TakeGt(Shape, 0);
  Init(NewScale, NewShape);
}

void QuickRV::ResetParm(int16_t IParm, Extended NewVal) {
  if (IParm == 1) {
    Init(NewVal, Shape);
  } else if (IParm == 2) {
    Init(Scale, NewVal);
  } else {
    ReportIllegalResetParm("Quick");
  }
}

void QuickCF(RandomVariable& RV) {
  RV = std::make_unique<QuickRV>();
}

void QuickDF(RandomVariable& RV, ParsedCommandType& PC) {
  if (!ArgumentCountIs(PC, 2, "Quick")) return;
  auto Made = std::make_unique<QuickRV>();
  Made->Init(PC.Arguments[1].AVal, PC.Arguments[2].AVal);
  RV = std::move(Made);
}

void StartDQuick() {
  DistDB.AddOneD("Quick", 2, "Scale,Shape", "RRUUU", QuickDF, QuickCF);
}

}  // namespace quorvel
