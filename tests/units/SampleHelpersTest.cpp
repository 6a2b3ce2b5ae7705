// Sample moments and the enumeration of subsets.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

#include "VDisplay.h"
#include "VSamples.h"
#include "VdMisc.h"
#include "common/TestSupport.h"

namespace quorvel {
namespace {

using testing_support::CoutCapture;

// Checks the sample moments and the walk over subsets of a fixed size. Data tables count from 1,
// so index 0 holds a filler that must not enter the results. The subset tests let FirstSample set
// an indicator array and NextSample advance it in place until it returns false. Errors land in the
// global CalcResult, which a test that provokes one sets back to OK.
TEST(SampleMoments, ClosedFormsOnASmallSample) {
  // X = 1, 2, 4, 9: mean 4, sum of squares 102, central moments by hand:
  // deviations -3, -2, 0, 5: squares 9+4+0+25 = 38; cubes -27-8+0+125 = 90; fourth 81+16+0+625 = 722.
  const RealAr1 x = {0, 1, 2, 4, 9};
  const Extended mean = SampleMean(x, 4);
  EXPECT_EQ(mean, 4);
  // The variance divides by N - 1 = 3 but the central moments by N = 4, so the second moment is
  // 9.5 where the variance is about 12.67.
  EXPECT_NEAR(SampleVariance(x, 4, mean), 38.0L / 3, 1e-15L);
  EXPECT_NEAR(SampleCenMoment(x, 4, 2, mean), 38.0L / 4, 1e-15L);
  EXPECT_NEAR(SampleCenMoment(x, 4, 3, mean), 90.0L / 4, 1e-15L);
  EXPECT_NEAR(SampleCenMoment(x, 4, 4, mean), 722.0L / 4, 1e-14L);
}

TEST(SampleMoments, TooFewObservationsOrTooLowAPowerGiveZero) {
  const RealAr1 x = {0, 7, 3};
  EXPECT_EQ(SampleMean(x, 0), 0);
  EXPECT_EQ(SampleMean(x, 1), 7);
  EXPECT_EQ(SampleVariance(x, 1, 7), 0);  // a single observation
  EXPECT_EQ(SampleCenMoment(x, 1, 3, 7), 0);
  EXPECT_EQ(SampleCenMoment(x, 2, 1, 5), 0);
}

std::vector<std::vector<int>> AllSubsets(int16_t popSize, int16_t sampSize) {
  // Entries 1 to 20 are usable, so popSize must not exceed 20.
  std::array<bool, 21> indices{};
  FirstSample(indices, popSize, sampSize);
  std::vector<std::vector<int>> subsets;
  // FirstSample already yields a subset, so it is recorded before the first advance; with 6 of 6
  // that is the only one.
  do {
    std::vector<int> chosen;
    for (int i = 1; i <= popSize; ++i)
      if (indices[i]) chosen.push_back(i);
    subsets.push_back(chosen);
  } while (NextSample(indices, popSize, sampSize));
  return subsets;
}

TEST(Subsets, TwoOfFourInLexicographicOrder) {
  const std::vector<std::vector<int>> expected = {{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
  EXPECT_EQ(AllSubsets(4, 2), expected);
}

TEST(Subsets, EnumeratesEveryDistinctSubsetOnceInIncreasingOrder) {
  const struct {
    int16_t pop, samp;
    size_t count;  // C(pop, samp)
  } cases[] = {{5, 3, 10}, {7, 1, 7}, {6, 6, 1}, {10, 4, 210}, {12, 6, 924}};
  for (const auto& c : cases) {
    const auto subsets = AllSubsets(c.pop, c.samp);
    EXPECT_EQ(subsets.size(), c.count) << c.pop << " " << c.samp;
    EXPECT_EQ(std::set<std::vector<int>>(subsets.begin(), subsets.end()).size(), c.count);
    // Vectors compare lexicographically, and a strict increase also rules out repeats.
    for (size_t i = 1; i < subsets.size(); ++i) EXPECT_LT(subsets[i - 1], subsets[i]);
    for (const auto& s : subsets) EXPECT_EQ(s.size(), static_cast<size_t>(c.samp));
  }
}

TEST(Subsets, SampleLargerThanPopulationIsReported) {
  std::array<bool, 5> indices{};
  CoutCapture capture;
  FirstSample(indices, 3, 4);
  EXPECT_EQ(CalcResult, CalcResultType::ProgrammerError);
  EXPECT_NE(capture.Text().find("Sample size exceeds population size in FirstSample."), std::string::npos);
  // Cleared so that the next check proves NextSample sets the status itself.
  CalcResult = CalcResultType::OK;
  EXPECT_FALSE(NextSample(indices, 3, 4));
  EXPECT_EQ(CalcResult, CalcResultType::ProgrammerError);
  EXPECT_NE(capture.Text().find("Sample size exceeds population size in NextSample."), std::string::npos);
  CalcResult = CalcResultType::OK;
}

TEST(Subsets, EmptyIndicatorHasNoSuccessor) {
  std::array<bool, 5> indices{};
  EXPECT_FALSE(NextSample(indices, 4, 0));
}

}  // namespace
}  // namespace quorvel
