// Sums of two exponential stages: the hypoexponential ExpSum and ExpSumT with its first stage truncated.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "DistTestSupport.h"
#include "UDat2Str.h"
#include "VDisFStr.h"
#include "VDisplay.h"
#include "VInfStru.h"
#include "VRandom.h"
#include "common/TestSupport.h"
#include "dExpSum.h"
#include "dExpSumT.h"
#include "dExponential.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;

class ExpSum : public ::testing::Test {
 protected:
  void SetUp() override { CalcResult = CalcResultType::OK; }
};

TEST_F(ExpSum, DensityAndDistributionFunction) {
  // python3 -c "from mpmath import *; mp.dps=30; pdf = r1*r2/(r2-r1)*(exp(-r1*x)-exp(-r2*x));
  //   cdf = 1-(r2*exp(-r1*x)-r1*exp(-r2*x))/(r2-r1)"
  const struct {
    Extended Rate1, Rate2, X, PDF, CDF;
  } table[] = {
      {0.01, 0.02, 10, 0.001722133299159554289886L, 0.009055917006062712341437L},
      {0.01, 0.02, 150, 0.003466861835611317719079L, 0.6035267480710042851128L},
      {0.01, 0.02, 600, 0.00004945215928626060426573L, 0.9950486398590206113637L},
      // Equal rates are taken as Rate1 = 2.000001, Rate2 = 2.
      {2, 2, 0.1, 0.3274924486027206560179L, 0.01752310449372902746565L},
      {2, 2, 1, 0.5413411329464056558375L, 0.5939942856254000491809L},
      {2, 2, 3, 0.02974499637499248983868L, 0.9826487570720827722831L},
  };
  ExpSumRV rv;
  for (const auto& p : table) {
    rv.Init(p.Rate1, p.Rate2);
    ASSERT_TRUE(rv.Initialized);
    EXPECT_NEAR(rv.PDF(p.X) / p.PDF, 1, 1e-15L) << p.Rate1 << " " << p.X;
    EXPECT_NEAR(rv.CDF(p.X), p.CDF, 1e-17L) << p.Rate1 << " " << p.X;
  }
}

// A slow and a fast stage, in either order: e^(-Rate2 x) (e^(-(Rate1 - Rate2) x) - 1) with the slow rate
// first was 0 * inf, so that PDF and CDF were undefined above x = 113 and every quantile was the upper bound.
TEST_F(ExpSum, EitherOrderOfRatesAtLargeX) {
  // python3 -c "from mpmath import *; mp.dps=40; r1,r2=mpf('0.01'),mpf(100);
  //   pdf=lambda x: r1*r2/(r2-r1)*(exp(-r1*x)-exp(-r2*x)); cdf=lambda x:
  //   1-(r2*exp(-r1*x)-r1*exp(-r2*x))/(r2-r1); print([(pdf(x), cdf(x)) for x in (50,120,500,1000)]);
  //   print(findroot(lambda x: cdf(x)-0.5, 69))"
  const struct {
    Extended X, PDF, CDF;
  } table[] = {
      {50, 0.006065913188445178753913387L, 0.3934086811554821246086613L},
      {120, 0.003012243343456366603110087L, 0.6987756656543633396889913L},
      {500, 0.00006738620861171584255061555L, 0.9932613791388284157449384L},
      {1000, 0.000000454044702095058021158031L, 0.9999545955297904941978842L},
  };
  for (const auto& [Rate1, Rate2] : {std::pair{0.01L, 100.0L}, std::pair{100.0L, 0.01L}}) {
    ExpSumRV rv;
    rv.Init(Rate1, Rate2);
    ASSERT_TRUE(rv.Initialized);
    for (const auto& p : table) {
      EXPECT_NEAR(rv.PDF(p.X) / p.PDF, 1, 1e-15L) << Rate1 << " " << p.X;
      EXPECT_NEAR(rv.CDF(p.X), p.CDF, 1e-17L) << Rate1 << " " << p.X;
    }
    EXPECT_NEAR(rv.InverseCDF(0.5L), 69.32471855602786677525656L, 1e-6L) << Rate1;
  }
}

