// Helpers the tests of every section of dists/ share: comparison at extended precision, seeded draws against
// a distribution's own CDF, distributions built from text, refused texts, and the registry's type letters.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>

#include "VDisFStr.h"
#include "VDisplay.h"
#include "VInfStru.h"
#include "VRandom.h"
#include "common/TestSupport.h"
#include "dgeneric.h"

namespace quorvel::testing_support {

// |A - B| <= Tolerance, compared in extended precision (EXPECT_NEAR compares doubles).
inline ::testing::AssertionResult NearExtended(const char* AText, const char* BText, const char* TolText,
                                               Extended A, Extended B, Extended Tolerance) {
  if (std::fabs(A - B) <= Tolerance) return ::testing::AssertionSuccess();
  std::ostringstream S;
  S << std::setprecision(21) << AText << " = " << A << " and " << BText << " = " << B << " differ by "
    << std::fabs(A - B) << ", more than " << TolText;
  return ::testing::AssertionFailure() << S.str();
}

// 99.9th percentile of chi-square with 19 degrees of freedom (20 bins): a correct generator fails one seed
// in a thousand, a wrong method or draw order fails nearly always at 20000 draws.
inline constexpr double ChiSq19Critical = 43.82;

// What RNGBinsCheck finds in NDraws draws from the fixed seed, in NBins bins of equal probability.
struct SeededBins {
  Extended Mean = 0, SD = 0, ChiSq = 0;
  int32_t Below = 0, Above = 0;
};

inline SeededBins DrawBins(GenericRV& RV, int32_t NDraws, int16_t NBins) {
  CurrentRNG->NonRandomStart();
  SeededBins B;
  RV.RNGBinsCheck(NDraws, NBins, true, B.Mean, B.SD, B.ChiSq, B.Below, B.Above, false);
  return B;
}

// Seeded draws against the distribution's own CDF: the chi-square of 20 equal-probability bins and no draw
// outside the bounds.
inline void ExpectDrawsFollowCDF(GenericRV& RV, const std::string& Label, int32_t NDraws = 20000) {
  CoutCapture quiet;
  const SeededBins B = DrawBins(RV, NDraws, 20);
  EXPECT_LT(B.ChiSq, ChiSq19Critical) << Label;
  EXPECT_EQ(B.Below, 0) << Label;
  EXPECT_EQ(B.Above, 0) << Label;
}

// The distribution of Text, which must build.
inline RandomVariable BuiltFromText(const std::string& Text) {
  RandomVariable rv;
  CoutCapture quiet;
  EXPECT_TRUE(DistributionFromString(rv, Text)) << Text;
  return rv;
}

// Text does not build: Message is among the lines written, and an object that comes back is uninitialised.
inline void ExpectRefused(const std::string& Text, const std::string& Message) {
  CalcResult = CalcResultType::OK;
  RandomVariable rv;
  const auto r = CatchStop([&] { EXPECT_FALSE(DistributionFromString(rv, Text)); });
  EXPECT_NE(r.Output.find(Message), std::string::npos) << Text << ": " << r.Output;
  if (rv) {
    EXPECT_FALSE(rv->Initialized) << Text;
  }
}

// The five parameter-type letters of a registry entry.
inline std::string RegistryTypes(const InfoRecord& Entry) {
  return std::string(Entry.ParmTypes.begin() + 1, Entry.ParmTypes.begin() + 6);
}

}  // namespace quorvel::testing_support

#define EXPECT_NEAR_EXT(a, b, tolerance) \
  EXPECT_PRED_FORMAT3(::quorvel::testing_support::NearExtended, a, b, tolerance)
