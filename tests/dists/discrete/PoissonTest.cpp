// The Poisson family: probabilities from the power and factorial and, where those overflow, from logarithms;
// the upper bound; draws by inversion and by transformed rejection; U = 0 and the refused means.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DistTestSupport.h"
#include "VDisplay.h"
#include "VRandom.h"
#include "common/TestSupport.h"
#include "dPoisson.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;

class Poisson : public ::testing::Test {
 protected:
  void SetUp() override { CalcResult = CalcResultType::OK; }
};

TEST_F(Poisson, ProbabilitiesAgainstHighPrecisionValues) {
  // python3 -c "from mpmath import *; mp.dps = 40
  //   pois = lambda k, u: exp(k*log(u) - u - loggamma(k+1))
  //   cdf = lambda k, u: gammainc(k+1, u, inf, regularized=True)
  //   [print(u, k, nstr(pois(k, mpf(u)), 22), nstr(cdf(k, mpf(u)), 22)) for u, ks in
  //    [(3.5, [0,1,3,7,12]), (2000, [1800,1950,2000,2100,2300]), (20000, [19500,20000,20400])] for k in ks]"
  const struct {
    Extended U;
    int K;
    Extended PDF, CDF;
  } table[] = {
      {3.5L, 0, 0.03019738342231850073979L, 0.03019738342231850073979L},
      {3.5L, 1, 0.1056908419781147525893L, 0.135888225400433253329L},
      {3.5L, 3, 0.2157854690386509532031L, 0.5366326679007850235633L},
      {3.5L, 7, 0.03854917493763399841075L, 0.9732610779086803116851L},
      {3.5L, 12, 0.0002130339801586222285648L, 0.999924041760228322012L},
      // U^K overflows from K = 1494 on, so these come from logarithms, and e^-2000 is tiny but representable.
      {2000, 1800, 3.00497134931227388059e-7L, 0.00000288575634478434241938L},
      {2000, 1950, 0.004810048918929010649884L, 0.1339903838769446501444L},
      {2000, 2000, 0.008920248895986241092471L, 0.5059467004517837064344L},
      {2000, 2100, 0.0007442234118916615766606L, 0.9872092799080791985632L},
      {2000, 2300, 4.011826753210621846942e-12L, 0.9999999999738949598767L},
      // e^-20000 underflows: every probability comes from logarithms.
      {20000, 19500, 0.000005231712030677300464414L, 0.0001958066781690795169392L},
      {20000, 20000, 0.002820936163813612530419L, 0.5018806199300642893366L},
      {20000, 20400, 0.00005252693091116112373029L, 0.9976268310906349245752L},
  };
  PoissonRV rv;
  for (const auto& row : table) {
    rv.Init(row.U);
    ASSERT_TRUE(rv.Initialized);
    // The products carry one rounding per factor; the logarithms K ln U - U - ln K! cancel terms of up to 2e5
    // with 1e-19 relative error each, which leaves a few 1e-15 in the probability.
    const Extended tolerance = row.U < 10 ? 1e-18L : 1e-14L;
    EXPECT_NEAR_EXT(rv.PDF(row.K) / row.PDF, 1, tolerance) << row.U << " " << row.K;
    EXPECT_NEAR_EXT(rv.CDF(row.K + 0.5L), row.CDF, tolerance) << row.U << " " << row.K;
  }
  EXPECT_EQ(CalcResult, CalcResultType::OK);
}

TEST_F(Poisson, UpperBoundHoldsAllButAMillionthOfAMillionth) {
  // The bound is one more than the first value k whose cumulative probability exceeds 1 - 1e-12; mpmath, the
  // sum of exp(k log u - u - loggamma(k + 1)) from 0: k = 14 for Poisson(1), 2323 for Poisson(2000).
  PoissonRV rv;
  rv.Init(1);
  EXPECT_EQ(rv.LowerBound, 0);
  EXPECT_EQ(rv.UpperBound, 15);
  EXPECT_EQ(rv.NValues, 16);
  EXPECT_EQ(rv.StringName, "Poisson(1)");
  EXPECT_EQ(rv.IthValue(1), 0);
  EXPECT_EQ(rv.IthValue(16), 15);
  rv.Init(2000);
  EXPECT_EQ(rv.UpperBound, 2324);
}

// Draws reach the far tail: above 190, which an earlier bound of 190 cut off, lies the probability 7.2209e-4
// (mpmath, 1 - the sum of the probabilities of 0..190), and it is drawn about that often.
TEST_F(Poisson, DrawsReachTheFarTail) {
  PoissonRV rv;
  rv.Init(150);
  EXPECT_EQ(rv.UpperBound, 245);  // 1 + the first k whose cumulative probability exceeds 1 - 1e-12, mpmath
  CurrentRNG->NonRandomStart();
  constexpr int n = 40000;
  int above = 0;
  for (int i = 0; i < n; ++i) above += rv.Random() > 190;
  const double expected = n * 7.2209e-4;
  EXPECT_NEAR(above, expected, 5 * std::sqrt(expected));
}

