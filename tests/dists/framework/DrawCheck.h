// Seeded draws of a distribution against its own CDF: the chi-square of 20 equal-probability bins and the
// count of draws outside the bounds.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "VRandom.h"
#include "common/TestSupport.h"
#include "dgeneric.h"

namespace quorvel::testing_support {

// 99.9th percentile of chi-square with 19 degrees of freedom (20 bins): a correct generator fails one seed
// in a thousand, a wrong method or draw order fails nearly always at 20000 draws.
inline constexpr double ChiSq19Critical = 43.82;

inline void ExpectDrawsFollowCDF(GenericRV& RV, const std::string& Label, int32_t NDraws = 20000) {
  CurrentRNG->NonRandomStart();
  Extended mean = 0, sd = 0, chiSq = 0;
  int32_t below = 0, above = 0;
  CoutCapture quiet;
  RV.RNGBinsCheck(NDraws, 20, true, mean, sd, chiSq, below, above, false);
  EXPECT_LT(chiSq, ChiSq19Critical) << Label;
  EXPECT_EQ(below, 0) << Label;
  EXPECT_EQ(above, 0) << Label;
}

}  // namespace quorvel::testing_support
