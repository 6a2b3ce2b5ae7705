// The likelihood path, one core: ns per observation of the batched log-likelihoods (normal, ex-Gaussian,
// two-normal mixture) over 100 and 10,000 observations on every vector path the processor runs, next to the
// raw loop of the library's vector exp and log (the limit); then the normal fit (100 observations) and the
// control-experimental mixture fit (100 + 100) of the default study design: fits per second, likelihood
// evaluations per fit, and the framework's own cost per trial (the fit's time per trial less the time spent
// in the likelihood during the same fits: for a trial in double, all of TrialNegLnLikelihood, its parameter
// transforms included). Run by hand, on one core: taskset -c 2 ./build/bench_likelihood

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "CEMixture.h"
#include "Driver.h"
#include "ParametersReader.h"
#include "Simulation.h"
#include "StartModules.h"
#include "StudyObjects.h"
#include "StudySettings.h"
#include "VDisFStr.h"
#include "VDisplay.h"
#include "VRandom.h"
#include "VSimplex.h"
#include "dBatchKernels.h"
#include "dgeneric.h"

#if defined(__x86_64__)
#include <x86intrin.h>
#endif

namespace {

using namespace quorvel;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point Start) {
  return std::chrono::duration<double>(Clock::now() - Start).count();
}

// Calls F repeatedly for at least MinSeconds; returns seconds per call.
template <class F>
double PerCall(F Fn, double MinSeconds = 0.3) {
  Fn();
  long calls = 0;
  const auto start = Clock::now();
  double s = 0;
  do {
    for (int i = 0; i < 100; ++i) Fn();
    calls += 100;
    s = SecondsSince(start);
  } while (s < MinSeconds);
  return s / calls;
}

volatile double Sink = 0;

RandomVariable Build(const char* Text) {
  RandomVariable rv;
  if (!DistributionFromString(rv, Text)) std::exit(1);
  return rv;
}

void Kernels(int32_t N) {
  RandomVariable normal = Build("Normal(0,1)"), exgauss = Build("ExGaussian(400,40,0.01)"),
                 mixture = Build("Mixture(0.5,Normal(0,1),Normal(2,1))");
  RealAr1 standard(static_cast<size_t>(N) + 1), times(static_cast<size_t>(N) + 1);
  MTRNG->SGenRand_MT19937(4357);
  for (int32_t i = 1; i <= N; ++i) {
    standard[i] = mixture->Random();
    times[i] = exgauss->Random();
  }
  const SampleBinding boundStandard(N, standard), boundTimes(N, times);
  const auto n = static_cast<int16_t>(N);
  const double perObs = 1e9 / N;
  const double raw = PerCall([&] { Sink = Sink + BatchKernels().RawExpLog(N, boundStandard.X); }) * perObs;
  const double nrm =
      PerCall([&] { Sink = Sink + static_cast<double>(normal->GenericRV::LnLikelihood(n, standard)); });
  const double suff = PerCall([&] { Sink = Sink + static_cast<double>(normal->LnLikelihood(n, standard)); });
  const double exg = PerCall([&] { Sink = Sink + static_cast<double>(exgauss->LnLikelihood(n, times)); });
  const double mix = PerCall([&] { Sink = Sink + static_cast<double>(mixture->LnLikelihood(n, standard)); });
  std::printf(
      "  %-8s %6d obs: raw exp+log %5.2f | normal %5.2f (from moments %6.1f ns per call) | "
      "ex-Gaussian %5.2f | mixture %5.2f ns/obs (%.2fx raw)\n",
      BatchKernels().Name, N, raw, nrm * perObs, suff * 1e9, exg * perObs, mix * perObs, mix * perObs / raw);
}

// A cheap clock for the time inside each likelihood call: the time-stamp counter where there is one.
uint64_t Ticks() {
#if defined(__x86_64__)
  return __rdtsc();
#else
  return static_cast<uint64_t>(Clock::now().time_since_epoch().count());
#endif
}

long Evaluations = 0;
uint64_t LikelihoodTicks = 0;

