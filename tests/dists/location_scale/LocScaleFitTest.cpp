// Maximum-likelihood fits of the location, scale and shape families a study would fit: seeded draws from
// known parameters are fitted from a start away from them, and the fit comes back to the maximum-likelihood
// estimate where it has a closed form, and otherwise to within sampling error of the true parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "LocScaleTestSupport.h"
#include "VRandom.h"
#include "VSimplex.h"

namespace quorvel {
namespace {

using locscale_testing::Make;
using locscale_testing::Near;

constexpr int16_t N = 1000;

// N seeded draws of Text.
RealAr1 Sample(const std::string& Text) {
  RandomVariable truth = Make(Text);
  CurrentRNG->NonRandomStart();
  RealAr1 obs(N + 1);
  for (int i = 1; i <= N; ++i) obs[i] = truth->Random();
  return obs;
}

// Fits Start to Obs with Codes and checks that the fit is silent and at least as likely as the truth.
RandomVariable Fit(const std::string& Start, const RealAr1& Obs, const std::string& Codes,
                   const std::string& Truth) {
  RandomVariable rv = Make(Start);
  testing_support::CoutCapture capture;
  CalcResult = CalcResultType::OK;
  rv->EstimatesFromObservations(N, Obs, Codes);
  EXPECT_EQ(capture.Text(), "") << Start;
  EXPECT_TRUE(rv->Initialized) << Start;
  EXPECT_GE(rv->LnLikelihood(N, Obs), Make(Truth)->LnLikelihood(N, Obs) - 1e-9L) << Start;
  return rv;
}

// The closed-form estimates: the fit must reach them, up to the simplex's stopping rule.
TEST(LocScaleFit, ClosedFormMaximaAreReached) {
  {  // LogNormal: the mean and the divisor-N standard deviation of ln x.
    const RealAr1 obs = Sample("LogNormal(2,0.25)");
    Extended sum = 0, sumSq = 0;
    for (int i = 1; i <= N; ++i) sum += std::log(obs[i]);
    const Extended mu = sum / N;
    for (int i = 1; i <= N; ++i) sumSq += (std::log(obs[i]) - mu) * (std::log(obs[i]) - mu);
    RandomVariable fit = Fit("LogNormal(1.5,0.5)", obs, "RR", "LogNormal(2,0.25)");
    EXPECT_TRUE(Near(fit->IthParm(1), mu, 1e-5L));
    EXPECT_TRUE(Near(fit->IthParm(2), std::sqrt(sumSq / N), 1e-5L));
  }
  {  // Rayleigh: Sigma^2 = sum x^2/(2N).
    const RealAr1 obs = Sample("Rayleigh(3)");
    Extended sumSq = 0;
    for (int i = 1; i <= N; ++i) sumSq += obs[i] * obs[i];
    RandomVariable fit = Fit("Rayleigh(1)", obs, "R", "Rayleigh(3)");
    EXPECT_TRUE(Near(fit->IthParm(1), std::sqrt(sumSq / (2 * N)), 1e-5L));
  }
  {  // GenErr with Shape 2 held: the normal, with the sample mean and the divisor-N variance as Scale.
    const RealAr1 obs = Sample("GenErr(0,1,2)");
    Extended sum = 0, sumSq = 0;
    for (int i = 1; i <= N; ++i) sum += obs[i];
    const Extended mean = sum / N;
    for (int i = 1; i <= N; ++i) sumSq += (obs[i] - mean) * (obs[i] - mean);
    RandomVariable fit = Fit("GenErr(0.5,2,2)", obs, "RRF", "GenErr(0,1,2)");
    EXPECT_TRUE(Near(fit->IthParm(1), mean, 0, 1e-5L));
    EXPECT_TRUE(Near(fit->IthParm(2), sumSq / N, 1e-5L));
    EXPECT_EQ(fit->IthParm(3), 2);
  }
}

// Without a closed form: within four asymptotic standard errors (from the Fisher information of each family)
// of the true parameters.
TEST(LocScaleFit, OtherFamiliesRecoverTheirParameters) {
  const Extended rootN = std::sqrt(static_cast<Extended>(N));
  const Extended pi = std::numbers::pi_v<Extended>;
  const struct {
    const char *Truth, *Start, *Codes;
    std::vector<Extended> Parms, SEs;
  } table[] = {
      // Cauchy: both standard errors Scale sqrt(2/N).
      {"Cauchy(-3,0.5)",
       "Cauchy(-2,1)",
       "RR",
       {-3, 0.5},
       {0.5L * std::sqrt(2.0L) / rootN, 0.5L * std::sqrt(2.0L) / rootN}},
      // Logistic: Beta sqrt(3/N) and 3 Beta/sqrt((pi^2 + 3) N).
      {"Logistic(-2,4)",
       "Logistic(0,2)",
       "RR",
       {-2, 4},
       {4 * std::sqrt(3.0L) / rootN, 12 / std::sqrt((pi * pi + 3) * N)}},
      // Gumbel: variances 1.109 Beta^2/N and 0.608 Beta^2/N.
      {"ExtremeVal(10,2.5)",
       "ExtremeVal(8,1)",
       "RR",
       {10, 2.5},
       {2.5L * std::sqrt(1.109L) / rootN, 2.5L * std::sqrt(0.608L) / rootN}},
      // Weibull with the origin held: 1.109 Scale^2/(Power^2 N) and 0.608 Power^2/N.
      {"Weibull(2,1.5,3)",
       "Weibull(1,1,3)",
       "RRF",
       {2, 1.5, 3},
       {2 * std::sqrt(1.109L) / (1.5L * rootN), 1.5L * std::sqrt(0.608L) / rootN, 0}},
      // Laplace: Scale/sqrt(N) for both.
      {"LaPlace(5,0.3)", "LaPlace(4,1)", "RR", {5, 0.3L}, {0.3L / rootN, 0.3L / rootN}},
  };
  for (const auto& row : table) {
    const RealAr1 obs = Sample(row.Truth);
    RandomVariable fit = Fit(row.Start, obs, row.Codes, row.Truth);
    for (int16_t k = 1; k <= fit->NDistParms; ++k)
      EXPECT_TRUE(Near(fit->IthParm(k), row.Parms[k - 1], 0, 4 * row.SEs[k - 1]))
          << row.Truth << " parameter " << k;
  }
}

}  // namespace
}  // namespace quorvel
