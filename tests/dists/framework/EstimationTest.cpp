// Parameter lists and their transforms, and the estimation operations: fits by likelihood, moments,
// percentiles, bin proportions and psychometric data against targets whose answers are known.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "VDisplay.h"
#include "VSimplex.h"
#include "common/TestSupport.h"
#include "dEstimators.h"
#include "dNormal.h"
#include "dUniform.h"

namespace quorvel {
namespace {

using testing_support::CoutCapture;

TEST(ParameterSet, CodesDecideWhichParametersVary) {
  ParameterSet list;
  list.Init("rIfR", true);
  EXPECT_EQ(list.NParmsVary(), 3);
  EXPECT_FALSE(list.RoundedParm[1]);
  EXPECT_TRUE(list.RoundedParm[2]);  // "I" marks the second varying parameter for rounding
  EXPECT_FALSE(list.RoundedParm[3]);
  const bool expected[] = {true, true, false, true, false, false};  // beyond the string: fixed
  for (bool e : expected) EXPECT_EQ(list.ParmVaries(), e);
  list.ReInit();
  EXPECT_TRUE(list.ParmVaries());  // the cursor starts again
}

TEST(ParameterSet, GreaterThanTransformRoundTripsAndNeverCrossesTheBound) {
  ParameterSet list;
  list.Init("RR", true);
  for (Extended x : {0.0L, 1e-9L, 0.37L, 2.5L, 1e6L}) {
    list.ReInit();
    list.GtToList(x, 0);
    EXPECT_NEAR(list.RealList[1], std::sqrt(x), 1e-18L);
    list.ReInit();
    EXPECT_NEAR(list.ListToGt(0), x, 1e-15L * (1 + x));
  }
  for (Extended v : {-1e3L, -2.0L, 0.0L, 0.5L, 40.0L}) {
    list.RealList[1] = v;
    list.ReInit();
    EXPECT_GE(list.ListToGt(3), 3);
  }
  list.ReInit();
  list.GtToList(2, 5);  // below the bound: searched from the bound
  list.ReInit();
  EXPECT_EQ(list.ListToGt(5), 5);
}

TEST(ParameterSet, BoundedTransformRoundTripsAndMapsBoundsToThemselves) {
  ParameterSet list;
  list.Init("R", true);
  for (Extended x : {0.001L, 0.3L, 0.5L, 0.999L}) {
    list.ReInit();
    list.BoundedToList(x, 0, 1);
    EXPECT_NEAR(list.RealList[1], 2 * std::log(x / (1 - x)), 1e-15L);  // the logit with slope 0.5
    list.ReInit();
    EXPECT_NEAR(list.ListToBounded(0, 1), x, 1e-16L);
  }
  CoutCapture capture;
  const struct {
    Extended X, Min, Max, Back;
  } atBounds[] = {{0, 0, 1, 0}, {-0.5L, 0, 1, 0}, {1, 0, 1, 1}, {7, 0, 1, 1}, {-3, -3, 4, -3}, {4, -3, 4, 4}};
  for (const auto& c : atBounds) {
    list.ReInit();
    list.BoundedToList(c.X, c.Min, c.Max);
    list.ReInit();
    EXPECT_EQ(list.ListToBounded(c.Min, c.Max), c.Back) << static_cast<double>(c.X);
  }
  EXPECT_EQ(capture.Text(), "");
  for (Extended v : {-1e6L, -50.0L, 0.0L, 50.0L, 1e6L}) {
    list.RealList[1] = v;
    list.ReInit();
    const Extended back = list.ListToBounded(2, 3);
    EXPECT_GE(back, 2);
    EXPECT_LE(back, 3);
  }
}

TEST(ParameterSet, WithoutTransformTheListHoldsRawValues) {
  ParameterSet list;
  list.Init("RRR", false);
  list.GtToList(-4, 0);
  list.BoundedToList(9, 0, 1);
  list.RealToList(2);
  EXPECT_EQ(list.RealList[1], -4);
  EXPECT_EQ(list.RealList[2], 9);
  list.ReInit();
  EXPECT_EQ(list.ListToGt(0), -4);
  EXPECT_EQ(list.ListToBounded(0, 1), 9);
  EXPECT_EQ(list.ListToReal(), 2);
}

// The error measures the moment and percentile fits minimise, branch by branch.
TEST(ErrorMeasures, MomentAndPercentileErrors) {
  NormalRV normal;
  normal.Init(1, 2);  // mean 1, variance 4, third central moment 0, fourth 3 * 16
  const RealAr1 moments = {0, 0, 1, 0.5L, 10};
  EXPECT_NEAR(normal.MomentError(4, moments), 1 + 9 + 0.25L + 38 * 38, 1e-12L);

  UniformRV uniform;
  uniform.Init(0, 1);
  const struct {
    Extended X, T, Error;
  } cases[] = {
      {-0.5L, 0.2L, 0.25L},  // below the range with a positive target: the distance to the bound
      {1.5L, 0.7L, 0.25L},   // above it with a target below 1
      {-0.5L, 0, 0},         // below the range with target 0: the CDF matches
      {0, 0.3L, 9},          // the CDF is flat at 0 there: 100 (x - InverseCDF(0.3))^2
      {1, 0.6L, 16},         // flat at 1: 100 (1 - 0.6)^2
      {0.25L, 0.5L, 0.0625L},
  };
  RealAr1 x(2), t(2);
  Extended total = 0;
  RealAr1 allX(1), allT(1);
  for (const auto& c : cases) {
    x[1] = c.X;
    t[1] = c.T;
    EXPECT_NEAR(uniform.PercentileError(1, x, t), c.Error, 1e-15L) << static_cast<double>(c.X);
    allX.push_back(c.X);
    allT.push_back(c.T);
    total += c.Error;
  }
  EXPECT_NEAR(uniform.PercentileError(6, allX, allT), total, 1e-14L);
}

// A fixed sample: mean 4.15, sum of squared deviations 57.17 over 20 values (exact rational arithmetic in
// python).
const RealAr1 Sample = {0,   3.1, 5.4, 2.2, 6.8, 4.4, 1.9, 3.3, 7.7, 4.0, 5.1,
                        2.6, 3.8, 4.9, 6.1, 0.7, 4.6, 3.5, 5.9, 2.8, 4.2};
constexpr Extended SampleMeanValue = 4.15L;
const Extended SampleSDDivN = std::sqrt(57.17L / 20);  // the maximum-likelihood SD

// Every fit starts from the same state of the minimiser's module settings.
class Fit : public ::testing::Test {
 protected:
  void SetUp() override {
    GlobalSearchType = 1;
    GlobalTransform = true;
    CalcResult = CalcResultType::OK;
  }
};

TEST_F(Fit, MaximumLikelihoodNormalGivesTheSampleMeanAndTheSDWithDivisorN) {
  NormalRV normal;
  normal.Init(0, 1);
  CoutCapture capture;
  normal.EstimatesFromObservations(20, Sample, "RR");
  EXPECT_EQ(capture.Text(), "");  // fits are silent
  EXPECT_TRUE(normal.Initialized);
  EXPECT_NEAR(normal.Mean(), SampleMeanValue, 1e-6L * SampleMeanValue);
  EXPECT_NEAR(normal.SD(), SampleSDDivN, 1e-6L * SampleSDDivN);
  EXPECT_EQ(GlobalSimplexMinimum, -normal.LnLikelihood(20, Sample));
  // The closed-form maximum of the normal log-likelihood: -N/2 (ln(2 pi s^2) + 1).
  EXPECT_NEAR(GlobalSimplexMinimum, 10 * (std::log(2 * M_PIl * SampleSDDivN * SampleSDDivN) + 1), 1e-9L);
}

TEST_F(Fit, NegativeLogLikelihoodsDoNotEndTheSearchAtItsStart) {
  // The same sample in units 100 times smaller: densities near 40, so -ln L is negative from the start,
  // below the minimiser's acceptable error level; the fit must still reach the maximum.
  RealAr1 small(Sample.size());
  for (size_t i = 1; i < Sample.size(); ++i) small[i] = Sample[i] / 100;
  NormalRV normal;
  normal.Init(0.03L, 0.02L);
  ASSERT_LT(-normal.LnLikelihood(20, small), 0);
  normal.EstimatesFromObservations(20, small, "RR");
  EXPECT_NEAR(normal.Mean(), SampleMeanValue / 100, 1e-6L * SampleMeanValue / 100);
  EXPECT_NEAR(normal.SD(), SampleSDDivN / 100, 1e-6L * SampleSDDivN / 100);
}

TEST_F(Fit, CodesFixOrFreeEachParameter) {
  NormalRV normal;
  normal.Init(3.5, 1);
  normal.EstimatesFromObservations(20, Sample, "FR");  // mean fixed: SD about 3.5
  EXPECT_EQ(normal.Mu, 3.5);
  const Extended sdAbout35 = std::sqrt(57.17L / 20 + (SampleMeanValue - 3.5L) * (SampleMeanValue - 3.5L));
  EXPECT_NEAR(normal.Sigma, sdAbout35, 1e-6L * sdAbout35);

  normal.Init(0, 2);
  normal.EstimatesFromObservations(20, Sample, "R");  // the second parameter is fixed
  EXPECT_EQ(normal.Sigma, 2);
  EXPECT_NEAR(normal.Mu, SampleMeanValue, 1e-6L * SampleMeanValue);

  normal.Init(0, 1);
  normal.EstimatesFromObservations(20, Sample, "rr");  // the same as "RR"
  EXPECT_NEAR(normal.Mu, SampleMeanValue, 1e-6L * SampleMeanValue);
  EXPECT_NEAR(normal.Sigma, SampleSDDivN, 1e-6L * SampleSDDivN);
}

TEST_F(Fit, WithoutTransformTheSameMaximumIsFound) {
  GlobalTransform = false;
  NormalRV normal;
  normal.Init(0, 1);
  CoutCapture capture;  // trials with a negative SD are refused, with a report
  normal.EstimatesFromObservations(20, Sample, "RR");
  EXPECT_NEAR(normal.Mu, SampleMeanValue, 1e-6L * SampleMeanValue);
  EXPECT_NEAR(normal.Sigma, SampleSDDivN, 1e-6L * SampleSDDivN);
}

TEST_F(Fit, RefusedTrialsScoreAsInfeasible) {
  NormalRV normal;
  normal.Init(0, 1);
  MaximumLikelihoodEstimator estimator(normal, 20, Sample);
  estimator.PList.Init("RR", false);
  estimator.NParms = 2;
  estimator.Parameters[1] = 0;
  estimator.Parameters[2] = -1;  // a negative SD: Init refuses it
  CoutCapture capture;
  EXPECT_EQ(estimator.Error(), 9999999999.0L);
  EXPECT_FALSE(normal.Initialized);
  estimator.Parameters[2] = 2;  // feasible again: minus the log-likelihood of Normal(0, 2)
  NormalRV reference;
  reference.Init(0, 2);
  EXPECT_EQ(estimator.Error(), -reference.LnLikelihood(20, Sample));
  EXPECT_TRUE(normal.Initialized);
}

TEST_F(Fit, MomentsPercentilesAndBinsReachKnownTargets) {
  {  // mean 3 and variance 4: Normal(3, 2)
    NormalRV normal;
    normal.Init(0, 1);
    const RealAr1 moments = {0, 3, 4};
    normal.EstimatesFromMoments(2, moments, "RR");
    EXPECT_NEAR(normal.Mu, 3, 1e-4L);
    EXPECT_NEAR(normal.Sigma, 2, 1e-4L);
    EXPECT_LT(GlobalSimplexMinimum, 1e-8L);
  }
  NormalRV truth;
  truth.Init(0.5L, 1.5L);
  {  // the CDF of Normal(0.5, 1.5) at three points
    NormalRV normal;
    normal.Init(0, 1);
    const RealAr1 x = {0, -1, 0.2L, 2.5L};
    const RealAr1 targets = {0, truth.CDF(-1), truth.CDF(0.2L), truth.CDF(2.5L)};
    normal.EstimatesFromPercentiles(3, x, targets, "RR");
    EXPECT_NEAR(normal.Mu, 0.5L, 1e-3L);
    EXPECT_NEAR(normal.Sigma, 1.5L, 1e-3L);
  }
  {  // the bin proportions of Normal(0.5, 1.5); the mass above the top edge goes to a last bin, and the
     // lowest edge lies where the CDF is exactly 0
    NormalRV normal;
    normal.Init(0, 1);
    const RealAr1 edges = {-30, -1, 0, 1, 2, 3.5L};
    RealAr1 proportions(6);
    for (int i = 1; i <= 5; ++i) proportions[i] = truth.CDF(edges[i]) - truth.CDF(edges[i - 1]);
    normal.EstimatesFromChiSquare(5, edges, proportions, "RR");
    EXPECT_NEAR(normal.Mu, 0.5L, 1e-3L);
    EXPECT_NEAR(normal.Sigma, 1.5L, 1e-3L);
  }
}

// Psychometric data made exactly from Normal(1, 2): at each stimulus the proportion of "greater" responses is
// one minus the (guessing-corrected) CDF, so the likelihood and chi-square fits both have their optimum
// there.
TEST_F(Fit, PsychometricFitsRecoverTheGeneratingFunction) {
  NormalRV truth;
  truth.Init(1, 2);
  const RealAr1 stimuli = {0, -2, -0.5L, 1, 2.5L, 4};
  for (int16_t m : {0, 2, 4}) {  // 0: yes/no; otherwise forced choice among m alternatives
    const Extended guess = m == 0 ? 0 : 1.0L / m;
    IntAr1 trials(6, 0), greater(6, 0);
    for (int i = 1; i <= 5; ++i) {
      trials[i] = 10000;
      greater[i] =
          static_cast<int16_t>(std::lround(10000 * (1 - (guess + truth.CDF(stimuli[i]) * (1 - guess)))));
    }
    for (bool byChiSquare : {false, true}) {
      NormalRV normal;
      normal.Init(0, 1);
      if (m == 0 && !byChiSquare) normal.EstimatesFromYNProbitLnLike(5, stimuli, trials, greater, "RR");
      if (m == 0 && byChiSquare) normal.EstimatesFromYNProbitChiSq(5, stimuli, trials, greater, "RR");
      if (m > 0 && !byChiSquare) normal.EstimatesFromAFCProbitLnLike(m, 5, stimuli, trials, greater, "RR");
      if (m > 0 && byChiSquare) normal.EstimatesFromAFCProbitChiSq(m, 5, stimuli, trials, greater, "RR");
      // Counts rounded to whole responses move the optimum by well under 0.02.
      EXPECT_NEAR(normal.Mu, 1, 0.02L) << m << " " << byChiSquare;
      EXPECT_NEAR(normal.Sigma, 2, 0.02L) << m << " " << byChiSquare;
    }
  }
}

}  // namespace
}  // namespace quorvel
