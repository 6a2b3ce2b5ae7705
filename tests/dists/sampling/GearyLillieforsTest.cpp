// Geary's ratio and the Lilliefors statistic: each family's stated approximation, its bounds and messages,
// and loosely the published critical values of the Lilliefors statistic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "DistTestSupport.h"
#include "VDisplay.h"
#include "VRandom.h"
#include "common/TestSupport.h"
#include "dGeary.h"
#include "dLilliefors.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;

class Geary : public ::testing::Test {
 protected:
  void SetUp() override { CalcResult = CalcResultType::OK; }
};

TEST_F(Geary, TheNormalApproximation) {
  // python3: from mpmath import *; mp.dps = 30; ncdf((mpf(x) - mpf('0.7979'))*sqrt(n)/mpf('0.2123'))
  const struct {
    int16_t N;
    Extended X, CDF;
  } table[] = {
      {20, 0.6L, 0.000015310545594691995061L}, {20, 0.75L, 0.15648210761575513579L},
      {20, 0.8L, 0.5176421998552175621L},      {20, 0.9L, 0.98425219044506416309L},
      {5, 0.6L, 0.018561956126296940909L},     {5, 0.75L, 0.30695121540040939659L},
      {5, 0.8L, 0.50882325759072335789L},      {5, 0.9L, 0.8588970161384771937L},
  };
  GearyRV rv;
  for (const auto& row : table) {
    rv.Init(row.N);
    EXPECT_NEAR(rv.CDF(row.X), row.CDF, 1e-11L) << row.N << " at " << row.X;  // AS 66's accuracy
  }
  // The quantile is the normal quantile, scaled: the same python with
  //   sqrt(2)*erfinv(2*mpf(p) - 1)*mpf('0.2123')/sqrt(20) + mpf('0.7979')
  rv.Init(20);
  EXPECT_NEAR(rv.InverseCDF(0.01L), 0.687464257744280268469L, 1e-15L);
  EXPECT_NEAR(rv.InverseCDF(0.3L), 0.773005804034544936117L, 1e-15L);
  EXPECT_NEAR(rv.InverseCDF(0.95L), 0.875984036021179168305L, 1e-15L);
  EXPECT_EQ(rv.InverseCDF(0.5L), 0.7979L);
  EXPECT_EQ(rv.LowerBound, 0);
  EXPECT_EQ(rv.UpperBound,
            rv.InverseCDF(NearlyOne));  // VeryNearlyOne is 1, which the quantile takes as 1 - 1e-6
  EXPECT_EQ(rv.CDF(0), 0);
  EXPECT_EQ(rv.CDF(rv.UpperBound), 1);
  EXPECT_EQ(rv.StringName, "Geary(20)");
}

TEST_F(Geary, SampleSizeBelowOneIsReported) {
  GearyRV rv;
  const auto r = CatchStop([&] { rv.Init(0); });
  EXPECT_NE(r.Output.find("Tried to initialize Geary distribution with sample size < 1."), std::string::npos);
  EXPECT_EQ(CalcResult, CalcResultType::IllegalParms);
  EXPECT_FALSE(rv.Initialized);
  rv.Init(1);
  EXPECT_TRUE(rv.Initialized);
}

TEST_F(Geary, DrawsFollowTheQuantile) {
  GearyRV rv;
  rv.Init(30);
  constexpr int32_t n = 20000;
  auto [mean, sd, chiSq, below, above] = testing_support::DrawBins(rv, n, 20);
  EXPECT_LT(chiSq, 43.8L);  // chi-square(19) at .999
  EXPECT_NEAR(mean, 0.7979L, 5 * 0.2123L / std::sqrt(30.0L * n));
  EXPECT_NEAR(sd, 0.2123L / std::sqrt(30.0L), 0.01L * 0.2123L / std::sqrt(30.0L));
}

class Lilliefors : public ::testing::Test {
 protected:
  void SetUp() override { CalcResult = CalcResultType::OK; }
};

