// The numerical defaults of the base class, exercised through families that compute one function only.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "TestFamilies.h"
#include "VDisFStr.h"
#include "VDisplay.h"
#include "VFuncObj.h"
#include "VGaussKronrod.h"
#include "VRandom.h"
#include "VSimplex.h"
#include "common/TestSupport.h"
#include "dNormal.h"
#include "dUniform.h"
#include "dgeneric.h"

namespace quorvel {
namespace {

using namespace test_families;
using testing_support::CatchStop;
using testing_support::CoutCapture;

// The value Random will use next, read without consuming it.
Extended PeekUniform() {
  MTRNG->BufferSaveState(1);
  const Extended U = CurrentRNG->RealRNG();
  MTRNG->BufferRetrieveState(1);
  return U;
}

class GenericDefaults : public ::testing::Test {
 protected:
  void SetUp() override { CalcResult = CalcResultType::OK; }
};

TEST_F(GenericDefaults, FreshObjectHoldsTheModuleDefaults) {
  GenericRV rv;
  EXPECT_EQ(rv.StringName, "Generic");
  EXPECT_FALSE(rv.Initialized);
  EXPECT_TRUE(rv.DepthDestruct);
  EXPECT_TRUE(rv.DepthNew);
  EXPECT_EQ(rv.NDistParms, 0);
  EXPECT_EQ(rv.IntMinSteps, 3);
  EXPECT_EQ(rv.PDFDx, 1e-8L);
  EXPECT_EQ(rv.InversePrecisP, DefaultInversePrecisP);
  EXPECT_EQ(rv.InversePrecisX, DefaultInversePrecisX);
  EXPECT_EQ(rv.IntegralPrecisAbs, IntegralPrecision);
  EXPECT_EQ(rv.IntegralPrecisRel, IntegralPrecision);
  EXPECT_EQ(rv.MyStartStepSize, GlobalStepSize);
  EXPECT_EQ(rv.MyMinStepSize, GlobalMinStepSize);
  EXPECT_EQ(rv.MyMaxSearches, GlobalSimplexMaxSearches);
  for (int f = 0; f < static_cast<int>(FunctionType::LastFunction); ++f) {
    const auto Fn = static_cast<FunctionType>(f);
    EXPECT_EQ(rv.KnownFn[Fn],
              Fn == FunctionType::IntegralXtoNxPDFFn || Fn == FunctionType::IntegralX_mutoNxPDFFn)
        << f;
  }
}

TEST_F(GenericDefaults, ModuleDefaultsAreCopiedAtConstruction) {
  const Extended saved = DefaultInversePrecisX;
  GenericRV before;
  DefaultInversePrecisX = 0.25L;
  GenericRV after;
  DefaultInversePrecisX = saved;
  EXPECT_EQ(before.InversePrecisX, saved);
  EXPECT_EQ(after.InversePrecisX, 0.25L);
}

// Base operations a family must supply end the run (status 0) with a message naming them, also when reports
// are being held for the end of a study.
TEST_F(GenericDefaults, MissingFamilyOperationsStopTheRun) {
  struct DiscreteBare : GenericRV {
    DiscreteBare() { DistType = DistributionType::Discrete; }
  };
  struct Case {
    std::function<void()> Action;
    const char* Message;
  };
  const std::vector<Case> cases = {
      {[] { DiscreteBare().LegalValue(1); }, "Function GenericRV.LegalValue not defined."},
      {[] { GenericRV().IthValue(1); }, "Function GenericRV.IthValue not defined."},
      {[] { GenericRV().IthParm(1); }, "ithParm function not implemented for Generic distributions."},
      {[] { GenericRV().RawMoment(3); }, "Unable to compute GenericRV.RawMoment 3 for Generic"},
  };
  for (bool hold : {false, true}) {
    HoldProblemReports = hold;
    for (const Case& c : cases) {
      const auto r = CatchStop(c.Action);
      EXPECT_TRUE(r.Stopped) << c.Message;
      EXPECT_EQ(r.Status, 1);  // a library stop
      EXPECT_NE(r.Output.find(c.Message), std::string::npos) << r.Output;
      EXPECT_EQ(CalcResult, CalcResultType::ProgrammerError);
    }
  }
  HoldProblemReports = false;
  StartVDisplay();
}

TEST_F(GenericDefaults, OperationsWithoutAFamilyVersionReportAndReturn) {
  struct DiscreteBare : GenericRV {
    DiscreteBare() { DistType = DistributionType::Discrete; }
  };
  GenericRV rv;
  DiscreteBare discrete;
  ParameterSet list;
  ParmArray args{};
  struct Case {
    std::function<void()> Action;
    CalcResultType Status;
    const char* Message;
  };
  const std::vector<Case> cases = {
      {[&] { EXPECT_EQ(discrete.NearestLegal(2.5L), 2.5L); }, CalcResultType::ProgrammerError,
       "Function GenericRV.NearestLegal not defined."},
      {[&] { rv.ParmsToList(list); }, CalcResultType::NotImplemented,
       "Cannot report parameters for requested distrib."},
      {[&] { rv.ListToParms(list); }, CalcResultType::NotImplemented,
       "Cannot set parameters for requested distrib."},
      {[&] { rv.ResetParm(1, 2); }, CalcResultType::NotImplemented,
       "Cannot set parameters for requested distrib."},
      {[&] { rv.BinsWrite("x"); }, CalcResultType::ProgrammerError,
       "BinsWrite only defined for bin-type approximations."},
      {[&] { EXPECT_EQ(rv.ResultFromFuncType(FunctionType::FirstFunction, args), 0); },
       CalcResultType::NotImplemented, "GenericRV.ResultFromFuncType cannot located requested function."},
      {[&] { EXPECT_EQ(rv.ResultFromFuncType(FunctionType::ConditionalCenMomentFn, args), 0); },
       CalcResultType::NotImplemented, "GenericRV.ResultFromFuncType cannot located requested function."},
  };
  for (const Case& c : cases) {
    CalcResult = CalcResultType::OK;
    const auto r = CatchStop(c.Action);
    EXPECT_FALSE(r.Stopped);
    EXPECT_EQ(CalcResult, c.Status) << c.Message;
    EXPECT_NE(r.Output.find(c.Message), std::string::npos) << r.Output;
  }
}

TEST_F(GenericDefaults, MixedDistributionsAreRefused) {
  MixedRV rv;
  struct Case {
    std::function<Extended()> Call;
    const char* Message;
  };
  const std::vector<Case> cases = {
      {[&] { return rv.Random(); }, "Cannot compute Random for a Mixed RV."},
      {[&] { return rv.PDF(0.5); }, "Cannot compute PDF for a Mixed RV."},
      {[&] { return rv.CDF(0.5); }, "Cannot compute CDF for a Mixed RV."},
      {[&] { return rv.MGF(0.5); }, "Cannot compute MGF for a Mixed RV."},
      {[&] { return rv.InverseCDF(0.5); }, "Cannot compute InverseCDF for a Mixed RV."},
      {[&] { return rv.IntegralXToNxPDF(0, 1, 1); }, "Cannot compute IntegralXToNxPDF for a Mixed RV."},
      {[&] { return rv.IntegralX_muToNxPDF(0, 1, 0.5, 2); },
       "Cannot compute IntegralX_muToNxPDF for a Mixed RV."},
  };
  for (const Case& c : cases) {
    CalcResult = CalcResultType::OK;
    Extended value = -1;
    const auto r = CatchStop([&] { value = c.Call(); });
    EXPECT_EQ(value, 0) << c.Message;
    EXPECT_EQ(CalcResult, CalcResultType::NotImplemented);
    EXPECT_NE(r.Output.find(c.Message), std::string::npos) << r.Output;
  }
}

TEST_F(GenericDefaults, LegalValueAndNearestLegalOfAContinuousVariable) {
  CDFOnlyRV rv(1, 3);
  EXPECT_TRUE(rv.LegalValue(1));
  EXPECT_TRUE(rv.LegalValue(3));
  EXPECT_FALSE(rv.LegalValue(std::nextafter(1.0L, 0.0L)));
  EXPECT_FALSE(rv.LegalValue(3.0001L));
  EXPECT_EQ(rv.NearestLegal(-5), 1);
  EXPECT_EQ(rv.NearestLegal(7), 3);
  EXPECT_EQ(rv.NearestLegal(2.5L), 2.5L);
}

// ---------------------------------------------------------------------------------------------------------
// A continuous family with only a CDF: F(x) = 1 - (1 - (x - A)/(B - A))^2. The three ranges take the three
// branches of CDFIntegral and the boundary term of RawMoment (A > 0, B < 0, and a range straddling 0).

struct CDFOnlyCase {
  Extended A, B;
};

class CDFOnlyFamily : public GenericDefaults, public ::testing::WithParamInterface<CDFOnlyCase> {};

TEST_P(CDFOnlyFamily, PDFIsTheForwardDifferenceOfTheCDF) {
  CDFOnlyRV rv(GetParam().A, GetParam().B);
  const Extended W = rv.B - rv.A;
  for (Extended t : {0.1L, 0.5L, 0.9L}) {
    const Extended x = rv.A + t * W;
    EXPECT_EQ(rv.PDF(x), (rv.CDF(x + 1e-8L) - rv.CDF(x)) / 1e-8L);
    EXPECT_NEAR(rv.PDF(x), 2 * (rv.B - x) / (W * W), 1e-7L);
  }
  EXPECT_EQ(rv.PDF(rv.A - 0.1L), 0);
  EXPECT_EQ(rv.PDF(rv.B + 0.1L), 0);
}

TEST_P(CDFOnlyFamily, MomentsComeFromTheCDFIntegralAndTheBoundaryTerm) {
  CDFOnlyRV rv(GetParam().A, GetParam().B);
  const Extended A = rv.A, W = rv.B - rv.A;
  EXPECT_NEAR(rv.Mean(), A + W / 3, 1e-6L);
  EXPECT_NEAR(rv.RawMoment(2), A * A + 2 * A * W / 3 + W * W / 6, 1e-6L);
  EXPECT_NEAR(rv.Variance(), W * W / 18, 1e-6L);
  EXPECT_NEAR(rv.RawMoment(0), 1, 1e-6L);
  EXPECT_NEAR(rv.RawSkewness(), std::cbrt(W * W * W / 135), 1e-5L);
  EXPECT_EQ(CalcResult, CalcResultType::OK);
}

TEST_P(CDFOnlyFamily, InverseCDFSearchAndRandomByInversion) {
  CurrentRNG->NonRandomStart();
  CDFOnlyRV rv(GetParam().A, GetParam().B);
  const Extended W = rv.B - rv.A;
  for (Extended p : {0.001L, 0.25L, 0.5L, 0.8L, 0.999L})
    EXPECT_NEAR(rv.InverseCDF(p), rv.A + W * (1 - std::sqrt(1 - p)), rv.InversePrecisX) << p;
  for (int i = 0; i < 5; ++i) {
    const Extended u = PeekUniform();
    EXPECT_EQ(rv.Random(), rv.InverseCDF(u));
  }
  EXPECT_EQ(CalcResult, CalcResultType::OK);
}

INSTANTIATE_TEST_SUITE_P(Ranges, CDFOnlyFamily,
                         ::testing::Values(CDFOnlyCase{1, 3}, CDFOnlyCase{-3, -1}, CDFOnlyCase{-1, 1}));

// ---------------------------------------------------------------------------------------------------------
// A continuous family with only a PDF: the normal density with Mu = 1, Sigma = 2 on Mu -+ 10 Sigma.
// References are the normal closed forms (the mass beyond 10 Sigma, 1.5e-23, is far below every tolerance).

TEST_F(GenericDefaults, PDFOnlyCDFIsTheIntegralFromTheLowerBound) {
  PDFOnlyRV rv(1, 2);
  EXPECT_EQ(rv.CDF(rv.LowerBound), 0);
  EXPECT_EQ(rv.CDF(rv.UpperBound), 1);
  EXPECT_EQ(rv.CDF(rv.LowerBound - 1), 0);
  EXPECT_EQ(rv.CDF(rv.UpperBound + 1), 1);
  for (Extended x : {-3.0L, 0.0L, 1.0L, 2.5L, 6.0L})
    EXPECT_NEAR(rv.CDF(x), std::erfc(-(x - 1) / (2 * std::numbers::sqrt2_v<Extended>)) / 2, 1e-7L) << x;
}

TEST_F(GenericDefaults, PDFOnlyMomentsByIntegration) {
  PDFOnlyRV rv(1, 2);
  EXPECT_NEAR(rv.Mean(), 1, 1e-6L);
  EXPECT_NEAR(rv.Variance(), 4, 1e-6L);
  EXPECT_NEAR(rv.SD(), 2, 1e-6L);
  EXPECT_NEAR(rv.CV(), 2, 1e-6L);
  EXPECT_NEAR(rv.RawMoment(3), 1 + 3 * 1 * 4, 1e-5L);  // Mu^3 + 3 Mu Sigma^2
  EXPECT_NEAR(rv.CenMoment(3), 0, 1e-5L);
  EXPECT_NEAR(rv.Kurtosis(), 3, 1e-6L);  // the plain fourth standardised moment, not the excess
  EXPECT_NEAR(rv.RelSkewness(), 0, 1e-5L);
  EXPECT_NEAR(rv.MGF(0.3L), std::exp(0.3L * 1 + 0.09L * 4 / 2), 1e-6L);
  // Half-normal above the mean: mean Mu + Sigma sqrt(2/pi), variance Sigma^2 (1 - 2/pi).
  const Extended twoOverPi = 2 / std::numbers::pi_v<Extended>;
  EXPECT_NEAR(rv.ConditionalRawMoment(1, rv.UpperBound, 1), 1 + 2 * std::sqrt(twoOverPi), 1e-6L);
  EXPECT_NEAR(rv.ConditionalCenMoment(1, rv.UpperBound, 2), 4 * (1 - twoOverPi), 1e-6L);
  EXPECT_EQ(CalcResult, CalcResultType::OK);
}

// The density e^-(x - 1) above 1 on [0, 60], given by its PDF only: the jump at 1 is what a moment start
// meets when it drives an ex-Gaussian's Sigma towards 0. Mean 2, variance 1, central moments 2 and 9
// (those of the unit exponential), E[X^3] = E[(1 + E)^3] = 1 + 3 + 6 + 6 = 16; the mass beyond 60 (e^-59)
// is far below the tolerances.
class StepDensityRV : public GenericRV {
 public:
  StepDensityRV() {
    KnownFn[FunctionType::PDFFn] = true;
    LowerBound = 0;
    UpperBound = 60;
    IntegralPrecisAbs = 1e-12L;
    IntegralPrecisRel = 1e-12L;
    Initialized = true;
  }
  Extended PDF(Extended X) override {
    ++PDFCalls;
    return X < 1 || X > UpperBound ? 0 : std::exp(1 - X);
  }
  long PDFCalls = 0;
};

TEST_F(GenericDefaults, NumericalMomentsOfASteppedDensityAreAccurateAndCheap) {
  StepDensityRV rv;
  const Extended Expected[] = {2, 1, 2, 9};
  for (int16_t n = 1; n <= 4; ++n) {
    const long before = rv.PDFCalls;
    const Extended m = n == 1 ? rv.Mean() : n == 2 ? rv.Variance() : rv.CenMoment(n);
    EXPECT_NEAR(m, Expected[n - 1], 1e-11L) << n;
    // Each moment is one or two integrals of bounded cost (the trapezoid rule took 2^21 + 1 densities per
    // integral here and still did not meet its test).
    EXPECT_LE(rv.PDFCalls - before, 2 * KronrodMaxEvaluations) << n;
  }
  EXPECT_NEAR(rv.RawMoment(3), 16, 1e-11L);
  EXPECT_EQ(CalcResult, CalcResultType::OK);
}

// A normal density of SD 0.001 at 0.5 on [0, 10000] with its own mean and variance: the moment quadrature
// starts its pieces at the mean and 1, 2, 4 and 8 SDs either side, so the narrow mass is not stepped over.
// E[X^2] = 0.25 + 1e-6 and the fourth central moment 3e-12.
class NarrowNormalRV : public GenericRV {
 public:
  NarrowNormalRV() {
    KnownFn[FunctionType::PDFFn] = true;
    KnownFn[FunctionType::MeanFn] = true;
    KnownFn[FunctionType::VarianceFn] = true;
    LowerBound = 0;
    UpperBound = 1e4L;
    IntegralPrecisAbs = 0;
    IntegralPrecisRel = 1e-12L;
    Initialized = true;
  }
  Extended PDF(Extended X) override {
    const Extended Z = (X - 0.5L) * 1000;
    return std::exp(-Z * Z / 2) * 1000 / Sqrt2Pi;
  }
  Extended Mean() override { return 0.5L; }
  Extended Variance() override { return 1e-6L; }
};

TEST_F(GenericDefaults, NumericalMomentsFindANarrowMassThroughTheFamilysMeanAndSD) {
  NarrowNormalRV rv;
  EXPECT_NEAR(rv.RawMoment(2) / (0.25L + 1e-6L), 1, 1e-12L);
  EXPECT_NEAR(rv.CenMoment(4) / 3e-12L, 1, 1e-10L);
  EXPECT_EQ(CalcResult, CalcResultType::OK);
}

// RawMoment(2) - Mean^2, and an integral of x f(x), lose the digits of a large location: the numerical
// moments are taken about a point of the range instead, so that a shift of 1e6 changes neither the variance
// nor the mean beyond the shift. The references are the closed forms of the test families, and for the
// conformance rows (with a location of their own shifted) their unshifted values.
TEST_F(GenericDefaults, MomentsDoNotDependOnTheLocation) {
  PDFOnlyRV density(1e6L, 2);
  EXPECT_NEAR(density.Mean(), 1e6L, 1e-6L);
  EXPECT_NEAR(density.Variance(), 4, 1e-6L);
  CDFOnlyRV distribution(1e6L, 1e6L + 2);
  EXPECT_NEAR(distribution.Mean(), 1e6L + 2 / 3.0L, 1e-6L);
  EXPECT_NEAR(distribution.Variance(), 4 / 18.0L, 1e-6L);
  const struct {
    const char *Text, *Shifted;
  } rows[] = {
      {"TriangularG(0,1,4)", "TriangularG(1000000,1000001,1000004)"},
      {"GenErr(-1,0.5,4)", "GenErr(999999,0.5,4)"},
      {"Bounded(Normal(0,1),-1,1)", "Bounded(Normal(1000000,1),999999,1000001)"},
      {"Truncated(Normal(0,1),0,5)", "Truncated(Normal(1000000,1),1000000,1000005)"},
      {"TruncatedP(Normal(0,1),0.1,0.9)", "TruncatedP(Normal(1000000,1),0.1,0.9)"},
      {"Order(2,Uniform(0,1),Uniform(0,2),Uniform(0,3))",
       "Order(2,Uniform(1000000,1000001),Uniform(1000000,1000002),Uniform(1000000,1000003))"},
      {"OrderIID(2,5,Exponential(1))", "OrderIID(2,5,LinearTrans(Exponential(1),1,1000000))"},
      {"MinBound(Exponential(1),Exponential(2))",
       "MinBound(LinearTrans(Exponential(1),1,1000000),LinearTrans(Exponential(2),1,1000000))"},
      {"OrdBinary(2,2,Uniform(0,1),1,Exponential(1))",
       "OrdBinary(2,2,Uniform(1000000,1000001),1,LinearTrans(Exponential(1),1,1000000))"},
      {"InfMix(Normal(0,1),1,Uniform(-1,1))", "InfMix(Normal(0,1),1,Uniform(999999,1000001))"},
      {"ApprHistogram(Normal(0,1),1000)", "ApprHistogram(Normal(1000000,1),1000)"},
      {"ApprPolygon(Normal(5,2),800)", "ApprPolygon(Normal(1000005,2),800)"},
      {"ApprFreqPolygon(Normal(0,1),1000)", "ApprFreqPolygon(Normal(1000000,1),1000)"},
      {"ApprBinCen(Normal(0,1),2000)", "ApprBinCen(Normal(1000000,1),2000)"},
      {"Convolution(Uniform(0,1),Exponential(2))", "Convolution(Uniform(1000000,1000001),Exponential(2))"},
      {"Truncated(Poisson(4),1,8)", "Truncated(LinearTrans(Poisson(4),1,1000000),1000001,1000008)"},
  };
  for (const auto& row : rows) {
    RandomVariable rv, shifted;
    CoutCapture quiet;
    ASSERT_TRUE(DistributionFromString(rv, row.Text) && rv->Initialized) << row.Text;
    ASSERT_TRUE(DistributionFromString(shifted, row.Shifted) && shifted->Initialized) << row.Shifted;
    const Extended variance = rv->Variance();
    EXPECT_NEAR(shifted->Variance() / variance, 1, 1e-6L) << row.Shifted;
    // The mean integrates (x - c) f(x) with c an end of the range, to a precision that scales with the range.
    EXPECT_NEAR(shifted->Mean() - 1e6L, rv->Mean(), 1e-6L * (rv->UpperBound - rv->LowerBound)) << row.Shifted;
  }
}

TEST_F(GenericDefaults, PDFOnlyQuantilesAndShapeStatistics) {
  PDFOnlyRV rv(1, 2);
  // Normal quantiles: z(0.3) = -0.524400512708041, z(0.75) = 0.674489750196082 (A&S table 26.5).
  EXPECT_NEAR(rv.InverseCDF(0.3L), 1 - 2 * 0.524400512708041L, 1e-3L);
  EXPECT_NEAR(rv.Median(), 1, 1e-3L);
  EXPECT_NEAR(rv.SIQR(), 2 * 0.674489750196082L, 1e-3L);
  EXPECT_NEAR(rv.MMMSD(), 0, 1e-3L);
  EXPECT_NEAR(rv.PctileSkew(0.1L), 0, 1e-3L);
  EXPECT_NEAR(rv.PDFBin(1, 2), 0.341344746068543L, 1e-7L);  // Phi(1) - Phi(0)
  const Extended lo = rv.LowerBound, hi = rv.UpperBound;
  Extended bot = 0, top = 0;
  rv.SetBounds(bot, top);
  EXPECT_NEAR(bot, 1 - 2 * 2.326347874040841L, 1e-3L);  // the 1% and 99% quantiles, far from the bounds
  EXPECT_NEAR(top, 1 + 2 * 2.326347874040841L, 1e-3L);
  EXPECT_GT(bot, lo);
  EXPECT_LT(top, hi);
}

TEST_F(GenericDefaults, HazardAtTheUpperBoundIsUndefined) {
  PDFOnlyRV rv(0, 1);
  EXPECT_NEAR(rv.Hazard(0), 0.398942280401433L / 0.5L, 1e-6L);  // phi(0)/(1 - Phi(0))
  EXPECT_EQ(rv.Hazard(rv.UpperBound), 0);
  EXPECT_EQ(CalcResult, CalcResultType::Undefined);
}

// ---------------------------------------------------------------------------------------------------------
// The memo of integrals.

TEST_F(GenericDefaults, MemoComputesOncePerKeyUntilInit) {
  PDFOnlyRV rv(0, 1);
  rv.PDFCalls = 0;
  const Extended first = rv.IntegralXToNxPDF(-1, 1, 2);
  const long calls = rv.PDFCalls;
  EXPECT_GT(calls, 0);
  EXPECT_EQ(rv.IntegralXToNxPDF(-1, 1, 2), first);
  EXPECT_EQ(rv.PDFCalls, calls);
  rv.IntegralXToNxPDF(-1, 1, 3);  // same limits, another power: a new key
  EXPECT_GT(rv.PDFCalls, calls);
  rv.IntegralX_muToNxPDF(-1, 1, 0, 2);
  EXPECT_EQ(rv.KnownXToN.Count, 2);
  EXPECT_EQ(rv.KnownX_muToN.Count, 1);
  rv.Init(0, 1);
  EXPECT_EQ(rv.KnownXToN.Count + rv.KnownX_muToN.Count, 0);
  const long before = rv.PDFCalls;
  EXPECT_EQ(rv.IntegralXToNxPDF(-1, 1, 2), first);
  EXPECT_GT(rv.PDFCalls, before);
  CDFOnlyRV byParts(1, 3);
  byParts.CDFIntegral(1, 3, 1);
  byParts.CDFIntegral(1, 3, 1);
  EXPECT_EQ(byParts.KnownCDFIntegral.Count, 1);
  byParts.Init(1, 3);
  EXPECT_EQ(byParts.KnownCDFIntegral.Count, 0);
}

TEST_F(GenericDefaults, MemoStopsStoringAtOneHundredEntries) {
  PDFOnlyRV rv(0, 1);
  for (int k = 1; k <= 100; ++k) rv.IntegralXToNxPDF(0, k / 100.0L, 1);
  ASSERT_EQ(rv.KnownXToN.Count, 100);
  EXPECT_EQ(GenericRV::KnownFind(rv.KnownXToN, 0, 1 / 100.0L, 1), 1);
  EXPECT_EQ(GenericRV::KnownFind(rv.KnownXToN, 0, 1, 1), 100);
  EXPECT_EQ(GenericRV::KnownFind(rv.KnownXToN, 0, 1, 2), 0);
  long calls = rv.PDFCalls;
  rv.IntegralXToNxPDF(0, 2, 1);  // the 101st result is not stored...
  EXPECT_GT(rv.PDFCalls, calls);
  EXPECT_EQ(rv.KnownXToN.Count, 100);
  calls = rv.PDFCalls;
  rv.IntegralXToNxPDF(0, 2, 1);  // ...so it is computed again
  EXPECT_GT(rv.PDFCalls, calls);
  calls = rv.PDFCalls;
  for (int k = 1; k <= 100; ++k) rv.IntegralXToNxPDF(0, k / 100.0L, 1);
  EXPECT_EQ(rv.PDFCalls, calls);
}

TEST_F(GenericDefaults, EmptyIntervalsAreZeroAndNotRemembered) {
  PDFOnlyRV rv(0, 1);
  EXPECT_EQ(rv.IntegralXToNxPDF(1, 1, 0), 0);
  EXPECT_EQ(rv.IntegralX_muToNxPDF(1, -1, 0, 2), 0);
  EXPECT_EQ(rv.CDFIntegral(2, 1, 1), 0);
  EXPECT_EQ(rv.KnownXToN.Count + rv.KnownX_muToN.Count + rv.KnownCDFIntegral.Count, 0);
}

// ---------------------------------------------------------------------------------------------------------
// A discrete family with only probabilities: Binomial(10, 0.3).

Extended BinomialPMF(int n, Extended p, int k) {
  Extended c = 1;
  for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
  return c * std::pow(p, k) * std::pow(1 - p, n - k);
}

TEST_F(GenericDefaults, DiscreteCDFAndMomentsAreSums) {
  DiscretePDFOnlyRV rv(10, 0.3L);
  Extended cumulative = 0;
  for (int k = 0; k <= 10; ++k) {
    cumulative += BinomialPMF(10, 0.3L, k);
    EXPECT_NEAR(rv.CDF(k), cumulative, 1e-15L) << k;
  }
  EXPECT_EQ(rv.CDF(4.5L), rv.CDF(4));
  EXPECT_EQ(rv.CDF(-1), 0);
  EXPECT_NEAR(rv.CDF(11), 1, 1e-15L);
  EXPECT_NEAR(rv.Mean(), 3, 1e-15L);                              // n p
  EXPECT_NEAR(rv.Variance(), 2.1L, 1e-14L);                       // n p (1 - p)
  EXPECT_NEAR(rv.CenMoment(3), 10 * 0.3L * 0.7L * 0.4L, 1e-14L);  // n p (1 - p) (1 - 2p)
  EXPECT_NEAR(rv.MGF(0.2L), std::pow(0.7L + 0.3L * std::exp(0.2L), 10), 1e-14L);
  EXPECT_NEAR(rv.IntegralXToNxPDF(2, 4, 1),
              2 * BinomialPMF(10, 0.3L, 2) + 3 * BinomialPMF(10, 0.3L, 3) + 4 * BinomialPMF(10, 0.3L, 4),
              1e-15L);
  EXPECT_EQ(CalcResult, CalcResultType::OK);
}

TEST_F(GenericDefaults, RawSkewnessOfANegativelySkewedDistributionIsNegative) {
  DiscretePDFOnlyRV rv(10, 0.7L);
  EXPECT_NEAR(rv.RawSkewness(), -std::cbrt(10 * 0.7L * 0.3L * 0.4L), 1e-15L);  // n p (1 - p) (1 - 2p) < 0
}

TEST_F(GenericDefaults, DiscreteInverseCDFAndRandom) {
  CurrentRNG->NonRandomStart();
  DiscretePDFOnlyRV rv(10, 0.3L);
  for (Extended p : {0.0L, 0.01L, 0.3L, 0.5L, 0.9L, 0.999L}) {
    int expected = 0;
    Extended cumulative = BinomialPMF(10, 0.3L, 0);
    while (cumulative < p && expected < 10) cumulative += BinomialPMF(10, 0.3L, ++expected);
    EXPECT_EQ(rv.InverseCDF(p), expected) << p;
  }
  EXPECT_EQ(rv.InverseCDF(1.5L), 10);  // the sum never gets there: the last value
  for (int i = 0; i < 20; ++i) {
    const Extended u = PeekUniform();
    EXPECT_EQ(rv.Random(), rv.InverseCDF(u));
  }
}

TEST_F(GenericDefaults, DiscreteProbabilitiesAboveOneAreReported) {
  DiscretePDFOnlyRV rv(10, 0.3L);
  rv.Scale = 1.5L;
  Extended total = 0;
  const auto r = CatchStop([&] { total = rv.IntegralXToNxPDF(0, 10, 0); });
  EXPECT_NEAR(total, 1.5L, 1e-15L);
  EXPECT_NE(
      r.Output.find("FromI, ToI, IthValue(FromI), IthValue(ToI) = 1 11 0 10\n gives total probability of  "
                    "1.5000000\n"),
      std::string::npos)
      << r.Output;
  EXPECT_NE(r.Output.find("Incorrect probability sum in DIntegralXToNxPDF"), std::string::npos);
  EXPECT_EQ(CalcResult, CalcResultType::PrecisionProblem);
}

// ---------------------------------------------------------------------------------------------------------
// The quantile search.

TEST_F(GenericDefaults, InverseCDFOutsideTheReachOfTheCDFReturnsTheBound) {
  CDFOnlyRV rv(1, 3);
  auto r = CatchStop([&] { EXPECT_EQ(rv.InverseCDF(-0.1L), 1); });
  EXPECT_NE(r.Output.find("CDFOnly(1,3).InverseCDF unable to achieve desired low P."), std::string::npos)
      << r.Output;
  EXPECT_EQ(CalcResult, CalcResultType::PrecisionProblem);
  r = CatchStop([&] { EXPECT_EQ(rv.InverseCDF(1.1L), 3); });
  EXPECT_NE(r.Output.find("CDFOnly(1,3).InverseCDF unable to achieve desired hi P."), std::string::npos)
      << r.Output;
}

TEST_F(GenericDefaults, InverseCDFReturnsAnExactHitAtABisectionPoint) {
  // Upward from 0 the search doubles NearlyZero until the CDF reaches 0.5 at 2, leaving the lower end at
  // NearlyZero * 2^20; downward from 10 the CDF reaches 0.5 at 5, leaving the upper end at 10. The first
  // midpoint lies in the flat part, where the CDF equals P exactly.
  FlatCDFRV rv;
  EXPECT_EQ(rv.InverseCDF(0.5L), (std::ldexp(NearlyZero, 20) + 10) / 2);
  EXPECT_EQ(CalcResult, CalcResultType::OK);
}

TEST_F(GenericDefaults, InverseCDFThatCannotNarrowReportsFiveLines) {
  CDFOnlyRV rv(1, 3);
  rv.InversePrecisX = -1;  // no bracket is that narrow, not even an exact hit
  Extended x = 0;
  const auto r = CatchStop([&] { x = rv.InverseCDF(0.3L); });
  EXPECT_NEAR(x, 1 + 2 * (1 - std::sqrt(0.7L)), 1e-15L);
  EXPECT_EQ(CalcResult, CalcResultType::PrecisionProblem);
  const std::vector<std::string> starts = {
      "   Warning:    Warning: CDFOnly(1,3).InverseCDF(0.3) did not converge.\n",
      "   Warning:   AboveX-BelowX = ", "   Warning:   FHi-FLo = ", "   Warning:   BelowX = ",
      "   Warning:    FLo   ="};
  size_t at = 0;
  for (const std::string& s : starts) {
    at = r.Output.find(s, at);
    ASSERT_NE(at, std::string::npos) << s << "\n" << r.Output;
  }
  EXPECT_NE(r.Output.find(" compared with precision -1\n"), std::string::npos);
}

TEST_F(GenericDefaults, InverseCDFFromBelowZeroDoesNotCreepTowardZero) {
  // The median of the normal density on -10..10 lies above every point of a halving approach to zero from
  // below: the search must step past zero instead of spending its 10000 steps there.
  PDFOnlyRV rv(0.5L, 1);
  rv.PDFCalls = 0;
  EXPECT_NEAR(rv.InverseCDF(0.6L), 0.5L + 0.253347103135800L, 1e-3L);  // z(0.6), A&S table 26.5
  EXPECT_LT(rv.PDFCalls, 2000000);
}

// ---------------------------------------------------------------------------------------------------------
// Likelihoods and goodness of fit, on Uniform(0,1) whose CDF is x.

TEST_F(GenericDefaults, LnLikelihoodPenaltyFallsWithDistanceOutsideTheSupport) {
  UniformRV rv;
  rv.Init(0, 1);
  RealAr1 obs = {0, 0.5L};
  EXPECT_EQ(rv.LnLikelihood(1, obs), 0);
  Extended previous = 0;
  for (Extended x : {1.5L, 2.0L, 3.0L, 10.0L}) {
    obs[1] = x;
    const Extended value = rv.LnLikelihood(1, obs);
    EXPECT_NEAR(value, std::log(1e-35L / (10 * (1 + (x - 1)))), 1e-12L) << x;
    EXPECT_LT(value, previous);
    previous = value;
  }
  obs[1] = -2;
  EXPECT_NEAR(rv.LnLikelihood(1, obs), std::log(1e-35L / 30), 1e-12L);
}

TEST_F(GenericDefaults, LnLikelihoodOfAnUninitialisedObjectIsTheSmallest) {
  NormalRV rv;
  RealAr1 obs = {0, 0.5L, 1};
  EXPECT_EQ(rv.LnLikelihood(2, obs), LnSmallestPos);
  CatchStop([&] { rv.Init(5, 0); });
  EXPECT_EQ(rv.LnLikelihood(2, obs), LnSmallestPos);
}

TEST_F(GenericDefaults, LnLikelihoodStopsOnANegativeDensityOrAShortArray) {
  NegativePDFRV bad;
  RealAr1 obs = {0, 0.25L, 0.75L};
  auto r = CatchStop([&] { bad.LnLikelihood(2, obs); });
  EXPECT_TRUE(r.Stopped);
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Output.find("Negative PDF obtained in LnLikelihood."), std::string::npos);
  UniformRV rv;
  rv.Init(0, 1);
  r = CatchStop([&] { rv.LnLikelihood(3, obs); });
  EXPECT_TRUE(r.Stopped);
  EXPECT_EQ(r.Status, 1);
}

TEST_F(GenericDefaults, PsychometricFunctions) {
  UniformRV rv;
  rv.Init(0, 1);
  const RealAr1 cs = {0, 0.25L, 0.5L, -1};
  const IntAr1 ns = {0, 10, 20, 4};
  const IntAr1 ngs = {0, 3, 5, 1};
  // Stimulus -1 has CDF 0, clamped to NearlyZero.
  const Extended p[] = {0, 0.25L, 0.5L, NearlyZero};
  Extended ln = 0, chi = 0, ln2 = 0, chi2 = 0;
  for (int i = 1; i <= 3; ++i) {
    ln += (ns[i] - ngs[i]) * std::log(p[i]) + ngs[i] * std::log(1 - p[i]);
    const Extended d = p[i] - (1 - static_cast<Extended>(ngs[i]) / ns[i]);
    chi += ns[i] * d * d / (p[i] * (1 - p[i]));
    const Extended q = 0.5L + p[i] / 2;  // two-alternative forced choice
    ln2 += (ns[i] - ngs[i]) * std::log(q) + ngs[i] * std::log(1 - q);
    const Extended d2 = q - (1 - static_cast<Extended>(ngs[i]) / ns[i]);
    chi2 += ns[i] * d2 * d2 / (q * (1 - q));
  }
  EXPECT_NEAR(rv.YNProbitLnLikelihood(3, cs, ns, ngs), ln, 1e-12L);
  EXPECT_NEAR(rv.YNProbitChiSq(3, cs, ns, ngs), chi, 1e-15L * chi);
  EXPECT_NEAR(rv.mAFCProbitLnLikelihood(2, 3, cs, ns, ngs), ln2, 1e-12L);
  EXPECT_NEAR(rv.mAFCProbitChiSq(2, 3, cs, ns, ngs), chi2, 1e-12L);
  // A condition without trials adds nothing to the chi-square.
  const IntAr1 noTrials = {0, 10, 20, 0};
  const IntAr1 noneGreater = {0, 3, 5, 0};
  EXPECT_NEAR(rv.YNProbitChiSq(3, cs, noTrials, noneGreater), rv.YNProbitChiSq(2, cs, ns, ngs), 1e-12L);
}

TEST_F(GenericDefaults, GofFChiSqAddsTheBinAboveTheTopEdge) {
  UniformRV rv;
  rv.Init(0, 1);
  const RealAr1 bounds = {0, 0.5L, 0.8L};
  const RealAr1 probs = {0, 0.5L, 0.4L};
  // Expected 0.5 and 0.3; the missing 0.1 goes above 0.8, where 0.2 is expected.
  EXPECT_NEAR(rv.GofFChiSq(2, bounds, probs), 0.01L / 0.3L + 0.01L / 0.2L, 1e-15L);
  const RealAr1 outside = {0, 1, 2};
  const RealAr1 seen = {0, 0.5L, 0.5L};
  EXPECT_NEAR(rv.GofFChiSq(2, outside, seen), (1000 * 0.5L) * (1000 * 0.5L) + 0.25L / 1, 1e-9L);
}

// ---------------------------------------------------------------------------------------------------------
// The function-text dispatch, bounds and plots.

TEST_F(GenericDefaults, ResultFromFuncTypeCallsTheNamedOperation) {
  NormalRV rv;
  rv.Init(1, 2);
  auto args = [](std::initializer_list<Extended> values) {
    ParmArray a{};
    a[0] = static_cast<Extended>(values.size());
    int i = 1;
    for (Extended v : values) a[i++] = v;
    return a;
  };
  using F = FunctionType;
  EXPECT_EQ(rv.ResultFromFuncType(F::PDFFn, args({1.5L})), rv.PDF(1.5L));
  EXPECT_EQ(rv.ResultFromFuncType(F::CDFFn, args({1.5L})), rv.CDF(1.5L));
  EXPECT_EQ(rv.ResultFromFuncType(F::InverseCDFFn, args({0.7L})), rv.InverseCDF(0.7L));
  EXPECT_EQ(rv.ResultFromFuncType(F::VarianceFn, args({})), 4);
  EXPECT_EQ(rv.ResultFromFuncType(F::RawMomentFn, args({2.5L})), rv.RawMoment(2));  // halves round to even
  EXPECT_EQ(rv.ResultFromFuncType(F::CenMomentFn, args({3.5L})), rv.CenMoment(4));
  EXPECT_EQ(rv.ResultFromFuncType(F::IntegralX_mutoNxPDFFn, args({-1, 3, 1, 2})),
            rv.IntegralX_muToNxPDF(-1, 3, 1, 2));
  EXPECT_EQ(rv.ResultFromFuncType(F::PDFBinFn, args({0, 1})), rv.PDFBin(0, 1));
  RealAr1 obs = {0, 0.5L, 1.5L, 4};
  EXPECT_EQ(rv.ResultFromFuncType(F::LnLikelihoodFn, args({0.5L, 1.5L, 4})), rv.LnLikelihood(3, obs));
  RealAr1 bounds = {-1, 0, 2}, probs = {0, 0.2L, 0.5L};
  EXPECT_EQ(rv.ResultFromFuncType(F::GofFChiSqFn, args({-1, 0.2L, 0, 0.5L, 2})),
            rv.GofFChiSq(2, bounds, probs));
  RealAr1 cs = {0, 0.5L, 2};
  IntAr1 ns = {0, 10, 12}, ngs = {0, 4, 9};
  EXPECT_EQ(rv.ResultFromFuncType(F::YNProbitLnLikelihoodFn, args({2, 0.5L, 2, 10, 12, 4, 9})),
            rv.YNProbitLnLikelihood(2, cs, ns, ngs));
}

TEST_F(GenericDefaults, SetBoundsTakesABoundNearTheOuterQuantiles) {
  UniformRV rv;
  rv.Init(0, 1);
  Extended bot = 0, top = 0;
  rv.SetBounds(bot, top);
  EXPECT_EQ(bot, 0);
  EXPECT_EQ(top, 1);
}

TEST_F(GenericDefaults, AsciiPlotDrawsSixtyPointsInSixteenLevels) {
  UniformRV rv;
  rv.Init(0, 1);
  PlotType = TPlotType::AsciiPlots;
  auto r = CatchStop([&] { rv.PlotFunction(FunctionType::CDFFn, 0, 1); });
  std::vector<std::string> lines;
  for (size_t at = 0, next; (next = r.Output.find('\n', at)) != std::string::npos; at = next + 1)
    lines.push_back(r.Output.substr(at, next - at));
  ASSERT_EQ(lines.size(), 18u) << r.Output;  // 16 levels, the base line, the horizontal labels
  // Level 1 + round(15 v) of v = (j - 1)/59: the top and the bottom level hold two points each.
  EXPECT_EQ(lines[0], "           1|" + std::string(58, ' ') + "**");
  EXPECT_EQ(lines[15], "           0|**" + std::string(58, ' '));
  EXPECT_EQ(lines[16], "            |" + std::string(60, '_'));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(lines[i].size(), 73u);  // 70 columns after the cue
  r = CatchStop([&] { rv.PlotFunction(FunctionType::PDFFn, 0, 1); });
  EXPECT_EQ(r.Output, "   " + std::string(60, '*') + "\n");
  r = CatchStop([&] { rv.PlotFunction(FunctionType::PDFFn, 1, 1); });
  EXPECT_NE(r.Output.find("Upper bound fails to exceed lower bound."), std::string::npos);
  EXPECT_EQ(CalcResult, CalcResultType::IllegalParms);
  PlotType = TPlotType::TavGraphPlots;
}

TEST_F(GenericDefaults, GraphPlotWritesThePointsAsAPicture) {
  testing_support::TempDir dir;
  const auto home = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  std::istringstream enter("\n");
  auto* oldIn = std::cin.rdbuf(enter.rdbuf());
  NormalRV rv;
  rv.Init(0, 1);
  const auto r = CatchStop([&] { rv.PlotFunction(FunctionType::PDFFn, -3, 3); });
  std::cin.rdbuf(oldIn);
  std::filesystem::current_path(home);
  const size_t named = r.Output.find("Plot written to ");
  ASSERT_NE(named, std::string::npos) << r.Output;
  const std::string name = r.Output.substr(named + 16, r.Output.find('\n', named) - named - 16);
  const std::string svg = dir.Read(name);
  EXPECT_NE(svg.find("<polyline"), std::string::npos);
  EXPECT_NE(svg.find(">PDF</text>"), std::string::npos);
  EXPECT_NE(r.Output.find("   Inspect Graph Window, then type ENTER to continue: "), std::string::npos);
}

// ---------------------------------------------------------------------------------------------------------
// Self-tests of Random and the saved parameters.

TEST_F(GenericDefaults, RandomSelfTests) {
  CurrentRNG->NonRandomStart();
  UniformRV rv;
  rv.Init(0, 1);
  Extended mean = 0, sd = 0, chi = 0, lo = 0, hi = 0;
  int32_t below = -1, above = -1;
  const auto r = CatchStop([&] { rv.RNGBinsCheck(10000, 10, false, mean, sd, chi, below, above, true); });
  EXPECT_EQ(below, 0);
  EXPECT_EQ(above, 0);
  EXPECT_NEAR(mean, 0.5L, 5 * std::sqrt(1 / 12.0L / 10000));
  EXPECT_NEAR(sd, std::sqrt(1 / 12.0L), 0.01L);
  EXPECT_LT(chi, 27.88L);  // 99.9% point of chi-square with 9 df
  EXPECT_EQ(r.Output.rfind("    BinMax    Expected N    Observed N\n", 0), 0u);
  EXPECT_NE(r.Output.find("       0.1         1000"), std::string::npos) << r.Output;
  NormalRV normal;
  normal.Init(0, 1);
  normal.RNGBinsCheck(10000, 10, true, mean, sd, chi, below, above, false);
  EXPECT_LT(chi, 27.88L);
  rv.RNGBoundsCheck(1000, mean, sd, lo, hi, below, above);
  EXPECT_GE(lo, 0);
  EXPECT_LE(hi, 1);
  EXPECT_LT(lo, 0.01L);
  EXPECT_GT(hi, 0.99L);
  EXPECT_EQ(below + above, 0);
}

TEST_F(GenericDefaults, PushResetPopRestoresTheParameters) {
  NormalRV rv;
  rv.Init(1.5L, 2);
  rv.PushParms();
  rv.ResetParm(1, 7);
  rv.ResetParm(2, 0.5L);
  EXPECT_EQ(rv.Mean(), 7);
  rv.PopParms();
  EXPECT_TRUE(rv.Initialized);
  EXPECT_EQ(rv.Mu, 1.5L);
  EXPECT_NEAR(rv.Sigma, 2, 1e-18L);  // searched as the square root of Sigma
  EXPECT_EQ(CalcResult, CalcResultType::OK);
}

TEST_F(GenericDefaults, SummaryStatisticsThatCannotBeComputedReport) {
  NormalRV rv;
  rv.Init(0, 1);
  auto r = CatchStop([&] { EXPECT_EQ(rv.CV(), 0); });
  EXPECT_NE(r.Output.find("Cannot compute CV of distribution with mean = 0."), std::string::npos);
  EXPECT_EQ(CalcResult, CalcResultType::DivideByZero);
  r = CatchStop([&] { EXPECT_EQ(rv.PctileSkew(0.5L), 0); });
  EXPECT_NE(r.Output.find("Tried to divide by zero in PctileSkew."), std::string::npos);
  // The base class's kurtosis of a normal: fourth central moment over the squared variance.
  CalcResult = CalcResultType::OK;
  rv.Init(2, 3);
  EXPECT_EQ(rv.GenericRV::Kurtosis(), 3);
}

}  // namespace
}  // namespace quorvel
