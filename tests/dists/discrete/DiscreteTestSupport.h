// Helpers of the discrete family tests: comparison at extended precision, and a probability file.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <sstream>

#include "VFloats.h"

namespace quorvel::discrete_testing {

// |A - B| <= Tolerance, compared in extended precision (EXPECT_NEAR compares doubles).
inline ::testing::AssertionResult NearExtended(const char* AText, const char* BText, const char* TolText,
                                               Extended A, Extended B, Extended Tolerance) {
  if (std::fabs(A - B) <= Tolerance) return ::testing::AssertionSuccess();
  std::ostringstream S;
  S << std::setprecision(21) << AText << " = " << A << " and " << BText << " = " << B << " differ by "
    << std::fabs(A - B) << ", more than " << TolText;
  return ::testing::AssertionFailure() << S.str();
}

}  // namespace quorvel::discrete_testing

#define EXPECT_NEAR_EXT(a, b, tolerance) \
  EXPECT_PRED_FORMAT3(::quorvel::discrete_testing::NearExtended, a, b, tolerance)
