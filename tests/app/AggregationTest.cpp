// The resampling analysis of aggregated chi-squares: its rates for a small stored set against rates
// computed independently by enumerating every selection, and its critical-value comparison at the boundary.
#include <gtest/gtest.h>

#include <cmath>

#include "StudyObjects.h"
#include "StudySettings.h"
#include "Tabulation.h"
#include "VDisplay.h"
#include "VRandom.h"
#include "common/TestSupport.h"
#include "dChiSq.h"

namespace quorvel {
namespace {

using testing_support::CoutCapture;

class Aggregation : public ::testing::Test {
 protected:
  void SetUp() override {
    SetStudyDefaults();
    // The likelihood-ratio test of the default normal fits has one degree of freedom.
    ChiSqTest = std::make_unique<ChiSquareRV>();
    ChiSqTest->Init(1);
    CurrentRNG = MTRNG;
    MTRNG->NonRandomStart();
  }
  void TearDown() override {
    Tallies = TalliesRecord();
    StartVDisplay();
  }

  // Stores Values as the good cases' statistics and resamples each of Sizes Iterations times.
  void Resample(const std::vector<Extended>& Values, const std::vector<int16_t>& Sizes, int32_t Iterations) {
    StudySettings.NAggregationIterations = Iterations;
    StudySettings.NAggregationSizes = static_cast<int16_t>(Sizes.size());
    for (size_t k = 0; k < Sizes.size(); ++k) StudySettings.AggregationSizes[k + 1] = Sizes[k];
    Tallies = TalliesRecord();
    Tallies.AggregationMode = true;
    Tallies.AggregationCapacity = static_cast<int32_t>(Values.size());
    Tallies.AggregationStore.assign(Values.size() + 1, 0);
    for (size_t i = 0; i < Values.size(); ++i) Tallies.AggregationStore[i + 1] = Values[i];
    Tallies.NGood = static_cast<int32_t>(Values.size());
    CoutCapture quiet;
    for (int k = 1; k <= static_cast<int>(Sizes.size()); ++k) AggregateNSubs(k);
  }
  // The rates at .10, .05 and .01 of size K.
  std::array<double, 3> Rates(int K) const {
    const auto& c = Tallies.AggregationCounts[K];
    const double n = StudySettings.NAggregationIterations;
    return {c[0] / n, c[1] / n, c[2] / n};
  }
};

// Six stored statistics; every selection of n of them is equally likely, so the exact rate at a level is the
// fraction of the C(6, n) selections whose sum reaches the upper critical value of a chi-square with n
// degrees of freedom (n cases of one df each). Critical values: with 2 df the closed form -2 ln(alpha) =
// 4.605170, 5.991465, 9.210340; with 3 df from mpmath (findroot of the regularised upper incomplete gamma)
// 6.251389, 7.814728, 11.344867. Pairs (15): 11, 9 and 2 reach them; triples (20): 18, 14 and 4. Summing
// (n + 1) df would give 7/15, 4/15, 0 and 14/20, 10/20, 1/20 instead. With 20000 draws the binomial
// standard error of a rate is at most 0.0036; the tolerance is over five of them.
TEST_F(Aggregation, RatesEqualTheFractionsOfSelectionsThatReachTheCriticalValues) {
  Resample({0.5L, 1.5L, 2.5L, 3.5L, 4.5L, 6.0L}, {2, 3}, 20000);
  const auto pairs = Rates(1);
  EXPECT_NEAR(pairs[0], 11.0 / 15, 0.02);
  EXPECT_NEAR(pairs[1], 9.0 / 15, 0.02);
  EXPECT_NEAR(pairs[2], 2.0 / 15, 0.02);
  const auto triples = Rates(2);
  EXPECT_NEAR(triples[0], 18.0 / 20, 0.02);
  EXPECT_NEAR(triples[1], 14.0 / 20, 0.02);
  EXPECT_NEAR(triples[2], 4.0 / 20, 0.02);
}

// A total exactly at the critical value counts as significant; one a step below it does not. The stored
// values are the program's own .05 critical value of one df (3.841459 from the closed form
// erfc(sqrt(x / 2)) = 0.05) and the next real below it; a selection of one sums to the value itself.
TEST_F(Aggregation, ATotalAtTheCriticalValueCounts) {
  ChiSquareRV one;
  one.Init(1);
  const Extended critical05 = one.InverseCDF(0.95L);
  ASSERT_NEAR(static_cast<double>(critical05), 3.841458820694124, 1e-5);
  Resample({critical05, critical05, critical05}, {1}, 100);
  EXPECT_EQ(Rates(1)[0], 1.0);
  EXPECT_EQ(Rates(1)[1], 1.0);
  EXPECT_EQ(Rates(1)[2], 0.0);
  const Extended below = std::nextafter(critical05, Extended(0));
  Resample({below, below, below}, {1}, 100);
  EXPECT_EQ(Rates(1)[0], 1.0);
  EXPECT_EQ(Rates(1)[1], 0.0);
}

}  // namespace
}  // namespace quorvel