// Counts the trials and the time-stamp ticks spent in the likelihood, so that the framework's share of each
// trial is measured within the same fits (less sensitive to a busy machine than a difference of two runs).
// A trial is either taken in double (TrialNegLnLikelihood, its coordinates read by the components) or
// installed and scored by LnLikelihood; a trial in double that the mixture cannot take is counted once, by
// the LnLikelihood that follows.
class CountingCE final : public TCEMixtureRV {
 public:
  Extended LnLikelihood(int16_t N, const RealAr1& Obs) override {
    ++Evaluations;
    const uint64_t start = Ticks();
    const Extended value = TCEMixtureRV::LnLikelihood(N, Obs);
    LikelihoodTicks += Ticks() - start;
    return value;
  }
  TrialStatus TrialNegLnLikelihood(const ParameterSet& PList, const double* Coords, int16_t N,
                                   const RealAr1& Obs, double& Value) override {
    const uint64_t start = Ticks();
    const TrialStatus status = TCEMixtureRV::TrialNegLnLikelihood(PList, Coords, N, Obs, Value);
    if (status != TrialStatus::Unsupported) {
      ++Evaluations;
      LikelihoodTicks += Ticks() - start;
    }
    return status;
  }
};

void Fits() {
  SetDefaults();
  for (const char* line : {"SAMPLESIZES 100", "CONTROLGEN Normal(0,1)", "EXPTLGEN Normal(2,1)", "TRUEP 0.5",
                           "EXPTLFITPURE Normal(1,1)"})
    ProcessParameterLine(nullptr, line);
  BuildFitObjects();
  BuildGeneratorObjects();
  CEMixture = std::make_unique<CountingCE>();
  CurrentRNG->NonRandomStart();
  GenerateDataSet();

  // The control fit: a normal from Normal(0,1) to 100 observations.
  GenericRV& control = *FitControlRV;
  const std::string codes = control.DefaultParmCodes;
  GlobalSearchType = 1;
  const double normalFit = PerCall([&] {
    control.ResetParm(1, 0);
    control.ResetParm(2, 1);
    control.EstimatesFromObservations(100, ControlObs, codes);
  });
  double normalLikelihood = 0;
  {
    const SampleBinding bound(100, ControlObs);
    normalLikelihood =
        PerCall([&] { Sink = Sink + static_cast<double>(control.LnLikelihood(100, ControlObs)); });
  }

  // The mixture fit of the default design from its starting values, both samples bound as in the fit.
  GlobalSearchType = 3;
  long perFit = 0;
  const long evaluationsBefore = Evaluations;
  LikelihoodTicks = 0;
  const uint64_t ticksBefore = Ticks();
  const auto clockBefore = Clock::now();
  const double mixFit = PerCall([&] {
    control.ResetParm(1, 0);
    control.ResetParm(2, 1);
    FitMixRV->ResetParm(1, 2);
    FitMixRV->ResetParm(2, 1);
    ConfigureCEMixture(0.5L);
    const long before = Evaluations;
    CEMixture->EstimatesFromObservations(100, ExptlObs, CEMixture->DefaultParmCodes);
    perFit = Evaluations - before;
  });
  const double nsPerTick = SecondsSince(clockBefore) * 1e9 / static_cast<double>(Ticks() - ticksBefore);
  const double trials = static_cast<double>(Evaluations - evaluationsBefore);
  const double insideNs = static_cast<double>(LikelihoodTicks) * nsPerTick / trials;
  double mixLikelihood = 0;
  {
    const SampleBinding c(100, ControlObs), e(100, ExptlObs);
    mixLikelihood =
        PerCall([&] { Sink = Sink + static_cast<double>(CEMixture->LnLikelihood(100, ExptlObs)); });
  }
  std::printf("  %-8s normal fit (100 obs): %8.0f fits/s; likelihood from moments %6.1f ns per trial\n",
              BatchKernels().Name, 1 / normalFit, normalLikelihood * 1e9);
  const double totalNs = mixFit / perFit * 1e9;
  std::printf(
      "  %-8s mixture fit (100 + 100): %8.0f fits/s, %ld trials per fit; per trial: %6.1f ns total, "
      "likelihood %6.1f ns (alone %6.1f ns), framework %6.1f ns\n",
      BatchKernels().Name, 1 / mixFit, perFit, totalNs, insideNs, mixLikelihood * 1e9, totalNs - insideNs);
}

}  // namespace

int main() {
  StartModules();
  HoldProblemReports = true;
  const VectorPath best = BestVectorPath();
  std::printf("Batched log-likelihoods, ns per observation (best path: %s)\n", BatchKernels().Name);
  for (VectorPath path : {VectorPath::Scalar, VectorPath::AVX2, VectorPath::AVX512}) {
    if (static_cast<int>(path) > static_cast<int>(best)) continue;
    UseVectorPath(path);
    for (int32_t n : {100, 10000}) Kernels(n);
  }
  std::printf("Fits of the default study design (one core)\n");
  for (VectorPath path : {VectorPath::Scalar, best}) {
    UseVectorPath(path);
    Fits();
  }
  return 0;
}
