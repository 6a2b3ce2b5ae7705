// Bounded and Truncated against their definitions: the basis with its values outside [Min, Max] moved onto
// the nearer limit, and the basis conditioned on [Min, Max]; limits as values or as probabilities; continuous
// and discrete bases.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DistTestSupport.h"
#include "TestFamilies.h"
#include "UDat2Str.h"
#include "VDisFStr.h"
#include "VDisplay.h"
#include "VRandom.h"
#include "VSimplex.h"
#include "common/TestSupport.h"
#include "dBounded.h"
#include "dNormal.h"
#include "dTruncat.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;
using testing_support::CoutCapture;

class RangeRestriction : public ::testing::Test {
 protected:
  void SetUp() override { CalcResult = CalcResultType::OK; }
  // Builds Text, which must succeed.
  static RandomVariable Make(const std::string& Text) { return testing_support::BuiltFromText(Text); }
};

Extended Phi(Extended Z) {
  return Standard_Normal->CDF(Z);
}

TEST_F(RangeRestriction, BoundedNormal) {
  RandomVariable rv = Make("Bounded(Normal(0,1),-1,1)");
  auto& b = dynamic_cast<BoundedRV&>(*rv);
  EXPECT_EQ(b.DistType, DistributionType::Mixed);
  EXPECT_EQ(b.NValues, 2);
  EXPECT_EQ(b.IthValue(1), -1);
  EXPECT_EQ(b.IthValue(2), 1);
  EXPECT_EQ(b.CDF(-1.5L), 0);
  EXPECT_NEAR(b.CDF(-1), 0.15866L, 1e-5L);
  EXPECT_EQ(b.CDF(-1), Phi(-1));
  EXPECT_EQ(b.CDF(0.3L), Phi(0.3L));
  EXPECT_EQ(b.CDF(1), 1);
  EXPECT_EQ(b.InverseCDF(0.1L), -1);
  EXPECT_EQ(b.InverseCDF(0.5L), 0);
  EXPECT_EQ(b.InverseCDF(0.9L), 1);
  // The limits carry the probability beyond them; the density between them is the basis's.
  EXPECT_EQ(b.PDF(-1), Phi(-1));
  EXPECT_EQ(b.PDF(1), 1 - Phi(1));
  EXPECT_EQ(b.PDF(0.5L), Standard_Normal->PDF(0.5L));
  EXPECT_EQ(b.PDF(-1.01L), 0);
  EXPECT_EQ(b.PDF(1.01L), 0);
  EXPECT_TRUE(b.LegalValue(1));
  EXPECT_FALSE(b.LegalValue(1.01L));
  EXPECT_EQ(b.NearestLegal(0.3L), 0.3L);
  EXPECT_EQ(b.NearestLegal(7), 1);
  // python3 -c "from mpmath import *; mp.dps=30; lo=ncdf(-1)
  //   print(lo + quad(lambda x: x*x*npdf(x), [-1,1]) + (1-ncdf(1)))"
  // Moments between the limits are integrated to the normal basis's precision, 1e-8.
  EXPECT_NEAR(b.Mean(), 0, 1e-10L);
  EXPECT_NEAR(b.Variance(), 0.5160585509617133004043L, 2e-8L);
  CurrentRNG->NonRandomStart();
  int atLimits = 0;
  for (int i = 0; i < 2000; ++i) {
    const Extended x = b.Random();
    ASSERT_GE(x, -1);
    ASSERT_LE(x, 1);
    atLimits += x == -1 || x == 1;
  }
  EXPECT_NEAR(atLimits / 2000.0, 2 * static_cast<double>(Phi(-1)), 0.03);  // 5 standard errors

  // An asymmetric case: python3 -c "from mpmath import *; mp.dps=30; f=lambda x: npdf(x-mpf('0.5'))
  //   lo=ncdf(-1.5); hi=1-ncdf(0.5); print([(-1)**k*lo+quad(lambda x: x**k*f(x),[-1,1])+hi for k in
  //   (1,2,3)])"
  RandomVariable shifted = Make("Bounded(Normal(0.5,1),-1,1)");
  EXPECT_NEAR(shifted->Mean(), 0.331510236361298599013825749584L, 2e-8L);
  EXPECT_NEAR(shifted->Variance(), 0.453407990209569615157610040371L, 2e-8L);
  EXPECT_NEAR(shifted->RawMoment(3), 0.292723547680584975795490652447L, 2e-8L);
  EXPECT_EQ(shifted->RawMoment(0), 1);
}

