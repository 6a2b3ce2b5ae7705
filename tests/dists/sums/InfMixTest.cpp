// The continuous mixture InfMix against closed forms and mpmath: a normal mean mixed over a normal or a
// uniform, a normal standard deviation mixed over a uniform, a discrete mixing distribution, Poisson means
// mixed over gamma and uniform distributions, and an exponential rate mixed over a gamma with a shape
// below 1.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "DistTestSupport.h"
#include "SumsSupport.h"
#include "TestFamilies.h"
#include "VRandom.h"
#include "dInfMix.h"
#include "dNormal.h"

namespace quorvel {
namespace {

using sums_testing::Contains;
using sums_testing::EqualCountsRV;
using sums_testing::Make;
using sums_testing::NormalCDF;
using sums_testing::NormalPDF;
using sums_testing::Refused;
using testing_support::CatchStop;
using testing_support::ExpectDrawsFollowCDF;

// X | theta ~ N(theta, 1) with theta ~ N(0, 1) is N(0, sqrt 2).
TEST(InfMix, NormalMeanOverANormalIsNormal) {
  RandomVariable rv = Make("InfMix(Normal(0,1),1,Normal(0,1))");
  EXPECT_EQ(rv->StringName.Str(), "InfMix(Normal(0,1),1,Normal(0,1))");
  EXPECT_EQ(rv->LowerBound, -40);
  EXPECT_EQ(rv->UpperBound, 40);
  const Extended sd = std::sqrt(2.0L);
  for (Extended x : {-4.0L, -1.0L, 0.0L, 0.6L, 2.5L}) {
    EXPECT_NEAR(rv->PDF(x), NormalPDF(x, 0, sd), 1e-9L) << static_cast<double>(x);
    EXPECT_NEAR(rv->CDF(x), NormalCDF(x, 0, sd), 1e-8L) << static_cast<double>(x);  // AS 66 in RV1
  }
  EXPECT_NEAR(rv->Mean(), 0, 1e-12L);
  EXPECT_NEAR(rv->Variance(), 2, 1e-9L);
  EXPECT_NEAR(rv->RawMoment(2), 2, 1e-9L);
  EXPECT_EQ(CalcResult, CalcResultType::OK);
}

// InfMix(Normal(0,1),1,Uniform(-1,1)): limits -21 and 21, PDF(0) = (Phi(1) - Phi(-1))/2 (mpmath:
// (mp.ncdf(1) - mp.ncdf(-1))/2). RV1 gets its own mean back after every operation, and with it its name.
TEST(InfMix, NormalMeanOverAUniform) {
  CurrentRNG->NonRandomStart();
  RandomVariable rv = Make("InfMix(Normal(0,1),1,Uniform(-1,1))");
  EXPECT_EQ(rv->LowerBound, -21);
  EXPECT_EQ(rv->UpperBound, 21);
  // The trapezoid rule over theta meets the integral precision 1e-7 (it is 2e-8 off after its 11 halvings).
  EXPECT_NEAR(rv->PDF(0), 0.34134474606854292578L, 1e-7L);
  rv->Random();
  rv->CDF(0.3L);
  auto& mix = dynamic_cast<InfMixRV&>(*rv);
  EXPECT_EQ(mix.RV1()->IthParm(1), 0);
  EXPECT_EQ(mix.RV1()->StringName.Str(), "Normal(0,1)");
  EXPECT_EQ(rv->StringName.Str(), "InfMix(Normal(0,1),1,Uniform(-1,1))");
  EXPECT_TRUE(ParmsInName);
  ExpectDrawsFollowCDF(*rv, "InfMix(Normal(0,1),1,Uniform(-1,1))");
}

// The standard deviation of a normal mixed over Uniform(0,1); RV1 refuses 0, which carries no probability.
// From mpmath (mp.dps = 30): mp.quad(lambda s: mp.npdf(x, 0, s), [0, 1]) and likewise with mp.ncdf.
TEST(InfMix, StandardDeviationOverAUniform) {
  RandomVariable rv;
  const auto r = CatchStop([&] { rv = Make("InfMix(Normal(0,1),2,Uniform(0,1))"); });
  ASSERT_NE(rv, nullptr);
  EXPECT_EQ(rv->LowerBound, -20);  // from the standard deviation 1, which RV1 accepts
  EXPECT_EQ(rv->UpperBound, 20);
  const struct {
    Extended X, PDF, CDF;
  } table[] = {{0.3L, 0.51231686812021723975L, 0.77160648262501780923L},
               {1.0L, 0.11165867720425454854L, 0.95300342327279749712L},
               {2.5L, 0.0022215211463699040827L, 0.99934413754014862504L}};
  for (const auto& t : table) {
    Extended pdf = 0, cdf = 0;
    CatchStop([&] {
      pdf = rv->PDF(t.X);
      cdf = rv->CDF(t.X);
    });
    EXPECT_NEAR(pdf, t.PDF, 1e-6L) << static_cast<double>(t.X);
    EXPECT_NEAR(cdf, t.CDF, 1e-6L) << static_cast<double>(t.X);
  }
  EXPECT_TRUE(rv->Initialized);
}

// A discrete mixing distribution sums over its values: theta in {0, 1, 2}, each with probability 1/3.
TEST(InfMix, DiscreteMixingDistribution) {
  RandomVariable rv;
  InitInfMixDist(rv, Make("Normal(0,1)"), std::make_unique<EqualCountsRV>(2), 1);
  ASSERT_TRUE(rv->Initialized);
  EXPECT_EQ(rv->LowerBound, -20);
  EXPECT_EQ(rv->UpperBound, 22);
  for (Extended x : {-1.0L, 0.5L, 1.7L}) {
    Extended pdf = 0, cdf = 0;
    for (int k = 0; k <= 2; ++k) {
      pdf += NormalPDF(x - k, 0, 1) / 3;
      cdf += NormalCDF(x - k, 0, 1) / 3;
    }
    EXPECT_NEAR(rv->PDF(x), pdf, 1e-15L);
    EXPECT_NEAR(rv->CDF(x), cdf, 1e-8L);
  }
  EXPECT_NEAR(rv->Mean(), 1, 1e-15L);
  EXPECT_NEAR(rv->Variance(), 1 + 2.0L / 3, 1e-15L);
  // A mixed one has no density.
  auto mixed = std::make_unique<test_families::MixedRV>();
  mixed->Initialized = true;
  RandomVariable withMixed;
  InitInfMixDist(withMixed, Make("Normal(0,1)"), std::move(mixed), 1);
  const auto r = CatchStop([&] { EXPECT_EQ(withMixed->PDF(0), 0); });
  EXPECT_TRUE(Contains(r.Output, "Cannot compute InfMix PDF for mixed parameter distributions.")) << r.Output;
}

// A Poisson whose mean is drawn from G has mean E[G] and variance E[G] + Var[G]; over RNGamma(r, b) it is the
// negative binomial of r successes with success probability b/(1 + b). The variance came out 13.370 for 24
// (the sums over the values stopped where Poisson(1) stops, at 15) and RNGamma(3,2) 1.7e-4 low. References:
// scipy.stats.nbinom(4, 1/3) and nbinom(3, 2/3) (pmf, cdf, ppf, stats(moments='mvsk')); over Uniform(2,6) the
// probabilities (P(k + 1, 6) - P(k + 1, 2))/4 with P scipy.special.gammainc, the mean 4 and the variance
// 4 + 16/12. The central moments are RawSkewness^3 = skewness sd^3 and Kurtosis = 3 + excess.
TEST(InfMix, PoissonMeanOverAContinuousMixingDistribution) {
  const struct {
    const char* Text;
    Extended Mean, Variance, Skewness, Excess;
    std::vector<std::array<Extended, 3>> KPDFCDF;  // k, P(k), P(<= k)
    Extended P, Quantile;
  } cases[] = {
      {"InfMix(Poisson(1),1,RNGamma(4,0.5))",
       8,
       24,
       1.0206207261596576L,
       1.5416666666666663L,
       {{0, 0.012345679012345673L, 0.012345679012345677L},
        {3, 0.07315957933241878L, 0.1732967535436671L},
        {8, 0.07948201211423284L, 0.6069253219077937L},
        {20, 0.006575190821534094L, 0.980099930658711L}},
       0.9999L,
       37},
      {"InfMix(Poisson(1),1,RNGamma(3,2))",
       1.5L,
       2.25L,
       1.3333333333333335L,
       2.4444444444444446L,
       {},
       0.9999L,
       11},
      {"InfMix(Poisson(1),1,Uniform(2,6))",
       4,
       4 + 16.0L / 12,
       NAN,
       NAN,
       {{0, 0.03321413276498658L, NAN}, {3, 0.1764798944304748L, NAN}, {15, 0.00012727444781231683L, NAN}},
       0,
       0},
  };
  for (const auto& c : cases) {
    RandomVariable rv = Make(c.Text);
    ASSERT_EQ(rv->DistType, DistributionType::Discrete) << c.Text;
    EXPECT_NEAR(rv->Mean() / c.Mean, 1, 1e-12L) << c.Text;
    EXPECT_NEAR(rv->Variance() / c.Variance, 1, 1e-10L) << c.Text;
    if (!std::isnan(c.Skewness)) {
      const Extended sd = std::sqrt(c.Variance);
      EXPECT_NEAR(std::pow(rv->RawSkewness(), 3) / (c.Skewness * sd * sd * sd), 1, 1e-9L) << c.Text;
      EXPECT_NEAR(rv->Kurtosis(), 3 + c.Excess, 1e-9L) << c.Text;
    }
    for (const auto& [k, pdf, cdf] : c.KPDFCDF) {
      EXPECT_NEAR(rv->PDF(k) / pdf, 1, 1e-10L) << c.Text << " " << static_cast<double>(k);
      if (!std::isnan(cdf)) {
        EXPECT_NEAR(rv->CDF(k), cdf, 1e-11L) << c.Text << " " << static_cast<double>(k);
      }
    }
    // The values run over the whole range, whatever RV1's own mean lists.
    EXPECT_EQ(rv->IthValue(rv->NValues), rv->UpperBound) << c.Text;
    if (c.P > 0) {
      EXPECT_EQ(rv->InverseCDF(c.P), c.Quantile) << c.Text;
    }
    EXPECT_EQ(CalcResult, CalcResultType::OK) << c.Text;
  }
}

// X | theta ~ Exponential(theta) with theta ~ RNGamma(0.7, 1) is the Lomax distribution: 1 - F(x) =
// (1 + x)^-0.7, f(x) = 0.7 (1 + x)^-1.7, and the quantile (1 - p)^(-1/0.7) - 1. The mixing density is
// unbounded at 0, and its quantile took 32 s at 0.5 and over 60 s at 0.9. The exponential's own CDF is 1
// beyond its bound 14/theta, which leaves a few 1e-8 in the CDF far out, so the upper quantiles are compared
// to 1e-6.
TEST(InfMix, ExponentialRateOverAGammaWithUnboundedDensity) {
  RandomVariable rv = Make("InfMix(Exponential(1),1,RNGamma(0.7,1))");
  // At x = 10 the exponentials with theta above 1.4 put x beyond their bound and count 0 there.
  const struct {
    Extended X, CDFTolerance, PDFTolerance;
  } points[] = {{1e-5L, 1e-14L, 1e-8L}, {0.01L, 1e-10L, 1e-8L}, {1, 1e-10L, 1e-8L}, {10, 2e-8L, 2e-6L}};
  for (const auto& [x, cdfTolerance, pdfTolerance] : points) {
    EXPECT_NEAR(rv->CDF(x), 1 - std::pow(1 + x, -0.7L), cdfTolerance) << static_cast<double>(x);
    EXPECT_NEAR(rv->PDF(x) / (0.7L * std::pow(1 + x, -1.7L)), 1, pdfTolerance) << static_cast<double>(x);
  }
  for (const auto& [p, tolerance] : {std::pair{0.001L, 1e-8L}, {0.3L, 1e-8L}, {0.5L, 1e-8L}, {0.9L, 1e-6L}}) {
    const Extended exact = std::pow(1 - p, -1 / 0.7L) - 1;
    EXPECT_NEAR(rv->InverseCDF(p) / exact, 1, tolerance) << static_cast<double>(p);
  }
  EXPECT_EQ(CalcResult, CalcResultType::OK);
}

// theta is drawn first, then RV1 with its parameter at theta.
TEST(InfMix, DrawOrder) {
  RandomVariable rv = Make("InfMix(Normal(0,1),1,Uniform(5,6))");
  CurrentRNG->NonRandomStart();
  const Extended theta = 5 + CurrentRNG->RealRNG();
  NormalRV given;
  given.Init(theta, 1);
  const Extended expected = given.Random();
  CurrentRNG->NonRandomStart();
  EXPECT_EQ(rv->Random(), expected);
}

TEST(InfMix, FactoryAndInitRefusals) {
  const struct {
    const char *Text, *Line;
  } cases[] = {
      {"InfMix(Normal(0,1),1.5,Uniform(-1,1))", "Illegal parameter number 1.5"},
      {"InfMix(Normal(0,1),Uniform(-1,1),1)", "Illegal parameter number Uniform(-1,1)"},
      {"InfMix(Nonsense(1),1,Uniform(-1,1))", "Error initializing InfMix parent distribution Nonsense(1)"},
      {"InfMix(Normal(0,1),1,Uniform(1,0))", "Error initializing InfMix parm distribution Uniform(1,0)"},
      {"InfMix(Normal(0,1),1)", "InfMix distribution requires 3 parameters."},
  };
  for (const auto& c : cases) {
    const std::string out = Refused(c.Text);
    EXPECT_TRUE(Contains(out, c.Line)) << c.Text << ":\n" << out;
  }
  // A parameter number RV1 does not have would leave RV1 unmixed.
  RandomVariable rv;
  CalcResult = CalcResultType::OK;
  const auto r =
      CatchStop([&] { EXPECT_FALSE(DistributionFromString(rv, "InfMix(Normal(0,1),3,Uniform(-1,1))")); });
  EXPECT_TRUE(Contains(r.Output,
                       "Tried to initialize InfMix distrib. with mixed parameter number 3 of a "
                       "distribution with 2 parameters."))
      << r.Output;
  ASSERT_NE(rv, nullptr);
  EXPECT_FALSE(rv->Initialized);
}

}  // namespace
}  // namespace quorvel
