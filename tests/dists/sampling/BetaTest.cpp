// The beta family: incomplete beta CDF, density, moments, Cheng's algorithm BA and the draws of tiny shapes,
// the bounds and the search over sum and mean.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "VDisFStr.h"
#include "VDisplay.h"
#include "VMiscFns.h"
#include "VRandom.h"
#include "common/TestSupport.h"
#include "dBeta.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;

class Beta : public ::testing::Test {
 protected:
  void SetUp() override { CalcResult = CalcResultType::OK; }
};

TEST_F(Beta, DensityAndCDFAgainstHighPrecisionValues) {
  // python3: from mpmath import *; mp.dps = 30; for (a, b, x): print(x**(a-1)*(1-x)**(b-1)/beta(a, b),
  //   betainc(a, b, 0, x, regularized=True))   with x = mpf('0.1') etc.
  const struct {
    Extended A, B, X, PDF, CDF;
  } table[] = {
      {2, 3, 0.1L, 0.972L, 0.0523L},
      {2, 3, 0.4L, 1.728L, 0.5248L},
      {2, 3, 0.8L, 0.384L, 0.9728L},
      {0.5L, 0.5L, 0.01L, 3.1991347258556543119L, 0.063768560858519847917L},
      {0.5L, 0.5L, 0.5L, 0.63661977236758134308L, 0.5L},
      {0.5L, 0.5L, 0.9L, 1.0610329539459689051L, 0.79516723530086654835L},
      {5, 1.5L, 0.3L, 0.091727025916869653779L, 0.0056945957085013210069L},
      {5, 1.5L, 0.7L, 1.77998384643543625L, 0.29180564480614551353L},
      {5, 1.5L, 0.95L, 2.4651462905609718563L, 0.91058920874074671175L},
  };
  BetaRV rv;
  for (const auto& row : table) {
    rv.Init(row.A, row.B);
    // The density carries the Lanczos ln Gamma (about 1e-10); BetaI is good to the last digits.
    EXPECT_NEAR(rv.PDF(row.X) / row.PDF, 1, 1e-9L) << row.A << "," << row.B << " at " << row.X;
    EXPECT_NEAR(rv.CDF(row.X), row.CDF, 1e-15L * row.CDF) << row.A << "," << row.B << " at " << row.X;
  }
  EXPECT_EQ(rv.CDF(0), 0);
  EXPECT_EQ(rv.CDF(-1), 0);
  EXPECT_EQ(rv.CDF(1), 1);
  EXPECT_EQ(CalcResult, CalcResultType::OK);
  for (Extended outside : {0.0L, 1.0L, -0.5L, 1.5L}) {
    CalcResult = CalcResultType::OK;
    const auto r = CatchStop([&] { EXPECT_EQ(rv.PDF(outside), 0); });
    EXPECT_NE(r.Output.find("Beta distribution goes from 0 to 1."), std::string::npos);
    EXPECT_EQ(CalcResult, CalcResultType::RVOutOfRange);
  }
}

TEST_F(Beta, MomentsAgainstQuadrature) {
  // python3: from mpmath import *; mp.dps = 30; m = lambda k: quad(lambda x: x**k*x**(a-1)*(1-x)**(b-1),
  //   [0, 0.5, 1])/beta(a, b); mean m(1), variance, third central/var^1.5, fourth central/var^2, m(3)
  const struct {
    Extended A, B, Mean, Variance, RelSkewness, Kurtosis, Raw3;
  } table[] = {
      {2, 3, 0.4L, 0.04L, 0.28571428571428571429L, 2.3571428571428571429L, 0.11428571428571428571L},
      {0.5L, 0.5L, 0.5L, 0.125L, 0, 1.5L, 0.3125L},
      {5, 1.5L, 0.76923076923076923077L, 0.02366863905325443787L, -0.82352941176470588235L,
       3.2786377708978328173L, 0.50678733031674208145L},
  };
  BetaRV rv;
  for (const auto& row : table) {
    rv.Init(row.A, row.B);
    EXPECT_NEAR(rv.Mean(), row.Mean, 1e-17L);
    EXPECT_NEAR(rv.Variance(), row.Variance, 1e-17L);
    EXPECT_NEAR(rv.RelSkewness(), row.RelSkewness, 1e-17L);
    EXPECT_NEAR(rv.Kurtosis(), row.Kurtosis, 1e-16L);
    EXPECT_NEAR(rv.RawMoment(3), row.Raw3, 1e-17L);
    EXPECT_EQ(rv.RawMoment(0), 1);
    EXPECT_NEAR(rv.RawMoment(1), row.Mean, 1e-18L);
  }
  // Large shapes: the moment's gamma functions would overflow, its ratio does not.
  rv.Init(2000, 3000);
  EXPECT_NEAR(rv.RawMoment(2), 2000.0L * 2001 / (5000.0L * 5001), 1e-18L);
}

