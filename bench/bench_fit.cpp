// Maximum-likelihood fits per second and log-likelihood evaluations per second: a normal fitted to 100
// observations and a two-normal mixture with all five parameters free fitted to 200 observations.
#include <chrono>
#include <cstdio>
#include <memory>

#include "StartModules.h"
#include "VRandom.h"
#include "VSimplex.h"
#include "dMixture.h"
#include "dNormal.h"

namespace {

using quorvel::Extended;
using quorvel::RealAr1;

// Shared by both counting classes and zeroed by Measure, so it holds the count of one measurement
// at a time.
long Evaluations = 0;

// The families as they are, counting the likelihood evaluations the fits make.
class CountingNormal final : public quorvel::NormalRV {
 public:
  // The qualified base call skips virtual dispatch; an unqualified call would come back here and
  // recurse without end.
  Extended LnLikelihood(int16_t N, const RealAr1& Obs) override {
    ++Evaluations;
    return NormalRV::LnLikelihood(N, Obs);
  }
};

class CountingMixture final : public quorvel::MixtureRV {
 public:
  Extended LnLikelihood(int16_t N, const RealAr1& Obs) override {
    ++Evaluations;
    return MixtureRV::LnLikelihood(N, Obs);
  }
};

struct Rates {
  double FitsPerSecond, EvaluationsPerSecond, EvaluationsPerFit;
};

// Runs Fit (which restores its starting values and fits once) for at least Seconds.
template <typename FitFn>
Rates Measure(FitFn Fit, double Seconds) {
  Fit();  // warm-up
  // Zeroed after the warm-up so that its evaluations stay out of the rates.
  Evaluations = 0;
  long fits = 0;
  const auto start = std::chrono::steady_clock::now();
  std::chrono::duration<double> elapsed{};
  do {
    Fit();
    ++fits;
    elapsed = std::chrono::steady_clock::now() - start;
  } while (elapsed.count() < Seconds);
  const double s = elapsed.count();
  // The cast avoids integer division: 250 evaluations in 4 fits give 62.5, not 62.
  return {fits / s, Evaluations / s, static_cast<double>(Evaluations) / fits};
}

void Print(const char* Name, const Rates& R, Extended Minimum) {
  std::printf(
      "%-34s %9.1f fits/s  %10.0f likelihood evaluations/s  (%.0f evaluations per fit, minimum %.4f)\n", Name,
      R.FitsPerSecond, R.EvaluationsPerSecond, R.EvaluationsPerFit, static_cast<double>(Minimum));
}

}  // namespace

int main() {
  quorvel::StartModules();
  quorvel::MTRNG->SGenRand_MT19937(4357);

  CountingNormal normal;
  normal.Init(5, 2);
  // Observations occupy indices 1 to 100, hence 101 elements.
  RealAr1 normalSample(101);
  for (int i = 1; i <= 100; ++i) normalSample[i] = normal.Random();
  const Rates normalRates = Measure(
      [&] {
        normal.Init(0, 1);
        normal.EstimatesFromObservations(100, normalSample, "RR");
      },
      2.0);
  // The minimum is a global left by the last fit, so it is printed before the mixture fits replace
  // it.
  Print("Normal, 100 observations", normalRates, quorvel::GlobalSimplexMinimum);

  CountingMixture mixture;
  mixture.NDistributions = 2;
  for (int16_t i = 1; i <= 2; ++i) mixture.SetBasis(i, std::make_unique<quorvel::NormalRV>());
  // These unchecked casts rely on both bases having been created as NormalRV just above. The timed
  // lambda keeps using the references, so the bases must not be replaced before it finishes.
  auto& first = static_cast<quorvel::NormalRV&>(*mixture.Distributions[1]);
  auto& second = static_cast<quorvel::NormalRV&>(*mixture.Distributions[2]);
  mixture.SimplexAdjustsMixtureProbs = true;
  first.Init(0, 1);
  second.Init(3, 1);
  mixture.MixtureProbabilities[1] = 0.3L;
  mixture.Init();
  RealAr1 mixtureSample(201);
  for (int i = 1; i <= 200; ++i) mixtureSample[i] = mixture.Random();
  // Set only here, so the normal fits above ran with the search type already in force.
  quorvel::GlobalSearchType = 3;
  const Rates mixtureRates = Measure(
      [&] {
        first.Init(-0.5L, 1.5L);
        second.Init(2.5L, 1.5L);
        mixture.MixtureProbabilities[1] = 0.5L;
        // Follows the changes to both bases and the weight, as in the set-up above.
        mixture.Init();
        mixture.EstimatesFromObservations(200, mixtureSample, mixture.DefaultParmCodes);
      },
      3.0);
  Print("Two-normal mixture, 200 observations", mixtureRates, quorvel::GlobalSimplexMinimum);
  return 0;
}
