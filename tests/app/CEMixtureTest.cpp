// The control-experimental mixture: forced relations at Init and the joint likelihood of both samples.
#include <gtest/gtest.h>

#include <cmath>

#include "CEMixture.h"
#include "ParametersReader.h"
#include "StudyObjects.h"
#include "VDisplay.h"
#include "common/TestSupport.h"
#include "dNormal.h"

namespace quorvel {
namespace {

class CEMixtureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetReaderDefaults();
    SetStudyDefaults();
    HoldProblemReports = false;
    AllocateStudyObjects();
    control_.Init(0, 1);
    effect_.Init(1, 2);
    mix_.SimplexAdjustsMixtureProbs = true;
    mix_.NDistributions = 2;
    mix_.ShareBasis(1, control_);
    mix_.ShareBasis(2, effect_);
    mix_.MixtureProbabilities[1] = 0.7L;
    mix_.MixtureProbabilities[2] = 0.3L;
  }
  void TearDown() override { StartVDisplay(); }
  void Force(TForceType Type, TForceRelation Relation, Extended Factor) {
    StudySettings.NForceRecs = 1;
    StudySettings.ForceRecs[1] = {Type, Relation, Factor};
  }
  std::string InitOutput() {
    testing_support::CoutCapture out;
    CalcResult = CalcResultType::OK;
    mix_.Init();
    return out.Text();
  }
  NormalRV control_, effect_;
  TCEMixtureRV mix_;
};

TEST_F(CEMixtureTest, WithoutForcedRelationsInitIsTheMixturesInit) {
  EXPECT_EQ(InitOutput(), "");
  EXPECT_TRUE(mix_.Initialized);
  EXPECT_EQ(mix_.NDistParms, 5);
  EXPECT_EQ(mix_.DefaultParmCodes, "RRRRR");
}

TEST_F(CEMixtureTest, ForcedRelationsAcceptEqualityAndRejectTheOtherSide) {
  Force(TForceType::tMean, TForceRelation::Larger, 1);
  effect_.Init(0, 2);  // equal means satisfy "larger"
  EXPECT_EQ(InitOutput(), "");
  EXPECT_TRUE(mix_.Initialized);
  effect_.Init(-1e-6L, 2);
  EXPECT_EQ(InitOutput(), "   Warning:  Effect-present distribution mean is too small.\n");
  EXPECT_FALSE(mix_.Initialized);
  EXPECT_EQ(CalcResult, CalcResultType::IllegalParms);
  // Variance at most half the control variance: 0.75^2 = 0.5625 > 0.5.
  Force(TForceType::tVar, TForceRelation::Smaller, 0.5L);
  effect_.Init(1, 0.75L);
  EXPECT_EQ(InitOutput(), "   Warning:  Effect-present distribution variance is too large.\n");
  effect_.Init(1, 0.7L);
  EXPECT_EQ(InitOutput(), "");
  EXPECT_TRUE(mix_.Initialized);
}

TEST_F(CEMixtureTest, LikelihoodCoversBothSamples) {
  mix_.Init();
  StudySettings.SampleSize1 = 2;
  StudySettings.SampleSize2 = 1;
  ControlObs[1] = 0.5L;
  ControlObs[2] = -1;
  ExptlObs[1] = 2;
  auto phi = [](Extended x, Extended mu, Extended sd) {
    return std::exp(-(x - mu) * (x - mu) / (2 * sd * sd)) / (sd * std::sqrt(2 * std::acos(-1.0L)));
  };
  // Closed form: control observations under the control normal, the experimental one under the mixture.
  const Extended expected = std::log(phi(0.5L, 0, 1)) + std::log(phi(-1, 0, 1)) +
                            std::log(0.7L * phi(2, 0, 1) + 0.3L * phi(2, 1, 2));
  EXPECT_NEAR(static_cast<double>(mix_.LnLikelihood(0, ExptlObs)), static_cast<double>(expected), 1e-12);
  // Changing the mixture's parameters changes the shared components.
  mix_.ResetParm(3, 0.25L);
  EXPECT_EQ(control_.IthParm(2), 0.25L);
  effect_.Init(-1, 2);
  Force(TForceType::tMean, TForceRelation::Larger, 1);
  mix_.Init();
  EXPECT_EQ(mix_.LnLikelihood(0, ExptlObs), LnSmallestPos);
}

