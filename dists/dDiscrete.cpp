/*
 * Small numeric helpers for discrete families, with a table allocation that ends the run on
 * failure.
 */
#include "dDiscrete.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "URunAbor.h"
#include "VDisplay.h"

namespace quorvel {

bool IsWholeNumber(Extended X) {
  // Infinity equals its own floor, so the finite test is what rejects it.
  return std::isfinite(X) && X == std::floor(X);
}

Extended RoundedWithin(Extended X, Extended Lo, Extended Hi) {
  return std::clamp(std::nearbyint(X), Lo, Hi);
}

Extended WholePower(Extended X, int32_t N) {
  Extended Result = 1;
  // N = 13 multiplies in X, X^4 and X^8; N = 0 leaves 1.
  for (; N > 0; N /= 2) {
    if (N % 2 == 1) Result *= X;
    X *= X;
  }
  return Result;
}

int32_t CountOfValues(Extended Lower, Extended Upper) {
  const Extended Count = std::nearbyint(Upper - Lower) + 1;
  // Capped before the cast, which is undefined for a value beyond int32_t.
  return Count >= MaxLongInt ? MaxLongInt : static_cast<int32_t>(Count);
}

void AllocateTable(RealAr1& Table, int32_t Len) {
  try {
    RealAr1Alloc(Table, Len);
  } catch (const std::bad_alloc&) {
    URunAbor::RunAbort("Unable to allocate RAM: Structure too large or insufficient RAM.");
  }
}

Extended KurtosisOfConstant() {
  CalcProblem(CalcResultType::PrecisionProblem, "Cannot compute Kurtosis because variance is zero.");
  return 0;
}

}  // namespace quorvel