// python3: from mpmath import *; mp.dps = 30; (d, n rescaled by (n/100)**0.49 to n = 100 when n > 100)
//   p = exp(-7.01256*d*d*(n + 2.78019) + 2.99587*d*sqrt(n + 2.78019) - 0.122119 + 0.974598/sqrt(n)
//   + 1.67997/n); cdf = 1 - p (0 when p > 1)
TEST_F(Lilliefors, TheDallalWilkinsonApproximation) {
  const struct {
    int16_t N;
    Extended D, CDF;
  } table[] = {
      {5, 0.3L, 0.82686309119883161817L},    {5, 0.4L, 0.99123657336534979447L},
      {20, 0.15L, 0.71907885646732405102L},  {20, 0.19L, 0.94331762112791687118L},
      {20, 0.25L, 0.99802994243653210736L},  {100, 0.08L, 0.88818280670443122624L},
      {100, 0.1L, 0.98467319546829913887L},  {200, 0.05L, 0.7604985213052571891L},
      {200, 0.07L, 0.98146422434705205544L},
  };
  LillieforsRV rv;
  for (const auto& row : table) {
    rv.Init(row.N);
    EXPECT_NEAR(rv.CDF(row.D), row.CDF, 1e-17L) << row.N << " at " << row.D;
  }
  // Lilliefors(200) is Lilliefors(100) at D (200/100)^0.49.
  rv.Init(200);
  const Extended atTwoHundred = rv.CDF(0.06L);
  rv.Init(100);
  EXPECT_NEAR(rv.CDF(0.06L * std::pow(2.0L, 0.49L)), atTwoHundred, 1e-18L);
  EXPECT_EQ(rv.LowerBound, 0);
  EXPECT_EQ(rv.UpperBound, 1);
}

// The tail formula rises before it falls: below its peak at D = 2.99587/(2 7.01256 sqrt(N + 2.78019)) the CDF
// is 0, also where the formula dips under 1 near D = 0 (N of about 90 and more), so the CDF never decreases.
TEST_F(Lilliefors, CDFIsZeroBelowTheFormulasPeak) {
  LillieforsRV rv;
  for (int16_t n : {int16_t{5}, int16_t{20}, int16_t{100}, int16_t{1000}}) {
    rv.Init(n);
    Extended previous = 0;
    for (Extended d = 0.0005L; d < 1; d += 0.0005L) {
      const Extended F = rv.CDF(d);
      EXPECT_GE(F, previous) << n << " at " << d;
      previous = F;
    }
  }
  rv.Init(100);
  // There 1 - p would be 1 - exp(-0.122119 + 0.0974598 + 0.0167997) = 0.0078 at D = 0.
  EXPECT_EQ(rv.CDF(0.001L), 0);
  const Extended peak = 2.99587L / (2 * 7.01256L * std::sqrt(102.78019L));
  EXPECT_EQ(rv.CDF(peak * 0.999L), 0);
}

// Lilliefors (1967), table 1: n = 10: .258 (.05), .294 (.01); n = 20: .190 (.05), .231 (.01); n = 30: .161
// (.05), .187 (.01). Those came from fewer simulations and run a little low (Dallal and Wilkinson, 1986); the
// approximation's quantiles lie within 0.01 of them.
TEST_F(Lilliefors, PublishedCriticalValuesLoosely) {
  const struct {
    int16_t N;
    Extended P, D;
  } table[] = {{10, 0.95L, 0.258L}, {10, 0.99L, 0.294L}, {20, 0.95L, 0.190L},
               {20, 0.99L, 0.231L}, {30, 0.95L, 0.161L}, {30, 0.99L, 0.187L}};
  LillieforsRV rv;
  for (const auto& row : table) {
    rv.Init(row.N);
    EXPECT_NEAR(rv.InverseCDF(row.P), row.D, 0.01L) << row.N << " at " << row.P;
  }
}

TEST_F(Lilliefors, SampleSizeBelowFiveIsReported) {
  LillieforsRV rv;
  const auto r = CatchStop([&] { rv.Init(4); });
  EXPECT_NE(r.Output.find("Tried to initialize Lilliefors distribution with SampleSize < 5."),
            std::string::npos);
  EXPECT_EQ(CalcResult, CalcResultType::IllegalParms);
  EXPECT_FALSE(rv.Initialized);
  rv.Init(5);
  EXPECT_EQ(rv.StringName, "Lilliefors(5)");
}

// No Random of its own: draws invert the CDF, so none fall below the formula's peak, where the CDF is 0.
TEST_F(Lilliefors, DrawsInvertTheCDF) {
  LillieforsRV rv;
  rv.Init(20);
  auto [mean, sd, chiSq, below, above] = testing_support::DrawBins(rv, 5000, 10);
  EXPECT_LT(chiSq, 27.9L);  // chi-square(9) at .999
  Extended low = 1;
  for (int i = 0; i < 2000; ++i) low = std::min(low, rv.Random());
  EXPECT_GT(low, 2.99587L / (2 * 7.01256L * std::sqrt(22.78019L)));
}

}  // namespace
}  // namespace quorvel