TEST_F(RangeRestriction, BoundedLimitsAsProbabilitiesAndBeyondTheBasis) {
  RandomVariable p = Make("BoundedP(Normal(0,1),0.05,0.95)");
  // The basis's quantiles: z(0.95) = 1.6448536269514722 (mpmath, sqrt(2)*erfinv(0.9)).
  EXPECT_NEAR(p->LowerBound, -1.6448536269514722L, 1e-15L);
  EXPECT_NEAR(p->UpperBound, 1.6448536269514722L, 1e-15L);
  EXPECT_EQ(p->LowerBound, Standard_Normal->InverseCDF(0.05));  // numbers in texts are read as doubles
  EXPECT_EQ(p->StringName,
            "Bounded(Normal(0,1)," + RealToStr(p->LowerBound) + "," + RealToStr(p->UpperBound) + ")");

  // Limits beyond the basis's range leave it as it is, with no probability at the limits.
  RandomVariable wide = Make("Bounded(Uniform(0,1),-1,2)");
  EXPECT_EQ(wide->LowerBound, 0);
  EXPECT_EQ(wide->UpperBound, 1);
  EXPECT_EQ(wide->NValues, 0);
  EXPECT_EQ(wide->PDF(0), 1);
  EXPECT_EQ(wide->PDF(1), 1);
  EXPECT_EQ(wide->CDF(0.25L), 0.25L);
  EXPECT_NEAR(wide->Mean(), 0.5L, 1e-15L);
  // Only the upper limit cuts: its one point mass is value 1.
  RandomVariable upper = Make("Bounded(Uniform(0,1),-1,0.75)");
  EXPECT_EQ(upper->NValues, 1);
  EXPECT_EQ(upper->IthValue(1), 0.75L);
  EXPECT_EQ(upper->PDF(0.75L), 0.25L);
  EXPECT_NEAR(upper->Mean(), 0.75L * 0.75L / 2 + 0.75L * 0.25L, 1e-15L);
}

TEST_F(RangeRestriction, TruncatedNormal) {
  RandomVariable rv = Make("Truncated(Normal(0,1),0,5)");
  auto& t = dynamic_cast<TruncatedRV&>(*rv);
  const Extended kept = Phi(5) - 0.5L;
  EXPECT_EQ(t.KeptPr(), kept);
  EXPECT_EQ(t.DistType, DistributionType::Continuous);
  // python3 -c "from mpmath import *; mp.dps=30; Z=ncdf(5)-ncdf(0); print(npdf(1)/Z, npdf(0)/Z)
  //   m=quad(lambda x: x*npdf(x),[0,5])/Z; print(m, quad(lambda x: x*x*npdf(x),[0,5])/Z - m*m)"
  EXPECT_NEAR(t.PDF(1), 0.4839417264835998885053L, 1e-12L);
  EXPECT_NEAR(t.PDF(0), 0.797885018232854666494L, 1e-12L);  // the limits belong to the range
  EXPECT_EQ(t.PDF(-1e-9L), 0);
  EXPECT_EQ(t.PDF(5.001L), 0);
  for (Extended x : {0.2L, 1.0L, 2.7L}) EXPECT_EQ(t.CDF(x), (Phi(x) - 0.5L) / kept);
  EXPECT_EQ(t.CDF(0), 0);
  EXPECT_EQ(t.CDF(5), 1);
  for (Extended p : {0.1L, 0.5L, 0.9L})
    EXPECT_EQ(t.InverseCDF(p), Standard_Normal->InverseCDF(0.5L + p * kept));
  EXPECT_NEAR(t.Mean(), 0.797882044792120514978L, 2e-8L);  // integrated to the basis's precision, 1e-8
  EXPECT_NEAR(t.Variance(), 0.3633693753946738346222L, 2e-8L);
  EXPECT_EQ(t.RawMoment(0), 1);
  EXPECT_FALSE(t.LegalValue(-0.1L));
  EXPECT_TRUE(t.LegalValue(0));
  EXPECT_EQ(t.NearestLegal(-3), 0);
  EXPECT_EQ(t.NearestLegal(9), 5);

  // The edge case of the basis's own limit: Max 100 lies beyond Normal(0,1)'s 20.
  RandomVariable far = Make("Truncated(Normal(0,1),0,100)");
  EXPECT_EQ(far->LowerBound, 0);
  EXPECT_EQ(far->UpperBound, 20);
  EXPECT_NEAR(far->PDF(1), 0.48394L, 1e-5L);
  EXPECT_EQ(far->StringName, "Truncated(Normal(0,1),0,100)");

  // Limits as probabilities, and a basis with a closed-form conditional moment.
  RandomVariable p = Make("TruncatedP(Normal(0,1),0.1,0.9)");
  EXPECT_EQ(p->LowerBound, Standard_Normal->InverseCDF(0.1));
  EXPECT_EQ(p->UpperBound, Standard_Normal->InverseCDF(0.9));
  EXPECT_NEAR(p->Mean(), 0, 1e-10L);
  RandomVariable u = Make("Truncated(Uniform(0,10),2,4.5)");
  EXPECT_NEAR(u->PDF(3), 0.4L, 1e-18L);
  EXPECT_NEAR(u->CDF(3), 0.4L, 1e-18L);
  EXPECT_NEAR(u->InverseCDF(0.5L), 3.25L, 1e-18L);
  EXPECT_NEAR(u->Mean(), 3.25L, 1e-18L);
  EXPECT_NEAR(u->Variance(), 2.5L * 2.5L / 12, 1e-15L);
}

