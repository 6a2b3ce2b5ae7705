// Normal control-experimental cases run through the built program in data-file mode, and their case lines
// read back, for the tests of the mixture fit.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/MixtureReference.h"
#include "common/TestSupport.h"

namespace quorvel::mixture_cases {

using mixture_reference::Sample;

// The default effect-present SD floor: 0.05 times the control SD.
constexpr double MinSDRatio = 0.05;

inline std::string DataFileText(const std::vector<Sample>& Cases) {
  std::string text;
  char buf[40];
  for (const Sample& d : Cases) {
    for (const std::vector<double>* v : {&d.Control, &d.Exptl}) {
      for (double x : *v) {
        std::snprintf(buf, sizeof buf, "%.17g ", x);
        text += buf;
      }
      text += '\n';
    }
  }
  return text;
}

struct CaseResult {
  std::string Class;
  double MixP = 0, ChiSq = 0, MinUni = 0, MinMix = 0, PBoundary = 1, PBoot = -1, PBootSE = -1;
  std::vector<double> Fields;
};

// Runs the cases in data-file mode with the given extra lines; the report's case lines, in case order.
inline std::vector<CaseResult> FitCases(const std::vector<Sample>& Cases, const std::string& Extra = "") {
  testing_support::TempDir dir;
  dir.Write("m.dat", DataFileText(Cases));
  // A bootstrap draws from the run's generator: the stored seed makes it the same on every run.
  std::filesystem::copy_file(std::string(QUORVEL_SOURCE_DIR) + "/examples/demo.seed", dir / "demo.seed");
  dir.Write("m.rsp",
            "DATAFILE m\nWRITEMAXLIKELIHOOD\nFIELDWIDTH 14\nDECPLACE 6\nSEED START demo.seed\n" + Extra);
  const auto r = testing_support::RunProgram(dir, "@m", 600);
  EXPECT_EQ(r.Status, 0) << r.Output;
  std::vector<CaseResult> results;
  for (const std::string& line : testing_support::Lines(dir.Read("m.txt"))) {
    std::vector<std::string> f;
    std::istringstream in(line);
    for (std::string w; std::getline(in, w, '\t');) f.push_back(w);
    if (f.size() < 13 || f[0].find_first_not_of(' ') == std::string::npos ||
        !std::isdigit(static_cast<unsigned char>(f[0].back())))
      continue;
    CaseResult c;
    c.Class = f[1].substr(f[1].find_first_not_of(' '));
    // Fields that are not numbers (NA, the standard errors' note) are NaN.
    for (size_t i = 4; i < f.size(); ++i) {
      char* end = nullptr;
      const double v = std::strtod(f[i].c_str(), &end);
      c.Fields.push_back(end != f[i].c_str() ? v : std::nan(""));
    }
    c.MixP = std::stod(f[8]);
    c.ChiSq = std::stod(f[9]);
    // Case Class N_C N_E, the results fields (7 and the 8 parameters of the normal fits), the two -ln L, then
    // the p-values beside p.
    c.MinUni = std::stod(f[19]);
    c.MinMix = std::stod(f[20]);
    c.PBoundary = std::stod(f[21]);
    if (Extra.find("BOOTSTRAP") != std::string::npos) {
      c.PBoot = std::stod(f[22]);
      c.PBootSE = std::stod(f[23]);
    }
    results.push_back(c);
  }
  EXPECT_EQ(results.size(), Cases.size());
  return results;
}

}  // namespace quorvel::mixture_cases
