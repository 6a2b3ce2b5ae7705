// Clopper-Pearson intervals against scipy.stats.beta.ppf, and the order-statistic ranks of a quantile's
// interval against scipy.stats.binom (the largest l with binom.cdf(l - 1) <= .025, the smallest u with
// binom.sf(u - 1) <= .025).
#include <gtest/gtest.h>

#include "RateIntervals.h"

namespace quorvel {
namespace {

TEST(RateIntervals, ClopperPearsonMatchesTheBetaQuantiles) {
  const struct {
    int64_t K, N;
    double Lower, Upper;
  } cases[] = {{0, 10, 0, 0.308497107819},
               {3, 10, 0.066739511178, 0.652452850060},
               {10, 10, 0.691502892181, 1},
               {50, 200, 0.191607169623, 0.315962833330},
               {1, 1000, 0.000025317487, 0.005558924280},
               {999, 1000, 0.994441075720, 0.999974682513}};
  for (const auto& c : cases) {
    const RateInterval ci = ClopperPearson(c.K, c.N);
    EXPECT_NEAR(static_cast<double>(ci.Lower), c.Lower, 1e-11) << c.K << " of " << c.N;
    EXPECT_NEAR(static_cast<double>(ci.Upper), c.Upper, 1e-11) << c.K << " of " << c.N;
  }
  const RateInterval none = ClopperPearson(0, 0);
  EXPECT_EQ(none.Lower, 0);
  EXPECT_EQ(none.Upper, 1);
}

TEST(RateIntervals, QuantileIntervalRanksMatchTheBinomialTails) {
  const struct {
    int64_t N;
    double Q;
    int64_t Lower, Upper;
  } cases[] = {{400, 0.95, 371, 389}, {400, 0.9, 348, 372},   {400, 0.99, 392, 400},
               {20, 0.5, 6, 15},      {1000, 0.99, 983, 997}, {10, 0.95, 8, 11}};
  for (const auto& c : cases) {
    const QuantileRanks r = QuantileInterval(c.N, c.Q);
    EXPECT_EQ(r.Lower, c.Lower) << c.N << " " << c.Q;
    EXPECT_EQ(r.Upper, c.Upper) << c.N << " " << c.Q;  // N + 1: no order statistic bounds it above
  }
}

}  // namespace
}  // namespace quorvel