TEST_F(RangeRestriction, TruncatedRandom) {
  CurrentRNG->NonRandomStart();
  // Draws from the basis until one lies in the range: the first such draw of the same stream.
  RandomVariable rv = Make("Truncated(Normal(0,1),0,5)"), basis = Make("Normal(0,1)");
  for (int i = 0; i < 100; ++i) {
    MTRNG->BufferSaveState(1);
    Extended x = basis->Random();
    while (x < 0 || x > 5) x = basis->Random();
    MTRNG->BufferRetrieveState(1);
    ASSERT_EQ(rv->Random(), x);
  }
  CurrentRNG->NonRandomStart();
  Extended mean = 0, sd = 0, chiSq = 0;
  int32_t below = 0, above = 0;
  rv->RNGBinsCheck(20000, 20, true, mean, sd, chiSq, below, above, false);
  EXPECT_LT(chiSq, 43.8L);  // chi-square with 19 df: 0.999 quantile
  EXPECT_EQ(below + above, 0);

  // A range the basis reaches once in a billion draws: by inversion instead.
  RandomVariable tail = Make("Truncated(Normal(0,1),6,7)");
  ASSERT_TRUE(tail->Initialized);
  for (int i = 0; i < 100; ++i) {
    MTRNG->BufferSaveState(1);
    const Extended u = CurrentRNG->RealRNG();
    MTRNG->BufferRetrieveState(1);
    const Extended x = tail->Random();
    ASSERT_EQ(x, tail->InverseCDF(u));
    ASSERT_GE(x, 6);
    ASSERT_LE(x, 7);
  }
}

TEST_F(RangeRestriction, Refusals) {
  const struct {
    const char* Text;
    CalcResultType Status;
    const char* Message;
  } cases[] = {
      {"Bounded(Normal(0,1),1,-1)", CalcResultType::IllegalParms,
       "Tried to initialize Bounded distrib. with Min >= Max."},
      {"Bounded(Normal(0,1),1,1)", CalcResultType::IllegalParms,
       "Tried to initialize Bounded distrib. with Min >= Max."},
      {"Bounded(Uniform(0,1),2,3)", CalcResultType::IllegalParms,
       "Tried to initialize Bounded distrib. with limits outside the range of its basis."},
      {"Bounded(Bounded(Normal(0,1),-1,1),0,2)", CalcResultType::NotImplemented, "Cannot bound a mixed RV."},
      {"BoundedP(Normal(0,1),-0.1,0.5)", CalcResultType::IllegalParms,
       "BoundedP limits must be probabilities between 0 and 1, not -0.1 and 0.5."},
      {"Truncated(Normal(0,1),2,2)", CalcResultType::IllegalParms,
       "Tried to initialize Truncated distrib. with Min >= Max."},
      {"TruncatedP(Normal(0,1),0.9,0.1)", CalcResultType::IllegalParms,
       "Tried to initialize Truncated distrib. with Min >= Max."},
      {"TruncatedP(Normal(0,1),0.5,1.5)", CalcResultType::IllegalParms,
       "TruncatedP limits must be probabilities between 0 and 1, not 0.5 and 1.5."},
      {"Truncated(Uniform(0,1),2,3)", CalcResultType::IllegalParms,
       "Tried to initialize Truncated distrib. with no probability between its limits."},
  };
  for (const auto& c : cases) {
    RandomVariable rv;
    CalcResult = CalcResultType::OK;
    const auto r = CatchStop([&] { EXPECT_FALSE(DistributionFromString(rv, c.Text)); });
    EXPECT_NE(r.Output.find(c.Message), std::string::npos) << c.Text << ":\n" << r.Output;
    ASSERT_NE(rv, nullptr) << c.Text;
    EXPECT_FALSE(rv->Initialized) << c.Text;
    EXPECT_EQ(rv->StringName, "UNKNOWN");
  }
  // The status of the refusal itself (the registry then adds its own).
  RandomVariable rv;
  std::string s = "Bounded(Bounded(Normal(0,1),-1,1),0,2)";
  ParsedCommandType pc;
  CommandParser(s, pc);
  CatchStop([&] { BoundedDF(rv, pc); });
  EXPECT_EQ(CalcResult, CalcResultType::NotImplemented);
}

