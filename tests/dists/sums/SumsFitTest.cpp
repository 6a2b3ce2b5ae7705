// Maximum-likelihood fits through the sums and order statistics: seeded draws recover the parameters of the
// bases within sampling error.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "SumsSupport.h"
#include "VRandom.h"
#include "VSimplex.h"

namespace quorvel {
namespace {

using sums_testing::Make;

constexpr int16_t NObs = 300;

struct FitCase {
  const char *Truth, *Start, *Codes;
  int16_t Parm1, Parm2;  // the two parameters that vary
  double SE1, SE2;       // their asymptotic standard errors for NObs observations
};

// Convolution(Normal(m,s),Normal(0,1)) is N(m, sqrt(s^2 + 1)): with tau = sqrt 5 the standard errors are
// tau/sqrt(n) for m and (tau/s) tau/sqrt(2n) for s. OrderIID(2,3,Normal(mu,s)), the median of three normals,
// from its Fisher information by mpmath (mp.dps = 30; log g = log(6 F (1 - F) phi(z)/s), the score by central
// differences, quad over mu -+ 10 s): I = diag(0.557310, 0.491609) at mu = 10, s = 2, se = 1/sqrt(n I).
class SumsFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(SumsFit, RecoversTheParametersOfSeededDraws) {
  const FitCase& c = GetParam();
  GlobalSearchType = 1;
  GlobalTransform = true;
  RandomVariable truth = Make(c.Truth), fit = Make(c.Start);
  CurrentRNG->NonRandomStart();
  RealAr1 obs(NObs + 1);
  for (int16_t i = 1; i <= NObs; ++i) obs[i] = truth->Random();
  {
    testing_support::CoutCapture quiet;
    fit->EstimatesFromObservations(NObs, obs, c.Codes);
  }
  ASSERT_TRUE(fit->Initialized) << c.Truth;
  EXPECT_GE(fit->LnLikelihood(NObs, obs), truth->LnLikelihood(NObs, obs) - 1e-6L) << c.Truth;
  EXPECT_NEAR(fit->IthParm(c.Parm1), truth->IthParm(c.Parm1), 4 * c.SE1) << c.Truth;
  EXPECT_NEAR(fit->IthParm(c.Parm2), truth->IthParm(c.Parm2), 4 * c.SE2) << c.Truth;
  const RandomVariable start = Make(c.Start);
  for (int16_t k = 1; k <= fit->NDistParms; ++k) {
    if (k == c.Parm1 || k == c.Parm2) continue;
    EXPECT_EQ(fit->IthParm(k), start->IthParm(k)) << "fixed parameter " << k;
  }
}

const double Tau = std::sqrt(5.0);
INSTANTIATE_TEST_SUITE_P(
    Sums, SumsFit,
    ::testing::Values(FitCase{"Convolution(Normal(5,2),Normal(0,1))", "Convolution(Normal(4,1),Normal(0,1))",
                              "RRFF", 1, 2, Tau / std::sqrt(NObs), Tau / 2 * Tau / std::sqrt(2.0 * NObs)},
                      FitCase{"OrderIID(2,3,Normal(10,2))", "OrderIID(2,3,Normal(8,3))", "FFRR", 3, 4,
                              0.0773376, 0.0823435}));

}  // namespace
}  // namespace quorvel
