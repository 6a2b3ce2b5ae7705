// The six transforms Y = g(X): the change of variable applied to the basis, closed forms and high-precision
// references, moments, draws, the refusals of Init, the limits, and discrete bases.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "DistTestSupport.h"
#include "TestFamilies.h"
#include "VDisFStr.h"
#include "VDisplay.h"
#include "VMiscFns.h"
#include "VRandom.h"
#include "common/TestSupport.h"
#include "dArcsinTrans.h"
#include "dExpTrans.h"
#include "dInverseTrans.h"
#include "dLinearTrans.h"
#include "dNormal.h"
#include "dPowerTrans.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;
using testing_support::CoutCapture;

class Transform : public ::testing::Test {
 protected:
  void SetUp() override { CalcResult = CalcResultType::OK; }
  // Builds Text, which must succeed.
  static RandomVariable Make(const std::string& Text) { return testing_support::BuiltFromText(Text); }
};

using Fn = std::function<Extended(Extended)>;

// PDF(y) = f(x) |dx/dy|, CDF(y) = F(x) (1 - F(x) for a decreasing g) and InverseCDF(p) = g(F^-1(p)) (of 1 -
// p), x = g^-1(y), with f, F and F^-1 those of a separate basis object.
TEST_F(Transform, ChangeOfVariableAppliedToTheBasis) {
  const struct {
    const char *Text, *Basis;
    Fn G, GInverse, Slope;  // Slope: |d g^-1(y) / dy|
    bool Decreasing;
    std::vector<Extended> Ys;
  } cases[] = {
      {"LinearTrans(Normal(1,2),3,-1)",
       "Normal(1,2)",
       [](Extended x) { return 3 * x - 1; },
       [](Extended y) { return (y + 1) / 3; },
       [](Extended) { return 1 / 3.0L; },
       false,
       {-10, -1, 2, 5.5L, 14}},
      {"LinearTrans(Uniform(0,4),-0.5,2)",
       "Uniform(0,4)",
       [](Extended x) { return -0.5L * x + 2; },
       [](Extended y) { return (y - 2) / -0.5L; },
       [](Extended) { return 2.0L; },
       true,
       {0.1L, 0.75L, 1.9L}},
      {"ExpTrans(Normal(0,1))",
       "Normal(0,1)",
       [](Extended x) { return std::exp(x); },
       [](Extended y) { return std::log(y); },
       [](Extended y) { return 1 / y; },
       false,
       {0.05L, 0.5L, 1, 3, 40}},
      {"LnTrans(Uniform(1,3))",
       "Uniform(1,3)",
       [](Extended x) { return std::log(x); },
       [](Extended y) { return std::exp(y); },
       [](Extended y) { return std::exp(y); },
       false,
       {0.01L, 0.5L, 1.05L}},
      {"PowerTrans(Uniform(0,2),3)",
       "Uniform(0,2)",
       [](Extended x) { return x * x * x; },
       [](Extended y) { return std::cbrt(y); },
       [](Extended y) { return 1 / (3 * std::cbrt(y * y)); },
       false,
       {0.001L, 0.5L, 4, 7.9L}},
      {"PowerTrans(Truncated(Normal(5,1),0,10),0.5)",
       "Truncated(Normal(5,1),0,10)",
       [](Extended x) { return std::sqrt(x); },
       [](Extended y) { return y * y; },
       [](Extended y) { return 2 * y; },
       false,
       {1.5L, 2.2L, 2.5L}},
      {"PowerTrans(Uniform(1,2),-2)",
       "Uniform(1,2)",
       [](Extended x) { return 1 / (x * x); },
       [](Extended y) { return 1 / std::sqrt(y); },
       [](Extended y) { return 0.5L / (y * std::sqrt(y)); },
       true,
       {0.3L, 0.6L, 0.95L}},
      {"InverseTrans(Uniform(0.5,2))",
       "Uniform(0.5,2)",
       [](Extended x) { return 1 / x; },
       [](Extended y) { return 1 / y; },
       [](Extended y) { return 1 / (y * y); },
       true,
       {0.6L, 1, 1.9L}},
      {"InverseTrans(Uniform(-2,-0.5))",
       "Uniform(-2,-0.5)",
       [](Extended x) { return 1 / x; },
       [](Extended y) { return 1 / y; },
       [](Extended y) { return 1 / (y * y); },
       true,
       {-1.9L, -1, -0.6L}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    RandomVariable rv = Make(c.Text), basis = Make(c.Basis);
    ASSERT_TRUE(rv && basis);
    for (Extended y : c.Ys) {
      const Extended x = c.GInverse(y), F = basis->CDF(x);
      EXPECT_NEAR(rv->PDF(y), basis->PDF(x) * c.Slope(y), 1e-15L * (1 + rv->PDF(y))) << y;
      EXPECT_NEAR(rv->CDF(y), c.Decreasing ? 1 - F : F, 1e-15L) << y;
    }
    for (Extended p : {0.02L, 0.3L, 0.5L, 0.77L, 0.99L}) {
      const Extended expected = c.G(basis->InverseCDF(c.Decreasing ? 1 - p : p));
      if (std::string(c.Text).starts_with("InverseTrans")) {  // it searches on its CDF
        EXPECT_NEAR(rv->CDF(rv->InverseCDF(p)), p, 1e-3L) << p;
      } else {
        EXPECT_NEAR(rv->InverseCDF(p), expected, 1e-15L * (1 + std::fabs(expected))) << p;
      }
    }
    // Outside the range: no density, and the CDF is 0 below and 1 above.
    EXPECT_EQ(rv->PDF(rv->LowerBound - 1e-3L), 0);
    EXPECT_EQ(rv->PDF(rv->UpperBound + 1e-3L), 0);
    EXPECT_EQ(rv->CDF(rv->LowerBound - 1e-3L), 0);
    EXPECT_EQ(rv->CDF(rv->UpperBound), 1);
  }
}

// Uniform bases have closed forms throughout.
TEST_F(Transform, ClosedFormsOverUniformBases) {
  const struct {
    const char* Text;
    Fn PDF, CDF, Quantile;
    std::vector<Extended> Ys;
  } cases[] = {
      {"LinearTrans(Uniform(0,1),-2,1)",
       [](Extended) { return 0.5L; },
       [](Extended y) { return (y + 1) / 2; },
       [](Extended p) { return 2 * p - 1; },
       {-0.9L, 0, 0.3L, 0.99L}},
      {"ExpTrans(Uniform(0,1))",
       [](Extended y) { return 1 / y; },
       [](Extended y) { return std::log(y); },
       [](Extended p) { return std::exp(p); },
       {1.01L, 1.5L, 2, 2.7L}},
      {"LnTrans(Uniform(1,2))",
       [](Extended y) { return std::exp(y); },
       [](Extended y) { return std::exp(y) - 1; },
       [](Extended p) { return std::log(1 + p); },
       {0.01L, 0.3L, 0.69L}},
      {"PowerTrans(Uniform(0,1),2)",
       [](Extended y) { return 0.5L / std::sqrt(y); },
       [](Extended y) { return std::sqrt(y); },
       [](Extended p) { return p * p; },
       {0.01L, 0.25L, 0.81L}},
      {"PowerTrans(Uniform(0,1),0.5)",
       [](Extended y) { return 2 * y; },
       [](Extended y) { return y * y; },
       [](Extended p) { return std::sqrt(p); },
       {0, 0.2L, 0.5L, 0.9L}},
      {"PowerTrans(Uniform(1,2),-1)",
       [](Extended y) { return 1 / (y * y); },
       [](Extended y) { return 2 - 1 / y; },
       [](Extended p) { return 1 / (2 - p); },
       {0.55L, 0.75L, 0.99L}},
      {"InverseTrans(Uniform(1,2))",
       [](Extended y) { return 1 / (y * y); },
       [](Extended y) { return 2 - 1 / y; },
       [](Extended p) { return 1 / (2 - p); },
       {0.55L, 0.75L, 0.99L}},
      {"InverseTrans(Uniform(-2,-1))",
       [](Extended y) { return 1 / (y * y); },
       [](Extended y) { return -1 - 1 / y; },
       [](Extended p) { return -1 / (1 + p); },
       {-0.99L, -0.75L, -0.55L}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    RandomVariable rv = Make(c.Text);
    for (Extended y : c.Ys) {
      EXPECT_NEAR(rv->PDF(y), c.PDF(y), 1e-15L) << y;
      EXPECT_NEAR(rv->CDF(y), c.CDF(y), 1e-15L) << y;
    }
    // InverseTrans searches its CDF to InversePrecisX (1e-3 by default).
    const Extended tolerance =
        std::string(c.Text).starts_with("InverseTrans") ? 2 * rv->InversePrecisX : 1e-15L;
    for (Extended p : {0.1L, 0.5L, 0.85L}) EXPECT_NEAR(rv->InverseCDF(p), c.Quantile(p), tolerance) << p;
  }
}

TEST_F(Transform, NormalBasesAgainstHighPrecisionValues) {
  // python3 -c "from mpmath import *; mp.dps=30
  //   [print(y, nstr(npdf(log(y))/y,22), nstr(ncdf(log(y)),22)) for y in map(mpf,['0.1','0.5','1','2','5'])]
  //   [print(y, nstr(npdf((y-1)/2)/2,22), nstr(ncdf((y-1)/2),22)) for y in
  //   map(mpf,['-3','0','1','2.5','6'])]"
  const struct {
    const char* Text;
    Extended Y, PDF, CDF;
  } table[] = {
      {"ExpTrans(Normal(0,1))", 0.1L, 0.2815901890152681341879L, 0.01065109934170012722539L},
      {"ExpTrans(Normal(0,1))", 0.5L, 0.6274960771159243653767L, 0.244108595785582734005L},
      {"ExpTrans(Normal(0,1))", 1, 0.3989422804014326779399L, 0.5L},
      {"ExpTrans(Normal(0,1))", 2, 0.1568740192789810913442L, 0.755891404214417265995L},
      {"ExpTrans(Normal(0,1))", 5, 0.02185071483032719963219L, 0.946239689548336874069L},
      {"LinearTrans(Normal(0,1),-2,1)", -3, 0.02699548325659402597528L, 0.02275013194817920720028L},
      {"LinearTrans(Normal(0,1),-2,1)", 0, 0.1760326633821497388873L, 0.3085375387259868963623L},
      {"LinearTrans(Normal(0,1),-2,1)", 1, 0.19947114020071633897L, 0.5L},
      {"LinearTrans(Normal(0,1),-2,1)", 2.5L, 0.1505687160774022024658L, 0.7733726476231318006729L},
      {"LinearTrans(Normal(0,1),-2,1)", 6, 0.008764150246784268681079L, 0.993790334674223864833L},
  };
  for (const auto& row : table) {
    RandomVariable rv = Make(row.Text);
    // The density is exact; the CDF is AS 66, within about 1e-11 of the normal integral.
    EXPECT_NEAR(rv->PDF(row.Y), row.PDF, 1e-17L) << row.Text << " " << static_cast<double>(row.Y);
    EXPECT_NEAR(rv->CDF(row.Y), row.CDF, 1e-11L) << row.Text << " " << static_cast<double>(row.Y);
  }
}

// CDF(y) = Phi(2 z(sin^2 y)) with z the normal quantile, in mpmath:
//   z = lambda p: sqrt(2)*erfinv(2*p - 1)
//   F = lambda y: ncdf(2*z(sin(y)**2)); [print(y, nstr(diff(F,y),22), nstr(F(y),22)) for y in ...]
//   [print(p, nstr(asin(sqrt(ncdf(z(p)/2))),22)) for p in ...]
TEST_F(Transform, ArcsinTransformOfANormalBasis) {
  RandomVariable rv = Make("ArcsinTrans(Normal(0,1))");
  EXPECT_EQ(rv->LowerBound, 0);
  EXPECT_EQ(rv->UpperBound, HalfPi);
  EXPECT_NEAR(rv->CDF(std::numbers::pi_v<Extended> / 4), 0.5L, 1e-6L);
  const struct {
    Extended Y, PDF, CDF;
  } table[] = {
      {0.3L, 0.07121254835308670674214L, 0.00331643579668243753966L},
      {0.6L, 1.336438369440910967368L, 0.1730974029825735078498L},
      {1.0L, 1.159506098513125577134L, 0.8633578154901590225003L},
      {1.3L, 0.04134755695981593241996L, 0.9982975686680234304648L},
  };
  for (const auto& row : table) {
    // The density is a forward difference of the CDF with step 1e-8.
    EXPECT_NEAR(rv->PDF(row.Y), row.PDF, 1e-6L * (1 + row.PDF)) << static_cast<double>(row.Y);
    EXPECT_NEAR(rv->CDF(row.Y), row.CDF, 1e-11L) << static_cast<double>(row.Y);
  }
  const struct {
    Extended P, Quantile;
  } quantiles[] = {{0.1L, 0.5360212021540069734876L},
                   {0.25L, 0.6517795774281719353186L},
                   {0.5L, 0.7853981633974483096157L},
                   {0.9L, 1.034775124640889645744L}};
  // The forward step across pi/4, where sin^2 y passes 1/2: the density there is 2 (mpmath, diff(F, pi/4)),
  // within the forward difference's error on AS 66 (some 4e-12 over a step of 1e-8).
  EXPECT_NEAR(rv->PDF(std::numbers::pi_v<Extended> / 4 - 5e-9L), 2, 1e-3L);
  for (const auto& q : quantiles)
    EXPECT_NEAR(rv->InverseCDF(q.P), q.Quantile, 1e-11L) << static_cast<double>(q.P);
  // A mixed basis has no density here.
  RandomVariable mixed = Make("ArcsinTrans(Bounded(Normal(0,1),-1,1))");
  ASSERT_TRUE(mixed->Initialized);
  EXPECT_EQ(mixed->DistType, DistributionType::Mixed);
  const auto r = CatchStop([&] { EXPECT_EQ(mixed->PDF(0.7L), 0); });
  EXPECT_NE(r.Output.find("Cannot compute ArcSin transformation for this distribution type."),
            std::string::npos);
  EXPECT_EQ(CalcResult, CalcResultType::NotImplemented);
  EXPECT_NEAR(mixed->CDF(0.7L), Standard_Normal->CDF(InverseArcsinTran(0.7L)), 1e-18L);
}

TEST_F(Transform, EdgeCases) {
  RandomVariable linear = Make("LinearTrans(Normal(0,1),-2,1)");
  auto& l = dynamic_cast<LinearTransRV&>(*linear);
  EXPECT_FALSE(l.PositiveA);
  EXPECT_EQ(l.LowerBound, -39);
  EXPECT_EQ(l.UpperBound, 41);
  EXPECT_EQ(l.Mean(), 1);
  EXPECT_EQ(l.Variance(), 4);
  for (Extended y : {-5.0L, 0.5L, 3.0L}) EXPECT_EQ(l.CDF(y), 1 - Standard_Normal->CDF((y - 1) / -2));

  EXPECT_NEAR(Make("ExpTrans(Normal(0,1))")->PDF(1), 0.39894L, 1e-5L);

  RandomVariable square = Make("PowerTrans(Uniform(0,1),2)");
  EXPECT_EQ(square->LowerBound, 0);
  EXPECT_EQ(square->UpperBound, 1);
  EXPECT_EQ(square->CDF(0.25L), 0.5L);
  EXPECT_EQ(square->PDF(0.25L), 1);
  EXPECT_EQ(square->StringName, "PowerTrans(Uniform(0,1),2)");

  // The nonlinear limits are the images of the basis's, moved inside where rounding puts their inverse images
  // outside the basis's range: ExpTrans of Normal(0,1) has e^-20, whose logarithm lies below -20.
  RandomVariable exp = Make("ExpTrans(Normal(0,1))");
  EXPECT_GE(std::log(exp->LowerBound), -20);
  EXPECT_LE(std::log(exp->UpperBound), 20);
  EXPECT_NEAR(exp->LowerBound, std::exp(-20.0L), 2e-6L);
  EXPECT_NEAR(exp->UpperBound, std::exp(20.0L), 1e-6L * std::exp(20.0L));
}

TEST_F(Transform, InitRefusals) {
  const struct {
    const char *Text, *Message;
  } cases[] = {
      {"LnTrans(Uniform(0,1))", "Tried to initialize LnTrans with PreTransRV basis having values <= 0."},
      {"LnTrans(Normal(5,1))", "Tried to initialize LnTrans with PreTransRV basis having values <= 0."},
      {"PowerTrans(Uniform(0,1),0)", "Power transformation cannot use Power equal 0."},
      {"PowerTrans(Uniform(-1,1),2)", "Power transformation still limited to strictly positive BasisRVs."},
      {"InverseTrans(Normal(0,1))", "Tried to initialize InverseTrans distrib. when PreTransRV.PDF(0) > 0."},
      {"InverseTrans(Uniform(0,1))", "Tried to initialize InverseTrans distrib. when PreTransRV.PDF(0) > 0."},
      {"LinearTrans(Normal(0,1),0,2)", "Tried to initialize LinearTrans distrib. with Multiply = 0."},
  };
  for (const auto& c : cases) {
    RandomVariable rv;
    CalcResult = CalcResultType::OK;
    const auto r = CatchStop([&] { EXPECT_FALSE(DistributionFromString(rv, c.Text)); });
    EXPECT_NE(r.Output.find(c.Message), std::string::npos) << c.Text << ":\n" << r.Output;
    ASSERT_NE(rv, nullptr) << c.Text;  // the factory hands the refused object back
    EXPECT_FALSE(rv->Initialized);
    EXPECT_EQ(rv->StringName, "UNKNOWN");
  }
  // Exactly 0 as the lower limit passes the power transform.
  EXPECT_TRUE(Make("PowerTrans(Uniform(0,1),3)")->Initialized);
  // A basis on both sides of 0 with no density at 0.
  RandomVariable spanning, inverse;
  InitLinearTransDist(spanning, std::make_unique<test_families::DiscretePDFOnlyRV>(4, 0.5L), 1, -2.5L);
  CatchStop([&] { InitInverseTransDist(inverse, std::move(spanning)); });
  auto& i = dynamic_cast<InverseTransRV&>(*inverse);
  EXPECT_FALSE(i.Initialized);
  EXPECT_EQ(i.PreRange, 0);
  EXPECT_NEAR(i.PreCDFAt0, 0.6875L, 1e-15L);  // P(X - 2.5 <= 0) = P(X <= 2) for X ~ Binomial(4, 0.5)
  EXPECT_EQ(CalcResult, CalcResultType::IllegalParms);
}

// Limits whose images cannot be represented become the largest representable value.
TEST_F(Transform, UnrepresentableLimits) {
  RandomVariable wide = Make("ExpTrans(Normal(0,1000))");
  ASSERT_TRUE(wide->Initialized);
  EXPECT_EQ(wide->UpperBound, LargestPos);
  EXPECT_EQ(wide->CDF(1), 0.5L);
  EXPECT_NEAR(wide->CDF(std::exp(1000.0L)), Standard_Normal->CDF(1), 1e-15L);
  EXPECT_EQ(wide->InverseCDF(0.5L), 1);

  // 1/sqrt(U) on [1, infinity): sqrt(U) has density 2y, which is 0 at its limit 0.
  RandomVariable inverse = Make("InverseTrans(PowerTrans(Uniform(0,1),0.5))");
  ASSERT_TRUE(inverse->Initialized);
  EXPECT_EQ(inverse->LowerBound, 1);
  EXPECT_EQ(inverse->UpperBound, LargestPos);
  EXPECT_NEAR(inverse->CDF(2), 0.75L, 1e-15L);     // P(U >= 1/4)
  EXPECT_NEAR(inverse->PDF(2), 2 / 8.0L, 1e-15L);  // 2 y^-3
  EXPECT_NEAR(inverse->InverseCDF(0.75L), 2, 2 * inverse->InversePrecisX);
  EXPECT_NEAR(inverse->InverseCDF(0.99L), 10, 2 * inverse->InversePrecisX);
}

// Moments that the types do not compute themselves come from integrals over the basis's variable.
TEST_F(Transform, Moments) {
  // python3 -c "from mpmath import *; mp.dps=30; print(exp(mpf(1)/8), (exp(mpf(1)/4)-1)*exp(mpf(1)/4));
  //   m=e-1; print(quad(lambda u: (exp(u)-m)**3, [0,1]))"  (the third central moment of e^U)
  const struct {
    const char* Text;
    Extended Mean, Variance, Tolerance;
  } cases[] = {
      {"LinearTrans(Normal(1,2),3,-1)", 2, 36, 0},
      {"LinearTrans(Uniform(0,4),-0.5,2)", 1, 1 / 3.0L, 0},
      {"ExpTrans(Normal(0,0.5))", 1.133148453066826316829L, 0.3646958540123866627752L, 1e-7L},
      {"ExpTrans(Uniform(0,1))", std::numbers::e_v<Extended> - 1,
       (std::exp(2.0L) - 1) / 2 - (std::numbers::e_v<Extended> - 1) * (std::numbers::e_v<Extended> - 1),
       1e-7L},
      {"PowerTrans(Uniform(0,1),2)", 1 / 3.0L, 4 / 45.0L, 1e-7L},
      {"InverseTrans(Uniform(1,2))", std::log(2.0L), 0.5L - std::log(2.0L) * std::log(2.0L), 1e-7L},
      {"LnTrans(Uniform(1,2))", 2 * std::log(2.0L) - 1,
       2 * std::log(2.0L) * std::log(2.0L) - 4 * std::log(2.0L) + 2 -
           (2 * std::log(2.0L) - 1) * (2 * std::log(2.0L) - 1),
       1e-7L},
  };
  for (const auto& c : cases) {
    RandomVariable rv = Make(c.Text);
    EXPECT_NEAR(rv->Mean(), c.Mean, c.Tolerance * (1 + std::fabs(c.Mean)) + 1e-17L) << c.Text;
    EXPECT_NEAR(rv->Variance(), c.Variance, c.Tolerance * (1 + c.Variance) + 1e-17L) << c.Text;
    EXPECT_EQ(CalcResult, CalcResultType::OK) << c.Text;
  }
  RandomVariable exp = Make("ExpTrans(Uniform(0,1))");
  // About a mean that is itself an integral to the precision 1e-7.
  EXPECT_NEAR(exp->CenMoment(3), 0.0409753709113030267723405L, 1e-7L);
  // A moment over part of the range: E[Y; 1 <= Y <= 2] = 2 - 1 for Y = e^U.
  EXPECT_NEAR(exp->IntegralXToNxPDF(1, 2, 1), 1, 1e-8L);
  EXPECT_EQ(exp->IntegralXToNxPDF(3, 4, 1), 0);
}

// ln X of an exponential: over the basis's x the integrand (ln x)^N f(x) is unbounded at 0 and the trapezoid
// rule did not converge (variance 1.6657, with warnings); over y = ln x the density e^(y - e^y) is smooth.
// The basis's upper limit 14 leaves out e^-14 of its mass, which the moments count beyond it: -Euler's
// constant and pi^2/6 (the moments of the Gumbel minimum), where the limits alone gave -0.5772179
// and 1.6449251.
TEST_F(Transform, LnTransMomentsOverTheLogarithm) {
  RandomVariable rv = Make("LnTrans(Exponential(1))");
  testing_support::CoutCapture out;
  EXPECT_NEAR(rv->Mean(), -0.57721566490153286061L, 1e-8L);
  EXPECT_NEAR(rv->Variance(), std::numbers::pi_v<Extended> * std::numbers::pi_v<Extended> / 6, 1e-8L);
  EXPECT_EQ(CalcResult, CalcResultType::OK);
  EXPECT_EQ(out.Text(), "");
}

// The moments of ln X to 1e-8, against the closed forms of the log of each basis (mpmath, mp.dps = 25): ln of
// Pareto1(1,3) is Exponential(3); ln of LogNormal(0,1) is Normal(0,1); ln of RNGamma(0.5,1) has mean psi(1/2)
// and variance psi'(1/2) = pi^2/2; ln of Weibull(1,2,0) has mean -Euler/2 and variance pi^2/24; ln of F(4,7)
// has mean psi(2) - psi(7/2) + ln(7/4) and variance psi'(2) + psi'(7/2); ln of Uniform(1,3) has mean
// (3 ln 3 - 2)/2 and E[ln^2] = (3 (ln^2 3 - 2 ln 3 + 2) - 2)/2. Each basis but the uniform leaves 1e-6 or so
// beyond a limit, which the moments count (the variance of the first was 1.9e-4 low); the uniform's range
// lost 1e-6 at its upper limit to steps of NearlyZero, which the limit no longer takes.
TEST_F(Transform, LnTransMomentsToTheLastDigits) {
  const struct {
    const char* Text;
    Extended Mean, Variance;
  } cases[] = {{"LnTrans(Pareto1(1,3))", 1 / 3.0L, 1 / 9.0L},
               {"LnTrans(LogNormal(0,1))", 0, 1},
               {"LnTrans(RNGamma(0.5,1))", -1.963510026021423479440976L, 4.934802200544679309417245L},
               {"LnTrans(Weibull(1,2,0))", -0.288607832450766430303256L, 0.4112335167120566091181038L},
               {"LnTrans(F(4,7))", -0.1207565176113533615613139L, 0.9752918229484613014452162L},
               {"LnTrans(Uniform(1,3))", 0.6479184330021645370928679L, 0.09478827939056351661716563L}};
  for (const auto& c : cases) {
    RandomVariable rv = Make(c.Text);
    testing_support::CoutCapture out;
    EXPECT_NEAR(rv->Mean(), c.Mean, 1e-8L * std::max<Extended>(1, std::fabs(c.Mean))) << c.Text;
    EXPECT_NEAR(rv->Variance() / c.Variance, 1, 1e-8L) << c.Text;
    EXPECT_EQ(CalcResult, CalcResultType::OK) << c.Text;
    EXPECT_EQ(out.Text(), "") << c.Text;
  }
  EXPECT_EQ(Make("LnTrans(Uniform(1,3))")->UpperBound, std::log(3.0L));
}

// Each draw is g of one draw of the basis.
TEST_F(Transform, RandomTransformsOneBasisDraw) {
  CurrentRNG->NonRandomStart();
  const struct {
    const char *Text, *Basis;
    Fn G;
  } cases[] = {
      {"LinearTrans(Normal(1,2),3,-1)", "Normal(1,2)", [](Extended x) { return 3 * x - 1; }},
      {"ExpTrans(Normal(0,1))", "Normal(0,1)", [](Extended x) { return std::exp(x); }},
      {"LnTrans(Uniform(1,3))", "Uniform(1,3)", [](Extended x) { return std::log(x); }},
      {"PowerTrans(Uniform(0,2),3)", "Uniform(0,2)", [](Extended x) { return PowerOf(x, 3); }},
      {"InverseTrans(Uniform(0.5,2))", "Uniform(0.5,2)", [](Extended x) { return 1 / x; }},
      {"ArcsinTrans(Normal(0,1))", "Normal(0,1)", ArcsinTran},
  };
  for (const auto& c : cases) {
    RandomVariable rv = Make(c.Text), basis = Make(c.Basis);
    for (int i = 0; i < 100; ++i) {
      MTRNG->BufferSaveState(1);
      const Extended x = basis->Random();
      MTRNG->BufferRetrieveState(1);
      ASSERT_EQ(rv->Random(), c.G(x)) << c.Text;
    }
  }
  for (const char* text : {"ExpTrans(Normal(0,1))", "InverseTrans(Uniform(1,2))", "ArcsinTrans(Normal(0,1))",
                           "PowerTrans(Uniform(1,2),-2)"}) {
    RandomVariable rv = Make(text);
    CurrentRNG->NonRandomStart();
    Extended mean = 0, sd = 0, chiSq = 0;
    int32_t below = 0, above = 0;
    rv->RNGBinsCheck(20000, 20, true, mean, sd, chiSq, below, above, false);
    EXPECT_LT(chiSq, 43.8L) << text;  // chi-square with 19 df: 0.999 quantile
    EXPECT_EQ(below + above, 0) << text;
  }
}

// A discrete basis: the probabilities sit on the images of its values, listed in increasing order whichever
// way g runs; Binomial(4, 0.4) given by its probabilities only.
TEST_F(Transform, DiscreteBasis) {
  const Extended p[5] = {0.1296L, 0.3456L, 0.3456L, 0.1536L, 0.0256L};  // C(4,k) 0.4^k 0.6^(4-k)
  const struct {
    const char* Name;
    std::function<void(RandomVariable&, RandomVariable)> Build;
    Fn G;
    bool Decreasing;
  } cases[] = {
      {"3X+0.1", [](RandomVariable& N, RandomVariable O) { InitLinearTransDist(N, std::move(O), 3, 0.1L); },
       [](Extended x) { return 3 * x + 0.1L; }, false},
      {"-0.1X+0.3",
       [](RandomVariable& N, RandomVariable O) { InitLinearTransDist(N, std::move(O), -0.1L, 0.3L); },
       [](Extended x) { return -0.1L * x + 0.3L; }, true},
      {"e^X", [](RandomVariable& N, RandomVariable O) { InitExpTransDist(N, std::move(O)); },
       [](Extended x) { return std::exp(x); }, false},
      {"X^1.5", [](RandomVariable& N, RandomVariable O) { InitPowerTransDist(N, std::move(O), 1.5L); },
       [](Extended x) { return PowerOf(x, 1.5L); }, false},
      {"X^-0.5",
       [](RandomVariable& N, RandomVariable O) {
         RandomVariable shifted;
         InitLinearTransDist(shifted, std::move(O), 1, 1);
         InitPowerTransDist(N, std::move(shifted), -0.5L);
       },
       [](Extended x) { return PowerOf(x + 1, -0.5L); }, true},
      {"1/(X+1)",
       [](RandomVariable& N, RandomVariable O) {
         RandomVariable shifted;
         InitLinearTransDist(shifted, std::move(O), 1, 1);
         InitInverseTransDist(N, std::move(shifted));
       },
       [](Extended x) { return 1 / (x + 1); }, true},
      {"arcsin", [](RandomVariable& N, RandomVariable O) { InitArcsinTransDist(N, std::move(O)); },
       ArcsinTran, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    RandomVariable rv;
    c.Build(rv, std::make_unique<test_families::DiscretePDFOnlyRV>(4, 0.4L));
    ASSERT_TRUE(rv && rv->Initialized);
    EXPECT_EQ(rv->DistType, DistributionType::Discrete);
    ASSERT_EQ(rv->NValues, 5);
    Extended cumulative = 0, mean = 0;
    for (int32_t i = 1; i <= 5; ++i) {
      const int k = c.Decreasing ? 5 - i : i - 1;  // the basis value behind value i
      const Extended y = rv->IthValue(i);
      EXPECT_EQ(y, c.G(k)) << i;
      if (i > 1) {
        EXPECT_GT(y, rv->IthValue(i - 1));
      }
      EXPECT_NEAR(rv->PDF(y), p[k], 1e-15L) << i;
      cumulative += p[k];
      mean += c.G(k) * p[k];
      EXPECT_NEAR(rv->CDF(y), cumulative, 1e-15L) << i;
      EXPECT_TRUE(rv->LegalValue(y));
      EXPECT_EQ(rv->NearestLegal(y + 1e-9L), y);
      EXPECT_EQ(rv->InverseCDF(cumulative - 1e-9L), y) << i;
      if (i < 5) {
        const Extended between = (y + c.G(c.Decreasing ? k - 1 : k + 1)) / 2;
        EXPECT_EQ(rv->PDF(between), 0);
        EXPECT_FALSE(rv->LegalValue(between));
        EXPECT_NEAR(rv->CDF(between), cumulative, 1e-15L);
      }
    }
    EXPECT_EQ(rv->LowerBound, rv->IthValue(1));
    EXPECT_EQ(rv->UpperBound, rv->IthValue(5));
    EXPECT_EQ(rv->CDF(rv->LowerBound - 1), 0);
    EXPECT_EQ(rv->CDF(rv->UpperBound), 1);
    EXPECT_NEAR(rv->Mean(), mean, 1e-15L * (1 + std::fabs(mean)));
    CurrentRNG->NonRandomStart();
    for (int draw = 0; draw < 50; ++draw) EXPECT_TRUE(rv->LegalValue(rv->Random()));
  }
}

// Poisson bases by text: probabilities e^-U U^k/k! on the images of k = 0..UpperBound.
TEST_F(Transform, PoissonBasesByText) {
  const auto poisson = [](Extended u, int k) {
    return std::exp(-u + k * std::log(u) - std::lgamma(k + 1.0L));
  };
  RandomVariable linear = Make("LinearTrans(Poisson(3),2,1)");
  EXPECT_EQ(linear->DistType, DistributionType::Discrete);
  EXPECT_NEAR(linear->PDF(7), poisson(3, 3), 1e-18L);
  EXPECT_EQ(linear->PDF(6), 0);
  EXPECT_NEAR(linear->CDF(8), poisson(3, 0) + poisson(3, 1) + poisson(3, 2) + poisson(3, 3), 1e-18L);
  EXPECT_EQ(linear->InverseCDF(0.5L), 7);  // F(2) = 0.423, F(3) = 0.647
  EXPECT_EQ(linear->NearestLegal(7.9L), 7);
  EXPECT_EQ(linear->Mean(), 7);
  EXPECT_EQ(linear->Variance(), 12);

  // An image given with other rounding than the transform's own counts as that value.
  RandomVariable exp = Make("ExpTrans(Poisson(2))");
  const Extended e = std::numbers::e_v<Extended>;
  EXPECT_NEAR(exp->PDF(e * e * e), poisson(2, 3), 1e-18L);
  EXPECT_TRUE(exp->LegalValue(e * e * e));
  EXPECT_EQ(exp->PDF(20), 0);
  Extended mean = 0;
  for (int k = 0; k <= exp->NValues - 1; ++k) mean += std::exp(static_cast<Extended>(k)) * poisson(2, k);
  EXPECT_NEAR(exp->Mean(), mean, 1e-15L * mean);

  // 1/(X + 1) for X ~ Poisson(3): P(Y <= 1/3) = P(X >= 2).
  RandomVariable inverse = Make("InverseTrans(LinearTrans(Poisson(3),1,1))");
  ASSERT_TRUE(inverse->Initialized);
  EXPECT_EQ(inverse->UpperBound, 1);
  EXPECT_NEAR(inverse->CDF(1 / 3.0L), 1 - poisson(3, 0) - poisson(3, 1), 1e-18L);
  EXPECT_NEAR(inverse->PDF(0.25L), poisson(3, 3), 1e-18L);
  EXPECT_EQ(inverse->IthValue(inverse->NValues), 1);
  EXPECT_EQ(inverse->InverseCDF(0.5L), 0.25L);  // P(Y <= 1/5) = 1 - F(3) = 0.353 < 0.5 < P(Y <= 1/4) = 0.577
}

}  // namespace
}  // namespace quorvel
