// Data sets per second of the default study design, one core: 100 + 100 observations, control Normal(0,1),
// experimental Normal(2,1) with TRUEP 0.5, normal pure and mixture fits. Run by hand:
// taskset -c 2 ./build/bench_study [data sets (400)]
#include <chrono>
#include <cstdio>
#include <cstdlib>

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
  for (int i = 0; i < n; ++i) {
    GenerateDataSet();
    FitDataSet();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("default study design: %d data sets in %.3f s = %.1f data sets per second (%.2f ms each)\n", n,
              seconds, n / seconds, 1000 * seconds / n);
  return 0;
}
