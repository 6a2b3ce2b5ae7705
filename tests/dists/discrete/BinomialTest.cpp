// The binomial family: the choice among exact probabilities, the normal approximation and the two Poisson
// approximations, the bounds widened from the mean, and the closed-form moments.
#include <gtest/gtest.h>

#include <cmath>

#include "DistTestSupport.h"
#include "VDisFStr.h"
#include "VDisplay.h"
#include "common/TestSupport.h"
#include "dBinomial.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;

class Binomial : public ::testing::Test {
 protected:
  void SetUp() override { CalcResult = CalcResultType::OK; }
};

struct Point {
  Extended X, PDF, CDF;
};

// PDF within a fraction Relative of its value, CDF within Absolute.
void ExpectPoints(BinomialRV& rv, std::initializer_list<Point> points, Extended Relative, Extended Absolute) {
  for (const Point& p : points) {
    EXPECT_NEAR_EXT(rv.PDF(p.X), p.PDF, Relative * p.PDF) << rv.StringName << " PDF(" << p.X << ")";
    EXPECT_NEAR_EXT(rv.CDF(p.X), p.CDF, Absolute) << rv.StringName << " CDF(" << p.X << ")";
  }
}

TEST_F(Binomial, ExactProbabilities) {
  // C(10, k)/1024.
  BinomialRV rv;
  rv.Init(10, 0.5L);
  EXPECT_EQ(rv.Approx, BinomialRV::Exact);
  ExpectPoints(
      rv,
      {{0, 1 / 1024.0L, 1 / 1024.0L}, {3, 120 / 1024.0L, 176 / 1024.0L}, {5, 252 / 1024.0L, 638 / 1024.0L}},
      1e-17L, 1e-18L);
  // The range test alone decides legality, and the probability is that of Round(x), halves to even.
  EXPECT_TRUE(rv.LegalValue(2.5L));
  EXPECT_EQ(rv.PDF(2.5L), rv.PDF(2));
  EXPECT_EQ(rv.PDF(3.5L), rv.PDF(4));
  EXPECT_FALSE(rv.LegalValue(10.5L));
  EXPECT_EQ(rv.PDF(-1), 0);
  EXPECT_EQ(rv.CDF(-0.5L), 0);
  EXPECT_NEAR_EXT(rv.CDF(10), 1, 1e-17L);
  EXPECT_EQ(rv.CDF(1e12L), rv.CDF(10));
  // python3 -c "from mpmath import *; mp.dps = 40; b = lambda n, p, k: binomial(n, k)*p**k*(1-p)**(n-k)
  //   [print(k, nstr(b(n, mpf(p), k), 22), nstr(sum(b(n, mpf(p), j) for j in range(k+1)), 22))
  //    for n, p, ks in [(20, 0.3, [0,3,6,10,15,20]), (1999, 0.01, [5,20,40])] for k in ks]"
  rv.Init(20, 0.3);  // the nearest double, as a text gives it
  ExpectPoints(rv,
               {{0, 0.0007979226629761202631063L, 0.0007979226629761202631063L},
                {3, 0.07160367220526232595658L, 0.1070868045037310176162L},
                {6, 0.1916389827534425796L, 0.6080098122009240058724L},
                {10, 0.03081708090008503304308L, 0.9828551835687415686677L},
                {15, 0.00003738976887529294220958L, 0.999994449746921701243L},
                {20, 3.486784400999997419261e-11L, 1}},
               1e-17L, 1e-18L);
  // N P = 19.99 is not above 20 and P = 0.01 (as a double) is not below 0.01: exact, with N near its
  // largest in this method.
  rv.Init(1999, 0.01);
  EXPECT_EQ(rv.Approx, BinomialRV::Exact);
  ExpectPoints(rv,
               {{5, 0.00005239460388235997444456L, 0.00006839744056238434675771L},
                {20, 0.08928281573265040599734L, 0.5599861601559754572163L},
                {40, 0.00002509724267948504276045L, 0.9999774889922670153703L}},
               1e-16L, 1e-17L);
}

