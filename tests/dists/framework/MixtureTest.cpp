// The mixture distribution: building from text, Init's checks, codes and name, the weighted functions, both
// quantile branches, the parameter list, ownership of the bases, and a fit back to a known mixture.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Conformance.h"
#include "DistTestSupport.h"
#include "TestFamilies.h"
#include "VDisFStr.h"
#include "VDisplay.h"
#include "VRandom.h"
#include "VSimplex.h"
#include "common/TestSupport.h"
#include "dMixture.h"
#include "dNormal.h"
#include "dUniform.h"

namespace quorvel {
namespace {

using testing_support::CoutCapture;

CONFORMANCE_ROWS({"Mixture(0.3,Normal(0,1),Normal(3,1))"}, {"Mixture(0.5,Uniform(0,1),Uniform(5,6))"},
                 {"Mixture(0.2,Normal(0,1),0.5,Normal(5,2),Uniform(-3,0))"});

MixtureRV& AsMixture(const RandomVariable& RV) {
  return dynamic_cast<MixtureRV&>(*RV);
}

RandomVariable FromText(const std::string& Text) {
  RandomVariable RV;
  InitDistFromString(RV, Text);
  return RV;
}

TEST(Mixture, LastProbabilityMayBeLeftOut) {
  const RandomVariable shortForm = FromText("Mixture(0.3,Normal(0,1),Normal(2,1))");
  const RandomVariable longForm = FromText("Mixture(0.3,Normal(0,1),0.7,Normal(2,1))");
  ASSERT_TRUE(shortForm && longForm);
  EXPECT_TRUE(shortForm->Initialized);
  EXPECT_NEAR(AsMixture(shortForm).MixtureProbabilities[2], 0.7L, 1e-18L);
  EXPECT_EQ(shortForm->StringName.Str(), "Mixture(0.3,Normal(0,1),0.7,Normal(2,1))");
  EXPECT_EQ(longForm->StringName.Str(), shortForm->StringName.Str());
  for (Extended x : {-1.0L, 0.5L, 2.0L}) {
    EXPECT_EQ(shortForm->PDF(x), longForm->PDF(x));
    EXPECT_EQ(shortForm->CDF(x), longForm->CDF(x));
  }
}

TEST(Mixture, MomentsAndFunctionsAreWeightedSums) {
  const RandomVariable mix = FromText("Mixture(0.3,Normal(0,1),0.7,Normal(2,1))");
  EXPECT_NEAR(mix->Mean(), 1.4L, 1e-15L);
  EXPECT_NEAR(mix->Variance(), 1.84L, 1e-14L);  // 0.3*1 + 0.7*5 - 1.4^2
  NormalRV a, b;
  a.Init(0, 1);
  b.Init(2, 1);
  for (Extended x : {-2.0L, 0.0L, 1.3L, 4.0L}) {
    EXPECT_NEAR(mix->PDF(x), 0.3L * a.PDF(x) + 0.7L * b.PDF(x), 1e-15L);
    EXPECT_NEAR(mix->CDF(x), 0.3L * a.CDF(x) + 0.7L * b.CDF(x), 1e-15L);
  }
  EXPECT_NEAR(mix->MGF(0.5L), 0.3L * std::exp(0.125L) + 0.7L * std::exp(1.125L), 1e-15L);
  EXPECT_EQ(mix->LowerBound, -20);
  EXPECT_EQ(mix->UpperBound, 22);
  EXPECT_EQ(mix->DistType, DistributionType::Continuous);
}

// Raw moments n = 1..6 and central moments n = 2..6 from mpmath (mp.dps = 40): quad of x^n times the
// mixture's density, then the central moments by the binomial expansion over those raw moments, which agrees
// with quad of (x - mean)^n times the density to every digit shown. Numbers in a text pass through double
// (0.3 becomes 0.29999999999999998890), which limits the agreement to about 1e-16.
struct MixtureMoments {
  const char* Text;
  Extended Raw[6];
  Extended Cen[5];
};
const MixtureMoments MixtureMomentTable[] = {
    {"Mixture(0.3,ExGaussian(400,40,0.01),ExGaussian(480,30,0.02))",
     {521, 277490, 151493100, 85137249000, 49572986010000, 30195316782300000},
     {6049, 617752, 317957697, 125939383504, 74563697787745}},
    {"Mixture(0.2,Normal(0,1),0.5,Gamma(3,0.5),Exponential(2))",
     {3.15L, 24.35L, 240.225L, 2881.05L, 40321.125L, 645126.375L},
     {14.4275L, 72.62925L, 1008.52423125L, 12410.65324125L, 192772.948110234375L}},
};

TEST(Mixture, MomentsOfEveryOrderFromTheComponentsClosedForms) {
  for (const auto& t : MixtureMomentTable) {
    const RandomVariable mix = FromText(t.Text);
    ASSERT_TRUE(mix && mix->Initialized) << t.Text;
    CalcResult = CalcResultType::OK;
    EXPECT_NEAR_EXT(mix->Mean() / t.Raw[0], 1, 1e-16L) << t.Text;
    EXPECT_NEAR_EXT(mix->Variance() / t.Cen[0], 1, 1e-15L) << t.Text;
    for (int16_t n = 1; n <= 6; ++n)
      EXPECT_NEAR_EXT(mix->RawMoment(n) / t.Raw[n - 1], 1, 1e-16L) << t.Text << n;
    for (int16_t n = 2; n <= 6; ++n) {
      EXPECT_NEAR_EXT(mix->CenMoment(n) / t.Cen[n - 2], 1, 1e-15L) << t.Text << n;
      // The same moment as the base class's expansion over the mixture's raw moments.
      EXPECT_NEAR_EXT(mix->GenericRV::CenMoment(n) / t.Cen[n - 2], 1, 1e-14L) << t.Text << n;
    }
    EXPECT_EQ(mix->CenMoment(0), 1);
    EXPECT_EQ(mix->CenMoment(1), 0);
    EXPECT_EQ(CalcResult, CalcResultType::OK);
  }
}

TEST(Mixture, CentralMomentsFarFromZeroKeepTheirDigits) {
  // Two unit normals 1 either side of the mean 1e6 + 1: E[(X - m)^4] = d^4 + 6 d^2 + 3 = 10 and
  // E[(X - m)^6] = d^6 + 15 d^4 + 45 d^2 + 15 = 76 with d = 1. Expanding raw moments of size 1e24 would
  // leave no digit of either.
  const RandomVariable mix = FromText("Mixture(0.5,Normal(1000000,1),Normal(1000002,1))");
  EXPECT_EQ(mix->Mean(), 1000001);
  EXPECT_EQ(mix->Variance(), 2);
  EXPECT_EQ(mix->CenMoment(3), 0);
  EXPECT_EQ(mix->CenMoment(4), 10);
  EXPECT_EQ(mix->CenMoment(6), 76);
}

TEST(Mixture, AComponentWithProbabilityZeroTakesNoPart) {
  const RandomVariable mix = FromText("Mixture(1,Normal(0,1),Uniform(100,200))");
  ASSERT_TRUE(mix->Initialized);
  EXPECT_EQ(mix->LowerBound, -20);
  EXPECT_EQ(mix->UpperBound, 20);
  EXPECT_EQ(mix->PDF(150), 0);
  EXPECT_EQ(mix->CDF(150), Standard_Normal->CDF(150));
  EXPECT_EQ(mix->RawMoment(1), 0);
  EXPECT_EQ(mix->MGF(1), Standard_Normal->MGF(1));
}

TEST(Mixture, IllegalProbabilitiesAreRefused) {
  CoutCapture capture;
  for (const char* text : {"Mixture(1.2,Normal(0,1),Normal(2,1))", "Mixture(-0.1,Normal(0,1),Normal(2,1))",
                           "Mixture(0.6,Normal(0,1),0.6,Normal(1,1),Normal(2,1))"}) {
    const RandomVariable mix = FromText(text);
    ASSERT_NE(mix, nullptr) << text;
    EXPECT_FALSE(mix->Initialized) << text;
    EXPECT_NE(capture.Text().find("Trying to initialize Mixture distrib. with illegal probabilities."),
              std::string::npos);
  }
  EXPECT_NE(capture.Text().find("Unrecognized or improperly specified distribution family: Mixture(1.2,"),
            std::string::npos);
  CalcResult = CalcResultType::OK;
}

TEST(Mixture, TextsThatCannotBeBuiltMakeNoObject) {
  const struct {
    const char* Text;
    const char* Message;
  } cases[] = {
      {"Mixture", "Mixture distribution requires at least one basis distribution."},
      {"Mixture()", "Mixture distribution requires at least one basis distribution."},
      {"Mixture(p,Normal(0,1),Normal(2,1))", "Mixture probabilities must be real numbers."},
      {"Mixture(40000,Normal(0,1),Normal(2,1))", "Mixture probabilities must be real numbers."},
      {"Mixture(0.5,Nrml(0,1),Normal(2,1))", "Error initializing basis distribution 1"},
      {"Mixture(0.5,Normal(0,1),Normal(2,-1))", "Error initializing basis distribution 2"},
      {"Mixture(0.5,(0,1),Normal(2,1))", "Error initializing basis distribution 1"},
  };
  for (const auto& c : cases) {
    CoutCapture capture;
    RandomVariable mix;
    EXPECT_FALSE(DistributionFromString(mix, c.Text)) << c.Text;
    EXPECT_EQ(mix, nullptr) << c.Text;
    EXPECT_NE(capture.Text().find(c.Message), std::string::npos) << capture.Text();
  }
  CalcResult = CalcResultType::OK;
}

TEST(Mixture, ParameterCodesCountsAndNumbering) {
  RandomVariable made = FromText("Mixture(0.3,Normal(0,1),Normal(2,1.5))");
  MixtureRV& mix = AsMixture(made);
  EXPECT_EQ(mix.DefaultParmCodes, "FRRRR");
  mix.SimplexAdjustsMixtureProbs = true;
  mix.Init();
  EXPECT_EQ(mix.DefaultParmCodes, "RRRRR");
  EXPECT_EQ(mix.NDistParms, 5);
  EXPECT_EQ(mix.MyParmStore.ParmList, "RRRRR");
  const Extended expected[] = {0, 0.3, 0, 1, 2, 1.5L};  // numbers from text are read at double precision
  for (int16_t i = 1; i <= 5; ++i) EXPECT_EQ(mix.IthParm(i), expected[i]) << i;  // IthParm(4): basis 2's mean

  mix.ResetParm(4, 2.5L);
  EXPECT_EQ(mix.IthParm(4), 2.5L);
  mix.ResetParm(1, 0.9L);
  EXPECT_NEAR(mix.MixtureProbabilities[2], 0.1L, 1e-18L);
  EXPECT_TRUE(mix.Initialized);

  CoutCapture capture;
  mix.ResetParm(6, 1);
  EXPECT_NE(capture.Text().find("Tried to reset illegal parameter of Mixture"), std::string::npos);
  mix.IthParm(0);
  EXPECT_NE(capture.Text().find("Tried to retrieve illegal parameter in Mixture"), std::string::npos);
  CalcResult = CalcResultType::OK;
}

TEST(Mixture, PushAndPopRestoreTheVaryingParameters) {
  RandomVariable made = FromText("Mixture(0.3,Normal(0,1),Normal(2,1.5))");
  MixtureRV& mix = AsMixture(made);
  mix.SimplexAdjustsMixtureProbs = true;
  mix.Init();
  mix.PushParms();
  mix.ResetParm(1, 0.9L);
  mix.ResetParm(4, 7);
  mix.ResetParm(5, 0.25L);
  mix.PopParms();
  EXPECT_TRUE(mix.Initialized);
  EXPECT_NEAR(mix.IthParm(1), 0.3, 1e-18L);
  EXPECT_NEAR(mix.MixtureProbabilities[2], 0.7, 1e-18L);
  EXPECT_EQ(mix.IthParm(4), 2);
  EXPECT_NEAR(mix.IthParm(5), 1.5L, 1e-18L);
}

TEST(Mixture, ResetProbabilitySteersTheDraws) {
  RandomVariable made = FromText("Mixture(0.5,Uniform(0,1),Uniform(10,11))");
  MixtureRV& mix = AsMixture(made);
  mix.ResetParm(1, 0.9L);
  MTRNG->SGenRand_MT19937(20261220);
  int fromFirst = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) fromFirst += mix.Random() < 5;
  // Binomial(20000, 0.9): standard error 0.0021; four of them.
  EXPECT_NEAR(fromFirst / static_cast<double>(n), 0.9, 4 * 0.0021);
}

TEST(Mixture, ParameterListRoundTripsThroughTheTransforms) {
  RandomVariable made = FromText("Mixture(0.25,Normal(-1,2),Normal(3,0.5))");
  MixtureRV& mix = AsMixture(made);
  mix.SimplexAdjustsMixtureProbs = true;
  mix.Init();
  ParameterSet list;
  list.Init(mix.DefaultParmCodes, true);
  mix.ParmsToList(list);
  EXPECT_NEAR(list.RealList[1], 2 * std::log(0.25L / 0.75L), 1e-15L);
  EXPECT_EQ(list.RealList[2], -1);
  EXPECT_NEAR(list.RealList[3], std::sqrt(2.0L), 1e-18L);
  list.RealList[1] = 0;  // p1 = 0.5
  list.RealList[4] = 4;  // the second mean
  list.ReInit();
  mix.ListToParms(list);
  EXPECT_TRUE(mix.Initialized);
  EXPECT_EQ(mix.IthParm(1), 0.5L);
  EXPECT_EQ(mix.IthParm(4), 4);
  EXPECT_NEAR(mix.IthParm(3), 2, 1e-15L);
  EXPECT_EQ(mix.MixtureProbabilities[2], 0.5L);
}

TEST(Mixture, ProbabilityChecksReportBadTotals) {
  CurrentRNG->NonRandomStart();
  RandomVariable made = FromText("Mixture(0.3,Normal(0,1),Normal(2,1))");
  MixtureRV& mix = AsMixture(made);
  CoutCapture capture;
  mix.MixtureProbabilities[2] = 0.6L;  // set behind Init's back: the totals are checked before use
  mix.CumProbsOK = false;
  mix.PDF(0);
  EXPECT_NE(capture.Text().find("1 > Sum of Mixture probabilities = 0.9"), std::string::npos);
  mix.MixtureProbabilities[2] = 0.8L;
  mix.CDF(0);
  EXPECT_NE(capture.Text().find("1 < Sum of Mixture probabilities = 1.1"), std::string::npos);
  mix.MixtureProbabilities[1] = 0;
  mix.MixtureProbabilities[2] = 0;
  mix.Random();
  EXPECT_NE(capture.Text().find("Mixture probabilities do not sum to 1.0."), std::string::npos);
  mix.Init();  // p2 is 1 - p1 again
  mix.CheckMixProbs();
  EXPECT_TRUE(mix.CumProbsOK);
  CalcResult = CalcResultType::OK;
}

TEST(Mixture, LegalValuesComeFromTheBases) {
  const RandomVariable mix = FromText("Mixture(0.5,Uniform(0,1),Uniform(5,6))");
  EXPECT_TRUE(mix->LegalValue(0.5L));
  EXPECT_FALSE(mix->LegalValue(3));
  EXPECT_TRUE(mix->LegalValue(5.5L));
  EXPECT_EQ(mix->NearestLegal(3.2L), 5);
  EXPECT_EQ(mix->NearestLegal(3), 1);  // equal distance: the earlier basis
  EXPECT_EQ(mix->NearestLegal(0.25L), 0.25L);
}

TEST(Mixture, ContinuousQuantilesComeFromTheMixturesOwnCDF) {
  const RandomVariable mix = FromText("Mixture(0.5,Normal(0,1),Normal(3,1))");
  for (Extended p : {0.05L, 0.3L, 0.5L, 0.9L}) {
    const Extended q = mix->InverseCDF(p);
    EXPECT_NEAR(mix->CDF(q), p, 1e-3L * mix->PDF(q) + 1e-12L) << static_cast<double>(p);  // width 1e-3 in x
  }
}

// Two discrete bases: Binomial(2, 0.5) and Binomial(1, 0.5) with equal weights have probabilities 0.375, 0.5
// and 0.125 at 0, 1 and 2, so the quantile of 0.6 is 1 and that of 0.3 is 0.
TEST(Mixture, NonContinuousQuantilesBracketAndBisect) {
  MixtureRV mix;
  mix.NDistributions = 2;
  mix.SetBasis(1, std::make_unique<test_families::DiscretePDFOnlyRV>(2, 0.5L));
  mix.SetBasis(2, std::make_unique<test_families::DiscretePDFOnlyRV>(1, 0.5L));
  mix.MixtureProbabilities[1] = 0.5L;
  mix.Init();
  ASSERT_TRUE(mix.Initialized);
  EXPECT_EQ(mix.DistType, DistributionType::Discrete);
  EXPECT_NEAR(mix.InverseCDF(0.6L), 1, mix.MixtureRVInverseCDFTolerance);
  EXPECT_NEAR(mix.InverseCDF(0.3L), 0, mix.MixtureRVInverseCDFTolerance);
  EXPECT_NEAR(mix.InverseCDF(0.95L), 2, mix.MixtureRVInverseCDFTolerance);

  mix.SetBasis(2, std::make_unique<NormalRV>());
  static_cast<NormalRV*>(mix.Distributions[2])->Init(0, 1);
  mix.Init();
  EXPECT_EQ(mix.DistType, DistributionType::Mixed);
}

// 35 normals with free probabilities have 34 + 70 parameters, more than the search takes.
TEST(Mixture, FitsBeyondTheSearchLimitAreRefused) {
  MixtureRV mix;
  mix.NDistributions = 35;
  for (int16_t i = 1; i <= 35; ++i) {
    auto basis = std::make_unique<NormalRV>();
    basis->Init(i, 1);
    mix.SetBasis(i, std::move(basis));
    mix.MixtureProbabilities[i] = 1.0L / 35;
  }
  mix.SimplexAdjustsMixtureProbs = true;
  mix.Init();
  ASSERT_TRUE(mix.Initialized);
  EXPECT_EQ(mix.NDistParms, 104);
  const RealAr1 obs = {0, 1, 2, 3};
  CoutCapture capture;
  mix.EstimatesFromObservations(3, obs, mix.DefaultParmCodes);
  EXPECT_EQ(CalcResult, CalcResultType::LimitsExceeded);
  EXPECT_NE(capture.Text().find("Cannot fit 104 parameters of Mixture("), std::string::npos);
  EXPECT_NE(capture.Text().find("; the search takes at most 100."), std::string::npos);
  EXPECT_EQ(mix.IthParm(2), 1);  // nothing moved
  CalcResult = CalcResultType::OK;
}

// Counts the destructions of its objects.
class CountedRV : public NormalRV {
 public:
  explicit CountedRV(int& PassCounter) : Counter(PassCounter) { Init(0, 1); }
  ~CountedRV() override { ++Counter; }
  int& Counter;
};

TEST(Mixture, OwnsItsBasesUnlessTheyAreShared) {
  int destroyed = 0;
  CountedRV shared(destroyed);
  {
    MixtureRV mix;
    mix.NDistributions = 2;
    mix.SetBasis(1, std::make_unique<CountedRV>(destroyed));
    mix.ShareBasis(2, shared);
    mix.MixtureProbabilities[1] = 0.5L;
    mix.Init();
    EXPECT_TRUE(mix.Initialized);
    mix.SetBasis(1, std::make_unique<CountedRV>(destroyed));  // the basis held before goes
    EXPECT_EQ(destroyed, 1);
  }
  EXPECT_EQ(destroyed, 2);  // the owned basis went with the mixture, the shared one did not
  GenericRV* kept = nullptr;
  {
    MixtureRV mix;
    mix.DepthDestruct = false;
    mix.SetBasis(1, std::make_unique<CountedRV>(destroyed));
    kept = mix.Distributions[1];
  }
  EXPECT_EQ(destroyed, 2);  // without DepthDestruct the basis outlives the mixture
  delete kept;
  EXPECT_EQ(destroyed, 3);
}

TEST(Mixture, InitEmptiesTheBasesMemoTables) {
  RandomVariable made = FromText("Mixture(0.5,Normal(0,1),Normal(2,1))");
  MixtureRV& mix = AsMixture(made);
  mix.Distributions[1]->IntegralXToNxPDF(-1, 1, 3);
  EXPECT_EQ(mix.Distributions[1]->KnownXToN.Count, 1);
  mix.Init();
  EXPECT_EQ(mix.Distributions[1]->KnownXToN.Count, 0);
}

// A basis with a name of a chosen length, to exercise the 255-character rule of the mixture's name.
class NamedRV : public GenericRV {
 public:
  explicit NamedRV(const std::string& Name) {
    StringName = Name;
    LowerBound = 0;
    UpperBound = 1;
    Initialized = true;
  }
};

TEST(Mixture, LongNamesLeaveOutComponentsAndAreCutAt255) {
  const std::string a200(200, 'a'), b50(50, 'b'), c243(243, 'c');
  MixtureRV mix;
  mix.NDistributions = 3;
  mix.SetBasis(1, std::make_unique<NamedRV>(a200));
  mix.SetBasis(2, std::make_unique<NamedRV>(b50));
  mix.SetBasis(3, std::make_unique<NamedRV>("B"));
  mix.MixtureProbabilities[1] = 0.25L;
  mix.MixtureProbabilities[2] = 0.25L;
  mix.Init();
  // 8 + 4 + 1 + 200 = 213 characters; the second component would take it to 268 and is left out.
  EXPECT_EQ(mix.StringName.Str(), "Mixture(0.25," + a200 + ",0.5,B)");

  mix.NDistributions = 2;
  mix.SetBasis(1, std::make_unique<NamedRV>(c243));  // "Mixture" + ",0.5," + 243 letters = 255
  mix.MixtureProbabilities[1] = 0.5L;
  mix.Init();
  EXPECT_EQ(mix.StringName.Str(), "Mixture(0.5," + c243.substr(0, 240) + "..)");
  EXPECT_EQ(mix.StringName.Str().size(), 255u);

  ParmsInName = false;
  mix.Init();
  EXPECT_EQ(mix.StringName.Str(), "Mixture");
  ParmsInName = true;
}

// A seeded sample of 2000 from Mixture(0.3,Normal(0,1),Normal(3,1)) fitted back with all five parameters
// free. Tolerances are four approximate standard errors of each estimate for this sample size, doubled for
// the overlap of the components: p sqrt(0.21/2000) = 0.010, mu1 1/sqrt(600) = 0.041, mu2 1/sqrt(1400) =
// 0.027, sigma1 1/sqrt(1200) = 0.029, sigma2 1/sqrt(2800) = 0.019.
TEST(Mixture, MaximumLikelihoodFitRecoversTheGeneratingMixture) {
  const RandomVariable truth = FromText("Mixture(0.3,Normal(0,1),Normal(3,1))");
  MTRNG->SGenRand_MT19937(4357);
  RealAr1 sample(2001);
  for (int i = 1; i <= 2000; ++i) sample[i] = truth->Random();

  RandomVariable made = FromText("Mixture(0.5,Normal(-0.5,1.5),Normal(2.5,1.5))");
  MixtureRV& fit = AsMixture(made);
  fit.SimplexAdjustsMixtureProbs = true;
  fit.Init();
  GlobalSearchType = 3;
  CoutCapture capture;
  fit.EstimatesFromObservations(2000, sample, fit.DefaultParmCodes);
  EXPECT_EQ(capture.Text(), "");
  GlobalSearchType = 1;
  ASSERT_TRUE(fit.Initialized);
  EXPECT_NEAR(fit.IthParm(1), 0.3L, 8 * 0.010L);
  EXPECT_NEAR(fit.IthParm(2), 0, 8 * 0.041L);
  EXPECT_NEAR(fit.IthParm(3), 1, 8 * 0.029L);
  EXPECT_NEAR(fit.IthParm(4), 3, 8 * 0.027L);
  EXPECT_NEAR(fit.IthParm(5), 1, 8 * 0.019L);
  // A maximum: no worse than the generating parameters, and the minimum reported is the fit's own.
  EXPECT_LE(GlobalSimplexMinimum, -truth->LnLikelihood(2000, sample));
  EXPECT_EQ(GlobalSimplexMinimum, -fit.LnLikelihood(2000, sample));
}

}  // namespace
}  // namespace quorvel
