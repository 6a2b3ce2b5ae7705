// The studentized range: its CDF by AS 190 against published critical values and an independent double
// quadrature, the bounds, and the draws and moments of the range over s.
#include <gtest/gtest.h>

#include <cmath>

#include "DistTestSupport.h"
#include "VDisplay.h"
#include "VRandom.h"
#include "common/TestSupport.h"
#include "dStudRng.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;

class StudRng : public ::testing::Test {
 protected:
  void SetUp() override { CalcResult = CalcResultType::OK; }
};

// Upper percentage points of the studentized range, Harter (1960), as printed in Pearson and Hartley,
// Biometrika Tables for Statisticians, vol. 1, table 29 (3 decimals). df 0 stands for infinite df, which
// AS 190 takes beyond 120.
TEST_F(StudRng, PublishedCriticalValues) {
  const struct {
    Extended P;
    int16_t R, DF;
    Extended Q;
  } table[] = {
      {0.95L, 3, 10, 3.877L},  {0.95L, 2, 10, 3.151L},   {0.95L, 4, 10, 4.327L},    {0.95L, 5, 20, 4.232L},
      {0.95L, 10, 20, 5.008L}, {0.99L, 3, 10, 5.270L},   {0.95L, 2, 1, 17.97L},     {0.95L, 2, 5, 3.635L},
      {0.95L, 3, 120, 3.356L}, {0.95L, 3, 1000, 3.314L}, {0.95L, 10, 1000, 4.474L},
  };
  for (const auto& row : table) {
    // AS 190 reaches about 4 decimals in the probability; half a unit in the table's last digit moves the
    // probability by at most a few 1e-5 here.
    EXPECT_NEAR(StudentizedRangeCDF(row.Q, row.DF, row.R), row.P, 1e-4L)
        << "q(" << row.P << "; " << row.R << ", " << row.DF << ")";
  }
}

// An independent reference: python3 with mpmath (mp.dps = 15),
//   prange(w, r) = r*quad(lambda z: npdf(z)*(ncdf(z) - ncdf(z - w))**(r - 1), [-inf, -3, 0, 3, inf])
//   c = v**(v/2)/(gamma(v/2)*2**(v/2 - 1)); cdf = quad(lambda s: c*s**(v-1)*exp(-v*s*s/2)*prange(q*s, r),
//   [0, 0.5, 1, 1.5, 3, inf]); df 0 is prange(q, r) alone.
TEST_F(StudRng, CDFAgainstDirectQuadrature) {
  const struct {
    Extended Q;
    int16_t R, DF;
    Extended CDF;
  } table[] = {
      {3.877L, 3, 10, 0.9500129112L},  {3.151L, 2, 10, 0.9499961526L}, {4.232L, 5, 20, 0.9500103605L},
      {5.270L, 3, 10, 0.9899981634L},  {17.97L, 2, 1, 0.9500019755L},  {3.635L, 2, 5, 0.9499849083L},
      {3.356L, 3, 120, 0.9499880631L}, {1.5L, 3, 10, 0.4419518273L},   {2.5L, 4, 5, 0.6162784454L},
  };
  StudRngRV rv;
  for (const auto& row : table) {
    rv.Init(row.DF, row.R);
    EXPECT_NEAR(rv.CDF(row.Q), row.CDF, 5e-5L) << row.Q << " " << row.R << " " << row.DF;
  }
  EXPECT_NEAR(StudentizedRangeCDF(3.314L, 1000, 3), 0.9499558596L, 5e-5L);  // infinite df
  EXPECT_EQ(StudentizedRangeCDF(0, 10, 3), 0);
  EXPECT_EQ(StudentizedRangeCDF(-1, 10, 3), 0);
  EXPECT_LE(StudentizedRangeCDF(50, 10, 3), 1);
  EXPECT_NEAR(StudentizedRangeCDF(50, 10, 3), 1, 1e-4L);
}

TEST_F(StudRng, BoundsAndQuantile) {
  StudRngRV rv;
  rv.Init(10, 3);
  EXPECT_EQ(rv.LowerBound, 0);
  EXPECT_NEAR(rv.CDF(rv.UpperBound * (1 - 1e-9L)), 0.999L, 1e-5L);  // the 0.999 quantile, to 1e-3 in q
  EXPECT_EQ(rv.CDF(rv.UpperBound), 1);
  EXPECT_EQ(rv.StringName, "StudRng(10,3)");
  // No quantile of its own: the base class bisects the CDF to 1e-3.
  EXPECT_NEAR(rv.InverseCDF(0.95L), 3.877L, 2e-3L);
}

