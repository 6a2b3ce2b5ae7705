// Behaviour of the location, scale and shape families beyond their closed forms: the random-variate methods
// and their draw order, the edge cases of each family, and the sound paths taken where a formula would
// overflow, divide by zero or give no value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "LocScaleTestSupport.h"
#include "VRandom.h"
#include "dCauchy.h"
#include "dExpoNo.h"
#include "dExponential.h"
#include "dGenErr.h"
#include "dLaPlace.h"
#include "dLogNormal.h"
#include "dNakaRushton.h"
#include "dNormal.h"
#include "dPareto1.h"
#include "dQuantal.h"
#include "dQuick.h"
#include "dTriangular.h"
#include "dTriangularG.h"
#include "dUniGap.h"
#include "dWeibull.h"

namespace quorvel {
namespace {

using locscale_testing::Make;
using locscale_testing::Near;
using testing_support::CatchStop;

class LocScale : public ::testing::Test {
 protected:
  void SetUp() override {
    CalcResult = CalcResultType::OK;
    CurrentRNG->NonRandomStart();
  }
};

// The next N uniforms of the generator, leaving its state as it was.
std::vector<Extended> PeekUniforms(int N) {
  MTRNG->BufferSaveState(1);
  std::vector<Extended> u(N);
  for (Extended& x : u) x = CurrentRNG->RealRNG();
  MTRNG->BufferRetrieveState(1);
  return u;
}

// Families without a generator of their own invert one uniform per variate.
TEST_F(LocScale, DefaultRandomInvertsOneUniform) {
  for (const char* text : {"Cauchy(-3,0.5)", "Cosine", "ExtremeVal(10,2.5)", "HyperTan(0.2)",
                           "LaPlace(5,0.3)", "Logistic(-2,4)", "NakaRushton(0.05)", "Pareto1(2.5,9)",
                           "Quantal(4)", "Quick(10,3.5)", "Rayleigh(3)", "TriangularG(0,1,4)"}) {
    RandomVariable rv = Make(text);
    for (int i = 0; i < 3; ++i) {
      const Extended u = PeekUniforms(2)[0];
      const Extended x = rv->Random();
      EXPECT_EQ(x, rv->InverseCDF(u)) << text;
      EXPECT_EQ(CurrentRNG->RealRNG(), PeekUniforms(1)[0]) << text;  // the generator moved on by one
    }
  }
}

TEST_F(LocScale, OwnGeneratorsDrawInTheirStatedOrder) {
  TriangularRV tri;
  tri.Init(-2, 6);
  UniGapRV gap;
  gap.Init(0.25L);
  for (int i = 0; i < 20; ++i) {
    // Triangular: (U1 - U2)(Center - Min) + Center.
    std::vector<Extended> u = PeekUniforms(3);
    EXPECT_EQ(tri.Random(), (u[0] - u[1]) * 4 + 2);
    EXPECT_EQ(CurrentRNG->RealRNG(), u[2]);
    // UniGap: U1 from Standard_Uniform picks the piece, U2 the place in it.
    u = PeekUniforms(3);
    EXPECT_EQ(gap.Random(), u[1] * 0.25L + (u[0] <= 0.5L ? -0.25L : 0.25L));
    EXPECT_EQ(CurrentRNG->RealRNG(), u[2]);
  }
  // LogNormal and ExpoNo transform one standard normal variate.
  LogNormalRV lognormal;
  lognormal.Init(2, 0.25L);
  ExpoNoRV expono;
  expono.Init(1, 0.5L);
  for (int i = 0; i < 20; ++i) {
    MTRNG->BufferSaveState(2);
    const Extended z = Standard_Normal->Random();
    MTRNG->BufferRetrieveState(2);
    EXPECT_EQ(lognormal.Random(), std::exp(z * 0.25L + 2));
    MTRNG->BufferRetrieveState(2);
    EXPECT_EQ(expono.Random(), expono.ZToX(z));
    EXPECT_EQ(expono.ZToX(z), std::exp(z * 0.5L + 1) / (std::exp(z * 0.5L + 1) + 1));
  }
  // Weibull: Scale E^(1/Power) + Origin with E from Standard_Exponential.
  WeibullRV weibull;
  weibull.Init(2, 1.5L, 3);
  for (int i = 0; i < 20; ++i) {
    MTRNG->BufferSaveState(2);
    const Extended e = Standard_Exponential->Random();
    MTRNG->BufferRetrieveState(2);
    EXPECT_EQ(weibull.Random(), 2 * std::pow(e, 1 / 1.5L) + 3);
  }
}

// Seeded draws against the distribution function in 20 equal-probability bins: chi-square with 19 degrees of
// freedom, below 50 (p < 2e-4) for a sound generator; nothing outside the bounds.
TEST_F(LocScale, DrawsFillEqualProbabilityBins) {
  for (const char* text :
       {"Cauchy(-3,0.5)", "Cosine", "ExpoNo(1,0.5)", "ExtremeVal(10,2.5)", "HyperTan(0.2)", "LaPlace(5,0.3)",
        "Logistic(-2,4)", "LogNormal(2,0.25)", "NakaRushton(0.05)", "Pareto1(2.5,1.5)", "Quantal(4)",
        "Quick(10,3.5)", "Rayleigh(3)", "Triangular(-2,6)", "TriangularG(0,1,4)", "UniGap(0.25)"}) {
    RandomVariable rv = Make(text);
    Extended mean = 0, sd = 0, chiSq = 0;
    int32_t below = 0, above = 0;
    const auto r =
        CatchStop([&] { rv->RNGBinsCheck(10000, 20, true, mean, sd, chiSq, below, above, false); });
    EXPECT_LT(chiSq, 50) << text;
    if (std::string(text).rfind("Cauchy", 0) == 0) {
      // Its bounds are the 1e-4 quantiles and nothing holds the variates within them: about 2 of 10000 fall
      // outside.
      EXPECT_LE(below + above, 8) << text;
    } else {
      EXPECT_EQ(below, 0) << text;
      EXPECT_EQ(above, 0) << text;
      EXPECT_EQ(r.Output, "") << text;
    }
  }
}

TEST_F(LocScale, CauchyHasNoMomentsAndNoBoundsTest) {
  CauchyRV rv;
  rv.Init(0, 1);
  // Bounds at the 1e-4 quantiles: cot(pi 1e-4) = 3183.098757118150906690 (mpmath).
  EXPECT_TRUE(Near(rv.UpperBound, 3183.098757118150906690L, 1e-15L));
  EXPECT_TRUE(Near(rv.LowerBound, -3183.098757118150906690L, 1e-15L));
  EXPECT_TRUE(Near(rv.PDF(1e5L), 1 / (std::numbers::pi_v<Extended> * (1 + 1e10L)), 1e-17L));
  EXPECT_GT(rv.CDF(-1e4L), 0);
  EXPECT_EQ(rv.RawMoment(0), 1);
  EXPECT_EQ(rv.CenMoment(0), 1);
  EXPECT_EQ(CalcResult, CalcResultType::OK);
  for (const auto& [call, message] :
       {std::pair<std::function<Extended()>, const char*>{
            [&] { return rv.RawMoment(1); }, "Raw moments do not exist for Cauchy distribution."},
        {[&] { return rv.CenMoment(2); }, "Central moments do not exist for Cauchy distribution."},
        {[&] { return rv.MGF(0.1L); }, "MGF does not exist for Cauchy distribution."},
        {[&] { return rv.Mean(); }, "Raw moments do not exist for Cauchy distribution."},
        {[&] { return rv.Variance(); }, "Central moments do not exist for Cauchy distribution."}}) {
    CalcResult = CalcResultType::OK;
    Extended value = -1;
    const auto r = CatchStop([&] { value = call(); });
    EXPECT_EQ(value, 0) << message;
    EXPECT_EQ(CalcResult, CalcResultType::NoSuchNumber) << message;
    EXPECT_NE(r.Output.find(message), std::string::npos) << r.Output;
  }
  const RealAr1 moments = {0, 1, 2};
  const auto r = CatchStop([&] { rv.EstimatesFromMoments(2, moments, "RR"); });
  EXPECT_NE(r.Output.find("Cannot estimate from moments with Cauchy distribution."), std::string::npos);
  EXPECT_EQ(CalcResult, CalcResultType::NoSuchNumber);
  EXPECT_EQ(rv.StringName, "Cauchy(0,1)");
}

TEST_F(LocScale, LaPlaceQuantileIsClampedAndTheFunctionsAreNot) {
  LaPlaceRV rv;
  rv.Init(5, 2);
  // Bounds at the 1e-8 quantiles: ln(2e-8) = -17.72753356339242016273 (mpmath); the quantile's 1 - (2P - 1)
  // leaves about 1e-12 of the logarithm.
  EXPECT_TRUE(Near(rv.LowerBound, 5 + 2 * -17.72753356339242016273L, 0, 1e-10L));
  EXPECT_TRUE(Near(rv.UpperBound, 5 - 2 * -17.72753356339242016273L, 0, 1e-10L));
  EXPECT_EQ(rv.InverseCDF(0), rv.LowerBound);
  EXPECT_EQ(rv.InverseCDF(1), rv.UpperBound);
  EXPECT_EQ(rv.InverseCDF(0.5L), 5);
  EXPECT_TRUE(Near(rv.PDF(-100), std::exp(-52.5L) / 4, 1e-16L));
  EXPECT_TRUE(Near(rv.CDF(-100), std::exp(-52.5L) / 2, 1e-16L));
}

// Where a closed-form quantile has no value (P at or beyond 0 or 1) the practical bounds stand in.
TEST_F(LocScale, QuantilesAtTheEndsAreTheBounds) {
  for (const char* text : {"Cauchy(-3,0.5)", "ExtremeVal(10,2.5)", "HyperTan(0.2)", "Logistic(-2,4)",
                           "NakaRushton(0.05)", "Quick(10,3.5)", "Rayleigh(3)", "Triangular(-2,6)"}) {
    RandomVariable rv = Make(text);
    testing_support::CoutCapture quiet;
    EXPECT_EQ(rv->InverseCDF(0), rv->LowerBound) << text;
    EXPECT_EQ(rv->InverseCDF(1), rv->UpperBound) << text;
    EXPECT_EQ(rv->InverseCDF(-0.5L), rv->LowerBound) << text;
    EXPECT_EQ(rv->InverseCDF(1.5L), rv->UpperBound) << text;
    EXPECT_TRUE(std::isfinite(rv->LowerBound) && std::isfinite(rv->UpperBound)) << text;
  }
  TriangularRV tri;
  tri.Init(0, 2);
  const auto r = CatchStop([&] { EXPECT_EQ(tri.InverseCDF(1.5L), 2); });
  EXPECT_NE(r.Output.find("Requested TriangularRV.InverseCDF of P = 1.5"), std::string::npos);
  EXPECT_EQ(CalcResult, CalcResultType::IllegalProbability);
}

TEST_F(LocScale, UniGapAroundTheGap) {
  UniGapRV rv;
  rv.Init(1);
  EXPECT_EQ(rv.CDF(1.5L), 0.75L);
  EXPECT_EQ(rv.CDF(2), 1);
  EXPECT_EQ(rv.CDF(3), 1);
  EXPECT_EQ(rv.CDF(-1), 0);
  EXPECT_EQ(rv.CDF(0.7L), 0.5L);
  EXPECT_EQ(rv.InverseCDF(0.5L), 0.5L);
  EXPECT_EQ(rv.InverseCDF(0.25L), -0.5L);
  EXPECT_EQ(rv.InverseCDF(0.75L), 1.5L);
  EXPECT_EQ(rv.PDF(0), 0.5L);  // both ends of each piece belong to it
  EXPECT_EQ(rv.PDF(1), 0.5L);
  EXPECT_EQ(rv.PDF(0.5L), 0);
  // The mean of the pieces' moments: E[X^3] = ((0 - 1)/4 + (16 - 1)/4)/2 = 1.75, E[X] = 0.5.
  EXPECT_EQ(rv.RawMoment(3), 1.75L);
  EXPECT_EQ(rv.Mean(), 0.5L);
  EXPECT_EQ(rv.RawMoment(0), 1);
}

TEST_F(LocScale, TriangularGWithItsPeakAtAnEnd) {
  TriangularGRV rv;
  rv.Init(-1, -1, 2);
  EXPECT_EQ(rv.PDF(-1), 2.0L / 3);
  EXPECT_EQ(rv.CDF(-1), 0);
  EXPECT_EQ(rv.PDF(2), 0);
  rv.Init(0, 1, 1);
  EXPECT_EQ(rv.PDF(1), 2);
  EXPECT_EQ(rv.CDF(1), 1);
  EXPECT_EQ(rv.CDF(0.5L), 0.25L);
  EXPECT_EQ(rv.PDF(0), 0);
  EXPECT_EQ(rv.LowerArea, 1);
}

TEST_F(LocScale, LogNormalOutsideItsSupportAndItsMoments) {
  LogNormalRV rv;
  rv.Init(0, 0.5L);
  for (Extended x : {0.0L, -1.0L}) {
    CalcResult = CalcResultType::OK;
    const auto r = CatchStop([&] { EXPECT_EQ(rv.PDF(x), 0); });
    EXPECT_NE(r.Output.find("LogNormal does not contain negative values."), std::string::npos);
    EXPECT_EQ(CalcResult, CalcResultType::RVOutOfRange);
    EXPECT_EQ(rv.CDF(x), 0);
  }
  // Skewness and kurtosis from the moments of the density (mpmath quadrature).
  EXPECT_TRUE(Near(rv.RelSkewness(), 1.750189655069718182652L, 1e-17L));
  EXPECT_TRUE(Near(rv.Kurtosis(), 8.898445673784779012997L, 1e-17L));
  // Kurtosis (the plain fourth standardised moment) tends to 3 as Sigma tends to 0.
  Extended previous = rv.Kurtosis();
  for (Extended sigma : {0.1L, 0.01L, 0.001L}) {
    rv.Init(0, sigma);
    EXPECT_LT(rv.Kurtosis() - 3, previous - 3) << static_cast<double>(sigma);
    previous = rv.Kurtosis();
  }
  EXPECT_NEAR(static_cast<double>(previous), 3, 1e-4);
  // Conditional moments, from E[X^K 1(From <= X <= To)] / P(From <= X <= To) by quadrature; the normal
  // integral underneath is AS 66. A lower limit at or below 0 counts from 0.
  rv.Init(0, 0.5L);
  EXPECT_TRUE(Near(rv.ConditionalRawMoment(0.5L, 2, 1), 1.062932891315549210547L, 1e-10L));
  EXPECT_TRUE(Near(rv.ConditionalRawMoment(0.5L, 2, 2), 1.268343607430195183901L, 1e-10L));
  EXPECT_TRUE(Near(rv.ConditionalRawMoment(0, 1.5L, 1), 0.8908173923614901520572L, 1e-10L));
  EXPECT_TRUE(Near(rv.ConditionalRawMoment(-1, 1.5L, 3), 0.9552080906840558518581L, 1e-10L));
  EXPECT_EQ(rv.ConditionalRawMoment(-2, -1, 1), 0);  // no probability there
}

TEST_F(LocScale, LogNormalBeyondTheLargestReal) {
  LogNormalRV rv;
  rv.Init(11350, 10);  // most variates exceed e^MaxExp
  int tooLarge = 0;
  const auto r = CatchStop([&] {
    for (int i = 0; i < 20; ++i) {
      const Extended x = rv.Random();
      EXPECT_TRUE(std::isfinite(x));
      if (x == LargestPos) ++tooLarge;
    }
  });
  EXPECT_GT(tooLarge, 0);
  std::string lines;
  for (int i = 0; i < tooLarge; ++i) lines += RespCue + "Warning: Random LogNormal value too large.\n";
  EXPECT_EQ(r.Output, lines);
  // Bounds and moments that would overflow are held at the largest real; none is undefined.
  EXPECT_EQ(rv.UpperBound, LargestPos);
  rv.Init(0, 200);
  EXPECT_EQ(rv.Mean(), LargestPos);
  EXPECT_TRUE(!std::isnan(rv.Variance()) && !std::isnan(rv.RelSkewness()) && !std::isnan(rv.Kurtosis()));
  rv.Init(-20000, 110);  // e^(2 Mu + Sigma^2) underflows while e^(Sigma^2) overflows
  EXPECT_EQ(rv.Variance(), 0);
}

TEST_F(LocScale, ExpoNoWithAWideNormal) {
  ExpoNoRV rv;
  rv.Init(0, 600);  // 20 standard deviations reach beyond e^MaxExp
  EXPECT_TRUE(rv.Initialized);
  EXPECT_EQ(rv.UpperBound, 1);
  EXPECT_EQ(rv.LowerBound, 0);
  EXPECT_EQ(rv.CDF(0.5L), 0.5L);
  EXPECT_FALSE(std::isnan(rv.ZToX(30)));
}

// The density and distribution function have no upper bounds test; below 0 they are 0, as the support says
// (the formulas would give negative x a negative density, and a likelihood with it would stop the run).
TEST_F(LocScale, NakaRushtonOutsideItsBounds) {
  NakaRusRV rv;
  rv.Init(1);
  EXPECT_TRUE(Near(rv.UpperBound, std::sqrt(999999.0L), 1e-12L));  // sqrt(NearlyOne/(1 - NearlyOne))
  EXPECT_EQ(rv.PDF(-1), 0);
  EXPECT_EQ(rv.CDF(-1), 0);
  EXPECT_TRUE(Near(rv.PDF(2000), 2 * 2000 / ((4e6L + 1) * (4e6L + 1)), 1e-17L));
  EXPECT_TRUE(Near(rv.CDF(2000), 4e6L / (4e6L + 1), 1e-18L));
  EXPECT_EQ(rv.InverseCDF(1 - 1e-7L), rv.UpperBound);
  const RealAr1 obs = {0, 0.5L, -1, 3};
  const auto r = CatchStop([&] { EXPECT_TRUE(std::isfinite(rv.LnLikelihood(3, obs))); });
  EXPECT_FALSE(r.Stopped);
}

TEST_F(LocScale, Pareto1WhereKToTheAOverflows) {
  Pareto1RV rv;
  rv.Init(1e10L, 600);  // K^A = 1e6000
  ASSERT_TRUE(rv.Initialized);
  EXPECT_TRUE(Near(rv.PDF(1e10L), 600 / 1e10L, 1e-16L));
  EXPECT_TRUE(Near(rv.PDF(1.01e10L), 600 / 1e10L * std::pow(1.01L, -601.0L), 1e-14L));
  EXPECT_TRUE(Near(rv.CDF(1.01e10L), 1 - std::pow(1.01L, -600.0L), 1e-17L));
  // The upper bound is the 1 - 1e-6 quantile K (1e6)^(1/A), found by the base class's search (where the
  // density is 6e-14, the distribution function resolves x to about 2e-6).
  EXPECT_TRUE(Near(rv.UpperBound, 1e10L * std::pow(1e6L, 1 / 600.0L), 0, 1e-5L));
  // At A <= 1 the mean is the numerical one over the bounds: for A = 1, the integral of x/x^2 from 1 to
  // UpperBound (about 1e6) is ln(UpperBound); the moment quadrature halves its way down the six decades.
  rv.Init(1, 1);
  CalcResult = CalcResultType::OK;
  // The mean integrates (x - 1) f(x), to the integration precision.
  const auto r = CatchStop([&] { EXPECT_TRUE(Near(rv.Mean(), std::log(rv.UpperBound), 1e-7L)); });
  EXPECT_EQ(r.Output.find("did not converge"), std::string::npos);
  EXPECT_EQ(CalcResult, CalcResultType::OK);
}

TEST_F(LocScale, QuickBounds) {
  QuickRV rv;
  rv.Init(10, 3.5L);
  // The upper bound is where the distribution function reaches 1 in extended reals, found by doubling.
  EXPECT_EQ(rv.CDF(rv.UpperBound), 1);
  EXPECT_LT(rv.CDF(rv.UpperBound / 2), 1);
  EXPECT_EQ(rv.UpperBound, 64);  // (x/10)^3.5 must reach about 65
  EXPECT_TRUE(Near(rv.LowerBound, 10 * std::pow(-std::log1p(-1e-6L) / std::log(2.0L), 1 / 3.5L), 1e-16L));
  // A shape so small that the function reaches 1 only beyond the largest real keeps finite bounds.
  rv.Init(1, 0.0003L);
  EXPECT_TRUE(rv.Initialized);
  EXPECT_TRUE(std::isfinite(rv.UpperBound));
}

TEST_F(LocScale, QuantalBoundsAndLargeThresholds) {
  QuantalRV rv;
  rv.Init(1);
  // The upper bound is where 1 - e^-x first rounds to 1 (x near 45), found by the base class's search.
  EXPECT_GT(rv.UpperBound, 40);
  EXPECT_LT(rv.UpperBound, 50);
  EXPECT_LT(rv.CDF(40), 1);
  EXPECT_EQ(rv.LowerBound, 0);
  // Beyond x = 11000 e^-x underflows while the sum overflows; the terms come from their logarithms there
  // (mpmath gammainc(T, 0, x, regularized=True), the same function).
  rv.Init(11000);
  EXPECT_TRUE(Near(rv.CDF(10999.5L), 0.4993660181278392676313L, 0, 1e-12L));
  EXPECT_TRUE(Near(rv.CDF(11000.5L), 0.5031697403024304488654L, 0, 1e-12L));
  rv.Init(20000);
  EXPECT_TRUE(Near(rv.CDF(20000), 0.5009403162337493231938L, 0, 1e-12L));
  EXPECT_EQ(rv.UpperBound, rv.UpperBound);  // a number, not NaN
}

TEST_F(LocScale, WeibullPowerIsHeldWithinItsRange) {
  RandomVariable held = Make("Weibull(1,1000,0)");
  RandomVariable limit = Make("Weibull(1,500,0)");
  EXPECT_EQ(held->StringName, "Weibull(1,500,0)");
  EXPECT_EQ(held->IthParm(2), 500);
  for (Extended x : {0.99L, 1.0L, 1.004L}) {
    EXPECT_EQ(held->CDF(x), limit->CDF(x));
    EXPECT_EQ(held->PDF(x), limit->PDF(x));
  }
  EXPECT_EQ(Make("Weibull(1,0.0001,0)")->StringName, "Weibull(1,0.002,0)");
  // Bounds: the 1e-35 and 1 - 1e-6 quantiles (2 (ln 1e6)^(1/1.5) + 3 = 14.51528316045554739147, mpmath);
  // the density is 0 at both.
  WeibullRV rv;
  rv.Init(2, 1.5L, 3);
  EXPECT_TRUE(Near(rv.UpperBound, 14.51528316045554739147L, 1e-15L));
  EXPECT_TRUE(Near(rv.LowerBound, 3, 0, 1e-22L));
  EXPECT_EQ(rv.PDF(rv.LowerBound), 0);
  EXPECT_EQ(rv.PDF(rv.UpperBound), 0);
  EXPECT_GT(rv.PDF(rv.UpperBound * (1 - 1e-15L)), 0);
}

TEST_F(LocScale, GenErrIsSymmetricAboutMu) {
  GenErrRV rv;
  rv.Init(500, 100, 2);
  // The normal with variance 100. The lower bound is the quantile of 1e-8 (500 - 10 z, z(1e-8) =
  // 5.612001244174788731508 by mpmath), to the incomplete gamma ratio's accuracy; the upper bound is the
  // mirror image.
  EXPECT_EQ((rv.LowerBound + rv.UpperBound) / 2, 500);
  EXPECT_NEAR(rv.LowerBound, 500 - 10 * 5.612001244174788731508L, 1e-4L);
  for (Extended x : {470.0L, 495.0L, 500.0L, 512.5L})
    EXPECT_TRUE(Near(rv.PDF(x), std::exp(-(x - 500) * (x - 500) / 200) / (10 * Sqrt2Pi), 1e-13L));
  EXPECT_EQ(rv.Mean(), 500);
  EXPECT_EQ(rv.Median(), 500);
  EXPECT_EQ(rv.RawSkewness(), 0);
  EXPECT_EQ(rv.CenMoment(3), 0);
  // Numerical moments over the bounds, which leave out about 1e-7 of the tails.
  EXPECT_TRUE(Near(rv.Variance(), 100, 1e-5L));
  EXPECT_TRUE(Near(rv.Kurtosis(), 3, 1e-4L));
  EXPECT_EQ(rv.CDF(500), 0.5L);
  EXPECT_TRUE(Near(rv.CDF(480) + rv.CDF(520), 1, 0, 1e-18L));
  EXPECT_TRUE(Near(rv.InverseCDF(0.2L) + rv.InverseCDF(0.8L), 1000, 0, 1e-9L));
  // Shape 1: the Laplace with scale 2 Scale, variance 8 Scale^2 and kurtosis 6 (its bounds leave out e^-14
  // of the tails, which carries 1e-4 of the variance and 2e-3 of the fourth moment).
  rv.Init(0, 0.5L, 1);
  EXPECT_TRUE(Near(rv.Variance(), 2, 2e-4L));
  EXPECT_TRUE(Near(rv.Kurtosis(), 6, 3e-3L));
}

// The embedded gamma quantile is taken to a relative precision: with an absolute width of 1e-8 its Shape-th
// root merged nearby quantiles of a large shape (GenErr(500,100,8) gave 500.218605 at both 0.52 and 0.55),
// and 20000 draws had only 14795 distinct values.
TEST_F(LocScale, GenErrQuantilesOfALargeShape) {
  GenErrRV rv;
  rv.Init(500, 100, 8);
  // Mu +- (2 Scale u)^(1/Shape) with u the quantile of |2P - 1| of Gamma(1/Shape, 1): python3 -c "from mpmath
  //   import *; mp.dps=40; f=lambda u: gammainc(mpf(1)/8,0,u,regularized=True)-abs(2*mpf(p)-1)", u found by
  //   bisection on a logarithmic scale, then 500 + sign(p - 0.5) (200 u)^(1/8).
  const struct {
    Extended P, X;
  } table[] = {{0.5000001L, 500.0000003652506584L}, {0.501L, 500.00365250658403784L},
               {0.52L, 500.07305013168078965L},     {0.55L, 500.18262532932743027L},
               {0.6L, 500.36525072267952114L},      {0.75L, 500.91337227496425499L},
               {0.9L, 501.47929079259799066L},      {0.99L, 502.000580948260998L},
               {0.999999L, 502.55525616565457101L}, {0.01L, 497.999419051739002L},
               {0.45L, 499.81737467067256973L}};
  // The scale of the distribution is about 1 (its interquartile range 1.8): right to 1e-6 of it.
  for (const auto& row : table) EXPECT_NEAR(rv.InverseCDF(row.P), row.X, 1e-6L) << static_cast<double>(row.P);
  EXPECT_EQ(rv.InverseCDF(0.5L), 500);
  CurrentRNG->NonRandomStart();
  std::vector<Extended> draws(20000);
  for (Extended& d : draws) d = rv.Random();
  std::sort(draws.begin(), draws.end());
  // Draws from uniforms of 32 bits: a few of 20000 may coincide.
  EXPECT_GT(std::unique(draws.begin(), draws.end()) - draws.begin(), 19990);
}

// A shape so small that the embedded gamma's shape 1/Shape exceeds what it accepts: its report stands and
// the object stays uninitialised.
TEST_F(LocScale, GenErrRefusedByItsEmbeddedGamma) {
  GenErrRV rv;
  rv.Init(0, 1, 2);
  const auto r = CatchStop([&] { rv.Init(0, 1, 1e-12L); });
  EXPECT_NE(r.Output.find("Tried to initialize RNGamma distrib. with N above 1e10"), std::string::npos);
  EXPECT_EQ(CalcResult, CalcResultType::IllegalParms);
  EXPECT_FALSE(rv.Initialized);
}

TEST_F(LocScale, GenErrPlottingRange) {
  GenErrRV rv;
  rv.Init(0, 1, 2);
  Extended bot = 0, top = 0;
  rv.SetBounds(bot, top);
  // The reach grows from Scale by factors 1.1 until e^(-c^2/2) <= 1/100 (c >= 3.035): 1.1^12.
  Extended reach = 1;
  for (int i = 0; i < 12; ++i) reach *= 1.1L;
  EXPECT_EQ(top, reach);
  EXPECT_EQ(bot, -reach);
}

}  // namespace
}  // namespace quorvel