// Truncated forgets the basis's remembered integrals on every Init; Bounded only when DepthNew is set.
TEST_F(RangeRestriction, BasisMemoTables) {
  for (bool truncated : {true, false}) {
    RandomVariable rv = Make(truncated ? "Truncated(Normal(0,1),-1,1)" : "Bounded(Normal(0,1),-1,1)");
    auto& limited = dynamic_cast<LimitedRV&>(*rv);
    GenericRV& basis = *limited.Unlimited();
    rv->DepthNew = false;
    basis.IntegralXToNxPDF(-1, 1, 3);
    ASSERT_EQ(basis.KnownXToN.Count, 1);
    rv->ResetParm(4, 2);
    EXPECT_TRUE(rv->Initialized);
    EXPECT_EQ(basis.KnownXToN.Count, truncated ? 0 : 1);
  }
}

// Maximum-likelihood fits of the basis's parameters through the derived object's parameter list: seeded draws
// give back the parameters they were drawn with, within sampling error, and the fit ends at a maximum.
class RangeRestrictionFit : public RangeRestriction {
 protected:
  void SetUp() override {
    RangeRestriction::SetUp();
    GlobalSearchType = 1;
    GlobalTransform = true;
  }
  // Draws N values from Truth (seeded), fits Start with Codes to them, and checks each varying basis
  // parameter (1 and 2) against Truth's within Tolerance, and that no small step of them raises the
  // likelihood.
  static void FitAndCheck(const std::string& Truth, const std::string& Start, const std::string& Codes,
                          int16_t N, const Extended Tolerance[2]) {
    RandomVariable truth = Make(Truth), fitted = Make(Start);
    CurrentRNG->NonRandomStart();
    RealAr1 draws(N + 1);
    for (int16_t i = 1; i <= N; ++i) draws[i] = truth->Random();
    {
      CoutCapture quiet;
      fitted->EstimatesFromObservations(N, draws, Codes);
    }
    ASSERT_TRUE(fitted->Initialized);
    const Extended best = fitted->LnLikelihood(N, draws);
    EXPECT_EQ(GlobalSimplexMinimum, -best);
    EXPECT_GE(best, truth->LnLikelihood(N, draws));
    for (int16_t k = 1; k <= 2; ++k) {
      EXPECT_NEAR(fitted->IthParm(k), truth->IthParm(k), Tolerance[k - 1]) << Truth << " parameter " << k;
      const Extended at = fitted->IthParm(k);
      for (Extended step : {-1e-3L, 1e-3L}) {
        fitted->ResetParm(k, at + step);
        EXPECT_LE(fitted->LnLikelihood(N, draws), best + 1e-9L) << Truth << " parameter " << k;
      }
      fitted->ResetParm(k, at);
    }
    for (int16_t k = 3; k <= fitted->NDistParms; ++k) EXPECT_EQ(fitted->IthParm(k), truth->IthParm(k)) << k;
  }
};

// Normal(1,2) on [0, 6]: standard errors 0.062 for Mu and 0.039 for Sigma with 10000 draws; four of them. The
// standard errors are the square roots of the inverse expected information over n, in mpmath: with
//   ll(y,m,s) = log(npdf((y-mu)/sd)/sd) - log(ncdf((b-mu)/sd)-ncdf((a-mu)/sd)), mu = A m + B, sd = A s,
//   E(m,s) = quad(lambda y: ll(y,m,s) * (density of the truth at y), [a,b]),
// the Hessian of E at the truth by central differences with step 1e-3, C = inverse(-H), sqrt(C[i,i]/n).
TEST_F(RangeRestrictionFit, TruncatedNormalRecoversItsParameters) {
  const Extended tolerance[2] = {0.25L, 0.16L};
  FitAndCheck("Truncated(Normal(1,2),0,6)", "Truncated(Normal(0,1),0,6)", "RRFF", 10000, tolerance);
}

