// Student's t and Pearson's r: CDFs through the embedded F and t, densities, quantiles, the normal
// approximation beyond 50000 df, moments that do not exist, and the variates.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "DistTestSupport.h"
#include "UDat2Str.h"
#include "VDisplay.h"
#include "VRandom.h"
#include "common/TestSupport.h"
#include "dF.h"
#include "dRPearson.h"
#include "dT.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;

// Fixture for the t tests. CalcResult is global and outlives a test, so it goes back to OK before
// each one; otherwise an error provoked by an earlier test would fail the checks for OK. Tests
// that provoke several errors reset it again themselves.
class T : public ::testing::Test {
 protected:
  void SetUp() override { CalcResult = CalcResultType::OK; }
};

// python3: from mpmath import *; mp.dps = 30; h = betainc(v/2, 1/2, 0, v/(v + x*x), regularized=True)/2;
//   cdf = 1 - h if x >= 0 else h; pdf = gamma((v+1)/2)/(sqrt(v*pi)*gamma(v/2))*(1 + x*x/v)**(-(v+1)/2)
TEST_F(T, DensityAndCDFAgainstHighPrecisionValues) {
  // With 1 df the values have a closed form: at x = 0.5 the CDF is 1/2 + atan(0.5)/pi = 0.6476 and
  // the density 1/(1.25 pi) = 0.2546. The rows at 4.5 df cover fractional degrees of freedom.
  const struct {
    Extended DF, X, PDF, CDF;
  } table[] = {
      {1, -3, 0.031830988618379067154L, 0.10241638234956672582L},
      {1, 0.5L, 0.25464790894703253723L, 0.64758361765043327418L},
      {1, 10, 0.0031515830315226799162L, 0.96827448256944643049L},
      {4.5L, -2, 0.065675469291599847438L, 0.054128953590562513324L},
      {4.5L, 0.3L, 0.35753646775121815244L, 0.61123322648028435128L},
      {4.5L, 1.5L, 0.12379977494961846922L, 0.89989045717192324008L},
      {30, -1, 0.23799334232287983474L, 0.16265430771301494562L},
      {30, 2, 0.056852275047197963816L, 0.97268747751850844804L},
      {30, 3.5L, 0.0019604555808020935199L, 0.99926159628117787347L},
  };
  TRV rv;
  for (const auto& row : table) {
    rv.Init(row.DF);
    // The ratio makes the tolerance relative, so the density of 0.00196 in the tail is held as
    // tightly as one near the centre.
    EXPECT_NEAR(rv.PDF(row.X) / row.PDF, 1, 1e-9L) << row.DF << " at " << row.X;
    // BetaI is good to the last digits; the CDF adds or takes half of it from 1/2.
    const Extended tail = std::min(row.CDF, 1 - row.CDF);
    EXPECT_NEAR(rv.CDF(row.X), row.CDF, 1e-15L * tail + 2e-19L) << row.DF << " at " << row.X;
    // By symmetry the reflected point swaps the two tails. The smaller tail is the same for both,
    // so the tolerance carries over.
    EXPECT_NEAR(rv.CDF(-row.X), 1 - row.CDF, 1e-15L * tail + 2e-19L);
  }
  EXPECT_EQ(rv.CDF(0), 0.5L);
  rv.Init(10);
  FRV f;
  f.Init(1, 10);
  // The square of t(df) is F(1, df), so the bound is the root of F's bound. The comparison is
  // exact and holds only while both take the same arithmetic path.
  EXPECT_EQ(rv.UpperBound, std::sqrt(f.UpperBound));
  EXPECT_EQ(rv.LowerBound, -rv.UpperBound);
  EXPECT_EQ(rv.PDF(rv.UpperBound * 1.0001L), 0);
  EXPECT_EQ(CalcResult, CalcResultType::OK);
}