TEST_F(ExpSum, EqualRatesAreSeparated) {
  ExpSumRV rv;
  rv.Init(2, 2);
  EXPECT_EQ(rv.Rate1, 2 + NearlyZero);
  EXPECT_EQ(rv.Rate2, 2);
  EXPECT_EQ(rv.StringName, "ExpSum(" + RealToStr(2 + NearlyZero) + ",2)");
  EXPECT_NEAR(rv.Mean(), 1, 1e-6L);
  EXPECT_NEAR(rv.Variance(), 0.5L, 1e-6L);
  EXPECT_EQ(rv.LowerBound, NearlyZero);
  EXPECT_NEAR(rv.UpperBound, (1 / rv.Rate1 + 0.5L) * Standard_Exponential->UpperBound, 1e-7L);
  // Rates so large that adding NearlyZero changes nothing are separated relatively; the lower bound then
  // scales with the mean instead of lying above the whole distribution.
  rv.Init(1e20L, 1e20L);
  ASSERT_TRUE(rv.Initialized);
  EXPECT_GT(rv.Rate1, rv.Rate2);
  EXPECT_NEAR(rv.Mean(), 2e-20L, 1e-25L);
  EXPECT_NEAR(rv.LowerBound, 2e-23L, 1e-28L);
  EXPECT_NEAR(rv.CDF(2e-20L), 1 - 3 * std::exp(-2.0L), 1e-6L);  // Gamma(2) at its mean: 1 - 3 e^-2
  EXPECT_EQ(CalcResult, CalcResultType::OK);
}

TEST_F(ExpSum, RandomTakesTwoUniforms) {
  CurrentRNG->NonRandomStart();
  ExpSumRV rv;
  rv.Init(0.01L, 0.02L);
  for (int i = 0; i < 20; ++i) {
    MTRNG->BufferSaveState(1);
    const Extended u1 = CurrentRNG->RealRNG();
    const Extended u2 = CurrentRNG->RealRNG();
    const Extended next = CurrentRNG->RealRNG();
    MTRNG->BufferRetrieveState(1);
    EXPECT_EQ(rv.Random(), -std::log(u1) / 0.01L + -std::log(u2) / 0.02L);
    EXPECT_EQ(CurrentRNG->RealRNG(), next);
  }
  testing_support::ExpectDrawsFollowCDF(rv, "ExpSum(0.01,0.02)");
}

TEST_F(ExpSum, ChecksAndParameters) {
  ExpSumRV rv;
  for (auto [r1, r2] : {std::pair{0.0L, 1.0L}, {1.0L, -1.0L}, {0.0L, 0.0L}}) {
    CalcResult = CalcResultType::OK;
    const auto r = CatchStop([&] { rv.Init(r1, r2); });
    EXPECT_NE(r.Output.find("Trying to initialize ExpSum distrib. with negative rate."), std::string::npos);
    EXPECT_FALSE(rv.Initialized);
  }
  rv.Init(1, 3);
  ParameterSet list;
  list.Init(rv.DefaultParmCodes, true);
  rv.ParmsToList(list);
  EXPECT_EQ(list.RealList[1], 1);
  list.ReInit();
  list.RealList[1] = 2;
  rv.ListToParms(list);
  EXPECT_EQ(rv.Rate1, 4);
  rv.ResetParm(2, 5);
  EXPECT_EQ(rv.IthParm(2), 5);
  auto r = CatchStop([&] { rv.IthParm(3); });
  EXPECT_NE(r.Output.find("Tried to retrieve illegal parameter in ExpSum"), std::string::npos);
  r = CatchStop([&] { rv.ResetParm(3, 1); });
  EXPECT_NE(r.Output.find("Tried to reset illegal parameter of ExpSum"), std::string::npos);
  RandomVariable made;
  r = CatchStop([&] { DistributionFromString(made, "ExpSum(1)"); });
  EXPECT_NE(r.Output.find("ExpSum distribution requires 2 parameters."), std::string::npos);
}

