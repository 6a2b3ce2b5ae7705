// The gamma families: integer shape (Poisson-sum CDF, closed-form moments) and real shape (incomplete gamma,
// Best's rejection method and the small-shape method).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "DistTestSupport.h"
#include "VDisFStr.h"
#include "VDisplay.h"
#include "VInfStru.h"
#include "VRandom.h"
#include "common/TestSupport.h"
#include "dExponential.h"
#include "dGamma.h"
#include "dRNGamma.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;
using testing_support::ExpectDrawsFollowCDF;

class Gamma : public ::testing::Test {
 protected:
  void SetUp() override { CalcResult = CalcResultType::OK; }
};

TEST_F(Gamma, ThreeStagesOfRateOneHalf) {
  GammaRV rv;
  rv.Init(3, 0.5L);
  EXPECT_EQ(rv.StringName, "Gamma(3,0.5)");
  EXPECT_NEAR(rv.CDF(4), 1 - 5 * std::exp(-2.0L), 1e-18L);  // 1 - e^-2 (1 + 2 + 2)
  EXPECT_EQ(rv.Mean(), 6);
  EXPECT_NEAR(rv.MGF(0.25L), 8, 1e-15L);  // (1 - 0.25/0.5)^-3
  EXPECT_EQ(rv.Variance(), 12);
  for (Extended x : {0.5L, 4.0L, 20.0L})  // x^2 e^(-x/2) / 16; LnGammaFn is good to about 1e-10
    EXPECT_NEAR(rv.PDF(x) / (x * x * std::exp(-x / 2) / 16), 1, 1e-9L) << x;
  EXPECT_EQ(rv.LowerBound, 0);
  EXPECT_NEAR(rv.UpperBound, 14 * 3 / 0.5L, 1e-7L);  // the provisional bound, where the CDF is set to 1
  EXPECT_EQ(rv.PDF(0), 0);
  EXPECT_EQ(rv.PDF(rv.UpperBound), 0);
  EXPECT_EQ(rv.CDF(0), 0);
  // Raw moments Gamma(N + K)/Gamma(N)/Rate^K.
  EXPECT_NEAR(rv.RawMoment(2), 3 * 4 / 0.25L, 1e-14L);
  EXPECT_NEAR(rv.RawMoment(3), 3 * 4 * 5 / 0.125L, 1e-13L);
  EXPECT_EQ(rv.RawMoment(0), 1);
  EXPECT_EQ(rv.RawMoment(-1), 1);
  // Central moments K = 2..6 from mpmath's quad of (x - 6)^K x^2 e^(-x/2)/16 (mp.dps = 40); the first three
  // are the textbook N/Rate^2, 2N/Rate^3 and 3N(N + 2)/Rate^4.
  const Extended Central[] = {12, 48, 720, 8064, 123840};
  for (int16_t k = 2; k <= 6; ++k) EXPECT_NEAR_EXT(rv.CenMoment(k) / Central[k - 2], 1, 1e-18L) << k;
  EXPECT_EQ(rv.CenMoment(0), 1);
  EXPECT_EQ(rv.CenMoment(1), 0);
  EXPECT_NEAR(rv.RelSkewness(), 2 / std::sqrt(3.0L), 1e-18L);
  EXPECT_NEAR(rv.RawSkewness(), std::cbrt(48.0L), 1e-15L);
  EXPECT_NEAR(rv.Kurtosis(), 5, 1e-18L);
  // python3 -c "from mpmath import *; mp.dps=30; f=lambda x: x**2*exp(-x/2)/16; P=quad(f,[1,5]);
  //   print([quad(lambda x: x**k*f(x),[1,5])/P for k in (1,2)])"
  EXPECT_NEAR(rv.ConditionalRawMoment(1, 5, 1), 3.268528883174500704381L, 1e-15L);
  EXPECT_NEAR(rv.ConditionalRawMoment(1, 5, 2), 11.80444298968644436644L, 1e-14L);
  EXPECT_EQ(rv.ConditionalRawMoment(-2, 0, 1), 0);  // no mass
  EXPECT_EQ(CalcResult, CalcResultType::OK);
  CatchStop([&] { EXPECT_EQ(rv.MGF(0.5L), LargestPos); });
  EXPECT_EQ(CalcResult, CalcResultType::Undefined);
}

