// Maximum-likelihood fits of the discrete families a study would fit: seeded draws give back their parameters
// within sampling error, at the closed-form maximum where there is one.
#include <gtest/gtest.h>

#include <cmath>

#include "VDisplay.h"
#include "VRandom.h"
#include "VSimplex.h"
#include "common/TestSupport.h"
#include "dBinomial.h"
#include "dGeometric.h"
#include "dNegativeBinomial.h"
#include "dNeymanA.h"
#include "dPoisson.h"

namespace quorvel {
namespace {

using testing_support::CoutCapture;

class DiscreteFit : public ::testing::Test {
 protected:
  void SetUp() override {
    GlobalSearchType = 1;
    GlobalTransform = true;
    CalcResult = CalcResultType::OK;
    CurrentRNG->NonRandomStart();
  }
  // N draws from Source, and their mean.
  Extended Draw(GenericRV& Source, int16_t N) {
    Sample.assign(static_cast<size_t>(N) + 1, 0);
    Extended sum = 0;
    for (int i = 1; i <= N; ++i) sum += Sample[i] = Source.Random();
    return sum / N;
  }
  RealAr1 Sample;
};

TEST_F(DiscreteFit, PoissonMeanIsTheSampleMean) {
  PoissonRV truth, fit;
  truth.Init(4);
  const Extended mean = Draw(truth, 300);
  fit.Init(1);
  CoutCapture quiet;
  fit.EstimatesFromObservations(300, Sample, "R");
  EXPECT_NEAR(fit.U, mean, 1e-5L * mean);
  EXPECT_NEAR(fit.U, 4, 5 * std::sqrt(4 / 300.0L));
}

TEST_F(DiscreteFit, BinomialProbabilityWithNFixed) {
  BinomialRV truth, fit;
  truth.Init(10, 0.3L);
  const Extended mean = Draw(truth, 300);
  fit.Init(10, 0.5L);
  CoutCapture quiet;
  fit.EstimatesFromObservations(300, Sample, "FR");
  EXPECT_EQ(fit.N, 10);
  EXPECT_NEAR(fit.P, mean / 10, 1e-5L);
  EXPECT_NEAR(fit.P, 0.3L, 5 * std::sqrt(0.3L * 0.7L / 3000));
}

TEST_F(DiscreteFit, GeometricProbabilityIsOneOverTheSampleMean) {
  GeometricRV truth, fit;
  truth.Init(0.25L);
  const Extended mean = Draw(truth, 300);
  fit.Init(0.6L);
  CoutCapture quiet;
  fit.EstimatesFromObservations(300, Sample, "R");
  EXPECT_NEAR(fit.P, 1 / mean, 1e-5L);
  EXPECT_NEAR(fit.P, 0.25L, 5 * std::sqrt(0.25L * 0.25L * 0.75L / 300));
}

TEST_F(DiscreteFit, NegativeBinomialProbabilityWithNFixed) {
  NegativeBinomialRV truth, fit;
  truth.Init(3, 0.4L);
  const Extended mean = Draw(truth, 300);
  fit.Init(3, 0.7L);
  CoutCapture quiet;
  fit.EstimatesFromObservations(300, Sample, "FR");
  EXPECT_NEAR(fit.P, 3 / (3 + mean), 1e-5L);                                // N/(N + mean)
  EXPECT_NEAR(fit.P, 0.4L, 5 * std::sqrt(0.4L * 0.4L * 0.6L / (3 * 300)));  // P^2 Q/(N n)
}

// The Neyman type A maximum has Mu1 Mu2 equal to the sample mean; both parameters come back near the truth.
TEST_F(DiscreteFit, NeymanABothParameters) {
  NeymanARV truth, fit;
  truth.Init(2, 3);
  const Extended mean = Draw(truth, 1000);
  fit.Init(1, 1);
  CoutCapture quiet;
  fit.EstimatesFromObservations(1000, Sample, "RR");
  EXPECT_TRUE(fit.Initialized);
  EXPECT_NEAR(fit.Mu1 * fit.Mu2, mean, 1e-4L * mean);
  EXPECT_NEAR(fit.Mu1, 2, 0.5L);
  EXPECT_NEAR(fit.Mu2, 3, 0.75L);
  NeymanARV atTruth;
  atTruth.Init(2, 3);
  EXPECT_GE(fit.LnLikelihood(1000, Sample), atTruth.LnLikelihood(1000, Sample));
}

}  // namespace
}  // namespace quorvel