TEST_F(ExpSum, TruncatedFirstStage) {
  // The truncated stage's density r1 e^(-r1 t)/(1 - e^(-r1 C)) on [0, C] convolved with the second stage
  // (mpmath, mp.dps = 30): cdf = quad(ft(t) (1 - exp(-r2 (x - t))), [0, min(x, C)]),
  // pdf = quad(ft(t) r2 exp(-r2 (x - t)), [0, min(x, C)]); mean 1/r1 - C e^(-r1 C)/(1 - e^(-r1 C)) + 1/r2.
  const struct {
    Extended Rate1, Rate2, Cutoff, X, PDF, CDF;
  } table[] = {
      {0.01, 0.02, 150, 20, 0.003820735454750003254674L, 0.04229606839410007421687L},
      {0.01, 0.02, 150, 100, 0.005986695479882700530613L, 0.5143415027800173964456L},
      {0.01, 0.02, 150, 150, 0.004462603202968596578666L, 0.7768698398515701710667L},
      {0.01, 0.02, 150, 300, 0.0002221799307648461299229L, 0.9888910034617576935039L},
      {0.01, 0.02, 150, 700, 7.45330634415734198585e-8L, 0.999996273346827921329L},
      {2, 1, 0.5, 0.1, 0.2724374765394440247215L, 0.01432624976293301964974L},
      {2, 1, 0.5, 0.5, 0.7550813375962908707222L, 0.2449186624037091292778L},
      {2, 1, 0.5, 2, 0.1684814197829509911609L, 0.8315185802170490088391L},
      {2, 1, 0.5, 6, 0.003085844844205765431367L, 0.9969141551557942345686L},
  };
  ExpSumTRV rv;
  for (const auto& p : table) {
    rv.Init(p.Rate1, p.Rate2, p.Cutoff);
    ASSERT_TRUE(rv.Initialized);
    EXPECT_NEAR(rv.CDF(p.X), p.CDF, 1e-17L) << p.Rate1 << " " << p.X;
    // The density is the base class's forward difference with PDFDx = 1e-8 of the range.
    EXPECT_NEAR(rv.PDF(p.X) / p.PDF, 1, 1e-6L) << p.Rate1 << " " << p.X;
  }
  rv.Init(0.01L, 0.02L, 150);
  EXPECT_EQ(rv.StringName, "ExpSumT(0.01,0.02,150)");
  EXPECT_NEAR(rv.Mean(), 106.9174624816697633495L, 1e-4L);  // integrated within the bounds
  rv.Init(2, 1, 0.5L);
  EXPECT_NEAR(rv.Mean(), 1.209011646565336787807L, 1e-5L);
  EXPECT_NEAR(rv.LowerBound, NearlyZero, 1e-8L);
  EXPECT_NEAR(rv.CDF(rv.UpperBound - 1e-7L), 1, 1e-6L);
  testing_support::ExpectDrawsFollowCDF(rv, "ExpSumT(2,1,0.5)", 5000);
}

TEST_F(ExpSum, TruncatedFirstStageChecks) {
  ExpSumTRV rv;
  rv.Init(1, 1, 2);  // equal rates are moved NearlyZero apart
  ASSERT_TRUE(rv.Initialized);
  EXPECT_EQ(rv.Rate1, 1 - NearlyZero / 2);
  EXPECT_EQ(rv.Rate2, 1 + NearlyZero / 2);
  for (auto [r1, r2, c] : {std::tuple{1e-5L, 1.0L, 1.0L},
                           {1.0L, 0.0L, 1.0L},
                           {1.0L, 1.0L, 0.0L},
                           {1e-3L, 100.0L, 200.0L}}) {  // the last: e^(-(Rate1 - Rate2) Cutoff) overflows
    CalcResult = CalcResultType::OK;
    const auto r = CatchStop([&] { rv.Init(r1, r2, c); });
    EXPECT_NE(
        r.Output.find("Trying to initialize ExpSumT distrib. with negative rate or cutoff or overflows."),
        std::string::npos);
    EXPECT_EQ(CalcResult, CalcResultType::IllegalParms);
    EXPECT_FALSE(rv.Initialized);
  }
  rv.Init(2, 1, 0.5L);
  rv.ResetParm(3, 1);
  EXPECT_EQ(rv.IthParm(3), 1);
  auto r = CatchStop([&] { rv.IthParm(4); });
  EXPECT_NE(r.Output.find("Tried to retrieve illegal parameter in ExpSumT"), std::string::npos);
  r = CatchStop([&] { rv.ResetParm(4, 1); });
  EXPECT_NE(r.Output.find("Tried to reset illegal parameter of ExpSumT"), std::string::npos);
  RandomVariable made;
  r = CatchStop([&] { DistributionFromString(made, "ExpSumT(1,2)"); });
  EXPECT_NE(r.Output.find("ExpSumT distribution requires 3 parameters."), std::string::npos);
}

}  // namespace
}  // namespace quorvel
