// Test helpers for the location, scale and shape families.
#pragma once

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <string>

#include "VDisFStr.h"
#include "VDisplay.h"
#include "common/TestSupport.h"
#include "dgeneric.h"

namespace quorvel::locscale_testing {

// The distribution of a text that must build and initialise.
inline RandomVariable Make(const std::string& Text) {
  RandomVariable rv;
  testing_support::CoutCapture quiet;
  CalcResult = CalcResultType::OK;
  const bool made = DistributionFromString(rv, Text);
  EXPECT_TRUE(made && rv && rv->Initialized) << Text;
  return rv;
}

// |Got - Want| within Rel of |Want| plus Abs.
inline ::testing::AssertionResult Near(Extended Got, Extended Want, Extended Rel, Extended Abs = 0) {
  const Extended err = Got - Want < 0 ? Want - Got : Got - Want;
  const Extended scale = Want < 0 ? -Want : Want;
  if (err <= Rel * scale + Abs) return ::testing::AssertionSuccess();
  std::ostringstream text;
  text << std::setprecision(21) << "got " << Got << ", want " << Want << ", error " << err;
  return ::testing::AssertionFailure() << text.str();
}

}  // namespace quorvel::locscale_testing