TEST_F(Gamma, PoissonSumForManyStages) {
  // python3 -c "from mpmath import *; mp.dps=30; print(gammainc(N, 0, rate*x, regularized=True))"
  const struct {
    int16_t N;
    Extended Rate, X, P;
  } table[] = {
      {50, 2, 20, 0.07033506665939495443726L},       {50, 2, 25, 0.5188083154720432818909L},
      {50, 2, 30, 0.9155933189063081703773L},        {2000, 1, 1950, 0.1313526369567147059474L},
      {2000, 1, 2000, 0.5029735484442025346581L},    {2000, 1, 2050, 0.8678507404035055842429L},
      {20000, 1, 19800, 0.07830049501217734752752L},  // e^-x alone underflows here: the sum is rescaled
      {20000, 1, 20000, 0.5009403162337493231938L},  {20000, 1, 20150, 0.8555131249944220083561L},
  };
  GammaRV rv;
  for (const auto& row : table) {
    rv.Init(row.N, row.Rate);
    ASSERT_TRUE(rv.Initialized);
    EXPECT_NEAR(rv.CDF(row.X), row.P, 1e-13L) << row.N << " " << row.X;
  }
  EXPECT_EQ(CalcResult, CalcResultType::OK);
}

TEST_F(Gamma, RandomSumsNStandardExponentials) {
  CurrentRNG->NonRandomStart();
  GammaRV rv;
  rv.Init(4, 2);
  for (int i = 0; i < 10; ++i) {
    MTRNG->BufferSaveState(1);
    Extended sum = 0;
    for (int k = 0; k < 4; ++k) sum += -std::log(CurrentRNG->RealRNG());
    const Extended next = CurrentRNG->RealRNG();
    MTRNG->BufferRetrieveState(1);
    EXPECT_EQ(rv.Random(), sum / 2);
    EXPECT_EQ(CurrentRNG->RealRNG(), next);
  }
  ExpectDrawsFollowCDF(rv, "Gamma(4,2)");
}

TEST_F(Gamma, ChecksRoundingAndParameters) {
  GammaRV rv;
  rv.Init(2, 1);
  auto r = CatchStop([&] { rv.Init(0, 1); });
  EXPECT_NE(r.Output.find("Tried to initialize Gamma distrib. with N < 1"), std::string::npos);
  EXPECT_FALSE(rv.Initialized);
  r = CatchStop([&] { rv.Init(2, 0); });
  EXPECT_NE(r.Output.find("Tried to initialize Gamma distrib. with Rate <= 0"), std::string::npos);
  EXPECT_EQ(CalcResult, CalcResultType::IllegalParms);
  EXPECT_FALSE(rv.Initialized);

  RandomVariable made;
  ASSERT_TRUE(DistributionFromString(made, "Gamma(2.5,1)"));  // halves round to even
  EXPECT_EQ(made->IthParm(1), 2);
  ASSERT_TRUE(DistributionFromString(made, "Gamma(3.5,1)"));
  EXPECT_EQ(made->IthParm(1), 4);
  EXPECT_EQ(made->StringName, "Gamma(4,1)");
  r = CatchStop([&] { EXPECT_FALSE(DistributionFromString(made, "Gamma(40000,1)")); });
  EXPECT_NE(r.Output.find("Tried to initialize Gamma distrib. with N > 32767"), std::string::npos);
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(made->Initialized);
  r = CatchStop([&] { EXPECT_FALSE(DistributionFromString(made, "Gamma(3)")); });
  EXPECT_NE(r.Output.find("Gamma distribution requires 2 parameters."), std::string::npos);

  rv.Init(3, 0.5L);
  ParameterSet list;
  list.Init(rv.DefaultParmCodes, true);
  rv.ParmsToList(list);
  EXPECT_NEAR(list.RealList[1], std::sqrt(2.0L), 1e-18L);  // N searched above 1
  list.ReInit();
  list.RealList[1] = 2.1L;  // 1 + 4.41 rounds to 5
  rv.ListToParms(list);
  EXPECT_EQ(rv.N, 5);
  EXPECT_NEAR(rv.Rate, 0.5L, 1e-18L);
  rv.ResetParm(1, 6.6L);
  EXPECT_EQ(rv.N, 7);
  rv.ResetParm(2, 3);
  EXPECT_EQ(rv.IthParm(2), 3);
  r = CatchStop([&] { rv.IthParm(3); });
  EXPECT_NE(r.Output.find("Tried to retrieve illegal parameter in Gamma"), std::string::npos);
  r = CatchStop([&] { rv.ResetParm(3, 1); });
  EXPECT_NE(r.Output.find("Tried to reset illegal parameter of Gamma"), std::string::npos);
}

