// The Wald first-passage time and the ex-Wald family (with Re_W and its variants ExWaldMn and ExWaldMSM).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DistTestSupport.h"
#include "VDisFStr.h"
#include "VDisplay.h"
#include "VInfStru.h"
#include "VRandom.h"
#include "common/TestSupport.h"
#include "dExWald.h"
#include "dExWaldMSM.h"
#include "dExWaldMn.h"
#include "dExponential.h"
#include "dNormal.h"
#include "dWald3.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;

class Wald : public ::testing::Test {
 protected:
  void SetUp() override { CalcResult = CalcResultType::OK; }
};

TEST_F(Wald, DensityAndDistributionFunction) {
  // python3 -c "from mpmath import *; mp.dps=40
  //   pdf = a/(s*sqrt(2*pi*x**3))*exp(-(a-m*x)**2/(2*s*s*x))
  //   cdf = ncdf((m*x-a)/(s*sqrt(x))) + exp(2*a*m/s**2)*ncdf(-(m*x+a)/(s*sqrt(x)))
  //   approx = ncdf((m*x-a)/(s*sqrt(x))) + f/((d+a)*sqrt(2*pi))*exp(-(d-a)**2/(2*s*s*x) -
  //   0.94*s*s*x/(d+a)**2) with d = m*x, f = s*sqrt(x), used where (d+a)/f > 5.5"
  const struct {
    Extended Mu, Sigma, A, X, PDF, CDF, Approx;
  } table[] = {
      // (d + A)/f = 3.5, 2.8 and 3.3: the closed form.
      {1, 1, 2, 0.5, 0.237860578447258743062L, 0.02805684041471993640935L, 0.02805684041471993640935L},
      {1, 1, 2, 2, 0.282094791773878143474L, 0.6276978381552528719325L, 0.6276978381552528719325L},
      {1, 1, 2, 6, 0.01431046931264055730315L, 0.9785435738738854539152L, 0.9785435738738854539152L},
      // (d + A)/f from 5.8 to 13: the asymptotic second term.
      {1, 1, 2, 0.05, 2.184929259693067516503e-15L, 2.699819200556786914284e-18L,
       2.700318618328270970921e-18L},
      {0.35, 1, 100, 150, 0.00001176296382049857060543L, 0.00006982712975412551197353L,
       0.00006983206531206930946558L},
      {0.35, 1, 100, 200, 0.001486628615295367144138L, 0.02042165515766655862628L,
       0.02042269546902189930355L},
      {0.35, 1, 100, 286, 0.008248090615530149350737L, 0.5358393194949038915847L, 0.5358495425809384200393L},
      {0.35, 1, 100, 400, 0.0006748870814148506493821L, 0.981718499854737144339L, 0.9817198408277540489475L},
      {7.9, 1, 3.16, 0.4, 4.983186730989816095288L, 0.5395346261502731422019L, 0.5395489290775430729911L},
  };
  Wald3RV rv;
  for (const auto& p : table) {
    rv.Init(p.Mu, p.Sigma, p.A);
    ASSERT_TRUE(rv.Initialized);
    EXPECT_NEAR(rv.PDF(p.X) / p.PDF, 1, 1e-14L) << p.Mu << " " << p.X;
    EXPECT_NEAR(rv.CDF(p.X), p.Approx, 1e-10L) << p.Mu << " " << p.X;  // AS 66 times e^(2 A Mu/Sigma^2)
    EXPECT_NEAR(rv.CDF(p.X), p.CDF, 2e-5L) << p.Mu << " " << p.X;      // the asymptotic form's error
  }
  EXPECT_EQ(CalcResult, CalcResultType::OK);
}

TEST_F(Wald, MomentsAndBounds) {
  Wald3RV rv;
  rv.Init(0.35L, 1, 100);
  EXPECT_EQ(rv.StringName, "Wald3(0.35,1,100)");
  EXPECT_NEAR(rv.Mean(), 100 / 0.35L, 1e-13L);
  EXPECT_NEAR(rv.Variance(), 100 / (0.35L * 0.35L * 0.35L), 1e-11L);  // Sigma^2 A/Mu^3
  // The bounds are the quantiles of 1e-35 and 1 - 1e-6, found to the default precision of 0.001.
  EXPECT_EQ(rv.CDF(rv.LowerBound), 0);
  EXPECT_LT(rv.CDF(rv.LowerBound + 0.002L), 1e-30L);
  EXPECT_GT(rv.CDF(rv.LowerBound + 5), 1e-35L);
  EXPECT_NEAR(rv.CDF(rv.UpperBound - 0.0001L), NearlyOne, 1e-9L);
  EXPECT_EQ(rv.PDF(rv.UpperBound + 0.001L), 0);
}

