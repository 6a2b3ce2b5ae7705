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

// A fixed control parameter is fixed in both models: codes "FR" hold the control mean at 0 in the pure and
// in the mixture model. Reference: tests/app/reference/fixed_control_mean.py (closed-form pure model, EM
// with the control mean held at 0).
TEST_F(FitDataSetTest, FixedControlCodesHoldInBothModels) {
  const double chiSq[] = {16.675824, 0, 1.250440};
  for (int c = 1; c <= 3; ++c) {
    LoadExampleCase(c);
    StudySettings.ControlFit = {"Normal(0,1)", "FR", ""};
    Fit();
    EXPECT_EQ(FitResults.ParmEst[1][1][1], 0) << "case " << c;
    EXPECT_EQ(FitResults.ParmEst[1][2][1], 0) << "case " << c;
    EXPECT_NEAR(static_cast<double>(FitResults.ChiSqObs), chiSq[c - 1], 2e-4) << "case " << c;
  }
}

// The same case in any units: the fits run on the data divided by a power of two near the control SD, so
// that ChiSq and p are the same at 1, 1e3, 1e-50, 1e-300, 1e6 and 1e20, and the parameters move with the
// units. Reference: tests/app/reference/scale_invariance.py (closed form and EM): ChiSq 2.1410988593,
// control SD (divisor n) 1.0770329614.
TEST_F(FitDataSetTest, ResultsDoNotDependOnTheUnits) {
  const double control[] = {1, 2, 3, 4, 1.5}, exptl[] = {2, 5, 6, 7, 3};
  for (const double units : {1.0, 1e3, 1e-50, 1e-300, 1e6, 1e20}) {
    for (int i = 0; i < 5; ++i) {
      ControlObs[i + 1] = control[i] * units;
      ExptlObs[i + 1] = exptl[i] * units;
    }
    StudySettings.SampleSize1 = StudySettings.SampleSize2 = 5;
    Fit();
    const FitResultsRecord& r = FitResults;
    EXPECT_NEAR(static_cast<double>(r.ChiSqObs), 2.1410988593, 2e-6) << "units " << units;
    // A search that stops at a relative change of 1e-10 in -ln L places a parameter to about the square root
    // of that (here about 1e-5 of the SD), wherever the units put the scaled data.
    EXPECT_NEAR(static_cast<double>(r.ParmEst[1][1][2] / units), 1.0770329614, 3e-5) << "units " << units;
    EXPECT_EQ(r.Failure, 0) << "units " << units;
    EXPECT_STREQ(CaseClass(r), "Uni") << "units " << units;
    // The samples come back exactly as they were given.
    EXPECT_EQ(ControlObs[5], 1.5 * units);
  }
}

// A fit that reaches no likelihood makes its case bad: an exponential control fit to negative values gives
// them density 0 whatever its rate.
TEST_F(FitDataSetTest, FailedFitsMakeTheCaseBad) {
  const double control[] = {-2, -3, -4, -5}, exptl[] = {3, 4, 5, 6};
  for (int i = 0; i < 4; ++i) {
    ControlObs[i + 1] = control[i];
    ExptlObs[i + 1] = exptl[i];
  }
  StudySettings.SampleSize1 = StudySettings.SampleSize2 = 4;
  StudySettings.ControlFit = {"Exponential(1)", "", ""};
  Fit();
  EXPECT_EQ(FitResults.Failure, static_cast<int8_t>(FitFailure::Control));
  EXPECT_TRUE(std::isnan(FitResults.ChiSqObs));
  CoutCapture out;
  ClassifyCase();
  EXPECT_FALSE(FitResults.Good);
  EXPECT_EQ(out.Text(), "?");
  EXPECT_STREQ(CaseClass(FitResults), "NA");
}

