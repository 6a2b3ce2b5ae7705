// Maximum-likelihood fits of the sampling-distribution families a study would fit: seeded draws from known
// parameters, a fit from another start, and the estimates within about four standard errors.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "VDisFStr.h"
#include "VDisplay.h"
#include "VRandom.h"
#include "VSimplex.h"
#include "common/TestSupport.h"
#include "dgeneric.h"

namespace quorvel {
namespace {

struct FitCase {
  const char* Generator;
  const char* Start;
  const char* Codes;
  int16_t N;
  // The true values and the allowed distance: four asymptotic standard errors at N.
  std::vector<Extended> Truth, Tolerance;
};

// Minus the log-likelihood of data on (0, 1) is negative wherever the density averages above 1, and the
// minimiser's default acceptable error (1e-10) would end such a search at its start; the test switches that
// stopping rule off.
class SamplingFit : public ::testing::TestWithParam<FitCase> {
 protected:
  void SetUp() override {
    SavedAcceptableError = SimplexAcceptableError;
    SimplexAcceptableError = -1;
  }
  void TearDown() override { SimplexAcceptableError = SavedAcceptableError; }
  Extended SavedAcceptableError = 0;
};

TEST_P(SamplingFit, SeededDrawsRecoverTheParameters) {
  const FitCase& c = GetParam();
  testing_support::CoutCapture quiet;
  CalcResult = CalcResultType::OK;
  RandomVariable generator, fitted;
  ASSERT_TRUE(DistributionFromString(generator, c.Generator));
  ASSERT_TRUE(DistributionFromString(fitted, c.Start));
  CurrentRNG->NonRandomStart();
  RealAr1 obs(c.N + 1);
  for (int16_t i = 1; i <= c.N; ++i) obs[i] = generator->Random();
  const Extended startLnL = fitted->LnLikelihood(c.N, obs);
  fitted->EstimatesFromObservations(c.N, obs, c.Codes);
  ASSERT_TRUE(fitted->Initialized) << quiet.Text();
  for (size_t k = 0; k < c.Truth.size(); ++k)
    EXPECT_NEAR(fitted->IthParm(static_cast<int16_t>(k + 1)), c.Truth[k], c.Tolerance[k])
        << c.Generator << " parameter " << k + 1 << ": " << fitted->StringName;
  EXPECT_GT(fitted->LnLikelihood(c.N, obs), startLnL);
  // The generator's own parameters cannot fit the sample better than the maximum.
  EXPECT_GE(fitted->LnLikelihood(c.N, obs), generator->LnLikelihood(c.N, obs) - 1e-6L);
}

// Standard errors at N (python3, mpmath: square roots of the diagonal of the inverse of N times the Fisher
// information, each entry the quadrature of a product of numerical scores times the density): Beta(2,3),
// N 1000: 0.084, 0.131; Chi(5), N 1000: 0.090; F(6,12), N 1000: 0.40, 1.40; t(5), N 2000: 0.41.
INSTANTIATE_TEST_SUITE_P(
    Families, SamplingFit,
    ::testing::Values(FitCase{"Beta(2,3)", "Beta(1,1)", "RR", 1000, {2, 3}, {0.34, 0.53}},
                      FitCase{"Chi(5)", "Chi(2)", "R", 1000, {5}, {0.36}},
                      FitCase{"F(6,12)", "F(3,5)", "RR", 1000, {6, 12}, {1.6, 5.6}},
                      FitCase{"t(5)", "t(20)", "R", 2000, {5}, {1.65}}));

}  // namespace
}  // namespace quorvel