// A long tail: the quantile search began below a provisional upper limit of 100 A/Mu = 10000, above which
// Wald3(0.01,1,1) has 1.7e-3 of its mass, so that the CDF was 1 there and InverseCDF(0.9999) was 10000.
TEST_F(Wald, BoundsHoldTheMassOfALongTail) {
  Wald3RV rv;
  rv.Init(0.01L, 1, 1);
  // The inverse Gaussian with mean 100 and shape 1: python3 -c "from mpmath import *; mp.dps=40; m,l=100,1;
  //   F=lambda x: ncdf(sqrt(l/x)*(x/m-1))+exp(2*l/m)*ncdf(-sqrt(l/x)*(x/m+1)); print(F(10000),
  //   findroot(lambda x: F(x)-mpf('0.9999'),38000), findroot(lambda x: F(x)-(1-mpf('1e-6')),1e5),
  //   findroot(lambda x: F(x)-0.5,2))"
  EXPECT_NEAR(rv.CDF(10000), 0.9983169973158778904100672L, 1e-12L);
  // Far in the tail the search's width in probability decides: about 1e-10 relative in x.
  EXPECT_NEAR(rv.UpperBound, 104896.14348032391577L, 1e-9L * 104896);
  EXPECT_NEAR(rv.InverseCDF(0.9999L), 38082.451681978907983L, 1e-9L * 38082);
  EXPECT_NEAR(rv.InverseCDF(0.5L), 2.148046391511343238L, rv.InversePrecisX);
}

TEST_F(Wald, RandomByMichaelSchucanyAndHaas) {
  CurrentRNG->NonRandomStart();
  Wald3RV rv;
  rv.Init(0.35L, 1, 100);
  int inverted = 0;
  for (int i = 0; i < 200; ++i) {
    MTRNG->BufferSaveState(1);
    const Extended z = Standard_Normal->Random();
    const Extended u = CurrentRNG->RealRNG();
    const Extended next = CurrentRNG->RealRNG();
    MTRNG->BufferRetrieveState(1);
    // Y = Z^2, C = Mu A/Sigma^2, X = (Y - sqrt(Y^2 + 4CY))/(2C) + 1, replaced by 1/X when U > 1/(X + 1).
    const Extended y = z * z, c = 0.35L * 100;
    Extended x = (y - std::sqrt(y * y + 4 * c * y)) / (2 * c) + 1;
    if (u > 1 / (x + 1)) {
      x = 1 / x;
      ++inverted;
    }
    EXPECT_NEAR(rv.Random() / (100 / 0.35L * x), 1, 1e-15L) << i;
    EXPECT_EQ(CurrentRNG->RealRNG(), next);
  }
  EXPECT_GT(inverted, 0);
  testing_support::ExpectDrawsFollowCDF(rv, "Wald3(0.35,1,100)");
  rv.Init(1, 1, 2);
  testing_support::ExpectDrawsFollowCDF(rv, "Wald3(1,1,2)");
}

TEST_F(Wald, ChecksAndParameters) {
  for (const char* text : {"Wald3(0,1,1)", "Wald3(1,-1,1)", "Wald3(1,1,0)"}) {
    RandomVariable rv;
    const auto r = CatchStop([&] { EXPECT_FALSE(DistributionFromString(rv, text)); });
    EXPECT_NE(r.Output.find("Trying to initialize Wald3 distrib. with negative/zero parameter."),
              std::string::npos)
        << text;
    ASSERT_NE(rv, nullptr);
    EXPECT_FALSE(rv->Initialized);
  }
  RandomVariable rv;
  auto r = CatchStop([&] { DistributionFromString(rv, "Wald3(1,1)"); });
  EXPECT_NE(r.Output.find("Wald3 distribution requires 3 parameters."), std::string::npos);
  Wald3RV wald;
  wald.Init(1, 1, 2);
  ParameterSet list;
  list.Init(wald.DefaultParmCodes, true);  // "RFR": Sigma stays fixed
  wald.ParmsToList(list);
  EXPECT_EQ(list.RealPtr, 3);
  EXPECT_EQ(list.RealList[2], std::sqrt(2.0L));
  list.ReInit();
  list.RealList[1] = 2;
  wald.ListToParms(list);
  EXPECT_EQ(wald.Mu, 4);
  EXPECT_EQ(wald.Sigma, 1);
  wald.ResetParm(2, 0.5L);
  EXPECT_EQ(wald.IthParm(2), 0.5L);
  r = CatchStop([&] { wald.IthParm(4); });
  EXPECT_NE(r.Output.find("Tried to retrieve illegal parameter in Wald3"), std::string::npos);
  r = CatchStop([&] { wald.ResetParm(4, 1); });
  EXPECT_NE(r.Output.find("Tried to reset illegal parameter of Wald3"), std::string::npos);
}