TEST_F(Gamma, RealShapeDensityAndDistributionFunction) {
  // python3 -c "from mpmath import *; mp.dps=30;
  //   pdf = exp((N-1)*log(x) + N*log(rate) - x*rate - loggamma(N)); cdf = gammainc(N, 0, x*rate,
  //   regularized=True)"
  const struct {
    Extended N, Rate, X, PDF, CDF;
  } table[] = {
      {0.5, 2, 0.001, 25.18091299878668488181L, 0.05042902884889491165948L},
      {0.5, 2, 0.3, 0.7994710556069330596649L, 0.7266783217077018549654L},
      {0.5, 2, 2, 0.01033349267704602692853L, 0.9953222650189527341621L},
      {2.5, 0.25, 0.001, 7.431992253637357022301e-7L, 2.973009255888110359534e-10L},
      {2.5, 0.25, 0.3, 0.00358363374863773660369L, 0.0004394068110914009887178L},
      {2.5, 0.25, 2, 0.04032845408652389163297L, 0.03743422675270363104292L},
      {2.5, 0.25, 9, 0.0668982876882915214862L, 0.5201165618867005838257L},
      {1, 3, 0.001, 2.991013486510118928036L, 0.002995504496627023987934L},
      {1, 3, 0.3, 1.21970897922179733565L, 0.5934303402594008881165L},
      {1, 3, 2, 0.007436256529999075269136L, 0.997521247823333641577L},
      {0.1, 1, 0.001, 52.62898951286020377113L, 0.5267685683924451296849L},
      {0.1, 1, 0.3, 0.2301239671065137896707L, 0.9083579897300342827238L},
      {0.1, 1, 2, 0.007623306235308542768485L, 0.9943261760201884723203L},
      {0.1, 1, 9, 0.000001795521998499262692933L, 0.9999983548303902996126L},
  };
  RNGammaRV rv;
  for (const auto& row : table) {
    rv.Init(row.N, row.Rate);
    ASSERT_TRUE(rv.Initialized);
    // LnGammaFn is good to about 1e-10; the incomplete gamma ratio to the last digits.
    EXPECT_NEAR(rv.PDF(row.X) / row.PDF, 1, 1e-9L) << row.N << " " << row.X;
    EXPECT_NEAR(rv.CDF(row.X), row.CDF, 1e-15L * row.CDF) << row.N << " " << row.X;
  }
  EXPECT_EQ(CalcResult, CalcResultType::OK);
}

