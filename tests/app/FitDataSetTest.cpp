// Fitting one data set: the pure fits reach the closed-form normal maximum likelihood, the mixture fit
// reaches an independent maximisation, and the restart, tie and FORCEEP rules hold.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>

#include "DataFileReader.h"
#include "FitDataSet.h"
#include "ParametersReader.h"
#include "StudyObjects.h"
#include "StudySettings.h"
#include "VDisplay.h"
#include "common/TestSupport.h"

namespace quorvel {
namespace {

using testing_support::CoutCapture;

// The closed-form minimum of the normal negative log-likelihood: MLE mean and SD with divisor N.
Extended NormalMinimum(const RealAr1& X, int32_t N) {
  Extended mean = 0, ss = 0;
  for (int32_t i = 1; i <= N; ++i) mean += X[i];
  mean /= N;
  for (int32_t i = 1; i <= N; ++i) ss += (X[i] - mean) * (X[i] - mean);
  const Extended variance = ss / N;
  return N / 2.0L * (std::log(2 * std::numbers::pi_v<Extended> * variance) + 1);
}

class FitDataSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetReaderDefaults();
    SetStudyDefaults();
    AllocateStudyObjects();
    StudySettings.StartingP = 0.5L;
  }
  void TearDown() override { StartVDisplay(); }

  // Case Index (1-based) of the example data file as the two samples.
  void LoadExampleCase(int Index) {
    std::ifstream data(std::string(QUORVEL_SOURCE_DIR) + "/examples/obs.dat");
    int32_t n1 = 0, n2 = 0;
    for (int c = 1; c <= Index; ++c) {
      n1 = ReadDataLine(data, ControlObs, Generic.MissingValue, MaxSampleSize, "test");
      n2 = ReadDataLine(data, ExptlObs, Generic.MissingValue, MaxSampleSize, "test");
    }
    StudySettings.SampleSize1 = n1;
    StudySettings.SampleSize2 = n2;
  }
  void Fit() {
    CoutCapture quiet;
    BuildFitObjects();
    FitDataSet();
  }
};

// Minima of the joint mixture model from EM run to convergence from 24 starts, with the closed-form pure
// minima: tests/e2e/data_file_reference.py (python3, mpmath), which also wrote examples/obs.dat.
const struct {
  double MinC, MinE, MinMix;
} Reference[] = {{85.015884073, 105.903736095, 182.306396348},
                 {63.120493711, 64.537891517, 127.652354251},
                 {66.640779281, 92.396366374, 158.174205346}};

TEST_F(FitDataSetTest, NormalFitsReachTheMaximumLikelihood) {
  for (int c = 1; c <= 3; ++c) {
    LoadExampleCase(c);
    Fit();
    const FitResultsRecord& r = FitResults;
    EXPECT_NEAR(static_cast<double>(r.MinC), static_cast<double>(NormalMinimum(ControlObs, 50)),
                1e-6 * r.MinC);
    EXPECT_NEAR(static_cast<double>(r.MinC), Reference[c - 1].MinC, 1e-6);
    EXPECT_NEAR(static_cast<double>(r.MinE), Reference[c - 1].MinE, 1e-6);
    EXPECT_DOUBLE_EQ(static_cast<double>(r.MinUni), static_cast<double>(r.MinC + r.MinE));
    // The mixture fit is as good as the independent maximisation, or better.
    EXPECT_LE(static_cast<double>(r.MinMix), Reference[c - 1].MinMix + 1e-4) << "case " << c;
    EXPECT_LE(r.MinMix, r.MinUni);
    EXPECT_GE(r.ChiSqObs, 0);
    EXPECT_NEAR(static_cast<double>(r.ChiSqObs), static_cast<double>(-2 * (r.MinMix - r.MinUni)), 1e-12);
    EXPECT_NEAR(static_cast<double>(r.p), static_cast<double>(std::erfc(std::sqrt(r.ChiSqObs / 2))), 1e-6);
    // The fitted pure-model parameters are the sample mean and the SD with divisor N.
    Extended mean = 0;
    for (int i = 1; i <= 50; ++i) mean += ControlObs[i];
    EXPECT_NEAR(static_cast<double>(r.ParmEst[1][1][1]), static_cast<double>(mean / 50), 1e-5);
  }
}

TEST_F(FitDataSetTest, TiedPureCandidatesKeepTheFirst) {
  LoadExampleCase(1);
  StudySettings.NFitUni = 3;
  StudySettings.ExptlFitPure[2] = {"Normal(1,1)", "", ""};
  StudySettings.ExptlFitPure[3] = {"Normal(1,1)", "", ""};
  Fit();
  EXPECT_EQ(FitResults.BestUni, 1);
  // A worse candidate (its SD fixed far off) never wins.
  StudySettings.ExptlFitPure[1] = {"Normal(1,5)", "RF", ""};
  Fit();
  EXPECT_EQ(FitResults.BestUni, 2);
}

TEST_F(FitDataSetTest, RestartFromThePureFitWhenTheMixtureFitsWorse) {
  // Starting the effect-present distribution far away with a fixed SD makes the first mixture search end
  // worse than the pure model; the restart from the pure fit with P = 0.99999 then gives MinMix <= MinUni.
  LoadExampleCase(2);
  StudySettings.ExptlFitMix = {"Normal(-50,1)", "", ""};
  StudySettings.StartingP = 0.99L;
  Fit();
  EXPECT_LE(FitResults.MinMix, FitResults.MinUni + 1e-9L);
  EXPECT_GE(FitResults.ChiSqObs, 0);
}

TEST_F(FitDataSetTest, ForcedRelationsHoldAtTheFittedValues) {
  LoadExampleCase(1);
  StudySettings.NForceRecs = 1;
  StudySettings.ForceRecs[1] = {TForceType::tVar, TForceRelation::Larger, 1};
  Fit();
  const Extended controlSD = FitResults.ParmEst[1][2][2], effectSD = FitResults.ParmEst[2][2][2];
  EXPECT_GE(effectSD * effectSD, controlSD * controlSD * (1 - 1e-9L));
}

TEST_F(FitDataSetTest, ClassificationByEffectWindowBoundsAndP) {
  LoadExampleCase(1);
  Fit();
  CoutCapture out;
  ClassifyCase();
  EXPECT_TRUE(FitResults.Good);
  EXPECT_EQ(FitResults.Mark, '*');
  FitResults.p = 0.05L;
  ClassifyCase();
  EXPECT_EQ(FitResults.Mark, '.');  // the test is strict
  StudySettings.MinEffect = 5;      // MeanE is not 5 above MeanC
  ClassifyCase();
  EXPECT_EQ(FitResults.Mark, '?');
  StudySettings.MinEffect = -10000;
  StudySettings.ParmBounds[2][2][1] = {0, 1, true};  // the effect-present mean (about 3.9) leaves [0, 1]
  ClassifyCase();
  EXPECT_FALSE(FitResults.Good);
  EXPECT_EQ(out.Text(), "*.??");
}

}  // namespace
}  // namespace quorvel