TEST_F(Wald, ReWSeriesAndRationalForms) {
  // python3 -c "from mpmath import *; mp.dps=30; print((exp(-z*z)*erfc(-1j*z)).real)", z = X + iY
  const struct {
    Extended X, Y, ReW;
  } series[] = {
      {0.2, 0.1, 0.8649825483882887359938L}, {1, 0.5, 0.3549003328675778839224L},
      {2, 1, 0.140239581366277943696L},      {3.9, 0.05, 0.002077834089794050270784L},
      {3.9, 1, 0.03821247607086133347798L},  {3.9, 3, 0.07206105928141192337946L},
      {0.5, 3, 0.1751052126231580127574L},   {0.01, 2.5, 0.2108038702861050720955L},
  };
  for (const auto& p : series) EXPECT_NEAR(Re_W(p.X, p.Y) / p.ReW, 1, 1e-12L) << p.X << " " << p.Y;
  // Past X = 3.9 or Y = 3: the real part of i z sum WA[k]/(z^2 - WB[k]), itself computed in mpmath, and
  // within 3e-4 of the exact value.
  const struct {
    Extended X, Y, Rational, Exact;
  } rational[] = {
      {3.9000001L, 1, 0.03821274295801384737896L, 0.03821247406365837614806L},
      {3.9000001L, 0.05, 0.002077371379812275458918L, 0.002077833968704028055069L},
      {0.5, 3.0000001L, 0.175105266458040342109L, 0.1751052075119858629835L},
      {5, 0.2, 0.004807028658173005159157L, 0.004807037335964242953967L},
      {10, 1, 0.005669942268618250462323L, 0.005669942566902178524456L},
      {2, 6, 0.08399357959789884283379L, 0.08399358387454510224104L},
  };
  for (const auto& p : rational) {
    EXPECT_NEAR(Re_W(p.X, p.Y) / p.Rational, 1, 1e-15L) << p.X << " " << p.Y;
    EXPECT_NEAR(Re_W(p.X, p.Y) / p.Exact, 1, 3e-4L) << p.X << " " << p.Y;
  }
}