// The joint likelihood as the fits evaluate it (both samples bound, the normal control from the sample's
// moments, the experimental sample through the mixture's batched densities) against the per-observation sum
// in Extended of the closed-form normal densities.
TEST_F(CEMixtureTest, BoundSamplesGiveThePerObservationLikelihood) {
  mix_.Init();
  StudySettings.SampleSize1 = 100;
  StudySettings.SampleSize2 = 100;
  Extended expected = 0;
  for (int i = 1; i <= 100; ++i) {
    ControlObs[i] = -2.5L + 0.05L * i;
    ExptlObs[i] = -1.5L + 0.07L * i;
    const Extended c = ControlObs[i], e = ExptlObs[i];
    expected += -c * c / 2 - 0.5L * std::log(2 * std::acos(-1.0L));
    expected += std::log(0.7L * std::exp(-e * e / 2) / std::sqrt(2 * std::acos(-1.0L)) +
                         0.3L * std::exp(-(e - 1) * (e - 1) / 8) / (2 * std::sqrt(2 * std::acos(-1.0L))));
  }
  const Extended unbound = mix_.LnLikelihood(0, ExptlObs);
  EXPECT_NEAR(static_cast<double>(unbound), static_cast<double>(expected), 1e-12 * std::fabs(expected));
  const SampleBinding control(100, ControlObs), experimental(100, ExptlObs);
  EXPECT_NEAR(static_cast<double>(mix_.LnLikelihood(0, ExptlObs)), static_cast<double>(expected),
              1e-12 * std::fabs(expected));
}

// A trial in double, taken while a fit searches, scores search coordinates without installing them: the same
// joint likelihood (the closed-form sum, as above) to 1e-12, the floor on the effect-present SD refused as
// Init refuses it, and what only the full way can score (a forced relation, a control observation outside the
// control's support) left to it.
TEST_F(CEMixtureTest, TrialsInDoubleScoreTheCoordinatesLikeTheInstalledParameters) {
  StudySettings.SampleSize1 = 100;
  StudySettings.SampleSize2 = 100;
  for (int i = 1; i <= 100; ++i) {
    ControlObs[i] = -2.5L + 0.05L * i;
    ExptlObs[i] = -1.5L + 0.07L * i;
  }
  const Extended Ln2Pi = std::log(2 * std::acos(-1.0L));
  auto lnPhi = [&](Extended x, Extended mu, Extended sd) {
    return -(x - mu) * (x - mu) / (2 * sd * sd) - std::log(sd) - Ln2Pi / 2;
  };
  ParameterSet list;
  list.Init("RRRRR", true);
  double outside = 0;
  list.ReInit();
  mix_.ParmsToList(list);
  double start[5];
  for (int k = 0; k < 5; ++k) start[k] = static_cast<double>(list.RealList[k + 1]);
  // Outside a fit's search no trial is taken in double.
  EXPECT_EQ(mix_.TrialNegLnLikelihood(list, start, 100, ExptlObs, outside), TrialStatus::Unsupported);
  const TCEMixtureRV::TrialScope scope(mix_, 100, ExptlObs);
  const auto trial = [&](double& Value) {
    list.ReInit();
    mix_.ParmsToList(list);
    double coords[5];
    for (int k = 0; k < 5; ++k) coords[k] = static_cast<double>(list.RealList[k + 1]);
    return mix_.TrialNegLnLikelihood(list, coords, 100, ExptlObs, Value);
  };
  const struct {
    Extended P, MuC, SdC, MuE, SdE;
  } points[] = {{0.3L, 0, 1, 1, 2}, {0.9L, 0.2L, 0.8L, 2.5L, 0.3L}, {0.01L, -0.1L, 1.3L, 4, 1}};
  for (const auto& pt : points) {
    control_.Init(pt.MuC, pt.SdC);
    effect_.Init(pt.MuE, pt.SdE);
    mix_.MixtureProbabilities[1] = 1 - pt.P;
    mix_.Init();
    Extended expected = 0;
    for (int i = 1; i <= 100; ++i) {
      expected += lnPhi(ControlObs[i], pt.MuC, pt.SdC);
      const Extended e = ExptlObs[i];
      expected += std::log((1 - pt.P) * std::exp(lnPhi(e, pt.MuC, pt.SdC)) +
                           pt.P * std::exp(lnPhi(e, pt.MuE, pt.SdE)));
    }
    double value = 0;
    ASSERT_EQ(trial(value), TrialStatus::Ready) << static_cast<double>(pt.P);
    EXPECT_NEAR(value, static_cast<double>(-expected), 1e-12 * std::fabs(static_cast<double>(expected)));
  }
  double value = 0;
  effect_.Init(1, 0.01L);  // below 0.05 times the control SD
  mix_.Init();
  EXPECT_EQ(trial(value), TrialStatus::Refused);
  effect_.Init(1, 2);
  mix_.Init();
  Force(TForceType::tMean, TForceRelation::Larger, 1);
  EXPECT_EQ(trial(value), TrialStatus::Unsupported);
  StudySettings.NForceRecs = 0;
  control_.Init(0, 0.1L);  // the control sample reaches 25 SD
  mix_.Init();
  EXPECT_EQ(trial(value), TrialStatus::Unsupported);
}

}  // namespace
}  // namespace quorvel
