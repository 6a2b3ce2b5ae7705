// Array shuffle: uniform selections and permutations, and the cases that change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "VMAlloc.h"
#include "VRandom.h"

namespace quorvel {
namespace {

// Draws from a fixed-seed Mersenne Twister for the lifetime of the fixture.
class ShuffleTest : public ::testing::Test {
 protected:
  ShuffleTest() : saved_(CurrentRNG) {
    generator_.NonRandomStart();
    CurrentRNG = &generator_;
  }
  ~ShuffleTest() override { CurrentRNG = saved_; }

  // Entries 1..Len hold 1..Len.
  static RealAr1 Identity(int32_t Len) {
    RealAr1 P;
    RealAr1Alloc(P, Len);
    for (int32_t i = 1; i <= Len; ++i) P[i] = i;
    return P;
  }
  static bool IsPermutation(RealAr1 P, int32_t Len) {
    std::sort(P.begin() + 1, P.end());
    return P == Identity(Len);
  }
  // Chi-square of the counts against equal expected counts over NOutcomes outcomes.
  static double ChiSquare(const std::map<std::vector<int>, int>& Counts, int NOutcomes, int NTrials) {
    const double expected = static_cast<double>(NTrials) / NOutcomes;
    double chi = (NOutcomes - static_cast<int>(Counts.size())) * expected;
    for (const auto& [key, count] : Counts) chi += (count - expected) * (count - expected) / expected;
    return chi;
  }

  MersenneTwister generator_;

 private:
  RNG* saved_;
};

// Upper 0.1% points of chi-square, from mpmath:
//   findroot(lambda x: gammainc(k/2, x/2, inf, regularized=True) - 0.001, 2*k)
// k = 19: 43.8202, k = 23: 49.7282.
TEST_F(ShuffleTest, FirstEntriesAreAUniformSelectionAndTheRestAPermutation) {
  const struct {
    int32_t Len, FirstN, NOutcomes;
    double Critical;
  } cases[] = {
      {5, 2, 20, 43.8202},  // ordered pairs of 5 entries, 19 df
      {4, 4, 24, 49.7282},  // whole permutations of 4 entries, 23 df
      {4, 9, 24, 49.7282},  // ShuffleFirstN beyond Len permutes the whole array
      {4, 3, 24, 49.7282},  // three chosen entries fix the fourth
  };
  for (const auto& c : cases) {
    const int trials = 200 * c.NOutcomes;
    std::map<std::vector<int>, int> counts;
    for (int t = 0; t < trials; ++t) {
      RealAr1 P = Identity(c.Len);
      RealAr1ShuffleFirstPart(P, c.Len, c.FirstN);
      ASSERT_TRUE(IsPermutation(P, c.Len));
      const int32_t shown = std::min(c.FirstN, c.Len);
      ++counts[std::vector<int>(P.begin() + 1, P.begin() + 1 + shown)];
    }
    EXPECT_EQ(static_cast<int>(counts.size()), c.NOutcomes) << c.Len << " " << c.FirstN;
    EXPECT_LT(ChiSquare(counts, c.NOutcomes, trials), c.Critical) << c.Len << " " << c.FirstN;
  }
}

TEST_F(ShuffleTest, RealAr1ShuffleIsAUniformPermutation) {
  std::map<std::vector<int>, int> counts;
  const int trials = 200 * 24;
  for (int t = 0; t < trials; ++t) {
    RealAr1 P = Identity(4);
    RealAr1Shuffle(P, 4);
    ++counts[std::vector<int>(P.begin() + 1, P.end())];
  }
  EXPECT_LT(ChiSquare(counts, 24, trials), 49.7282);
}

TEST_F(ShuffleTest, NothingToShuffleChangesNothingAndDrawsNothing) {
  const struct { int32_t Len, FirstN; } cases[] = {{5, 0}, {5, -3}, {1, 1}, {1, 5}, {0, 3}};
  for (const auto& c : cases) {
    generator_.BufferSaveState(1);
    RealAr1 P = Identity(c.Len);
    RealAr1ShuffleFirstPart(P, c.Len, c.FirstN);
    EXPECT_EQ(P, Identity(c.Len));
    EXPECT_TRUE(generator_.BufferMatch(1)) << c.Len << " " << c.FirstN;
  }
}

}  // namespace
}  // namespace quorvel
