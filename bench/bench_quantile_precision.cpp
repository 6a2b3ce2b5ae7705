// Maximum-likelihood fits per second of the families whose quantile is the base class's search, with that
// search stopping at the old default width 1e-3 (as INVERSEPRECISIONX 0.001 gives) and at the width 1e-8
// they now use. Each fit starts from the same perturbed parameters and fits the same seeded sample; the
// quantile enters a fit through the limits that Init searches for on every trial.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

struct Case {
  const char* Generator;  // the sample's distribution
  const char* Start;      // where each fit starts
  int N;                  // observations
};

RandomVariable Build(const std::string& Text) {
  RandomVariable rv;
  if (!quorvel::DistributionFromString(rv, Text) || !rv || !rv->Initialized) {
    std::printf("could not build %s\n", Text.c_str());
    std::exit(1);
  }
  return rv;
}

struct Rates {
  double FitsPerSecond;
  Extended Minimum;
};

// Fits for at least MinSeconds (and at least 3 fits), each from a fresh object built from Case.Start.
Rates Measure(const Case& C, const RealAr1& Sample, double MinSeconds) {
  long fits = 0;
  Extended minimum = 0;
  const auto start = std::chrono::steady_clock::now();
  double elapsed = 0;
  do {
    RandomVariable rv = Build(C.Start);
    rv->EstimatesFromObservations(static_cast<int16_t>(C.N), Sample, rv->DefaultParmCodes);
    minimum = quorvel::GlobalSimplexMinimum;
    ++fits;
    elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  } while (elapsed < MinSeconds || fits < 3);
  return {fits / elapsed, minimum};
}

// The width the families take: 1e-3 as if INVERSEPRECISIONX had given it, or their own default.
void UseWidth(bool Old) {
  quorvel::InversePrecisXGiven = Old;
  quorvel::DefaultInversePrecisX = 1e-3L;
}

}  // namespace

int main(int argc, char** argv) {
  quorvel::StartModules();
  quorvel::HiddenSilent = true;
  const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
  const char* only = argc > 2 ? argv[2] : nullptr;  // a family name: that row alone
  const std::vector<Case> cases = {
      {"Wald3(0.3,1,0.2)", "Wald3(0.25,1,0.25)", 100},
      {"Chi(5)", "Chi(4)", 100},
      {"t(10)", "t(8)", 100},
      {"rPearson(20)", "rPearson(15)", 100},
      {"NoncentralF(5,20,3)", "NoncentralF(4,18,2)", 50},
      {"StudRng(10,3)", "StudRng(8,4)", 30},
      {"TriangularG(0,1,4)", "TriangularG(-0.5,1.2,4.5)", 100},
      {"Mixture(0.3,Normal(0,1),Normal(3,1))", "Mixture(0.5,Normal(-0.5,1.5),Normal(2.5,1.5))", 200},
      // A discrete mixing distribution keeps the density a sum; over a continuous one each density is an
      // integral and a fit takes minutes.
      {"InfMix(Normal(0,1),1,UniformInt(-1,1))", "InfMix(Normal(0,1.2),1,UniformInt(-2,1))", 100},
  };
  std::printf("%-40s %12s %12s %8s  %s\n", "fit (sample; start)", "1e-3 fits/s", "1e-8 fits/s", "ratio",
              "minima at 1e-3 / 1e-8");
  for (const Case& c : cases) {
    if (only && std::string(c.Generator).rfind(only, 0) != 0) continue;
    quorvel::MTRNG->SGenRand_MT19937(4357);
    RandomVariable generator = Build(c.Generator);
    RealAr1 sample(static_cast<size_t>(c.N) + 1);
    for (int i = 1; i <= c.N; ++i) sample[static_cast<size_t>(i)] = generator->Random();
    quorvel::GlobalSearchType = 3;
    UseWidth(true);
    const Rates old = Measure(c, sample, seconds);
    UseWidth(false);
    const Rates fine = Measure(c, sample, seconds);
    std::printf("%-40s %12.2f %12.2f %8.2f  %.6f / %.6f\n", c.Generator, old.FitsPerSecond,
                fine.FitsPerSecond, old.FitsPerSecond / fine.FitsPerSecond, static_cast<double>(old.Minimum),
                static_cast<double>(fine.Minimum));
    std::fflush(stdout);
  }
  return 0;
}