TEST_F(Beta, IllegalShapesAreReportedWithTheValues) {
  BetaRV rv;
  rv.Init(2, 3);
  for (const auto& [a, b] : {std::pair{0.0L, 1.0L}, {1.5L, -2.0L}}) {
    CalcResult = CalcResultType::OK;
    const auto r = CatchStop([&] { rv.Init(a, b); });
    EXPECT_NE(r.Output.find("Tried to initialize Beta distrib. with A or B <= 0"), std::string::npos);
    EXPECT_EQ(CalcResult, CalcResultType::IllegalParms);
    EXPECT_FALSE(rv.Initialized);
    EXPECT_EQ(rv.A, 2);
  }
  const auto r = CatchStop([&] { rv.Init(1.5L, -2); });
  const size_t report = r.Output.find("Tried to initialize Beta distrib.");
  const size_t values = r.Output.find("Requested values were 1.5 and -2");
  EXPECT_NE(values, std::string::npos) << r.Output;
  EXPECT_LT(report, values);  // the explanation follows the report
}

// The bounds close in on the support: almost no probability lies outside, and they stay inside (0, 1).
TEST_F(Beta, BoundsHoldAllButNearlyZeroProbability) {
  BetaRV rv;
  for (const auto& [a, b] :
       {std::pair{2.0L, 3.0L}, {0.5L, 0.5L}, {0.05L, 4.0L}, {3.0L, 0.1L}, {400.0L, 2.0L}}) {
    rv.Init(a, b);
    EXPECT_LE(rv.CDF(rv.LowerBound), NearlyZero) << a << "," << b;
    EXPECT_GT(rv.LowerBound, 0);
    EXPECT_LT(rv.UpperBound, 1);
    EXPECT_GT(rv.PDF(rv.UpperBound), 0);
  }
  rv.Init(2, 3);
  EXPECT_EQ(rv.LowerBound, NearlyZero);  // CDF(1e-6) = 6e-12 is already below 1e-6
  rv.Init(0.5L, 0.5L);                   // CDF(x) ~ (2/pi) sqrt(x): 19 halvings to 1.9e-12
  EXPECT_EQ(rv.LowerBound, NearlyZero / (1 << 19));
  rv.Init(2, 3);
  EXPECT_GE(rv.CDF(rv.UpperBound), NearlyOne);
  rv.Init(3, 0.1L);  // 1 - CDF(x) ~ (1 - x)^0.1: NearlyOne cannot be reached short of 1
  EXPECT_LT(rv.CDF(rv.UpperBound), NearlyOne);
  EXPECT_EQ(rv.UpperBound / 2 + 0.5L, 1);
}

// Algorithm BA: V = ln(U1/(1 - U1))/Lambda, W = A e^V; accept when
// (A + B) ln((A + B)/(B + W)) + (Lambda + A) V - ln 4 >= ln(U1^2 U2); the variate is W/(B + W).
TEST_F(Beta, RandomIsChengsAlgorithmBA) {
  CurrentRNG->NonRandomStart();
  BetaRV rv;
  CurrentRNG->NonRandomStart();  // a fixed stream, so that some attempt is always rejected
  for (const auto& [a, b] : {std::pair{2.0L, 3.0L}, {0.5L, 0.7L}}) {
    rv.Init(a, b);
    const Extended lambda =
        std::min(a, b) <= 1 ? std::min(a, b) : std::sqrt((2 * a * b - a - b) / (a + b - 2));
    int rejected = 0;
    for (int variate = 0; variate < 50; ++variate) {
      MTRNG->BufferSaveState(1);
      std::vector<Extended> u(400);
      for (Extended& x : u) x = CurrentRNG->RealRNG();
      MTRNG->BufferRetrieveState(1);
      const Extended drawn = rv.Random();
      size_t used = 0;
      Extended expected = -1;
      for (; used + 2 <= u.size(); used += 2) {
        const Extended v = std::log(u[used] / (1 - u[used])) / lambda;
        const Extended w = a * std::exp(v);
        if ((a + b) * std::log((a + b) / (b + w)) + (lambda + a) * v - std::log(4.0L) >=
            std::log(u[used] * u[used] * u[used + 1])) {
          expected = w / (b + w);
          break;
        }
        ++rejected;
      }
      EXPECT_NEAR(drawn, expected, 1e-18L) << variate;
      EXPECT_EQ(CurrentRNG->RealRNG(), u[used + 2]);  // two uniforms per attempt, nothing more
      MTRNG->BufferRetrieveState(1);
      rv.Random();
    }
    EXPECT_GT(rejected, 0);
  }
  EXPECT_TRUE(LnIntegerTblMade);
}

