// The ex-Gaussian family and its variants with the exponential given by its mean (ExGaussMn) or by its
// ratio to Sigma (ExGaussRat).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "DistTestSupport.h"
#include "VDisFStr.h"
#include "VDisplay.h"
#include "VInfStru.h"
#include "VRandom.h"
#include "common/TestSupport.h"
#include "dExGauss.h"
#include "dExGaussMn.h"
#include "dExGaussRat.h"
#include "dExponential.h"
#include "dNormal.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;

class ExGauss : public ::testing::Test {
 protected:
  void SetUp() override { CalcResult = CalcResultType::OK; }
};

// python3 -c "from mpmath import *; mp.dps=40
//   pdf = l*exp(l*mu + l*l*s*s/2 - l*x)*ncdf((x - mu - l*s*s)/s)
//   cdf = ncdf((x - mu)/s) - exp(l*mu + l*l*s*s/2 - l*x)*ncdf((x - mu - l*s*s)/s)"
struct ExGaussPoint {
  Extended Mu, Sigma, Rate, X, PDF, CDF;
};
constexpr ExGaussPoint ExGaussTable[] = {
    {400, 40, 0.01, 100, 3.034246522540893418144e-16L, 1.566451503700028096231e-15L},
    {400, 40, 0.01, 300, 0.00005494222271746952206695L, 0.0007154430540291829602827L},
    {400, 40, 0.01, 400, 0.003732771711154961196692L, 0.1267228288845038803308L},
    {400, 40, 0.01, 500, 0.003913997293322900413504L, 0.6023906053419338234826L},
    {400, 40, 0.01, 700, 0.0005393368730032237254505L, 0.9460663126996457185382L},
    {400, 40, 0.01, 1200, 0.00000363402326495047782206L, 0.9996365976735049522178L},
    {0.4, 0.04, 10, 0.3, 0.05494222271746952206695L, 0.0007154430540291829602827L},
    {0.4, 0.04, 10, 0.45, 5.271732744597352300238L, 0.3671769518734095122875L},
    {0.4, 0.04, 10, 0.8, 0.1984109474437028666093L, 0.9801589052556297133391L},
    // Rate Sigma = 10: over most of the body the normal integral of the formula is exactly 0.
    {0, 1, 10, -2, 0.04468631802916351539295L, 0.01828150014526285566099L},
    {0, 1, 10, 0, 0.3950669410138600294452L, 0.4604933058986139970555L},
    {0, 1, 10, 0.1, 0.3969903890976616608782L, 0.5001287983672628153776L},
    {0, 1, 10, 2, 0.0664801370496212419606L, 0.9706018543468586686037L},
    {0, 1, 10, 4, 0.0002173103901700176848532L, 0.9999465977191498783103L},
};

TEST_F(ExGauss, DensityAndDistributionFunction) {
  ExGaussianRV rv;
  for (const auto& p : ExGaussTable) {
    rv.Init(p.Mu, p.Sigma, p.Rate);
    ASSERT_TRUE(rv.Initialized);
    // AS 66 is good to about 4e-11 relative in the lower tail and 4e-12 absolute.
    EXPECT_NEAR(rv.PDF(p.X) / p.PDF, 1, 1e-9L) << p.Mu << " " << p.X;
    EXPECT_NEAR(rv.CDF(p.X), p.CDF, 1e-10L) << p.Mu << " " << p.X;
  }
  EXPECT_EQ(CalcResult, CalcResultType::OK);
}

TEST_F(ExGauss, MomentsAndBoundsOfTheClassicExample) {
  ExGaussianRV rv;
  rv.Init(400, 40, 0.01L);
  EXPECT_EQ(rv.StringName, "ExGaussian(400,40,0.01)");
  EXPECT_NEAR(rv.Mean(), 500, 1e-13L);
  EXPECT_NEAR(rv.Variance(), 11600, 1e-10L);
  EXPECT_EQ(rv.LowerBound, -400);
  EXPECT_EQ(rv.UpperBound, 1200 + Standard_Exponential->UpperBound / 0.01L);
  EXPECT_EQ(rv.PDF(-400.001L), 0);
  EXPECT_EQ(rv.CDF(-400), 0);
  EXPECT_EQ(rv.CDF(rv.UpperBound), 1);
  EXPECT_EQ(rv.CenMoment(3), 2e6);  // 2/Rate^3
}

