// The chi-square family: CDF and quantiles against mpmath, the bound rules by df, moments, MGF, large df.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "Conformance.h"
#include "VDisFStr.h"
#include "VDisplay.h"
#include "VFloats.h"
#include "VInfStru.h"
#include "common/TestSupport.h"
#include "dChiSq.h"

namespace quorvel {
namespace {

using testing_support::CoutCapture;

CONFORMANCE_ROWS({"ChiSquare(0.5)"}, {"ChiSquare(1)"}, {"ChiSquare(5)"}, {"ChiSquare(30)"},
                 {"ChiSquare(200)"});

// Reference values: mpmath 1.3.0 at 30 digits, regularised lower incomplete gamma, made by
//   from mpmath import mp, gammainc, mpf; mp.dps = 30
//   cdf = lambda df, x: gammainc(mpf(df)/2, 0, mpf(x)/2, regularized=True)
// and for quantiles findroot(lambda t: cdf(df, t) - mpf(p), df + 2*(2*df)**0.5).
struct CDFCase {
  Extended DF, X, P;
};
constexpr CDFCase CDFCases[] = {
    {0.5, 0.01, 0.29308089472101958576},  {0.5, 0.1, 0.51655532083046563428},
    {0.5, 0.5, 0.74367794473146104167},   {0.5, 1, 0.84648640419167753679},
    {0.5, 2, 0.93207886798989119347},     {0.5, 4, 0.98271398814048322666},
    {0.5, 8, 0.99845731780336081427},     {1, 0.01, 0.079655674554057963757},
    {1, 0.1, 0.24817036595415072417},     {1, 0.5, 0.52049987781304653768},
    {1, 1, 0.68268949213708589717},       {1, 2, 0.84270079294971486934},
    {1, 6, 0.98569412156457036047},       {1, 10, 0.99843459774199745032},
    {2, 0.1, 0.048770575499285993549},    {2, 1, 0.3934693402873665764},
    {2, 2, 0.6321205588285576784},        {2, 5, 0.91791500137610120483},
    {2, 10, 0.9932620530009145329},       {5, 0.5, 0.0078767067673704077947},
    {5, 1, 0.037434226752703631043},      {5, 3, 0.3000141641213724909},
    {5, 5, 0.58411981300449207972},       {5, 8, 0.84376437242227767254},
    {5, 15, 0.98963766208421356342},      {5, 20, 0.99875026943696862459},
    {30, 10, 0.00022625367617675553298},  {30, 20, 0.083458472934662824911},
    {30, 25, 0.27496811581939996228},     {30, 30, 0.53434629105599036842},
    {30, 35, 0.7573595626502619379},      {30, 50, 0.98759793928109942005},
    {30, 60, 0.99907931760385133374},     {200, 150, 0.0033524414981869918897},
    {200, 180, 0.1582209891864301681},    {200, 200, 0.51329879827914866486},
    {200, 220, 0.8417213299399129062},    {200, 250, 0.99062086833117390389},
    {200, 280, 0.99983894282528744414},   {5000, 4800, 0.021659687865363329415},
    {5000, 4900, 0.15863888966777124785}, {5000, 5000, 0.50265962110765487805},
    {5000, 5100, 0.84136065138059604819}, {5000, 5200, 0.97618100197925934549},
};

TEST(ChiSquare, CDFMatchesTheIncompleteGammaToItsConvergenceLimit) {
  ChiSquareRV chi;
  for (const auto& c : CDFCases) {
    chi.Init(c.DF);
    ASSERT_TRUE(chi.Initialized) << static_cast<double>(c.DF);
    EXPECT_NEAR(chi.CDF(c.X), c.P, 1e-15L * c.P)
        << "df " << static_cast<double>(c.DF) << " x " << static_cast<double>(c.X);
  }
}

struct QuantileCase {
  Extended DF, Q90, Q95, Q99;
};
constexpr QuantileCase QuantileCases[] = {
    {1, 2.7055434541, 3.84145882069, 6.63489660102},   {2, 4.60517018599, 5.99146454711, 9.21034037198},
    {3, 6.25138863117, 7.81472790325, 11.3448667301},  {4, 7.77944033973, 9.48772903678, 13.276704136},
    {5, 9.23635689978, 11.0704976935, 15.0862724694},  {6, 10.6446406757, 12.5915872437, 16.8118938298},
    {7, 12.0170366238, 14.0671404493, 18.4753069066},  {8, 13.3615661365, 15.5073130559, 20.0902350297},
    {9, 14.6836565733, 16.9189776046, 21.6659943335},  {10, 15.9871791721, 18.3070380533, 23.209251159},
    {200, 226.02104772, 233.994268892, 249.445122981}, {5000, 5128.57577365, 5165.61451868, 5235.57183813},
};

TEST(ChiSquare, CriticalValuesToSixSignificantDigits) {
  ChiSquareRV chi;
  for (const auto& c : QuantileCases) {
    chi.Init(c.DF);
    for (const auto& [p, q] : {std::pair{0.90L, c.Q90}, {0.95L, c.Q95}, {0.99L, c.Q99}})
      EXPECT_NEAR(chi.InverseCDF(p), q, 5e-7L * q)
          << "df " << static_cast<double>(c.DF) << " p " << static_cast<double>(p);
  }
}

TEST(ChiSquare, TwoDegreesOfFreedomInClosedForm) {
  ChiSquareRV chi;
  chi.Init(2);
  for (Extended x : {0.0L, 0.3L, 1.0L, 4.0L, 12.0L}) {
    EXPECT_NEAR(chi.CDF(x), 1 - std::exp(-x / 2), 1e-18L) << static_cast<double>(x);
    EXPECT_NEAR(chi.PDF(x), std::exp(-x / 2) / 2, 1e-15L) << static_cast<double>(x);
  }
  EXPECT_EQ(chi.Mean(), 2);
  EXPECT_EQ(chi.Variance(), 4);
  EXPECT_EQ(chi.Kurtosis(), 9);
  EXPECT_NEAR(chi.RelSkewness(), 2, 1e-14L);
  EXPECT_NEAR(chi.MGF(0.25L), 2, 1e-15L);  // (1 - 2 theta)^(-df/2)
  EXPECT_EQ(chi.StringName.Str(), "ChiSquare(2)");
}

TEST(ChiSquare, MomentsAreTheProductFormula) {
  ChiSquareRV chi;
  chi.Init(4);
  EXPECT_EQ(chi.RawMoment(3), 192);  // 4 * 6 * 8
  EXPECT_EQ(chi.RawMoment(0), 1);
  EXPECT_NEAR(chi.CenMoment(3), 8 * 4, 1e-12L);  // third cumulant 8 df, by the base class's expansion
}

TEST(ChiSquare, BoundsFollowTheDegreesOfFreedom) {
  ChiSquareRV chi;
  chi.Init(1);  // fixed bounds and a coarse integration precision
  EXPECT_EQ(chi.LowerBound, 1e-8L);
  EXPECT_EQ(chi.UpperBound, 18);
  EXPECT_EQ(chi.IntegralPrecisAbs, 0.001L);
  EXPECT_EQ(chi.IntegralPrecisRel, 0.001L);

  chi.Init(
      5);  // the 1e-6 and 1 - 1e-6 quantiles; mpmath findroot as above: 0.0128961602064971, 35.8881868796729
  EXPECT_NEAR(chi.LowerBound, 0.0128961602064971L, 1e-6L * 0.0129L);
  EXPECT_NEAR(chi.UpperBound, 35.8881868796729L, 1e-6L * 35.9L);
  EXPECT_EQ(chi.IntegralPrecisAbs, 1e-8L);

  chi.Init(30);  // the first of 4, 8, 16, ... at which the CDF is exactly 1
  EXPECT_EQ(chi.LowerBound, 0);
  EXPECT_EQ(chi.CDF(chi.UpperBound), 1);
  EXPECT_LT(chi.CDF(chi.UpperBound / 2), 1);
  const Extended doublings = std::log2(chi.UpperBound / 4);
  EXPECT_EQ(doublings, std::round(doublings));
}

// GammaFn(2500) overflows: the logarithm of its substitute value would make every CDF value wrong, so large
// df take ln Gamma from LnGammaFn. mpmath: loggamma(2500) = 17057.121976001839975; the density at 5000 is
// exp(-2500 + 2499 ln 5000 - 2500 ln 2 - loggamma(2500)) = 0.0039892898254712235519.
TEST(ChiSquare, LargeDegreesOfFreedomUseTheLogarithmicGamma) {
  ChiSquareRV chi;
  CoutCapture capture;
  chi.Init(5000);
  EXPECT_EQ(capture.Text(), "");  // no overflow report
  EXPECT_EQ(CalcResult, CalcResultType::OK);
  EXPECT_NEAR(chi.LnGammaHalfDF, 17057.121976001839975L, 1e-9L);
  EXPECT_NEAR(chi.PDF(5000), 0.0039892898254712235519L, 1e-12L);
  EXPECT_NEAR(chi.CDF(5000), 0.50265962110765487805L, 1e-18L);
  EXPECT_EQ(chi.PDF(1e-3L), 0);  // far below the mode the density is below the range of Extended
  EXPECT_EQ(capture.Text(), "");

  // The largest df accepted. mpmath at 30 digits, P(a, x) = x^a e^-x / Gamma(a + 1) * 1F1(1; a + 1; x) with
  // a = 5e9 (hyp1f1 with maxterms=10**7): at x = df/2 0.50000188063194516128, at x = (df + 2 sqrt(2 df))/2
  // 0.9772491045096490616.
  chi.Init(MaxChiSquareDF);
  EXPECT_NEAR(chi.CDF(MaxChiSquareDF), 0.50000188063194516128L, 1e-18L);
  EXPECT_NEAR(chi.CDF(MaxChiSquareDF + 2 * std::sqrt(2 * MaxChiSquareDF)), 0.9772491045096490616L, 1e-18L);

  // Where GammaFn is finite the two agree: ln of GammaFn is kept.
  chi.Init(200);
  EXPECT_NEAR(chi.LnGammaHalfDF, std::lgamma(100.0L), 1e-9L);
}

TEST(ChiSquare, NegativeArgumentsLieOutsideTheSupport) {
  ChiSquareRV chi;
  chi.Init(3);
  CoutCapture capture;
  EXPECT_EQ(chi.PDF(-1), 0);
  EXPECT_EQ(chi.CDF(-1), 0);
  EXPECT_EQ(capture.Text(), "");
}

TEST(ChiSquare, Failures) {
  CoutCapture capture;
  ChiSquareRV chi;
  chi.Init(0);
  EXPECT_FALSE(chi.Initialized);
  EXPECT_EQ(CalcResult, CalcResultType::IllegalParms);
  EXPECT_NE(capture.Text().find("Tried to initialize ChiSquare distribution with df <= 0."),
            std::string::npos);

  for (Extended bad : {-1.0L, std::numeric_limits<Extended>::quiet_NaN()}) {
    chi.Init(bad);
    EXPECT_FALSE(chi.Initialized);
  }
  chi.Init(2e10L);  // beyond the range of the incomplete gamma ratio
  EXPECT_FALSE(chi.Initialized);
  EXPECT_NE(capture.Text().find("Tried to initialize ChiSquare distribution with df above 1e10."),
            std::string::npos);
  chi.Init(std::numeric_limits<Extended>::infinity());
  EXPECT_FALSE(chi.Initialized);

  chi.Init(2);
  EXPECT_EQ(chi.MGF(0.5L), 0);
  EXPECT_EQ(CalcResult, CalcResultType::NoSuchNumber);
  EXPECT_NE(capture.Text().find("MGF of ChiSquare only defined for theta<.5."), std::string::npos);

  chi.ResetParm(2, 7);
  EXPECT_EQ(CalcResult, CalcResultType::ProgrammerError);
  EXPECT_NE(capture.Text().find("Tried to reset illegal parameter of ChiSquare"), std::string::npos);
  EXPECT_EQ(chi.DF, 2);
  chi.IthParm(0);
  EXPECT_NE(capture.Text().find("Tried to retrieve illegal parameter in ChiSquare"), std::string::npos);
  chi.ResetParm(1, 7);
  EXPECT_EQ(chi.IthParm(1), 7);

  RandomVariable made;
  InitDistFromString(made, "ChiSquare(1,2)");
  EXPECT_EQ(made, nullptr);
  EXPECT_NE(capture.Text().find("ChiSquare distribution requires 1 parameter."), std::string::npos);
  CalcResult = CalcResultType::OK;
}

TEST(ChiSquare, BuiltFromText) {
  RandomVariable made;
  ASSERT_TRUE(DistributionFromString(made, "chisq(7)"));
  EXPECT_EQ(made->StringName.Str(), "ChiSquare(7)");
  EXPECT_EQ(made->Mean(), 7);
}

TEST(Registry, UniformChiSquareAndMixtureComeFirst) {
  ASSERT_GE(DistDB.NStored, 3);
  EXPECT_EQ(DistDB.Entry(1).Name, "Uniform");
  const InfoRecord& chi = DistDB.Entry(2);
  EXPECT_EQ(chi.Name, "ChiSquare");
  EXPECT_EQ(chi.NParms, 1);
  EXPECT_EQ(chi.ParmName, "df");
  EXPECT_EQ(std::string(&chi.ParmTypes[1], 5), "RUUUU");
  const InfoRecord& mix = DistDB.Entry(3);
  EXPECT_EQ(mix.Name, "Mixture");
  EXPECT_EQ(mix.NParms, 0);
  EXPECT_EQ(mix.ParmName, "p1,BasisDist1(Parms),p2,BasisDist2(Parms),...,BasisDistK(Parms)");
  EXPECT_EQ(std::string(&mix.ParmTypes[1], 5), "UUUUU");
  RandomVariable made;
  chi.DistCons(made);
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(made->Initialized);
  EXPECT_EQ(made->StringName.Str(), "ChiSquare");
  mix.DistCons(made);
  EXPECT_FALSE(made->Initialized);
  EXPECT_EQ(made->StringName.Str(), "Mixture");
}

}  // namespace
}  // namespace quorvel
