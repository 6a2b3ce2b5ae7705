// Shared by the libFuzzer targets: module start-up, a private working folder, the module state a run
// changes put back before every input, output kept off the console, and the caps that keep whole runs small.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Driver.h"
#include "FitDataSet.h"
#include "ParametersReader.h"
#include "StartModules.h"
#include "StudySettings.h"
#include "Tabulation.h"
#include "UStop.h"
#include "VDisFStr.h"
#include "VDisplay.h"
#include "VFuncObj.h"
#include "VRandom.h"
#include "VSimplex.h"
#include "dBins.h"
#include "dgeneric.h"

namespace quorvel::fuzz {

// The folder every target works in: created once per process under the temporary folder, and the working
// folder while an input runs (see InPrivateFolder), so that the relative names a run reads and writes stay
// inside it. The target's fixtures (written by WriteFixture) survive CleanFolder; everything else a run
// leaves is removed before the next input.
class PrivateFolder {
 public:
  static PrivateFolder& Get() {
    static PrivateFolder folder;
    return folder;
  }
  const std::filesystem::path& Path() const { return path_; }

  void WriteFixture(const std::string& Name, const std::string& Text) {
    WriteFile(Name, Text);
    keep_.insert(Name);
  }
  static void WriteFile(const std::string& Name, const std::string& Text) {
    std::ofstream f(Name, std::ios::binary | std::ios::trunc);
    f.write(Text.data(), static_cast<std::streamsize>(Text.size()));
  }
  static std::string ReadFile(const std::string& Name) {
    std::ifstream f(Name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  void CleanFolder() const {
    std::error_code ec;
    std::vector<std::filesystem::path> stale;
    for (const auto& entry : std::filesystem::directory_iterator(path_, ec))
      if (!keep_.count(entry.path().filename().string())) stale.push_back(entry.path());
    for (const auto& p : stale) std::filesystem::remove_all(p, ec);
  }

 private:
  PrivateFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~PrivateFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::filesystem::path path_;
  std::set<std::string> keep_;
};

// Makes the private folder the working folder for the lifetime of the object, and puts back the one
// before, so that the fuzzer's own relative paths (corpus, artifacts) keep their meaning between inputs.
class InPrivateFolder {
 public:
  InPrivateFolder() : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(PrivateFolder::Get().Path());
  }
  ~InPrivateFolder() {
    std::error_code ec;
    std::filesystem::current_path(before_, ec);
  }

 private:
  std::filesystem::path before_;
};

// Starts the modules once.
inline void StartOnce() {
  static const bool started = [] {
    StartModules();
    return true;
  }();
  (void)started;
}

// Puts back the module state that a run or a reader changes (the driver resets the study's own settings
// itself), and a fixed generator state, so that every input starts from the same state and findings repeat.
inline void ResetModules() {
  StartVDisplay();
  StartVFuncObj();
  StartVSimplex();
  StartDGeneric();
  BinApproxStarName = false;
  CurrentRNG = MTRNG;
  MTRNG->NonRandomStart();
  LCRNG->NonRandomStart();
  Tallies = TalliesRecord();
  FitResults = FitResultsRecord();
  HiddenSilent = true;
}

// Sends standard output to a string for the lifetime of the object; standard input is at its end, so
// that no prompt waits.
class QuietConsole {
 public:
  QuietConsole() : old_(std::cout.rdbuf(sink_.rdbuf())) {
    std::cin.setstate(std::ios::eofbit | std::ios::failbit);
  }
  ~QuietConsole() { std::cout.rdbuf(old_); }
  std::string Text() const { return sink_.str(); }

 private:
  std::ostringstream sink_;
  std::streambuf* old_;
};

// Splits input text into its lines (without line ends).
inline std::vector<std::string> SplitLines(const std::string& Text) {
  std::vector<std::string> lines;
  std::istringstream in(Text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A whole run of the program on Args in the private folder; false when it stopped (a defined outcome). The
// run fits in this process (JOBS 1 comes last, so it wins): forked workers would outlive a finding.
inline bool RunProgram(const std::vector<std::string>& Args) {
  std::vector<std::string> args = Args;
  args.push_back("JOBS_1");
  try {
    (void)RunQuorvel(args);
  } catch (const ProgramStop&) {
    return false;
  }
  return true;
}

// The fixed parameters of a whole run that a target feeds one file to: Normal fits and generators, small
// samples, a stored seed, and Extra lines after them.
inline std::string SmallStudy(const std::string& Extra) {
  return "SAMPLESIZES 12\n"
         "CONTROLFIT Normal(0,1)\n"
         "EXPTLFITPURE Normal(1,1)\n"
         "EXPTLFITMIX Normal(2,1)\n"
         "NAGGREGATIONITERATIONS 200\n"
         "SEED START fixed.seed\n" +
         Extra;
}

// The seed file of examples/demo.seed's format: MTI, then the 624 words of a Mersenne Twister state.
inline std::string FixedSeedText() {
  std::ostringstream s;
  uint32_t x = 20240611u;
  s << 624 << '\n';
  for (int i = 0; i < 624; ++i) {
    x = 1664525u * x + 1013904223u;
    s << static_cast<int32_t>(x) << '\n';
  }
  return s.str();
}

}  // namespace quorvel::fuzz

namespace quorvel::fuzz {

// The questions a built distribution must answer without a fault, whatever its file held. The moments are
// left out where they come from numerical integration (slow, and not what the file reader decides).
inline void AskBasicQuestions(GenericRV& D, bool WithMoments) {
  const Extended lo = D.LowerBound, hi = D.UpperBound;
  for (Extended x : {lo, hi, (lo + hi) / 2, lo - 1, hi + 1}) {
    (void)D.PDF(x);
    (void)D.CDF(x);
  }
  for (Extended p : {0.0L, 0.3L, 0.5L, 1.0L}) (void)D.InverseCDF(p);
  for (int i = 0; i < 4; ++i) (void)D.Random();
  if (WithMoments) {
    (void)D.Mean();
    (void)D.Variance();
  }
  (void)D.Median();
  (void)D.StringName.Str();
}

}  // namespace quorvel::fuzz
