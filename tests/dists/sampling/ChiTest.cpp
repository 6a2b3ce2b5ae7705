// The chi family: incomplete gamma CDF, density, moments, bounds, and large df.
#include <gtest/gtest.h>

#include <cmath>

#include "DistTestSupport.h"
#include "VDisplay.h"
#include "VRandom.h"
#include "common/TestSupport.h"
#include "dChi.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;

class Chi : public ::testing::Test {
 protected:
  void SetUp() override { CalcResult = CalcResultType::OK; }
};

TEST_F(Chi, DensityCDFAndMomentsAgainstHighPrecisionValues) {
  // python3: from mpmath import *; mp.dps = 30; k = df; x = mpf('0.1') etc.;
  //   pdf = x**(k-1)*exp(-x*x/2)/(2**(k/2-1)*gamma(k/2)); cdf = gammainc(k/2, 0, x*x/2, regularized=True)
  const struct {
    Extended DF, X, PDF, CDF;
  } table[] = {
      {1, 0.1L, 0.79390509495402353102L, 0.079655674554057962931L},
      {1, 1, 0.4839414490382866996L, 0.68268949213708589717L},
      {1, 2.5L, 0.035056600987137074724L, 0.98758066934844772967L},
      {3, 0.5L, 0.17603266338214973889L, 0.030859595783726729501L},
      {3, 1.5L, 0.58282918049651277426L, 0.47783281046460868515L},
      {3, 3, 0.079773271414884129161L, 0.97070911346511176789L},
      {7.5L, 1, 0.020384706816428820091L, 0.0030309093116296686988L},
      {7.5L, 2.7L, 0.55887256546843624644L, 0.54726239567952104765L},
      {7.5L, 4.5L, 0.023719275572971320779L, 0.99303207134432677389L},
  };
  // mean sqrt(2) gamma((k+1)/2)/gamma(k/2), variance k - mean^2, E[X^3] 2^1.5 gamma((k+3)/2)/gamma(k/2)
  const struct {
    Extended DF, Mean, Variance, Raw3;
  } moments[] = {
      {1, 0.79788456080286535588L, 0.36338022763241865692L, 1.5957691216057307118L},
      {3, 1.5957691216057307118L, 0.4535209105296746277L, 6.383076486422922847L},
      {7.5L, 2.6490867001344782019L, 0.48233965517062116784L, 22.517236951143064716L},
  };
  ChiRV rv;
  for (const auto& row : table) {
    rv.Init(row.DF);
    // Lanczos Gamma (1e-10) in the density; the incomplete gamma is good to the last digits.
    EXPECT_NEAR(rv.PDF(row.X) / row.PDF, 1, 1e-9L) << row.DF << " at " << row.X;
    EXPECT_NEAR(rv.CDF(row.X), row.CDF, 1e-15L * row.CDF) << row.DF << " at " << row.X;
  }
  for (const auto& row : moments) {
    rv.Init(row.DF);
    EXPECT_NEAR(rv.Mean(), row.Mean, 1e-9L * row.Mean);
    EXPECT_NEAR(rv.Variance(), row.Variance, 1e-9L);
    EXPECT_NEAR(rv.RawMoment(3), row.Raw3, 1e-9L * row.Raw3);
    EXPECT_NEAR(rv.RawMoment(2), row.DF, 1e-9L * row.DF);
    EXPECT_EQ(rv.RawMoment(0), 1);
  }
  EXPECT_EQ(CalcResult, CalcResultType::OK);
}

TEST_F(Chi, BoundsComeFromTheQuantilesOfTheExtremes) {
  ChiRV rv;
  rv.Init(3);
  EXPECT_GT(rv.LowerBound, 0);
  EXPECT_LT(rv.LowerBound, 1e-5L);
  EXPECT_NEAR(rv.UpperBound, 12, 0.5L);  // where the incomplete gamma first rounds to 1
  EXPECT_EQ(rv.CDF(rv.UpperBound), 1);
  EXPECT_EQ(rv.CDF(rv.LowerBound), 0);
  EXPECT_EQ(rv.PDF(rv.UpperBound + 1), 0);
  EXPECT_EQ(rv.StringName, "Chi(3)");
}

// Gamma(df/2) overflows beyond df of about 3500, and 2^(df/2 - 1) Gamma(df/2) x^(df - 1) long before; the
// density and moments stay finite. The chi of df k is close to Normal(sqrt(k - 1/2), sqrt(1/2)).
TEST_F(Chi, LargeDegreesOfFreedom) {
  ChiRV rv;
  const auto r = CatchStop([&] { rv.Init(10000); });
  EXPECT_EQ(r.Output, "");
  EXPECT_EQ(CalcResult, CalcResultType::OK);
  EXPECT_NEAR(rv.Mean(), std::sqrt(9999.5L), 1e-5L);
  EXPECT_NEAR(rv.Variance(), 0.5L, 1e-3L);
  // python3: mpmath: k = 10000; x = mpf(100); exp(-x*x/2 + (k-1)*log(x) - (k/2-1)*log(2) - loggamma(k/2))
  EXPECT_NEAR(rv.PDF(100) / 0.5641801804664022574L, 1, 1e-8L);
  EXPECT_NEAR(rv.CDF(100), 0.50188063403381735535L, 1e-6L);  // gammainc(k/2, 0, 5000, regularized=True)
}

TEST_F(Chi, NonPositiveDFIsReported) {
  ChiRV rv;
  rv.Init(2);
  for (Extended df : {0.0L, -1.0L}) {
    CalcResult = CalcResultType::OK;
    const auto r = CatchStop([&] { rv.Init(df); });
    EXPECT_NE(r.Output.find("Tried to initialize Chi distribution with df <= 0."), std::string::npos);
    EXPECT_EQ(CalcResult, CalcResultType::IllegalParms);
    EXPECT_FALSE(rv.Initialized);
    EXPECT_EQ(rv.DF, 2);
  }
  rv.Init(2);
  EXPECT_EQ(CalcResult, CalcResultType::OK);  // a successful Init clears the status
  EXPECT_TRUE(rv.Initialized);
}

// No Random of its own: the base class inverts the CDF.
TEST_F(Chi, DrawsFollowTheCDF) {
  ChiRV rv;
  rv.Init(4);
  constexpr int32_t n = 5000;
  auto [mean, sd, chiSq, below, above] = testing_support::DrawBins(rv, n, 10);
  EXPECT_LT(chiSq, 27.9L);  // chi-square(9) at .999
  EXPECT_NEAR(mean, rv.Mean(), 5 * std::sqrt(rv.Variance() / n));
  EXPECT_EQ(below + above, 0);
}

}  // namespace
}  // namespace quorvel