// The normal quantile by bisection of the closed-form CDF.
double NormalQuantile(double P) {
  double lo = -10, hi = 10;
  for (int i = 0; i < 200; ++i) {
    const double mid = (lo + hi) / 2;
    (0.5 * std::erfc(-mid / std::sqrt(2.0)) < P ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

// A gain of the mixture below the searches' resolution is no gain: a pure shift by 10 SDs leaves the
// mixture nothing but P = 1, the pure model itself, so ChiSqObs is 0 exactly and p = p_bc = 1 (closed
// form), where rounding used to leave some 1e-14 and p_bc 0.5.
TEST_F(FitDataSetTest, GainsBelowTheResolutionAreZero) {
  for (int i = 1; i <= 40; ++i) {
    ControlObs[i] = NormalQuantile((i - 0.5) / 40);
    ExptlObs[i] = ControlObs[i] + 10;
  }
  StudySettings.SampleSize1 = StudySettings.SampleSize2 = 40;
  Fit();
  const FitResultsRecord& r = FitResults;
  EXPECT_LE(r.MinUni - r.MinMix, LikelihoodGainResolution * r.MinUni);
  EXPECT_EQ(r.ChiSqObs, 0);
  EXPECT_EQ(r.p, 1);
  EXPECT_EQ(r.PBoundary, 1);
}

// Standard errors from the observed information on case 1 of the example data, and the information
// criteria. Reference: tests/app/reference/mixture_standard_errors.py (mpmath: closed-form pure-model SEs;
// the inverse of the exact Hessian of -ln L at the EM maximum for the mixture).
TEST_F(FitDataSetTest, StandardErrorsAreThoseOfTheObservedInformation) {
  LoadExampleCase(1);
  Fit();
  const FitResultsRecord& r = FitResults;
  const auto se = [&](int I, int J, int K) { return static_cast<double>(r.ParmSE[I][J][K]); };
  EXPECT_NEAR(se(1, 1, 1), 0.187377055159, 1e-6);
  EXPECT_NEAR(se(1, 1, 2), 0.132495586342, 1e-6);
  EXPECT_NEAR(se(2, 1, 1), 0.284541742456, 1e-6);
  EXPECT_NEAR(se(2, 1, 2), 0.201201395621, 1e-6);
  // The mixture's, from a maximum found by another method: to 1e-4 relative.
  EXPECT_NEAR(static_cast<double>(r.MixPSE), 0.07335599389, 1e-4 * 0.0734);
  const double mixture[] = {0.1417789534, 0.1035728728, 0.1986397134, 0.1498142421};
  EXPECT_NEAR(se(1, 2, 1), mixture[0], 1e-4 * mixture[0]);
  EXPECT_NEAR(se(1, 2, 2), mixture[1], 1e-4 * mixture[1]);
  EXPECT_NEAR(se(2, 2, 1), mixture[2], 1e-4 * mixture[2]);
  EXPECT_NEAR(se(2, 2, 2), mixture[3], 1e-4 * mixture[3]);
  EXPECT_EQ(r.Information, 0);
  // AIC = 2k + 2 (-ln L), BIC = k ln(n) + 2 (-ln L) with k = 4 and 5, n = 100, at the closed-form pure
  // minimum and the EM mixture minimum.
  const double minUni = Reference[0].MinC + Reference[0].MinE, minMix = Reference[0].MinMix;
  EXPECT_NEAR(static_cast<double>(r.AICUni), 8 + 2 * minUni, 1e-5);
  EXPECT_NEAR(static_cast<double>(r.BICUni), 4 * std::log(100.0) + 2 * minUni, 1e-5);
  EXPECT_NEAR(static_cast<double>(r.AICMix), 10 + 2 * minMix, 1e-3);
  EXPECT_NEAR(static_cast<double>(r.BICMix), 5 * std::log(100.0) + 2 * minMix, 1e-3);
}

// Given starting values far from the data (an ex-Gaussian started at (0, 1, 1) for times near 10 s in
// milliseconds) do not decide the fit: the fits reach the maximum likelihood. Reference:
// tests/app/reference/exgaussian_far_start.py (scipy.stats.exponnorm and Nelder-Mead) for the sample 9600
// lower: -ln L 347.256658828 and rate 0.00977616, which a shift of the data leaves as they are.
TEST_F(FitDataSetTest, FarStartingValuesDoNotDecideTheFit) {
  for (int i = 1; i <= 60; ++i) {
    const double x = 9980 + 0.5 * ((i * 7919) % 200) - 100 * std::log(1 - ((i * 37) % 60 + 0.5) / 60);
    ControlObs[i] = ExptlObs[i] = x;
  }
  StudySettings.SampleSize1 = StudySettings.SampleSize2 = 60;
  for (FitSpec* spec :
       {&StudySettings.ControlFit, &StudySettings.ExptlFitPure[1], &StudySettings.ExptlFitMix})
    *spec = {"ExGaussian(0,1,1)", "", ""};
  Fit();
  EXPECT_NEAR(static_cast<double>(FitResults.MinC), 347.256658828, 1e-5);
  EXPECT_NEAR(static_cast<double>(FitResults.MinE), 347.256658828, 1e-5);
  EXPECT_NEAR(static_cast<double>(FitResults.ParmEst[1][1][3]), 0.00977616, 1e-6);
}

}  // namespace
}  // namespace quorvel