TEST_F(Beta, RandomPassesTheBinsCheck) {
  BetaRV rv;
  CurrentRNG->NonRandomStart();
  for (const auto& [a, b] : {std::pair{2.0L, 3.0L}, {0.3L, 0.6L}, {8.0L, 1.2L}}) {
    rv.Init(a, b);
    Extended mean = 0, sd = 0, chiSq = 0;
    int32_t below = 0, above = 0;
    constexpr int32_t n = 20000;
    rv.RNGBinsCheck(n, 20, true, mean, sd, chiSq, below, above, false);
    EXPECT_LT(chiSq, 43.8L) << a << "," << b;  // chi-square(19) at .999
    EXPECT_NEAR(mean, rv.Mean(), 5 * std::sqrt(rv.Variance() / n));
    EXPECT_NEAR(sd * sd, rv.Variance(), 0.05L * rv.Variance());
  }
}

// Below a shape of 0.01 the draws are G_A/(G_A + G_B) for gamma variates taken in logarithms (Marsaglia and
// Tsang's method with their boost for shapes below 1): Cheng's envelope, whose spread is the smaller shape,
// sent e^V out of range for nearly every uniform (Beta(2,1E-10) took about 3 s a draw, Beta(2,1E-30) and
// F(4,1E-30) never ended). Every draw lies inside (0, 1), at its ends where the variate lies closer to 0 or 1
// than the extended reals reach. The proportions of seeded draws below a few points against the incomplete
// beta ratio from mpmath (betainc(a, b, 0, x, regularized=True), mp.dps = 20), within 5 standard errors.
TEST_F(Beta, TinyShapesDrawAtBoundedCost) {
  CurrentRNG->NonRandomStart();
  for (const char* text : {"Beta(2,1E-30)", "Beta(2,1E-10)", "Beta(1E-30,3)", "F(4,1E-30)"}) {
    RandomVariable rv;
    {
      testing_support::CoutCapture
          quiet;  // F(4,1E-30) reports that its quantile cannot reach the probabilities of its bounds
      DistributionFromString(rv, text);
    }
    ASSERT_TRUE(rv != nullptr && rv->Initialized) << text;
    for (int i = 0; i < 1000; ++i) {
      const Extended x = rv->Random();
      ASSERT_TRUE(std::isfinite(x) && x > 0) << text;
      if (text[0] == 'B') {
        ASSERT_LT(x, 1) << text;
      }
    }
  }
  const struct {
    Extended A, B;
    std::vector<std::pair<Extended, Extended>> Below;  // x, P(X <= x)
  } cases[] = {{0.005L,
                2,
                {{1e-100L, 0.31780890484692212287L},
                 {1e-10L, 0.89570719282396863213L},
                 {0.1L, 0.99300158358289506507L}}},
               {3, 0.008L, {{0.5L, 0.00054952472207015298755L}, {0.999999L, 0.093862219974449449589L}}}};
  BetaRV rv;
  constexpr int n = 20000;
  for (const auto& c : cases) {
    rv.Init(c.A, c.B);
    std::vector<Extended> draws(n);
    for (Extended& x : draws) x = rv.Random();
    for (const auto& [x, p] : c.Below) {
      const auto count = std::count_if(draws.begin(), draws.end(), [x](Extended d) { return d <= x; });
      EXPECT_NEAR(count, n * p, 5 * std::sqrt(n * p * (1 - p))) << c.A << "," << c.B << " x = " << x;
    }
  }
}

// Both shapes varying: the list holds sqrt(A + B) and 2 ln(m/(1 - m)) for the mean m = A/(A + B).
TEST_F(Beta, SearchMovesSumAndMeanWhenBothVary) {
  BetaRV rv;
  rv.Init(1, 3);
  ParameterSet both;
  both.Init("RR", true);
  rv.ParmsToList(both);
  EXPECT_EQ(both.RealPtr, 3);
  EXPECT_NEAR(both.RealList[1], 2, 1e-18L);
  EXPECT_NEAR(both.RealList[2], 2 * std::log(0.25L / 0.75L), 1e-17L);
  both.ReInit();
  both.RealList[1] = 3;  // sum 9
  both.RealList[2] = 0;  // mean 1/2
  rv.ListToParms(both);
  EXPECT_NEAR(rv.A, 4.5L, 1e-17L);
  EXPECT_NEAR(rv.B, 4.5L, 1e-17L);
  EXPECT_EQ(rv.StringName, "Beta(4.5,4.5)");

  ParameterSet onlyB;
  onlyB.Init("FR", true);
  rv.ParmsToList(onlyB);
  EXPECT_EQ(onlyB.RealPtr, 2);
  EXPECT_NEAR(onlyB.RealList[1], std::sqrt(4.5L), 1e-17L);
  onlyB.ReInit();
  onlyB.RealList[1] = 2;
  rv.ListToParms(onlyB);
  EXPECT_NEAR(rv.A, 4.5L, 1e-17L);
  EXPECT_EQ(rv.B, 4);
  rv.ResetParm(1, 0.25L);
  EXPECT_EQ(rv.IthParm(1), 0.25L);
  EXPECT_EQ(rv.IthParm(2), 4);
}

}  // namespace
}  // namespace quorvel