// Raw moments E[X^n] and central moments E[(X - mean)^n] from mpmath (mp.dps = 40), by quad of x^n (or
// (x - mean)^n) times the density of the table above over (-inf, inf); the central ones agree with the
// textbook sum over k of C(n, k) E[Z^k] E[(E - 1/Rate)^(n-k)] for the normal part Z (Sigma^k (k-1)!! for
// even k) and the exponential part E (!j/Rate^j, !j the derangement numbers).
struct ExGaussMoments {
  Extended Mu, Sigma, Rate;
  std::vector<Extended> Raw;  // n = 1, 2, ...
  std::vector<Extended> Cen;  // n = 2, 3, ...
};
const ExGaussMoments ExGaussMomentTable[] = {
    {400,
     40,
     0.01L,
     {500, 261600, 144400000, 84903680000, 53731200000000, 36967613440000000},
     {11600, 2000000, 1003680000, 472000000000, 287813440000000, 200721600000000000,
      160703731328000000000.0L}},
    {-3, 0.5L, 2, {-2.5L, 6.75L, -19.125L, 56.4375L, -172.21875L}, {0.5L, 0.25L, 1.125L, 2, 7.1875L}},
    // The corner a moment start drives a fit towards: Sigma near 0 and a large rate (textbook sum only).
    {420, 0.001L, 50, {}, {0.000401L, 0.000016L, 0.000001442403L, 0.00000014096L, 1.6981618015e-8L}},
};

TEST_F(ExGauss, MomentsOfEveryOrderInClosedForm) {
  for (const auto& t : ExGaussMomentTable) {
    ExGaussianRV plain;
    ExGaussMnRV mean;
    plain.Init(t.Mu, t.Sigma, t.Rate);
    mean.Init(t.Mu, t.Sigma, 1 / t.Rate);
    for (ExGaussianRV* rv : {&plain, static_cast<ExGaussianRV*>(&mean)}) {
      ASSERT_TRUE(rv->Initialized);
      EXPECT_EQ(rv->RawMoment(0), 1);
      EXPECT_EQ(rv->CenMoment(0), 1);
      EXPECT_EQ(rv->CenMoment(1), 0);
      for (size_t i = 0; i < t.Raw.size(); ++i)
        EXPECT_NEAR_EXT(rv->RawMoment(static_cast<int16_t>(i + 1)) / t.Raw[i], 1, 1e-17L)
            << t.Mu << " raw " << i + 1;
      for (size_t i = 0; i < t.Cen.size(); ++i)
        EXPECT_NEAR_EXT(rv->CenMoment(static_cast<int16_t>(i + 2)) / t.Cen[i], 1, 1e-17L)
            << t.Mu << " cen " << i + 2;
    }
  }
  // The shape statistics follow: skewness 2/(1 + (Rate Sigma)^2)^1.5 and kurtosis 3 + 6/(1 + (Rate
  // Sigma)^2)^2.
  ExGaussianRV rv;
  rv.Init(0, 1, 1);
  EXPECT_NEAR(rv.RelSkewness(), 2 / std::pow(2.0L, 1.5L), 1e-18L);
  EXPECT_NEAR(rv.Kurtosis(), 3 + 6 / 4.0L, 1e-18L);
  EXPECT_EQ(CalcResult, CalcResultType::OK);
}

TEST_F(ExGauss, RandomAddsANormalThenAnExponentialDraw) {
  CurrentRNG->NonRandomStart();
  ExGaussianRV rv;
  rv.Init(400, 40, 0.01L);
  for (int i = 0; i < 20; ++i) {
    MTRNG->BufferSaveState(1);
    const Extended normal = Standard_Normal->Random();
    const Extended u = CurrentRNG->RealRNG();
    const Extended next = CurrentRNG->RealRNG();
    MTRNG->BufferRetrieveState(1);
    EXPECT_EQ(rv.Random(), normal * 40 + 400 - std::log(u) / 0.01L);
    EXPECT_EQ(CurrentRNG->RealRNG(), next);
  }
  testing_support::ExpectDrawsFollowCDF(rv, "ExGaussian(400,40,0.01)");
  rv.Init(0, 1, 10);
  testing_support::ExpectDrawsFollowCDF(rv, "ExGaussian(0,1,10)");
}

