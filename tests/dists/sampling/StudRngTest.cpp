// The studentized range: AS 190 against published critical values, the family's CDF against an independent
// double quadrature and, for two samples, the closed form of sqrt(2) |t|; the bound, the draws and the
// moments of the range over s, and the moments that do not exist.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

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
    // The family's quadrature of the range's tail over s agrees to the references' 10 decimals; AS 190 to
    // about 5e-5.
    EXPECT_NEAR(rv.CDF(row.Q), row.CDF, 1e-9L) << row.Q << " " << row.R << " " << row.DF;
    EXPECT_NEAR(StudentizedRangeCDF(row.Q, row.DF, row.R), row.CDF, 5e-5L) << row.Q << " " << row.R;
  }
  EXPECT_NEAR(StudentizedRangeCDF(3.314L, 1000, 3), 0.9499558596L, 5e-5L);  // infinite df
  EXPECT_EQ(StudentizedRangeCDF(0, 10, 3), 0);
  EXPECT_EQ(StudentizedRangeCDF(-1, 10, 3), 0);
  EXPECT_LE(StudentizedRangeCDF(50, 10, 3), 1);
  EXPECT_NEAR(StudentizedRangeCDF(50, 10, 3), 1, 1e-4L);
}

// The upper bound holds all but InversePrecisP (1e-7) of the probability, so that far upper quantiles lie
// inside it: the 0.9999 point of StudRng(10,3) is 9.898 (its 0.999 point, the old bound, is 7.44). With two
// samples q = sqrt(2) |t(df)|: CDF(x) = 2 T_df(x/sqrt 2) - 1, from scipy (python3 -c "from scipy import
// stats; import numpy as np; print(2*stats.t(df).cdf(x/np.sqrt(2))-1, np.sqrt(2)*stats.t(df).ppf((1+p)/2))");
// for 1 df the bound lies near 2 sqrt(2)/(pi 1e-7) = 9.0e6, for 2 df near sqrt(2/1e-7) = 4472.
TEST_F(StudRng, BoundsAndQuantiles) {
  StudRngRV rv;
  rv.Init(10, 3);
  EXPECT_EQ(rv.LowerBound, 0);
  EXPECT_NEAR(rv.CDF(rv.UpperBound * (1 - 1e-12L)), 1 - 1e-7L, 1e-12L);
  EXPECT_EQ(rv.CDF(rv.UpperBound), 1);
  EXPECT_EQ(rv.StringName, "StudRng(10,3)");
  // mpmath, the double quadrature of CDFAgainstDirectQuadrature at mp.dps = 20: 1 - CDF(9.9)
  // = 9.985575238e-5; a secant step between 9.898 and 9.8985 on it (mp.dps = 15) puts the 0.9999 point
  // at 9.8982979476.
  EXPECT_NEAR(rv.CDF(9.9L), 0.999900144247617L, 1e-12L);
  EXPECT_NEAR(rv.InverseCDF(0.9999L), 9.8982979476L, 1e-6L);
  EXPECT_NEAR(rv.InverseCDF(0.95L), 3.877L, 2e-3L);  // Harter's table
  const struct {
    int16_t DF;
    Extended X, CDF, P, Quantile;
  } twoSamples[] = {{2, 0.5L, 0.24253562503633308L, 0.9999L, 141.41074941709164L},
                    {2, 20, 0.9950371902099893L, 0.5L, 1.1547005383792524L},
                    {1, 5, 0.8245203439081783L, 0.999L, 900.3155766143107L},
                    {10, 2, 0.8123301291303968L, 0.9999L, 8.783752407500215L},
                    {30, 5, 0.9986563415856968L, 0.99L, 3.8890811497415583L}};
  for (const auto& c : twoSamples) {
    rv.Init(c.DF, 2);
    EXPECT_NEAR(rv.CDF(c.X), c.CDF, 1e-9L) << c.DF << " " << static_cast<double>(c.X);
    EXPECT_NEAR(rv.InverseCDF(c.P) / c.Quantile, 1, 1e-8L) << c.DF << " " << static_cast<double>(c.P);
  }
  rv.Init(2, 2);
  EXPECT_NEAR(rv.UpperBound, 4472.1356L, 1e-3L);
  rv.Init(1, 2);
  EXPECT_NEAR(rv.UpperBound / 9.0031631e6L, 1, 1e-6L);
  EXPECT_EQ(CalcResult, CalcResultType::OK);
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

// The draws are R/s itself (the range of df normals, a chi-square for s), and they follow the CDF. The mean
// is the mean range of 3 standard normals, 3/sqrt(pi), times E[1/s] = sqrt(df/2) Gamma((df -
// 1)/2)/Gamma(df/2).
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

// The moments are those of q: E[R^N] E[s^-N], with E[R] = 3/sqrt(pi) and E[R^2] = 2 + 3 sqrt(3)/pi for 3
// samples, E[1/s] = sqrt(df/2) Gamma((df - 1)/2)/Gamma(df/2) and E[1/s^2] = df/(df - 2); with 2 samples q =
// sqrt(2) |t(df)|, whose mean for 2 df is 2 (the bound at the 0.999 point gave 1.958) and whose variance is
// infinite, as is every moment of order df or more: reported, and infinite rather than a truncated number.
TEST_F(StudRng, MomentsOfTheRangeOverS) {
  StudRngRV rv;
  const Extended pi = 3.14159265358979323846L;
  rv.Init(10, 3);
  const Extended inverseS = std::sqrt(5.0L) * std::tgamma(4.5L) / 24;
  const Extended m1 = 3 / std::sqrt(pi) * inverseS, m2 = (2 + 3 * std::sqrt(3.0L) / pi) * 10 / 8;
  EXPECT_NEAR(rv.Mean() / m1, 1, 1e-8L);
  EXPECT_NEAR(rv.RawMoment(2) / m2, 1, 1e-8L);
  EXPECT_NEAR(rv.Variance() / (m2 - m1 * m1), 1, 1e-8L);
  rv.Init(5, 2);
  EXPECT_NEAR(rv.RawMoment(2) / (2 * 5.0L / 3), 1, 1e-8L);  // 2 E[t(5)^2]
  rv.Init(2, 2);
  EXPECT_NEAR(rv.Mean(), 2, 1e-8L);
  EXPECT_EQ(CalcResult, CalcResultType::OK);
  const struct {
    int16_t DF;
    std::function<Extended(StudRngRV&)> Moment;
    const char* Message;
  } infinite[] = {
      {2, [](StudRngRV& r) { return r.Variance(); }, "Requested infinite variance of StudRng distribution."},
      {1, [](StudRngRV& r) { return r.Mean(); }, "Requested infinite mean of StudRng distribution."},
      {3, [](StudRngRV& r) { return r.RawMoment(3); },
       "Requested infinite raw moment of StudRng distribution."},
  };
  for (const auto& c : infinite) {
    rv.Init(c.DF, 2);
    Extended value = 0;
    const auto out = CatchStop([&] { value = c.Moment(rv); });
    EXPECT_TRUE(std::isinf(value)) << c.Message;
    EXPECT_GT(value, 0) << c.Message;
    EXPECT_EQ(CalcResult, CalcResultType::NoSuchNumber) << c.Message;
    EXPECT_NE(out.Output.find(c.Message), std::string::npos) << out.Output;
  }
}

}  // namespace
}  // namespace quorvel