TEST_F(Binomial, BoundsWidenFromTheMean) {
  // Binomial(10, 0.5): from 5 and 6 until all but 1e-12 is held, which needs every value.
  BinomialRV rv;
  rv.Init(10, 0.5L);
  EXPECT_EQ(rv.LowerBound, 0);
  EXPECT_EQ(rv.UpperBound, 10);
  EXPECT_EQ(rv.NValues, 11);
  EXPECT_EQ(rv.IthValue(1), 0);
  EXPECT_EQ(rv.IthValue(11), 10);
  // Binomial(100, 0.5), normal approximation: the same widening over differences of Phi((k + 0.5 - 50)/5),
  // where AS 66 is exactly 0 and 1 beyond 7 standard deviations. At [16, 85] the lower tail Phi(-6.9) is
  // 2.6e-12 (mpmath ncdf), more than 1e-12; at [15, 86] both ends lie beyond 7.1.
  rv.Init(100, 0.5L);
  EXPECT_EQ(rv.LowerBound, 15);
  EXPECT_EQ(rv.UpperBound, 86);
  EXPECT_EQ(rv.IthValue(1), 15);
  // All probability at N: the start is N - 1 and N.
  rv.Init(5, 1);
  EXPECT_EQ(rv.LowerBound, 4);
  EXPECT_EQ(rv.UpperBound, 5);
  EXPECT_EQ(rv.PDF(5), 1);
  EXPECT_EQ(rv.PDF(4), 0);
}

TEST_F(Binomial, NormalApproximation) {
  // Phi(0.1), Phi(0.1) - Phi(-0.1), Phi(2.1) (mpmath ncdf); AS 66 is good to about 1e-12.
  BinomialRV rv;
  rv.Init(100, 0.5L);
  EXPECT_EQ(rv.Approx, BinomialRV::NormalApprox);
  ExpectPoints(rv, {{50, 0.07965567455405796293081L, 0.5398278372770289814654L}}, 1e-10L, 1e-11L);
  EXPECT_NEAR_EXT(rv.CDF(60.7L), 0.9821355794371834432161L, 1e-11L);
  EXPECT_NEAR_EXT(rv.CDF(50), 0.5398L, 5e-5L);
  EXPECT_EQ(rv.PDF(101), 0);
  // The approximation goes on above N: the probability beyond N is not folded back.
  rv.Init(45, 0.5L);
  EXPECT_EQ(rv.Approx, BinomialRV::NormalApprox);
  EXPECT_LT(rv.CDF(45), 1);
}

TEST_F(Binomial, PoissonApproximations) {
  // Poisson with mean N P = 1000 * 0.001 (as doubles) for the successes, and with mean N Q for the failures:
  // python3 -c "from mpmath import *; mp.dps = 40
  //   cdf = lambda k, u: sum(exp(j*log(u) - u - loggamma(j+1)) for j in range(k+1)) if k >= 0 else 0
  //   u = 1000*mpf(0.001); [print(k, nstr(cdf(k, u), 22), nstr(cdf(k, u) - cdf(k-1, u), 22)) for k in
  //   [0,1,2,5]] v = 1000*(1 - mpf(0.999)); F = lambda k: 1 - cdf(1000-k-1, v) [print(k, nstr(F(k), 22),
  //   nstr(F(k) - F(k-1), 22)) for k in [995, 999, 1000]]"
  BinomialRV rv;
  rv.Init(1000, 0.001);
  EXPECT_EQ(rv.Approx, BinomialRV::PoissonOnSuccesses);
  EXPECT_TRUE(rv.PoissonBasis.Initialized);
  EXPECT_EQ(rv.PoissonBasis.U, rv.NP);
  ExpectPoints(rv,
               {{0, 0.3678794411714423139375L, 0.3678794411714423139375L},
                {1, 0.3678794411714423215955L, 0.735758882342884635533L},
                {2, 0.1839397205857211646268L, 0.9196986029286058001598L},
                {5, 0.003065662009762019601897L, 0.9994058151824183069374L}},
               1e-17L, 1e-18L);
  EXPECT_EQ(rv.LowerBound, 0);
  rv.Init(1000, 0.999);
  EXPECT_EQ(rv.Approx, BinomialRV::PoissonOnFailures);
  EXPECT_EQ(rv.PoissonBasis.U, rv.NQ);
  ExpectPoints(rv,
               {{995, 0.003065662009762030238049L, 0.003659846827343725959731L},
                {999, 0.3678794411714423215955L, 0.6321205588285580051471L},
                {1000, 0.3678794411714419948529L, 1}},
               1e-17L, 1e-18L);
  EXPECT_EQ(rv.UpperBound, 1000);
  // P = 0: every trial fails, through the Poisson of mean 0.
  rv.Init(7, 0);
  EXPECT_EQ(rv.PDF(0), 1);
  EXPECT_EQ(rv.CDF(0), 1);
  EXPECT_EQ(rv.PDF(1), 0);
}