TEST_F(T, MomentsAndTheOneTimeWarning) {
  TRV rv;
  rv.Init(10);
  EXPECT_EQ(rv.Mean(), 0);
  EXPECT_EQ(rv.RawSkewness(), 0);
  // df/(df - 2) = 10/8.
  EXPECT_EQ(rv.Variance(), 1.25L);
  EXPECT_EQ(rv.Kurtosis(), 4);  // 6/(10 - 4) + 3
  // With 3 df the variance exists, 3/(3 - 2) = 3, but the fourth moment does not, so one object
  // shows both outcomes.
  rv.Init(3);
  EXPECT_EQ(rv.Variance(), 3);
  auto r = CatchStop([&] { EXPECT_EQ(rv.Kurtosis(), Unknown); });
  EXPECT_NE(r.Output.find("4th & higher even moments do not exist for t distribution with 4 or fewer df."),
            std::string::npos);
  EXPECT_EQ(CalcResult, CalcResultType::NoSuchNumber);
  // Cleared so that the second request can be seen to leave it alone: after the first warning only
  // the returned Unknown tells a caller that the moment does not exist.
  CalcResult = CalcResultType::OK;
  r = CatchStop([&] { EXPECT_EQ(rv.Kurtosis(), Unknown); });
  EXPECT_EQ(r.Output, "");  // once per object
  EXPECT_EQ(CalcResult, CalcResultType::OK);

  // A fresh object still warns although rv already has, since the memory of the warning belongs to
  // the object.
  TRV heavy;
  heavy.Init(2);
  r = CatchStop([&] { EXPECT_EQ(heavy.Variance(), Unknown); });
  EXPECT_NE(r.Output.find("2nd & higher even moments do not exist for t distribution with 2 or fewer df."),
            std::string::npos);
  heavy.Init(1.5L);  // a new Init does not warn again
  r = CatchStop([&] { EXPECT_EQ(heavy.Variance(), Unknown); });
  EXPECT_EQ(r.Output, "");
}

TEST_F(T, BeyondFiftyThousandDFTheNormalApproximationTakesOver) {
  CurrentRNG->NonRandomStart();
  TRV rv;
  // 50000 is still on the exact side of the limit, and no normal distribution has been built at
  // that point.
  rv.Init(50000);
  EXPECT_FALSE(rv.UsingNormalApprox);
  EXPECT_FALSE(rv.NormalConstructed);
  rv.Init(60000);
  ASSERT_TRUE(rv.UsingNormalApprox);
  ASSERT_TRUE(rv.NormalConstructed);
  // The approximation matches the variance of t, df/(df - 2), and not 1. Its kurtosis is then the
  // normal's 3, without the small excess 6/(df - 4).
  const Extended sd = std::sqrt(60000.0L / 59998);
  EXPECT_EQ(rv.NormalApprox->Mu, 0);
  EXPECT_EQ(rv.NormalApprox->Sigma, sd);
  EXPECT_EQ(rv.LowerBound, -20 * sd);
  EXPECT_EQ(rv.UpperBound, 20 * sd);
  EXPECT_EQ(rv.StringName, "t(60000)");
  EXPECT_EQ(rv.CDF(1.5L), rv.NormalApprox->CDF(1.5L));
  EXPECT_EQ(rv.PDF(1.5L), rv.NormalApprox->PDF(1.5L));
  EXPECT_EQ(rv.Variance(), sd * sd);
  EXPECT_EQ(rv.Kurtosis(), 3);
  // Rewinding the generator lets both draws start from the same state, so equality shows that
  // Random hands over to the normal. This depends on the draws coming from MTRNG, whose state is
  // saved.
  MTRNG->BufferSaveState(1);
  const Extended drawn = rv.Random();
  MTRNG->BufferRetrieveState(1);
  EXPECT_EQ(drawn, rv.NormalApprox->Random());
  // A borrowed pointer, used only to compare identity; rv keeps ownership. Going back to 20 df
  // must turn the approximation off without discarding the object.
  const NormalRV* kept = rv.NormalApprox.get();
  rv.Init(20);
  EXPECT_FALSE(rv.UsingNormalApprox);
  EXPECT_NEAR(rv.CDF(1.5L), 0.92538211441537373489L, 1e-6L);  // mpmath as above, v = 20
  rv.Init(70000);
  EXPECT_EQ(rv.NormalApprox.get(), kept);  // made once, then kept
}