TEST_F(ExGauss, VariantsAreTheSameDistribution) {
  ExGaussianRV plain;
  plain.Init(400, 40, 0.01L);
  ExGaussMnRV mean;
  mean.Init(400, 40, 100);
  ExGaussRatRV ratio;
  ratio.Init(400, 40, 2.5L);
  EXPECT_EQ(mean.StringName, "ExGaussMn(400,40,100)");
  EXPECT_EQ(ratio.StringName, "ExGaussRat(400,40,2.5)");
  for (ExGaussianRV* rv : {static_cast<ExGaussianRV*>(&mean), static_cast<ExGaussianRV*>(&ratio)}) {
    ASSERT_TRUE(rv->Initialized);
    EXPECT_NEAR(rv->Rate, 0.01L, 1e-18L);
    EXPECT_NEAR(rv->Mean(), 500, 1e-12L);
    EXPECT_NEAR(rv->Variance(), 11600, 1e-9L);
    EXPECT_EQ(rv->LowerBound, plain.LowerBound);
    EXPECT_NEAR(rv->UpperBound, plain.UpperBound, 1e-12L);
    for (Extended x : {300.0L, 500.0L, 900.0L}) {
      EXPECT_NEAR(rv->PDF(x) / plain.PDF(x), 1, 1e-15L) << x;
      EXPECT_NEAR(rv->CDF(x), plain.CDF(x), 1e-15L) << x;
    }
  }
  // The third parameter, listed and searched, is the variant's own.
  EXPECT_EQ(mean.IthParm(3), 100);
  EXPECT_EQ(ratio.IthParm(3), 2.5L);
  ParameterSet list;
  list.Init(mean.DefaultParmCodes, true);
  mean.ParmsToList(list);
  EXPECT_EQ(list.RealList[1], 400);
  EXPECT_EQ(list.RealList[2], std::sqrt(40.0L));
  EXPECT_EQ(list.RealList[3], 10);  // sqrt of the mean 100
  list.ReInit();
  list.RealList[3] = 5;
  mean.ListToParms(list);
  EXPECT_EQ(mean.ExpMean, 25);
  EXPECT_EQ(mean.Rate, 0.04L);
  EXPECT_EQ(mean.StringName, "ExGaussMn(400,40,25)");
  mean.ResetParm(3, 50);
  EXPECT_EQ(mean.Rate, 0.02L);
  ratio.ResetParm(3, 0.5L);
  EXPECT_NEAR(ratio.Mean(), 420, 1e-12L);
  ratio.ResetParm(2, 10);
  EXPECT_NEAR(ratio.Mean(), 405, 1e-12L);  // the exponential mean follows Sigma
}

TEST_F(ExGauss, ChecksAndTheirMessages) {
  const struct {
    const char* Text;
    const char* Message;
  } cases[] = {
      {"ExGaussian(400,0,0.01)",
       "Trying to initialize ExGaussian distrib. with too-small standard deviation."},
      {"ExGaussian(400,40,0)", "Trying to initialize ExGaussian distrib. with too-small rate."},
      {"ExGaussMn(400,-1,100)", "Trying to initialize ExGaussMn distrib. with negative standard deviation."},
      {"ExGaussMn(400,40,0)", "Trying to initialize ExGaussMn distrib. with zero or negative ExpMean."},
      // Sigma = 0 passes ExGaussMn's own check and is refused by the ex-Gaussian's.
      {"ExGaussMn(400,0,100)", "Trying to initialize ExGaussian distrib. with too-small standard deviation."},
      {"ExGaussRat(400,-1,2)", "Trying to initialize ExGaussRat distrib. with negative standard deviation."},
      {"ExGaussRat(400,40,-2)", "Trying to initialize ExGaussRat distrib. with negative ratio."},
      {"ExGaussRat(400,0,2)",
       "Trying to initialize ExGaussRat distrib. with zero standard deviation or ratio."},
      {"ExGaussRat(400,40,0)",
       "Trying to initialize ExGaussRat distrib. with zero standard deviation or ratio."},
      {"ExGaussian(400,40)", "ExGaussian distribution requires 3 parameters."},
      {"ExGaussMn(1,2,3,4)", "ExGaussMn distribution requires 3 parameters."},
      {"ExGaussRat(1)", "ExGaussRat distribution requires 3 parameters."},
  };
  for (const auto& c : cases) testing_support::ExpectRefused(c.Text, c.Message);
  for (const char* family : {"ExGaussian", "ExGaussMn", "ExGaussRat"}) {
    RandomVariable rv;
    ASSERT_TRUE(DistributionFromString(rv, std::string(family) + "(400,40,2)"));
    auto r = CatchStop([&] { rv->IthParm(4); });
    EXPECT_NE(r.Output.find(std::string("Tried to retrieve illegal parameter in ") + family),
              std::string::npos);
    r = CatchStop([&] { rv->ResetParm(0, 1); });
    EXPECT_NE(r.Output.find(std::string("Tried to reset illegal parameter of ") + family), std::string::npos);
    EXPECT_EQ(CalcResult, CalcResultType::ProgrammerError);
    EXPECT_TRUE(rv->Initialized);
  }
}

}  // namespace
}  // namespace quorvel