TEST_F(Binomial, Moments) {
  // Skewness, kurtosis and E[e^(0.2 X)] of Binomial(20, 0.3) by sums over its probabilities in mpmath (P and
  // Theta the doubles a text gives).
  BinomialRV rv;
  rv.Init(20, 0.3);                                              // the nearest double, as a text gives it
  EXPECT_NEAR_EXT(rv.Mean(), 5.999999999999999777955L, 1e-18L);  // 20 times the double 0.3
  EXPECT_NEAR_EXT(rv.Variance(), 4.199999999999999911182L, 1e-17L);
  EXPECT_NEAR_EXT(rv.RelSkewness(), 0.1951800145897066487693L, 1e-17L);
  EXPECT_NEAR_EXT(rv.Kurtosis(), 2.938095238095238100273L, 1e-17L);
  EXPECT_NEAR_EXT(rv.MGF(0.2), 3.618864874691198978105L, 1e-16L);
  // A single value has no skewness and no kurtosis.
  rv.Init(4, 1);
  EXPECT_EQ(rv.RelSkewness(), 0);
  CatchStop([&] { EXPECT_EQ(rv.Kurtosis(), 0); });
  EXPECT_EQ(CalcResult, CalcResultType::PrecisionProblem);
}

TEST_F(Binomial, RefusedParameters) {
  BinomialRV rv;
  rv.Init(8, 0.25L);
  for (const auto& [n, p, message] : {std::tuple{0, 0.5L, "Tried to initialize Binomial with N<1."},
                                      {5, -0.1L, "Tried to initialize Binomial with P<0 or P>1."},
                                      {5, 1.5L, "Tried to initialize Binomial with P<0 or P>1."},
                                      {5, Extended(NAN), "Tried to initialize Binomial with P<0 or P>1."}}) {
    CalcResult = CalcResultType::OK;
    const auto r = CatchStop([&] { rv.Init(n, p); });
    EXPECT_NE(r.Output.find(message), std::string::npos) << r.Output;
    EXPECT_EQ(CalcResult, CalcResultType::IllegalParms);
    EXPECT_FALSE(rv.Initialized);
    EXPECT_EQ(rv.N, 8);
  }
}

TEST_F(Binomial, IntegerParameterIsRounded) {
  RandomVariable rv;
  ASSERT_TRUE(DistributionFromString(rv, "Binomial(10.5,0.5)"));
  EXPECT_EQ(rv->IthParm(1), 10);  // halves to even
  EXPECT_EQ(rv->StringName, "Binomial(10,0.5)");
  rv->ResetParm(1, 11.5L);
  EXPECT_EQ(rv->IthParm(1), 12);
  ParameterSet list;
  list.Init("IF", true);
  list.RealList[1] = std::sqrt(6.4L);  // N = 1 + 6.4, rounded
  rv->ListToParms(list);
  EXPECT_EQ(rv->IthParm(1), 7);
  EXPECT_EQ(rv->IthParm(2), 0.5L);
}

}  // namespace
}  // namespace quorvel
