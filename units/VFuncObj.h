// Function objects of one real variable: numerical integration and zero finding.
#pragma once

#include <cstdint>

#include "VFloats.h"

namespace quorvel {

// Default precision that function objects and distribution objects copy when they are constructed.
extern Extended IntegralPrecision;

// Base of every real function of one real variable that is integrated or solved numerically; a
// descendant supplies F.
class RealFunctionObject {
 public:
  // The precision fields copy IntegralPrecision as it stands now.
  RealFunctionObject();
  virtual ~RealFunctionObject() = default;

  // The function itself; the base version ends the run.
  virtual Extended F(Extended X);
  // Integral of F with the object's own precision fields; 0 unless Lower < Upper. Non-convergence is
  // reported as a PrecisionProblem and the last estimate returned.
  virtual Extended IntegralValue(Extended LowerIntLimit, Extended UpperIntLimit);

  // Trapezoid rule with successive halving (at least one, at least IntMinSteps, otherwise at most 20)
  // until the change of the estimate is within AccuracyAbs or AccuracyRel times the estimate.
  // ThisResult receives the last estimate; the result tells whether that test was met.
  bool Integral(Extended LowVal, Extended HiVal, Extended AccuracyAbs, Extended AccuracyRel,
                int16_t IntMinSteps, Extended& ThisResult);
  // An X where an F that rises through zero crosses it, searched from the bracket [BelowX, AboveX]
  // (widened when it does not hold the crossing) until the values at the bracket ends differ by at
  // most Tolerance.
  Extended Zero(Extended BelowX, Extended AboveX, Extended Tolerance);

  bool PrintDebug = false;
  int16_t DefaultIntMinSteps = 3;
  Extended IntegralPrecisAbs;
  Extended IntegralPrecisRel;
};

// Widening steps Zero takes on either side before it gives up on finding a sign change.
inline constexpr int32_t MaxZeroWidenings = 1000000;

void StartVFuncObj();

}  // namespace quorvel
