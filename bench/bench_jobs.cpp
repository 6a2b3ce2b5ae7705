// Data sets per second of the default study design (Normal(0,1) control, Normal(2,1) effect, TRUEP 0.5,
// 100 + 100 observations, the default fits) fitted on 1, 2, 4, 8 and all usable processors, with the whole
// simulation run timed: forking the workers, drawing, fitting and writing the results file.
// Run by hand: ./build/bench_jobs [data sets per job]
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "Driver.h"
#include "FitPool.h"
#include "ParametersReader.h"
#include "Simulation.h"
#include "StartModules.h"
#include "StudyObjects.h"
#include "StudySettings.h"
#include "VRandom.h"

namespace {

// Processor seconds of Who: this process (RUSAGE_SELF) or its reaped children, the fit workers.
double ProcessorSeconds(int Who) {
  rusage u{};
  getrusage(Who, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + 1e-6 * (u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

size_t LinesOf(const std::string& Name) {
  std::ifstream in(Name);
  size_t n = 0;
  for (std::string line; std::getline(in, line);) ++n;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quorvel;
  const int perJob = argc > 1 ? std::atoi(argv[1]) : 40;
  const auto folder =
      std::filesystem::temp_directory_path() / ("quorvel-bench-jobs-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string base = (folder / "study").string();
  const std::string seed = (folder / "start.seed").string();

  StartModules();
  SetDefaults();
  for (const std::string& line :
       std::vector<std::string>{"NSIMULATIONS 1", "OVERWRITE", "OUTFILE " + base, "SEED START " + seed})
    ProcessParameterLine(nullptr, line);
  CheckStudySettings();
  BuildFitObjects();
  BuildGeneratorObjects();
  CurrentRNG->NonRandomStart();
  {
    std::ostringstream quiet;
    std::streambuf* screen = std::cout.rdbuf(quiet.rdbuf());
    CurrentRNG->WriteSeed(seed);
    std::cout.rdbuf(screen);
  }

  const int all = UsableProcessors();
  std::vector<int> counts{1, 2, 4, 8};
  while (!counts.empty() && counts.back() >= all) counts.pop_back();
  counts.push_back(all);
  double oneJob = 0;
  std::printf("default study design, %d usable processors\n", all);
  // Processor time per data set, of the whole run and of the process that draws and writes, shows what the
  // workers cost whatever else the machine runs.
  std::printf("%6s %10s %10s %14s %10s %16s %16s\n", "jobs", "data sets", "seconds", "sets/second",
              "speed-up", "cpu ms per set", "reader/writer ms");
  for (const int jobs : counts) {
    Generic.Jobs = jobs;
    StudySettings.NSimulations = perJob * jobs;
    std::ostringstream quiet;
    std::streambuf* screen = std::cout.rdbuf(quiet.rdbuf());
    const double selfBefore = ProcessorSeconds(RUSAGE_SELF);
    const double workersBefore = ProcessorSeconds(RUSAGE_CHILDREN);
    const auto start = std::chrono::steady_clock::now();
    RunSimulations();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double self = ProcessorSeconds(RUSAGE_SELF) - selfBefore;
    const double cpu = self + ProcessorSeconds(RUSAGE_CHILDREN) - workersBefore;
    std::cout.rdbuf(screen);
    const size_t sets = LinesOf(base + ".Dat");
    const double rate = static_cast<double>(sets) / seconds;
    if (jobs == 1) oneJob = rate;
    std::printf("%6d %10zu %10.2f %14.1f %9.2fx %16.2f %16.3f\n", jobs, sets, seconds, rate, rate / oneJob,
                1000 * cpu / static_cast<double>(sets),
                jobs == 1 ? 0.0 : 1000 * self / static_cast<double>(sets));
  }
  std::filesystem::remove_all(folder);
  return 0;
}