// The ex-Wald density as the convolution of the Wald density with the exponential's, and its CDF as the exact
// Wald CDF minus that density over Lambda (mpmath, mp.dps = 30):
//   wald = lambda t: a/(s*sqrt(2*pi*t**3))*exp(-(a-m*t)**2/(2*s*s*t))
//   pdf = quad(lambda t: wald(t)*l*exp(-l*(x-t)), [0, <mean -+ 2 and 4 SD of the Wald inside (0, x)>, x])
//   cdf = ncdf((m*x-a)/(s*sqrt(x))) + exp(2*a*m/s**2)*ncdf(-(m*x+a)/(s*sqrt(x))) - pdf/l
// The tolerances follow the approximations on each path: the Wald CDF's asymptotic form (relative 1e-4 in
// the density through the Wald CDF of the first path, 2e-5 absolute in every CDF that meets it), the
// three-term form of Re_W (1e-5 relative where Y > 3, up to 7e-4 just past X = 3.9 with a small Y), and the
// series (exact to rounding).
struct ExWaldPoint {
  Extended Mu, Sigma, A, Lambda, X, PDF, CDF, PDFTolerance, CDFTolerance;
};
constexpr ExWaldPoint ExWaldTable[] = {
    // Mu^2 > 2 Lambda Sigma^2: through the Wald CDF with drift sqrt(Mu^2 - 2 Lambda Sigma^2).
    {0.35, 1, 100, 0.01, 150, 6.6228051914784443781e-7L, 3.5990778393410681928e-6L, 1e-4, 2e-5},
    {0.35, 1, 100, 0.01, 200, 0.00018289217874017300043L, 0.0021324372836492585829L, 1e-4, 2e-5},
    {0.35, 1, 100, 0.01, 300, 0.0043693095749920594718L, 0.20875917701600955639L, 1e-4, 2e-5},
    {0.35, 1, 100, 0.01, 400, 0.0033779734442579484815L, 0.64392115542894229619L, 1e-4, 2e-5},
    {0.35, 1, 100, 0.01, 600, 0.000490125970964421754L, 0.95098516258137500076L, 1e-4, 2e-5},
    {0.35, 1, 100, 0.01, 1000, 8.9774796901623495059e-6L, 0.99910225203098318078L, 1e-4, 2e-5},
    {1, 1, 2, 0.25, 0.5, 0.0068695842543011033412L, 0.00057850339751552304466L, 1e-10, 1e-10},
    {1, 1, 2, 0.25, 2, 0.12877593994406362084L, 0.11259407837899838856L, 1e-10, 1e-10},
    {1, 1, 2, 0.25, 6, 0.091345272786939647031L, 0.61316248272612686579L, 1e-10, 1e-10},
    {1, 1, 2, 0.25, 20, 0.0030238452485167391674L, 0.98789982635730546747L, 1e-10, 1e-10},
    // Mu^2 < 2 Lambda Sigma^2: through Re_W, its rational form here...
    {0.35, 1, 100, 0.1, 150, 4.4831684058810480146e-6L, 0.000024995445695315031828L, 1e-5, 2e-5},
    {0.35, 1, 100, 0.1, 200, 0.00090657449867460970404L, 0.011355910170920461586L, 1e-5, 2e-5},
    {0.35, 1, 100, 0.1, 300, 0.0078887894565334268125L, 0.56680223994988123545L, 1e-5, 2e-5},
    {0.35, 1, 100, 0.1, 400, 0.00098424165285829356544L, 0.97187608332615420868L, 1e-5, 2e-5},
    {0.35, 1, 100, 0.1, 600, 2.2214634388206753453e-7L, 0.99999553821437835548L, 1e-5, 2e-5},
    {1, 1, 2, 1, 35, 1.4811377359177126054e-9L, 0.99999999726681674973L, 1e-3, 2e-9},
    // ... and its series here.
    {1, 1, 2, 1, 0.5, 0.025851899173501602651L, 0.002204941241218333758L, 1e-12, 1e-10},
    {1, 1, 2, 1, 2, 0.30474420525691259246L, 0.32295363289834027948L, 1e-12, 1e-10},
    {1, 1, 2, 1, 6, 0.040394464749480433598L, 0.93814910912440502032L, 1e-12, 1e-10},
    {1, 1, 2, 1, 20, 6.457589878952305937e-6L, 0.99998874976149347184L, 1e-12, 1e-10},
};

TEST_F(Wald, ExWaldDensityAgainstTheConvolution) {
  ExWaldRV rv;
  for (const auto& p : ExWaldTable) {
    rv.Init(p.Mu, p.Sigma, p.A, p.Lambda);
    ASSERT_TRUE(rv.Initialized);
    EXPECT_EQ(rv.Discriminant >= 0, p.Mu * p.Mu >= 2 * p.Lambda * p.Sigma * p.Sigma);
    EXPECT_NEAR(rv.PDF(p.X) / p.PDF, 1, p.PDFTolerance) << p.Mu << " " << p.Lambda << " " << p.X;
    EXPECT_NEAR(rv.CDF(p.X), p.CDF, p.CDFTolerance) << p.Mu << " " << p.Lambda << " " << p.X;
  }
  EXPECT_EQ(CalcResult, CalcResultType::OK);
}