TEST_F(T, DFBelowOneIsReported) {
  TRV rv;
  for (Extended df : {0.5L, 0.0L, -3.0L}) {
    CalcResult = CalcResultType::OK;
    const auto r = CatchStop([&] { rv.Init(df); });
    EXPECT_NE(
        r.Output.find("Tried to initialize t distribution with " + RealToStr(df) + " degrees of freedom."),
        std::string::npos)
        << r.Output;
    EXPECT_EQ(CalcResult, CalcResultType::IllegalParms);
    EXPECT_FALSE(rv.Initialized);
  }
  // A refused Init does not spoil the object: it can be initialized again, and 1 df is legal.
  rv.Init(1);
  EXPECT_TRUE(rv.Initialized);
}

// |t| is the square root of an F(1, df) variate; a following uniform at most 0.5 makes it negative.
TEST_F(T, RandomIsASignedRootOfAnFVariate) {
  CurrentRNG->NonRandomStart();
  TRV rv;
  rv.Init(7);
  FRV f;
  f.Init(1, 7);
  int negative = 0;
  for (int i = 0; i < 40; ++i) {
    // The reference consumes the stream in the order Random must: the F variate, then one uniform
    // for the sign. The extra uniform, next, is compared after the rewind to show that Random used
    // neither more nor fewer numbers.
    MTRNG->BufferSaveState(1);
    const Extended size = std::sqrt(f.Random());
    const Extended u = CurrentRNG->RealRNG();
    const Extended next = CurrentRNG->RealRNG();
    MTRNG->BufferRetrieveState(1);
    const Extended drawn = rv.Random();
    // An F variate of 4 with u = 0.3 gives -2, and with u = 0.7 gives 2.
    EXPECT_EQ(drawn, u <= 0.5L ? -size : size);
    EXPECT_EQ(CurrentRNG->RealRNG(), next);
    negative += drawn < 0;
  }
  EXPECT_GT(negative, 5);
  auto [mean, sd, chiSq, below, above] = testing_support::DrawBins(rv, 20000, 20);
  EXPECT_LT(chiSq, 43.8L);  // chi-square(19) at .999
}

class RPearson : public ::testing::Test {
 protected:
  void SetUp() override { CalcResult = CalcResultType::OK; }
};