TEST_F(Gamma, RealShapeBoundsKeepTheMass) {
  RNGammaRV rv;
  rv.Init(2.5L, 0.25L);
  EXPECT_EQ(rv.StringName, "RNGamma(2.5,0.25)");
  EXPECT_EQ(rv.LowerBound, NearlyZero);
  EXPECT_NEAR(rv.UpperBound, 14 * 2.5L / 0.25L, 1e-6L);
  EXPECT_EQ(rv.Mean(), 10);
  EXPECT_EQ(rv.Variance(), 40);
  // A shape below 1 keeps the upper bound of shape 1: P(X > 14) < 1e-6 for Gamma(0.1, 1).
  rv.Init(0.1L, 1);
  EXPECT_NEAR(rv.UpperBound, 14, 1e-7L);
  EXPECT_GT(rv.CDF(rv.UpperBound - 1e-3L), 1 - 1e-6L);
  // The lower bound is NearlyZero, or lower where more than NearlyZero of the mass lies below NearlyZero; it
  // stays positive. python3 -c "from mpmath import *; mp.dps=30; N,R=mpf('0.1'),1;
  //   b=(mpf('1e-6')*gamma(N+1))**(1/N)/R; print(b, gammainc(N,0,R*b,regularized=True))" and likewise.
  const struct {
    Extended N, Rate, Lower, MassBelow;
  } lows[] = {{0.1L, 1, 6.073048362407929132e-61L, 1.0e-6L},
              {2, 1e6L, 1.4142135623730950488e-9L, 9.9905769076991167041e-7L},
              {0.5L, 2, 3.9269908169872415481e-13L, 9.9999999999973820061e-7L},
              {2, 1, NearlyZero, 4.9999966666779166563e-13L}};
  for (const auto& low : lows) {
    rv.Init(low.N, low.Rate);
    EXPECT_NEAR(rv.LowerBound / low.Lower, 1, 1e-9L) << low.N << " " << low.Rate;
    EXPECT_NEAR(rv.CDF(rv.LowerBound * (1 + 1e-12L)), low.MassBelow, 1e-7L * low.MassBelow);
    EXPECT_EQ(rv.PDF(rv.LowerBound / 2), 0);
    EXPECT_GT(rv.PDF(rv.LowerBound), 0);
  }
}

// Distributions built on RNGamma need a lower bound above 0: a rate mixed over it, its logarithm. The bound
// 0 gave InfMix(Exponential(1),1,RNGamma(2,1)) the upper limit 0.5, a warning from every CDF call (a rate of
// 0) and InverseCDF(0.9) = 0.5, and LnTrans(RNGamma(3,2)) was refused.
TEST_F(Gamma, RealShapeUnderlyingOtherDistributions) {
  RandomVariable mix, ln;
  testing_support::CoutCapture out;
  ASSERT_TRUE(DistributionFromString(mix, "InfMix(Exponential(1),1,RNGamma(2,1))"));
  ASSERT_TRUE(mix->Initialized);
  // An exponential whose rate is Gamma(2,1): P(X > x) = E[e^(-theta x)] = (1 + x)^-2.
  EXPECT_GT(mix->UpperBound, 1e6L);
  for (Extended x : {0.1L, 1.0L, 2.0L, 10.0L})
    EXPECT_NEAR(mix->CDF(x), 1 - 1 / ((1 + x) * (1 + x)), 1e-7L) << static_cast<double>(x);
  // Within InversePrecisP in probability: the density there is about 0.1.
  EXPECT_NEAR(mix->InverseCDF(0.9L), std::sqrt(10.0L) - 1, 1e-7L);
  ASSERT_TRUE(DistributionFromString(ln, "LnTrans(RNGamma(3,2))"));
  ASSERT_TRUE(ln->Initialized);
  EXPECT_NEAR(ln->CDF(0), 1 - 5 * std::exp(-2.0L), 1e-7L);  // P(X <= 1) for Gamma(3, rate 2)
  EXPECT_EQ(out.Text(), "");
}

TEST_F(Gamma, RealShapeChecksAndParameters) {
  RNGammaRV rv;
  const struct {
    Extended N, Rate;
    const char* Message;
  } bad[] = {
      {-0.5, 1, "Tried to initialize RNGamma distrib. with N < 0"},
      {0, 1, "Tried to initialize RNGamma distrib. with N = 0"},
      {2e10, 1, "Tried to initialize RNGamma distrib. with N above 1e10"},
      {2, 0, "Tried to initialize RNGamma distrib. with Rate <= 0"},
      {2, -1, "Tried to initialize RNGamma distrib. with Rate <= 0"},
  };
  for (const auto& row : bad) {
    rv.Init(1, 1);
    CalcResult = CalcResultType::OK;
    const auto r = CatchStop([&] { rv.Init(row.N, row.Rate); });
    EXPECT_NE(r.Output.find(row.Message), std::string::npos) << row.Message;
    EXPECT_EQ(CalcResult, CalcResultType::IllegalParms);
    EXPECT_FALSE(rv.Initialized);
  }
  rv.Init(0.5L, 2);
  ParameterSet list;
  list.Init(rv.DefaultParmCodes, true);
  rv.ParmsToList(list);
  list.ReInit();
  rv.ListToParms(list);
  EXPECT_NEAR(rv.N, 0.5L, 1e-18L);
  EXPECT_NEAR(rv.Rate, 2, 1e-18L);
  rv.ResetParm(1, 3);
  EXPECT_EQ(rv.IthParm(1), 3);
  auto r = CatchStop([&] { rv.IthParm(0); });
  EXPECT_NE(r.Output.find("Tried to retrieve illegal parameter in RNGamma"), std::string::npos);
  r = CatchStop([&] { rv.ResetParm(3, 1); });
  EXPECT_NE(r.Output.find("Tried to reset illegal parameter of RNGamma"), std::string::npos);
  RandomVariable made;
  r = CatchStop([&] { EXPECT_FALSE(DistributionFromString(made, "RNGamma(1)")); });
  EXPECT_NE(r.Output.find("RNGamma distribution requires 2 parameters."), std::string::npos);
  ASSERT_TRUE(DistributionFromString(made, "RNGamma(1.5,2)"));
  EXPECT_EQ(made->Mean(), 0.75L);
}