// The nested text: Y = 2X + 1 with X ~ Normal(0.5, 0.8), truncated to [0, 5]; the fit moves X's parameters.
// Standard errors of X's Mu and Sigma with 4000 draws: 0.019 and 0.021 (computed as above); four of them.
TEST_F(RangeRestrictionFit, NestedTextFits) {
  const Extended tolerance[2] = {0.075L, 0.082L};
  FitAndCheck("Truncated(LinearTrans(Normal(0.5,0.8),2,1),0,5)",
              "Truncated(LinearTrans(Normal(0,1),2,1),0,5)", "RRFFFF", 4000, tolerance);
}

// A discrete basis, Binomial(10, 0.3) given by its probabilities only.
class RangeRestrictionDiscrete : public RangeRestriction {
 protected:
  static RandomVariable Basis() { return std::make_unique<test_families::DiscretePDFOnlyRV>(10, 0.3L); }
  // Binomial(10, 0.3) probabilities and cumulative sums.
  static Extended P(int k) {
    return std::exp(std::lgamma(11.0L) - std::lgamma(k + 1.0L) - std::lgamma(11.0L - k) + k * std::log(0.3L) +
                    (10 - k) * std::log(0.7L));
  }
  static Extended F(int k) {
    Extended s = 0;
    for (int i = 0; i <= k; ++i) s += P(i);
    return s;
  }
};

// The values in [Min, Max], both limit values included; a limit between values keeps the values inside it.
TEST_F(RangeRestrictionDiscrete, Truncated) {
  for (const auto& [low, high] : {std::pair{2.0L, 5.0L}, std::pair{1.5L, 5.5L}}) {
    RandomVariable rv;
    InitTruncDist(rv, Basis(), low, high);
    auto& t = dynamic_cast<TruncatedRV&>(*rv);
    ASSERT_TRUE(t.Initialized);
    EXPECT_EQ(t.DistType, DistributionType::Discrete);
    EXPECT_EQ(t.IthValOffset, 2);
    ASSERT_EQ(t.NValues, 4);
    const Extended kept = F(5) - F(1);
    EXPECT_NEAR(t.KeptPr(), kept, 1e-15L);
    Extended mean = 0, cumulative = 0;
    for (int k = 2; k <= 5; ++k) {
      EXPECT_EQ(t.IthValue(k - 1), k);
      EXPECT_NEAR(t.PDF(k), P(k) / kept, 1e-15L) << k;
      cumulative += P(k) / kept;
      EXPECT_NEAR(t.CDF(k), cumulative, 1e-15L) << k;
      EXPECT_EQ(t.InverseCDF(cumulative - 1e-9L), k) << k;
      mean += k * P(k) / kept;
    }
    EXPECT_EQ(t.InverseCDF(0), 2);
    EXPECT_EQ(t.InverseCDF(1), 5);
    EXPECT_EQ(t.PDF(1), 0);
    EXPECT_EQ(t.PDF(6), 0);
    EXPECT_EQ(t.CDF(1.9L), 0);
    EXPECT_EQ(t.CDF(5), 1);
    EXPECT_NEAR(t.Mean(), mean, 1e-14L);
    CurrentRNG->NonRandomStart();
    for (int i = 0; i < 100; ++i) {
      const Extended x = t.Random();
      EXPECT_TRUE(x >= 2 && x <= 5 && x == std::floor(x)) << x;
    }
  }
}

