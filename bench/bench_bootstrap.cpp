// Seconds per case of BOOTSTRAP 999 (or the count given) on a data-file case of 100 + 100 normal
// observations, half of the experimental ones shifted by two SDs, fitted on every usable processor (or the
// jobs given). Run by hand: ./build/bench_bootstrap [replicates] [jobs]
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "Driver.h"
#include "StartModules.h"
#include "UStop.h"

int main(int argc, char** argv) {
  const std::string replicates = argc > 1 ? argv[1] : "999";
  const std::string jobs = argc > 2 ? argv[2] : "";
  const auto folder =
      std::filesystem::temp_directory_path() / ("quorvel-bench-bootstrap-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  std::mt19937_64 engine(1);
  std::normal_distribution<double> normal;
  std::ofstream data("b.dat");
  for (int line = 0; line < 2; ++line) {
    for (int i = 0; i < 100; ++i) data << normal(engine) + (line == 1 && i % 2 == 0 ? 2 : 0) << ' ';
    data << '\n';
  }
  data.close();
  std::ofstream("b.rsp") << "DATAFILE b\nBOOTSTRAP " << replicates << "\n";
  std::vector<std::string> args{"@b"};
  if (!jobs.empty()) args.push_back("JOBS_" + jobs);
  quorvel::StartModules();
  std::cout.setstate(std::ios::failbit);  // the run's own output is not what is measured
  const auto start = std::chrono::steady_clock::now();
  try {
    quorvel::RunQuorvel(args);
  } catch (const quorvel::ProgramStop&) {
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout.clear();
  std::printf("BOOTSTRAP %s, 100 + 100 normal observations, jobs %s: %.2f s per case\n", replicates.c_str(),
              jobs.empty() ? "all" : jobs.c_str(), seconds);
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  std::filesystem::remove_all(folder);
}