TEST_F(StudRng, TooFewDFOrSamplesAreReported) {
  StudRngRV rv;
  rv.Init(5, 4);
  for (const auto& [df, r, text] :
       {std::tuple{int16_t{0}, int16_t{3}, "0, 3"}, {int16_t{5}, int16_t{1}, "5, 1"}}) {
    CalcResult = CalcResultType::OK;
    const auto out = CatchStop([&] { rv.Init(df, r); });
    EXPECT_NE(out.Output.find(std::string("Cannot initialize studentized range with df, nsamples = ") + text),
              std::string::npos)
        << out.Output;
    EXPECT_EQ(CalcResult, CalcResultType::IllegalParms);
    EXPECT_FALSE(rv.Initialized);
    EXPECT_EQ(rv.DF, 5);
  }
}

// The draws are R/s itself (the range of df normals, a chi-square for s), held at the upper bound, and they
// follow the CDF. The mean is the mean range of 3 standard normals, 3/sqrt(pi), times E[1/s] =
// sqrt(df/2) Gamma((df - 1)/2)/Gamma(df/2), less the little above the upper bound.
TEST_F(StudRng, DrawsAreRangesOverS) {
  StudRngRV rv;
  rv.Init(10, 3);
  constexpr int32_t n = 5000;
  auto [mean, sd, chiSq, below, above] = testing_support::DrawBins(rv, n, 10);
  EXPECT_LT(chiSq, 27.9L);  // chi-square(9) at .999
  const Extended expected = 3 / std::sqrt(3.14159265358979323846L) * std::sqrt(5.0L) * std::tgamma(4.5L) / 24;
  EXPECT_NEAR(mean, expected, 5 * sd / std::sqrt(n));
  EXPECT_EQ(below + above, 0);
}

// The moments are those of q held at the upper bound, E[min(q, U)^N], from the range's distribution and the
// chi-square, not from the AS 190 CDF (whose error of 5e-5 in the long tail of 2 df made the variance of
// StudRng(2,2) 9.579 by integration, in 130 s).
TEST_F(StudRng, MomentsOfTheRangeOverS) {
  StudRngRV rv;
  // Two samples: q = sqrt(2) |t(df)|, and for df = 2 its CDF is x/sqrt(4 + x^2), so that E[min(q, U)] =
  // U - sqrt(4 + U^2) + 2 and E[min(q, U)^2] = U^2 - (U sqrt(U^2 + 4) - 4 ln((U + sqrt(U^2 + 4))/2)).
  rv.Init(2, 2);
  const Extended U = rv.UpperBound, Root = std::sqrt(U * U + 4);
  EXPECT_NEAR(U, 46.05L, 0.01L);  // AS 190's 0.999 quantile (the exact one is 44.69)
  const Extended m1 = U - Root + 2, m2 = U * U - (U * Root - 4 * std::log((U + Root) / 2));
  EXPECT_NEAR(rv.Mean(), m1, 1e-8L * m1);
  EXPECT_NEAR(rv.Variance(), m2 - m1 * m1, 1e-8L * m2);
  EXPECT_EQ(CalcResult, CalcResultType::OK);
  // Far above its upper bound the moments are those of q: E[R] E[1/s] and E[R^2] E[1/s^2] with E[R] =
  // 3/sqrt(pi) and E[R^2] = 2 + 3 sqrt(3)/pi for 3 samples, E[1/s^2] = df/(df - 2).
  rv.Init(10, 3);
  rv.UpperBound = 1e6L;
  const Extended pi = 3.14159265358979323846L;
  const Extended inverseS = std::sqrt(5.0L) * std::tgamma(4.5L) / 24;
  EXPECT_NEAR(rv.RawMoment(1) / (3 / std::sqrt(pi) * inverseS), 1, 1e-8L);
  EXPECT_NEAR(rv.RawMoment(2) / ((2 + 3 * std::sqrt(3.0L) / pi) * 10 / 8), 1, 1e-8L);
  rv.Init(5, 2);
  rv.UpperBound = 1e6L;
  EXPECT_NEAR(rv.RawMoment(2) / (2 * 5.0L / 3), 1, 1e-8L);  // 2 E[t(5)^2]
}

}  // namespace
}  // namespace quorvel