// Best (1978): b = N - 1, c = 3N - 0.75; U then V; W = U(1 - U), Y = sqrt(c/W)(U - 1/2), X = b + Y; for X >=
// 0 accept when Z = 64 W^3 V^2 <= 1 - 2Y^2/X, else when ln Z <= 2(b ln(X/b) - Y). The result is X/Rate.
Extended BestFromStream(Extended N, Extended Rate, int& Uniforms) {
  const Extended b = N - 1, c = 3 * N - 0.75L;
  for (;;) {
    const Extended u = CurrentRNG->RealRNG(), v = CurrentRNG->RealRNG();
    Uniforms += 2;
    const Extended w = u * (1 - u), y = std::sqrt(c / w) * (u - 0.5L), x = b + y;
    if (x < 0) continue;
    const Extended z = 64 * w * w * w * v * v;
    if (z <= 1 - 2 * y * y / x) return x / Rate;
    if (std::log(z) <= 2 * ((b > 0 ? b * std::log(x / b) : 0) - y)) return x / Rate;
  }
}

// Shapes below 1: E1, E2 standard exponentials, X = E1^(1/N), accepted when X + (1 - N) N^(N/(1-N)) <= E1 +
// E2.
Extended SmallShapeFromStream(Extended N, Extended Rate, int& Uniforms) {
  const Extended h = (1 - N) * std::pow(N, N / (1 - N));
  for (;;) {
    const Extended e1 = -std::log(CurrentRNG->RealRNG()), e2 = -std::log(CurrentRNG->RealRNG());
    Uniforms += 2;
    const Extended x = std::pow(e1, 1 / N);
    if (x + h <= e1 + e2) return x / Rate;
  }
}

TEST_F(Gamma, RealShapeVariatesByTheStatedMethods) {
  CurrentRNG->NonRandomStart();
  RNGammaRV rv;
  for (Extended n : {2.5L, 1.0L, 0.4L}) {
    rv.Init(n, 2);
    int rejected = 0;
    for (int i = 0; i < 200; ++i) {
      MTRNG->BufferSaveState(1);
      int uniforms = 0;
      const Extended expected =
          n >= 1 ? BestFromStream(n, 2, uniforms) : SmallShapeFromStream(n, 2, uniforms);
      const Extended next = CurrentRNG->RealRNG();
      MTRNG->BufferRetrieveState(1);
      EXPECT_EQ(rv.Random(), expected) << n << " " << i;
      EXPECT_EQ(CurrentRNG->RealRNG(), next);
      rejected += uniforms > 2;
    }
    EXPECT_GT(rejected, 0) << n;  // the rejection steps were exercised
  }
  // N = 1 reaches the limit of Best's second test (b = 0): the draws are exponential.
  for (Extended n : {0.3L, 0.999L, 1.0L, 2.5L, 30.0L}) {
    rv.Init(n, 0.5L);
    ExpectDrawsFollowCDF(rv, "RNGamma(" + std::to_string(static_cast<double>(n)) + ",0.5)");
  }
}

}  // namespace
}  // namespace quorvel
