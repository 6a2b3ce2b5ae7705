// Data sets per second of the default study design, one core: 100 + 100 observations, control Normal(0,1),
// experimental Normal(2,1) with TRUEP 0.5, normal pure and mixture fits. Run by hand:
// taskset -c 2 ./build/bench_study [data sets (400)] [data file]
// With a data file, every data set is written to it (one line per observation: data set, "c" or "e", the
// value to 17 digits) together with the program's fit (lines "fit", data set, -ln L of the pure and of the
// mixture model, ChiSq), so that bench/study.R can refit the same data sets; the timing then includes the
// writing.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "Driver.h"
#include "FitDataSet.h"
#include "ParametersReader.h"
#include "Simulation.h"
#include "StartModules.h"
#include "StudyObjects.h"
#include "StudySettings.h"
#include "VRandom.h"

int main(int argc, char** argv) {
  using namespace quorvel;
  StartModules();
  SetDefaults();
  const int n = argc > 1 ? std::atoi(argv[1]) : 400;
  for (const char* line : {"SAMPLESIZES 100", "CONTROLGEN Normal(0,1)", "EXPTLGEN Normal(2,1)", "TRUEP 0.5",
                           "EXPTLFITPURE Normal(1,1)"})
    ProcessParameterLine(nullptr, line);
  BuildFitObjects();
  BuildGeneratorObjects();
  CurrentRNG->NonRandomStart();
  const auto start = std::chrono::steady_clock::now();
  std::ofstream out;
  if (argc > 2) {
    out.open(argv[2]);
    out.precision(17);
  }
  for (int i = 0; i < n; ++i) {
    GenerateDataSet();
    FitDataSet();
    if (!out.is_open()) continue;
    const StudySettingsRecord& s = StudySettings;
    for (int32_t k = 1; k <= s.SampleSize1; ++k)
      out << i + 1 << " c " << static_cast<double>(ControlObs[k]) << '\n';
    for (int32_t k = 1; k <= s.SampleSize2; ++k)
      out << i + 1 << " e " << static_cast<double>(ExptlObs[k]) << '\n';
    out << i + 1 << " fit " << static_cast<double>(FitResults.MinUni) << ' '
        << static_cast<double>(FitResults.MinMix) << ' ' << static_cast<double>(FitResults.ChiSqObs) << '\n';
  }
  if (out.is_open() && !out.flush()) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("default study design: %d data sets in %.3f s = %.1f data sets per second (%.2f ms each)\n", n,
              seconds, n / seconds, 1000 * seconds / n);
  return 0;
}