// From a mean of 10 on the draws come from Hormann's transformed rejection (PTRS), whose cost does not grow
// with the mean: inversion walked the values from 0, and Poisson(1000000) drew 175 values a minute. Seeded
// draws against the distribution function in 20 bins of equal probability, and for a million the moments of
// 20000 draws: mean and variance 1e6, within 5 standard errors (the variance's from the fourth central moment
// 3 m^2 + m).
TEST_F(Poisson, LargeMeansDrawByTransformedRejection) {
  for (Extended u : {10.0L, 37.5L, 1000.0L}) {
    PoissonRV rv;
    rv.Init(u);
    testing_support::ExpectDrawsFollowCDF(rv, "Poisson(" + std::to_string(static_cast<double>(u)) + ")");
  }
  PoissonRV rv;
  rv.Init(1e6L);
  CurrentRNG->NonRandomStart();
  constexpr int n = 20000;
  Extended sum = 0, squares = 0;
  for (int i = 0; i < n; ++i) {
    const Extended x = rv.Random();
    ASSERT_TRUE(rv.LegalValue(x)) << static_cast<double>(x);
    sum += x;
    squares += x * x;
  }
  const Extended mean = sum / n, variance = (squares - n * mean * mean) / (n - 1);
  EXPECT_NEAR(mean, 1e6L, 5 * std::sqrt(1e6L / n));
  EXPECT_NEAR(variance, 1e6L, 5 * std::sqrt((3e12L + 1e6L - 1e12L) / n));
}

TEST_F(Poisson, ValuesAndDistributionFunction) {
  PoissonRV rv;
  rv.Init(3.5L);
  EXPECT_TRUE(rv.LegalValue(0));
  EXPECT_TRUE(rv.LegalValue(40));  // legal beyond the practical upper bound
  EXPECT_FALSE(rv.LegalValue(2.5L));
  EXPECT_FALSE(rv.LegalValue(-1));
  EXPECT_FALSE(rv.LegalValue(INFINITY));
  EXPECT_EQ(rv.PDF(2.5L), 0);
  EXPECT_EQ(rv.NearestLegal(-3), 0);
  EXPECT_EQ(rv.NearestLegal(0.5L), 0);  // halves to even
  EXPECT_EQ(rv.NearestLegal(2.5L), 2);
  EXPECT_EQ(rv.NearestLegal(3.6L), 4);
  EXPECT_EQ(rv.CDF(-0.5L), 0);
  EXPECT_EQ(rv.CDF(2.99L), rv.CDF(2));
  EXPECT_GT(rv.PDF(1e6), -1);  // far out: from logarithms, without a loop over a million factors
  EXPECT_EQ(rv.PDF(1e30L), 0);
  EXPECT_NEAR_EXT(rv.CDF(1e30L), 1, 1e-18L);  // the sum stops once later terms cannot change it
  EXPECT_EQ(rv.Mean(), 3.5L);
  EXPECT_EQ(rv.Variance(), 3.5L);
}

TEST_F(Poisson, ZeroMeanPutsAllProbabilityAtZero) {
  CurrentRNG->NonRandomStart();
  PoissonRV rv;
  rv.Init(0);
  ASSERT_TRUE(rv.Initialized);
  EXPECT_EQ(rv.PDF(0), 1);
  EXPECT_EQ(rv.PDF(1), 0);
  EXPECT_EQ(rv.PDF(3000), 0);
  EXPECT_EQ(rv.CDF(0), 1);
  EXPECT_EQ(rv.UpperBound, 1);
  EXPECT_EQ(rv.Random(), 0);
}

// A negative mean would leave the bound's loop without end and a huge one makes it walk for ever.
TEST_F(Poisson, RefusedMeans) {
  PoissonRV rv;
  rv.Init(2);
  for (const auto& [u, message] : {std::pair{-0.5L, "Tried to initialize Poisson with U<0."},
                                   {NAN, "Tried to initialize Poisson with U<0."},
                                   {1.5e6L, "Tried to initialize Poisson with U>1000000."}}) {
    CalcResult = CalcResultType::OK;
    const auto r = CatchStop([&] { rv.Init(u); });
    EXPECT_NE(r.Output.find(message), std::string::npos) << r.Output;
    EXPECT_EQ(CalcResult, CalcResultType::IllegalParms);
    EXPECT_FALSE(rv.Initialized);
    EXPECT_EQ(rv.U, 2);
  }
}

}  // namespace
}  // namespace quorvel