TEST_F(Wald, ExWaldIsContinuousInLambdaAcrossTheSwitch) {
  // Mu^2 = 2 Lambda Sigma^2 at Lambda = 0.06125; the convolution (as above) 1% on either side.
  const struct {
    Extended Lambda, X, PDF;
  } table[] = {
      {0.0606375L, 300, 0.0078919896900377229759L},
      {0.0606375L, 600, 4.8630209606991875834e-7L},
      {0.0618625L, 300, 0.0078973681544619782217L},
      {0.0618625L, 600, 4.628535117735685239e-7L},
  };
  ExWaldRV rv;
  for (const auto& p : table) {
    rv.Init(0.35L, 1, 100, p.Lambda);
    ASSERT_TRUE(rv.Initialized);
    EXPECT_NEAR(rv.PDF(p.X) / p.PDF, 1, 1e-4L) << p.Lambda << " " << p.X;
  }
  // Closer in, the two forms meet: the density changes by about as much as Lambda does.
  for (Extended x : {250.0L, 300.0L, 400.0L}) {
    rv.Init(0.35L, 1, 100, 0.06125L * (1 - 1e-4L));
    ASSERT_GT(rv.Discriminant, 0);
    const Extended below = rv.PDF(x);
    rv.Init(0.35L, 1, 100, 0.06125L * (1 + 1e-4L));
    ASSERT_LT(rv.Discriminant, 0);
    EXPECT_NEAR(rv.PDF(x) / below, 1, 2e-4L) << x;
  }
  EXPECT_EQ(CalcResult, CalcResultType::OK);
}

TEST_F(Wald, ExWaldMomentsBoundsAndDraws) {
  CurrentRNG->NonRandomStart();
  ExWaldRV rv;
  rv.Init(0.35L, 1, 100, 0.01L);
  EXPECT_EQ(rv.StringName, "ExWald(0.35,1,100,0.01)");
  Wald3RV wald;
  wald.Init(0.35L, 1, 100);
  EXPECT_NEAR(rv.Mean(), 100 / 0.35L + 100, 1e-12L);
  EXPECT_NEAR(rv.Variance(), 100 / (0.35L * 0.35L * 0.35L) + 10000, 1e-9L);
  EXPECT_EQ(rv.LowerBound, (1 + NearlyZero) * (Standard_Exponential->LowerBound / 0.01L + wald.LowerBound));
  EXPECT_EQ(rv.UpperBound, NearlyOne * (Standard_Exponential->UpperBound / 0.01L + wald.UpperBound));
  EXPECT_EQ(rv.PDF(rv.LowerBound / 2), 0);
  EXPECT_EQ(rv.CDF(rv.UpperBound), 1);
  // The exponential draw first, then the Wald draw.
  for (int i = 0; i < 20; ++i) {
    MTRNG->BufferSaveState(1);
    const Extended exponential = Standard_Exponential->Random();
    const Extended first = wald.Random();
    MTRNG->BufferRetrieveState(1);
    EXPECT_EQ(rv.Random(), exponential / 0.01L + first);
  }
  testing_support::ExpectDrawsFollowCDF(rv, "ExWald(0.35,1,100,0.01)");
  rv.Init(0.35L, 1, 100, 0.1L);
  testing_support::ExpectDrawsFollowCDF(rv, "ExWald(0.35,1,100,0.1)");
}

TEST_F(Wald, ExWaldVariantsAreTheSameDistribution) {
  ExWaldRV plain;
  plain.Init(0.35L, 1, 100, 0.01L);
  ExWaldMnRV mean;
  mean.Init(0.35L, 1, 100, 100);
  EXPECT_EQ(mean.StringName, "ExWaldMn(0.35,1,100,100)");
  EXPECT_EQ(mean.IthParm(4), 100);
  // WaldMean 300, WaldSD 50: A = 300^1.5/50, Mu = A/300, Sigma = 1.
  const Extended a = std::pow(300.0L, 1.5L) / 50;
  ExWaldRV same;
  same.Init(a / 300, 1, a, 0.01L);
  ExWaldMSMRV msm;
  msm.Init(300, 50, 100);
  EXPECT_EQ(msm.StringName, "ExWaldMSM(300,50,100)");
  EXPECT_NEAR(msm.Mean(), 400, 1e-12L);
  EXPECT_NEAR(msm.Variance(), 2500 + 10000, 1e-9L);
  const std::pair<ExWaldRV*, ExWaldRV*> pairs[] = {{&plain, &mean}, {&same, &msm}};
  for (const auto& [reference, variant] : pairs) {
    ASSERT_TRUE(variant->Initialized);
    EXPECT_NEAR(variant->UpperBound, reference->UpperBound, 1e-9L);
    for (Extended x : {250.0L, 350.0L, 600.0L}) {
      EXPECT_NEAR(variant->PDF(x) / reference->PDF(x), 1, 1e-12L) << x;
      EXPECT_NEAR(variant->CDF(x), reference->CDF(x), 1e-12L) << x;
    }
  }
  // Parameter lists: ExWaldMn searches its mean in place of Lambda; ExWaldMSM its three above 0.001.
  ParameterSet list;
  list.Init(mean.DefaultParmCodes, true);  // "RFRR"
  mean.ParmsToList(list);
  EXPECT_EQ(list.RealPtr, 4);
  EXPECT_EQ(list.RealList[3], 10);
  list.ReInit();
  list.RealList[3] = 20;
  mean.ListToParms(list);
  EXPECT_EQ(mean.ExpMean, 400);
  EXPECT_EQ(mean.Lambda, 0.0025L);
  ParameterSet msmList;
  msmList.Init(msm.DefaultParmCodes, true);
  EXPECT_EQ(msm.NDistParms, 3);
  msm.ParmsToList(msmList);
  EXPECT_EQ(msmList.RealPtr, 4);
  EXPECT_NEAR(msmList.RealList[2], std::sqrt(50 - 0.001L), 1e-15L);
  msmList.ReInit();
  msmList.RealList[2] = 0;
  CatchStop([&] { msm.ListToParms(msmList); });  // 0.001 itself is allowed for the SD
  EXPECT_TRUE(msm.Initialized);
  EXPECT_EQ(msm.WaldSD, 0.001);
  msm.ResetParm(3, 200);
  EXPECT_NEAR(msm.Mean(), 500, 1e-9L);
  EXPECT_EQ(msm.IthParm(3), 200);
}