// python3: mpmath as for t above with v = N - 2 at t = r sqrt(v/(1 - r^2));
//   pdf = (1 - r*r)**((N-4)/2)*gamma((N-1)/2)/(gamma((N-2)/2)*sqrt(pi)); quantiles from t's by bisection
TEST_F(RPearson, DensityCDFAndQuantilesAgainstHighPrecisionValues) {
  // For N = 10 the density is 1.09375 (1 - r^2)^3, so r = 0.6 gives 1.09375 * 0.262144 = 0.28672.
  // For N = 3 the exponent is -1/2 and the density rises towards the ends.
  const struct {
    int16_t N;
    Extended R, PDF, CDF;
  } table[] = {
      {3, -0.9L, 0.73025296137109326251L, 0.14356629312870627075L},
      {3, 0.2L, 0.32487366718069837829L, 0.56409421684897493161L},
      {3, 0.7L, 0.44572299417238463835L, 0.7468166888933650207L},
      {10, -0.5L, 0.46142578125L, 0.070556640625L},
      {10, 0.1L, 1.06126453125L, 0.608287796875L},
      {10, 0.6L, 0.28672L, 0.966656L},
      {50, -0.3L, 0.31421066438104711871L, 0.017143090016464982856L},
      {50, 0.05L, 2.5957669457915017749L, 0.63488771344967956451L},
      {50, 0.25L, 0.62317246373216518985L, 0.96002512781646821178L},
  };
  const struct {
    int16_t N;
    Extended P, R;
  } quantiles[] = {
      {3, 0.025L, -0.9969173337331279762L},   {3, 0.9L, 0.95105651629515357212L},
      {10, 0.025L, -0.63189686471983397561L}, {10, 0.9L, 0.44279590283657391384L},
      {50, 0.025L, -0.27871059323051667707L}, {50, 0.9L, 0.18434345904807848776L},
  };
  RPearsonRV rv;
  for (const auto& row : table) {
    rv.Init(row.N);
    EXPECT_NEAR(rv.PDF(row.R) / row.PDF, 1, 1e-9L) << row.N << " at " << row.R;
    EXPECT_NEAR(rv.CDF(row.R), row.CDF, 1e-6L * std::min(row.CDF, 1 - row.CDF)) << row.N << " at " << row.R;
  }
  for (const auto& row : quantiles) {
    rv.Init(row.N);
    // The t quantile is the base class's bisection to 1e-3 in t; dr/dt = (1 - r^2)^1.5/sqrt(N - 2).
    const Extended slope = std::pow(1 - row.R * row.R, 1.5L) / std::sqrt(row.N - 2.0L);
    // The allowance shrinks near the ends: for N = 3 at p = 0.025 the slope is about 0.00048,
    // allowing 4.8e-7 in r, against about 1.4e-4 for N = 50 at p = 0.9.
    EXPECT_NEAR(rv.InverseCDF(row.P), row.R, 1e-3L * slope) << row.N << " p " << row.P;
  }
  rv.Init(10);
  EXPECT_EQ(rv.Mean(), 0);
  EXPECT_EQ(rv.PDF(1), 0);
  EXPECT_EQ(rv.PDF(-1.5L), 0);
  EXPECT_EQ(rv.UpperBound, -rv.LowerBound);
  // The lower bound is the point that cuts off a tail of NearlyZero, checked just inside it.
  EXPECT_NEAR(rv.CDF(rv.LowerBound * (1 - 1e-9L)), NearlyZero, 1e-3L * NearlyZero);
  EXPECT_EQ(rv.ParentT.RDF, 8);
  EXPECT_EQ(rv.StringName, "rPearson(10)");
  EXPECT_EQ(CalcResult, CalcResultType::OK);
}

TEST_F(RPearson, SampleSizeBelowThreeIsReported) {
  RPearsonRV rv;
  // A valid start gives the refusals something to preserve: Initialized is cleared, but SampleSize
  // stays 5.
  rv.Init(5);
  for (int16_t n : {int16_t{2}, int16_t{0}, int16_t{-4}}) {
    CalcResult = CalcResultType::OK;
    const auto r = CatchStop([&] { rv.Init(n); });
    EXPECT_NE(r.Output.find("Tried to initialize r distrib. with sample size < 3."), std::string::npos);
    EXPECT_EQ(CalcResult, CalcResultType::IllegalParms);
    EXPECT_FALSE(rv.Initialized);
    EXPECT_EQ(rv.SampleSize, 5);
  }
  // A large sample: gamma((N-1)/2)/(gamma((N-2)/2) sqrt(pi)) for N = 3000 by mpmath.
  rv.Init(3000);
  // At r = 0 the power of 1 - r^2 is 1, leaving the gamma ratio alone. Gammas of arguments near
  // 1500 are far beyond the range of a double.
  EXPECT_NEAR(rv.PDF(0) / 21.841862295943142356L, 1, 1e-9L);
}

TEST_F(RPearson, DrawsInvertTheCDF) {
  RPearsonRV rv;
  rv.Init(12);
  constexpr int32_t n = 3000;
  auto [mean, sd, chiSq, below, above] = testing_support::DrawBins(rv, n, 10);
  EXPECT_LT(chiSq, 27.9L);                             // chi-square(9) at .999
  EXPECT_NEAR(mean, 0, 5 * std::sqrt(1 / 11.0L / n));  // variance of r is 1/(N - 1)
  // The variance of 3000 near-normal draws scatters by about sqrt(2/3000), or 2.6 percent, so 10
  // percent leaves ample room.
  EXPECT_NEAR(sd * sd, 1 / 11.0L, 0.1L / 11);
}

}  // namespace
}  // namespace quorvel
