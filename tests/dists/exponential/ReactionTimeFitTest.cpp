// Maximum-likelihood fits of the reaction-time families: seeded draws of a known distribution, fitted from
// another start, recover its parameters within sampling error.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "VDisplay.h"
#include "VMAlloc.h"
#include "VRandom.h"
#include "VSimplex.h"
#include "common/TestSupport.h"
#include "dExGauss.h"
#include "dExGaussMn.h"
#include "dExWald.h"
#include "dExWaldMSM.h"
#include "dExponential.h"
#include "dGamma.h"
#include "dRNGamma.h"
#include "dWald3.h"

namespace quorvel {
namespace {

constexpr int16_t NObs = 1000;

// Asymptotic standard errors for 1000 observations: the inverse of 1000 times the Fisher information, with
// the score by central differences of the log density and its products integrated by mpmath quad
// (python3 script, mp.dps = 25):
//   I[i][j] = quad(lambda x: score(x)[i]*score(x)[j]*exp(logf(x, theta)), <points across the support>)
//   se = sqrt(diag(inverse(1000*I)))
// with the ex-Gaussian log density log(l) + l*mu + l*l*s*s/2 - l*x + log(ncdf((x - mu - l*s*s)/s)), the Wald
// density, and the ex-Wald density l*exp(-l*x + (m - k)*a/s**2)*WaldCDF(x; k, s, a), k = sqrt(m*m - 2*l*s*s).
// RNGamma: Fisher information [[trigamma(N), -1/Rate], [-1/Rate, N/Rate^2]]; rates of Exponential and
// Gamma with N fixed: Rate/sqrt(1000 N).
struct FitCase {
  std::string Label;
  std::function<void(RandomVariable&)> MakeTrue, MakeStart;
  std::vector<Extended> StandardErrors;  // of the parameters that vary, in order
};

class ReactionTimeFit : public ::testing::TestWithParam<FitCase> {
 protected:
  void SetUp() override {
    GlobalSearchType = 1;
    GlobalTransform = true;
    CalcResult = CalcResultType::OK;
  }
};

TEST_P(ReactionTimeFit, RecoversTheParametersOfSeededDraws) {
  const FitCase& c = GetParam();
  RandomVariable truth, fit;
  c.MakeTrue(truth);
  c.MakeStart(fit);
  ASSERT_TRUE(truth && truth->Initialized && fit && fit->Initialized);
  CurrentRNG->NonRandomStart();
  RealAr1 obs(NObs + 1);
  for (int16_t i = 1; i <= NObs; ++i) obs[i] = truth->Random();
  {
    testing_support::CoutCapture quiet;
    fit->EstimatesFromObservations(NObs, obs, fit->DefaultParmCodes);
  }
  ASSERT_TRUE(fit->Initialized);
  // A maximum at least as high as at the true parameters...
  EXPECT_GE(fit->LnLikelihood(NObs, obs), truth->LnLikelihood(NObs, obs) - 1e-6L);
  // ...and within four standard errors of them.
  size_t varying = 0;
  for (int16_t k = 1; k <= fit->NDistParms; ++k) {
    if (std::toupper(fit->DefaultParmCodes[k - 1]) == 'F') {
      EXPECT_EQ(fit->IthParm(k), truth->IthParm(k)) << "fixed parameter " << k;
      continue;
    }
    ASSERT_LT(varying, c.StandardErrors.size());
    EXPECT_NEAR(fit->IthParm(k), truth->IthParm(k), 4 * c.StandardErrors[varying]) << "parameter " << k;
    ++varying;
  }
  EXPECT_EQ(varying, c.StandardErrors.size());
}

template <class RV, class... Parms>
std::function<void(RandomVariable&)> Make(Parms... P) {
  return [=](RandomVariable& Out) {
    auto Made = std::make_unique<RV>();
    Made->Init(P...);
    Out = std::move(Made);
  };
}

// Gamma with its number of stages held fixed: a fit of the rate alone.
std::function<void(RandomVariable&)> GammaRateOnly(int16_t N, Extended Rate) {
  return [=](RandomVariable& Out) {
    auto Made = std::make_unique<GammaRV>();
    Made->Init(N, Rate);
    Made->DefaultParmCodes = "FR";
    Out = std::move(Made);
  };
}

INSTANTIATE_TEST_SUITE_P(
    Families, ReactionTimeFit,
    ::testing::Values(
        FitCase{"ExGaussian",
                Make<ExGaussianRV>(400.0L, 40.0L, 0.01L),
                Make<ExGaussianRV>(350.0L, 60.0L, 0.02L),
                {3.3877L, 2.61009L, 0.000445831L}},
        FitCase{"ExGaussMn",
                Make<ExGaussMnRV>(400.0L, 40.0L, 100.0L),
                Make<ExGaussMnRV>(450.0L, 25.0L, 50.0L),
                {3.3877L, 2.61009L, 4.45831L}},
        FitCase{"Wald3",
                Make<Wald3RV>(0.35L, 1.0L, 100.0L),
                Make<Wald3RV>(0.3L, 1.0L, 80.0L),
                {0.00804674L, 2.23607L}},
        FitCase{"ExWald",
                Make<ExWaldRV>(0.35L, 1.0L, 100.0L, 0.01L),
                Make<ExWaldRV>(0.3L, 1.0L, 90.0L, 0.02L),
                {0.0253093L, 6.17818L, 0.000529895L}},
        FitCase{"ExWaldMSM",
                Make<ExWaldMSMRV>(300.0L, 50.0L, 100.0L),
                Make<ExWaldMSMRV>(250.0L, 70.0L, 60.0L),
                {4.64711L, 3.85513L, 5.39404L}},
        FitCase{"RNGamma", Make<RNGammaRV>(2.5L, 0.25L), Make<RNGammaRV>(1.5L, 0.1L), {0.1052L, 0.0116478L}},
        FitCase{"Exponential",
                Make<ExponentialRV>(0.01L),
                Make<ExponentialRV>(0.05L),
                {0.01L / std::sqrt(1000.0L)}},
        FitCase{"Gamma", GammaRateOnly(3, 0.5L), GammaRateOnly(3, 0.2L), {0.5L / std::sqrt(3000.0L)}}),
    [](const ::testing::TestParamInfo<FitCase>& Info) { return Info.param.Label; });

}  // namespace
}  // namespace quorvel