TEST_F(Wald, ExWaldChecksAndTheirMessages) {
  const struct {
    const char* Text;
    const char* Message;
  } cases[] = {
      {"ExWald(0,1,100,0.01)", "Trying to initialize ExWald distrib. with parameter <= 0."},
      {"ExWald(0.35,1,100,0)", "Trying to initialize ExWald distrib. with parameter <= 0."},
      // Mu^2 = 2 Lambda Sigma^2: the second Wald basis would have drift 0.
      {"ExWald(2,1,1,2)", "Trying to initialize Wald3 distrib. with negative/zero parameter."},
      {"ExWaldMn(0,1,100,100)", "Trying to initialize ExWaldMn distrib. with negative Mu."},
      {"ExWaldMn(0.35,0,100,100)", "Trying to initialize ExWaldMn distrib. with negative Sigma."},
      {"ExWaldMn(0.35,1,-1,100)", "Trying to initialize ExWaldMn distrib. with negative A."},
      {"ExWaldMn(0.35,1,100,0)", "Trying to initialize ExWaldMn distrib. with negative ExpMean."},
      {"ExWaldMn(2,1,1,0.5)", "Trying to initialize Wald3 distrib. with negative/zero parameter."},
      {"ExWaldMSM(0.0009,50,100)", "Trying to initialize ExWaldMSM distrib. with too small Mean."},
      {"ExWaldMSM(300,0.0009,100)", "Trying to initialize ExWaldMSM distrib. with too small SD."},
      {"ExWaldMSM(300,50,0.001)", "Trying to initialize ExWaldMSM distrib. with too small ExpMean."},
      {"ExWald(1,1,1)", "ExWald distribution requires 4 parameters."},
      {"ExWaldMn(1,1,1)", "ExWaldMn distribution requires 4 parameters."},
      {"ExWaldMSM(1,1,1,1)", "ExWaldMSM distribution requires 3 parameters."},
  };
  for (const auto& c : cases) testing_support::ExpectRefused(c.Text, c.Message);
  for (const char* text : {"ExWald(0.35,1,100,0.01)", "ExWaldMn(0.35,1,100,100)", "ExWaldMSM(300,50,100)"}) {
    RandomVariable rv;
    ASSERT_TRUE(DistributionFromString(rv, text));
    const std::string family = rv->StringName.FamilyName();
    auto r = CatchStop([&] { rv->IthParm(5); });
    EXPECT_NE(r.Output.find("Tried to retrieve illegal parameter in " + family), std::string::npos) << text;
    r = CatchStop([&] { rv->ResetParm(0, 1); });
    EXPECT_NE(r.Output.find("Tried to reset illegal parameter of " + family), std::string::npos) << text;
    EXPECT_TRUE(rv->Initialized);
  }
  RandomVariable msm;
  ASSERT_TRUE(DistributionFromString(msm, "ExWaldMSM(300,50,100)"));
  const auto r = CatchStop([&] { msm->IthParm(4); });
  EXPECT_NE(r.Output.find("Tried to retrieve illegal parameter in ExWaldMSM"), std::string::npos);
}

}  // namespace
}  // namespace quorvel
