#include "VFuncObj.h"

#include <cmath>
#include <iostream>
#include <string>

#include "UDat2Str.h"
#include "UStop.h"
#include "VDisplay.h"

namespace quorvel {

Extended IntegralPrecision = 1e-7L;

void StartVFuncObj() {
  IntegralPrecision = 1e-7L;
}

namespace {

// The module's fatal stop: its heading line, the message indented by two blanks, status 1.
[[noreturn]] void FuncObjAbort(const std::string& Mess) {
  std::cout << "Halting in VFuncObj because: \n  " << Mess << '\n';
  StopProgram(1);
}

}  // namespace

RealFunctionObject::RealFunctionObject()
    : IntegralPrecisAbs(IntegralPrecision), IntegralPrecisRel(IntegralPrecision) {}

Extended RealFunctionObject::F(Extended) {
  FuncObjAbort("RealFunctionObject.F not defined.");
}

bool RealFunctionObject::Integral(Extended LowVal, Extended HiVal, Extended AccuracyAbs, Extended AccuracyRel,
                                  int16_t IntMinSteps, Extended& ThisResult) {
  const Extended Range = HiVal - LowVal;
  const Extended FLow = F(LowVal);
  const Extended FHigh = F(HiVal);
  const Extended FMid = F((LowVal + HiVal) / 2);
  Extended LastEstimate = Range * ((FLow + FHigh) / 2 + FMid) / 2;
  Extended ThisEstimate = LastEstimate;
  // 64 bits so that an IntMinSteps above 30 cannot overflow the point count.
  int64_t NewPoints = 2;
  int16_t NSteps = 0;
  bool Converged = false;
  do {
    ++NSteps;
    const Extended IntervalWidth = Range / NewPoints;
    Extended ThisPoint = LowVal + IntervalWidth / 2;
    Extended Sum = 0;
    for (int64_t IPoint = 1; IPoint <= NewPoints; ++IPoint) {
      Sum += F(ThisPoint);
      ThisPoint += IntervalWidth;
    }
    ThisEstimate = (LastEstimate + Range * Sum / NewPoints) / 2;
    const Extended AbsChange = std::fabs(ThisEstimate - LastEstimate);
    Converged = AbsChange <= AccuracyAbs || AbsChange <= AccuracyRel * std::fabs(ThisEstimate);
    LastEstimate = ThisEstimate;
    NewPoints *= 2;
  } while (!(NSteps >= IntMinSteps && (Converged || NSteps >= 20)));
  ThisResult = ThisEstimate;
  return Converged;
}

Extended RealFunctionObject::IntegralValue(Extended LowerIntLimit, Extended UpperIntLimit) {
  if (LowerIntLimit >= UpperIntLimit) return 0;
  Extended ThisVal = 0;
  if (!Integral(LowerIntLimit, UpperIntLimit, IntegralPrecisAbs, IntegralPrecisRel, DefaultIntMinSteps,
                ThisVal))
    CalcProblem(CalcResultType::PrecisionProblem, " RealFunctionObject integral did not converge.");
  return ThisVal;
}

Extended RealFunctionObject::Zero(Extended BelowX, Extended AboveX, Extended Tolerance) {
  Extended Width = AboveX - BelowX;
  if (Width < 0) FuncObjAbort("Died in RealFunctionObject.Zero Function: BelowX exceeded AboveX.");
  Extended FLo = F(BelowX);
  if (Width == 0 && FLo != 0)
    FuncObjAbort("Died in RealFunctionObject.Zero Function: BelowX = AboveX and F not 0.0");
  Extended FHi = F(AboveX);

  if (FHi < 0 || FLo > 0) {
    std::cout << "Warning from VFuncObj RealFunctionObject.Zero: Starting points do not bracket zero.\n";
    // Steps of the initial width; bounded so that an F without a sign change cannot hang the run.
    int32_t steps = 0;
    while (FLo > 0 && ++steps <= MaxZeroWidenings) {
      BelowX -= Width;
      FLo = F(BelowX);
    }
    steps = 0;
    while (FHi < 0 && ++steps <= MaxZeroWidenings) {
      AboveX += Width;
      FHi = F(AboveX);
    }
    if (FLo > 0 || FHi < 0) {
      FuncObjAbort("Died in RealFunctionObject.Zero Function: no sign change within " +
                   IntToStr(MaxZeroWidenings) + " widening steps.");
    }
    Width = AboveX - BelowX;
  }

  // Linear interpolation while it shrinks the bracket at least as fast as halving would over the
  // last two tries; bisection from then on.
  bool LinearTrys = true;
  Extended HalfLastWidth = 1.1L * Width;
  Extended QuarterSecondLastWidth = 1.1L * HalfLastWidth;
  // An empty bracket ends the search too: with a negative Tolerance the value test alone would not.
  while (FHi - FLo > Tolerance && Width > 0) {
    const Extended NextTry = LinearTrys ? BelowX - FLo * Width / (FHi - FLo) : (AboveX + BelowX) / 2;
    // A bracket too narrow to split any further ends the search (an F that jumps across zero).
    if (!LinearTrys && (NextTry <= BelowX || NextTry >= AboveX)) break;
    const Extended FTry = F(NextTry);
    if (FTry > 0) {
      AboveX = NextTry;
      FHi = FTry;
    } else if (FTry < 0) {
      BelowX = NextTry;
      FLo = FTry;
    } else {
      BelowX = AboveX = NextTry;
      FLo = FHi = 0;
    }
    Width = AboveX - BelowX;
    if (LinearTrys) {
      LinearTrys = Width <= QuarterSecondLastWidth;
      if (LinearTrys) {
        QuarterSecondLastWidth = HalfLastWidth / 2;
        HalfLastWidth = Width / 2;
      }
    }
  }
  if (FLo == 0) return BelowX;
  return BelowX - FLo * Width / (FHi - FLo);
}

}  // namespace quorvel
