// Densities per second of the distributions that integrate inside every density (a convolution and two
// continuous mixtures), and the time of a maximum-likelihood fit of the convolution to 100 observations.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "StartModules.h"
#include "VDisFStr.h"
#include "VDisplay.h"
#include "VRandom.h"
#include "VSimplex.h"
#include "dgeneric.h"

namespace {

using quorvel::Extended;
using quorvel::RandomVariable;
using quorvel::RealAr1;

RandomVariable Build(const std::string& Text) {
  RandomVariable rv;
  if (!quorvel::DistributionFromString(rv, Text) || !rv || !rv->Initialized) {
    std::printf("could not build %s\n", Text.c_str());
    std::exit(1);
  }
  return rv;
}

double Seconds(std::chrono::steady_clock::time_point Start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// Densities at 50 points across the body of the distribution (its 1st to 99th percentiles), repeated for at
// least Seconds.
void MeasurePDF(const std::string& Text, double MinSeconds) {
  RandomVariable rv = Build(Text);
  Extended points[50];
  for (int k = 0; k < 50; ++k) points[k] = rv->InverseCDF(0.01L + 0.98L * k / 49);
  long evaluations = 0;
  Extended sum = 0;
  const auto start = std::chrono::steady_clock::now();
  do {
    for (Extended x : points) sum += rv->PDF(x);
    evaluations += 50;
  } while (Seconds(start) < MinSeconds);
  const double s = Seconds(start);
  std::printf("%-58s %10.0f PDF evaluations/s  (checksum %.6f)\n", Text.c_str(), evaluations / s,
              static_cast<double>(sum / evaluations));
}

}  // namespace

int main() {
  quorvel::StartModules();
  quorvel::MTRNG->SGenRand_MT19937(4357);
  quorvel::HoldProblemReports = true;

  MeasurePDF("Convolution(ExGaussian(400,40,0.01),Normal(0,30))", 2.0);
  MeasurePDF("InfMix(Normal(0,1),1,Normal(0,1))", 2.0);
  MeasurePDF("InfMix(ExGaussian(400,40,0.01),1,Normal(400,20))", 2.0);

  // The ex-Gaussian's three parameters fitted with the normal's fixed: 100 seeded observations from the
  // truth, the search started away from it and then restarted from where it stopped. The convolution is the
  // ex-Gaussian with standard deviation sqrt(sigma^2 + 30^2), so the closed-form family's fit to the same
  // sample shows the minimum to reach.
  RandomVariable truth = Build("Convolution(ExGaussian(400,40,0.01),Normal(0,30))");
  RealAr1 sample(101);
  for (int i = 1; i <= 100; ++i) sample[i] = truth->Random();
  RandomVariable fit = Build("Convolution(ExGaussian(350,60,0.02),Normal(0,30))");
  quorvel::GlobalSearchType = 1;
  quorvel::GlobalTransform = true;
  for (const char* label : {"ML fit of Convolution(ExGaussian,Normal), 100 obs.", "  restarted from there"}) {
    const auto start = std::chrono::steady_clock::now();
    fit->EstimatesFromObservations(100, sample, "RRRFF");
    const double s = Seconds(start);
    std::printf("%-58s %10.2f s  (mu %.2f, sigma %.2f, rate %.6f; -lnL %.4f)\n", label, s,
                static_cast<double>(fit->IthParm(1)), static_cast<double>(fit->IthParm(2)),
                static_cast<double>(fit->IthParm(3)), static_cast<double>(quorvel::GlobalSimplexMinimum));
  }
  RandomVariable closed = Build("ExGaussian(350,60,0.02)");
  closed->EstimatesFromObservations(100, sample, "RRR");
  std::printf("%-58s %10s    (mu %.2f, sigma %.2f = sqrt(%.2f^2 + 30^2), rate %.6f; -lnL %.4f)\n",
              "  ExGaussian fitted to the same sample", "", static_cast<double>(closed->IthParm(1)),
              static_cast<double>(closed->IthParm(2)),
              std::sqrt(std::max(0.0, static_cast<double>(closed->IthParm(2) * closed->IthParm(2)) - 900)),
              static_cast<double>(closed->IthParm(3)), static_cast<double>(quorvel::GlobalSimplexMinimum));
  return 0;
}