// The lower limit carries the probability at and below it, the upper limit that at and above it.
TEST_F(RangeRestrictionDiscrete, Bounded) {
  RandomVariable atValues;
  InitBoundedDist(atValues, Basis(), 2, 5);
  auto& b = dynamic_cast<BoundedRV&>(*atValues);
  ASSERT_TRUE(b.Initialized);
  EXPECT_EQ(b.DistType, DistributionType::Discrete);
  EXPECT_EQ(b.BelowBound, 2);
  EXPECT_EQ(b.AboveBound, 5);
  EXPECT_TRUE(b.LowerBoundInUnbounded);
  EXPECT_TRUE(b.UpperBoundInUnbounded);
  ASSERT_EQ(b.NValues, 4);
  const std::vector<Extended> masses = {F(2), P(3), P(4), 1 - F(4)};
  Extended mean = 0, sum = 0;
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(b.IthValue(i), i + 1);
    EXPECT_NEAR(b.PDF(i + 1), masses[i - 1], 1e-15L) << i;
    sum += masses[i - 1];
    mean += (i + 1) * masses[i - 1];
    EXPECT_NEAR(b.CDF(i + 1), sum, 1e-15L) << i;
  }
  EXPECT_NEAR(b.Mean(), mean, 1e-14L);
  EXPECT_EQ(b.InverseCDF(F(2) / 2), 2);
  EXPECT_EQ(b.InverseCDF(F(3) - 1e-9L), 3);
  EXPECT_EQ(b.InverseCDF(0.999L), 5);

  RandomVariable between;
  InitBoundedDist(between, Basis(), 1.5L, 5.5L);
  auto& w = dynamic_cast<BoundedRV&>(*between);
  EXPECT_FALSE(w.LowerBoundInUnbounded);
  EXPECT_FALSE(w.UpperBoundInUnbounded);
  ASSERT_EQ(w.NValues, 6);
  const std::vector<Extended> values = {1.5L, 2, 3, 4, 5, 5.5L};
  const std::vector<Extended> probabilities = {F(1), P(2), P(3), P(4), P(5), 1 - F(5)};
  Extended total = 0;
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(w.IthValue(i), values[i - 1]) << i;
    EXPECT_NEAR(w.PDF(values[i - 1]), probabilities[i - 1], 1e-15L) << i;
    total += w.PDF(w.IthValue(i));
  }
  EXPECT_NEAR(total, 1, 1e-15L);
  EXPECT_TRUE(w.LegalValue(5.5L));
  EXPECT_EQ(w.NearestLegal(1), 1.5L);
  EXPECT_EQ(w.NearestLegal(8), 5.5L);
  CurrentRNG->NonRandomStart();
  for (int i = 0; i < 100; ++i) {
    const Extended x = w.Random();
    EXPECT_TRUE(x >= 1.5L && x <= 5.5L) << x;
  }
}

// Poisson bases by text, where the basis's own NearestLegal answers between the ends.
TEST_F(RangeRestriction, PoissonBasesByText) {
  const auto poisson = [](Extended u, int k) {
    return std::exp(-u + k * std::log(u) - std::lgamma(k + 1.0L));
  };
  const auto cumulative = [&](Extended u, int k) {
    Extended s = 0;
    for (int i = 0; i <= k; ++i) s += poisson(u, i);
    return s;
  };
  RandomVariable bounded = Make("Bounded(Poisson(4),2,6)");
  EXPECT_EQ(bounded->NValues, 5);
  EXPECT_NEAR(bounded->PDF(2), cumulative(4, 2), 1e-18L);
  EXPECT_NEAR(bounded->PDF(4), poisson(4, 4), 1e-18L);
  EXPECT_NEAR(bounded->PDF(6), 1 - cumulative(4, 5), 1e-18L);
  EXPECT_EQ(bounded->NearestLegal(4.4L), 4);
  EXPECT_EQ(bounded->NearestLegal(-3), 2);
  EXPECT_EQ(bounded->NearestLegal(100), 6);
  Extended mean = 0;
  for (int k = 2; k <= 6; ++k) mean += k * bounded->PDF(k);
  EXPECT_NEAR(bounded->Mean(), mean, 1e-15L);

  RandomVariable truncated = Make("Truncated(Poisson(4),1,8)");
  auto& t = dynamic_cast<TruncatedRV&>(*truncated);
  EXPECT_EQ(t.IthValOffset, 1);
  EXPECT_EQ(t.NValues, 8);
  const Extended kept = cumulative(4, 8) - poisson(4, 0);
  EXPECT_NEAR(t.PDF(1), poisson(4, 1) / kept, 1e-17L);
  EXPECT_NEAR(t.CDF(3), (cumulative(4, 3) - poisson(4, 0)) / kept, 1e-17L);
  EXPECT_EQ(t.NearestLegal(0), 1);
  EXPECT_EQ(t.NearestLegal(20), 8);
  EXPECT_EQ(t.NearestLegal(5.2L), 5);
  EXPECT_FALSE(t.LegalValue(0));
  EXPECT_FALSE(t.LegalValue(2.5L));
  EXPECT_TRUE(t.LegalValue(8));
}

}  // namespace
}  // namespace quorvel
