// Data-file mode end to end on the example in examples/: the case lines against an independent computation,
// the aggregated p against the chi-square with N times df, and the data-file edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <vector>

#include "common/TestSupport.h"

namespace quorvel {
namespace {

using testing_support::Contains;
using testing_support::CopyExample;
using testing_support::Fields;
using testing_support::Lines;
using testing_support::RunProgram;
using testing_support::TempDir;

// Case lines of a report: those that start with a right-aligned case number.
std::vector<std::vector<std::string>> CaseLines(const std::string& report) {
  std::vector<std::vector<std::string>> cases;
  for (const std::string& line : Lines(report)) {
    auto f = Fields(line);
    if (f.size() > 10 && f[0].find_first_not_of(' ') != std::string::npos &&
        std::isdigit(static_cast<unsigned char>(f[0].back())))
      cases.push_back(f);
  }
  return cases;
}

TEST(DataFile, ExampleCasesAgainstAnIndependentComputation) {
  TempDir dir;
  CopyExample(dir, "obs.rsp");
  CopyExample(dir, "obs.dat");
  const auto r = RunProgram(dir, "@obs");
  ASSERT_EQ(r.Status, 0) << r.Output;
  ASSERT_TRUE(Contains(r.Output, "Quorvel terminated normally.")) << r.Output;
  const std::string report = dir.Read("obs.txt");
  const auto cases = CaseLines(report);
  ASSERT_EQ(cases.size(), 3u) << report;
  // ChiSq and p from tests/e2e/data_file_reference.py: closed-form normal MLEs and EM for the mixture.
  const double chi[] = {17.226447641, 0.012061954, 1.725880616};
  const double p[] = {0.000033179, 0.912546635, 0.188937837};
  const char* cls[] = {"Mix", "Uni", "Uni"};
  for (int c = 0; c < 3; ++c) {
    const auto& f = cases[c];
    // Case, Class, N_C, N_E, Mn_C, SD_C, Mn_E, SD_E, MixP, ChiSq, p, ...
    EXPECT_EQ(std::stoi(f[0]), c + 1);
    EXPECT_NE(f[1].find(cls[c]), std::string::npos);
    EXPECT_EQ(std::stoi(f[2]), 50);
    EXPECT_EQ(std::stoi(f[3]), 50);
    EXPECT_NEAR(std::stod(f[9]), chi[c], 2e-3) << "case " << c + 1;
    EXPECT_NEAR(std::stod(f[10]), p[c], 2e-5) << "case " << c + 1;
  }
  // Aggregated: the sum of the three statistics against a chi-square with 3 df (mpmath gammainc, same
  // script).
  EXPECT_TRUE(Contains(report, "Aggregated Results:\n  Total ChiSqObs(3) =  18.964  p = 0.0003")) << report;
  // Its boundary-corrected p: the sum of binomial(3, j) / 8 times the chi-square(j) tail at 18.964, j = 1..3
  // (mpmath gammainc): 6.83e-5.
  EXPECT_TRUE(Contains(report, "  Boundary-corrected p = 0.0001  (each statistic a 50:50 mixture")) << report;
  // The class rule is stated above the table, and it is the rates' strict one.
  EXPECT_TRUE(Contains(report, "Class: Mix when p < .05, else Uni.\n")) << report;
  EXPECT_TRUE(Contains(report, "Results Summary:\n  N good cases:      3\n"));
  EXPECT_TRUE(Contains(report, "Fitting Conditions:\n  Starting Control RV:    Normal(0,1)\n"));
  EXPECT_TRUE(Contains(report, "Uniform Control"));
}

// A small study over a data file written here; returns the report.
std::string RunOnData(const TempDir& dir, const std::string& data, const std::string& extraLines,
                      const std::string& dataName = "d.dat") {
  dir.Write(dataName, data);
  dir.Write("d.rsp", "OVERWRITE\n" + extraLines);
  const auto r = RunProgram(dir, "@d");
  EXPECT_EQ(r.Status, 0) << r.Output;
  return dir.Read("d.txt") + "\n--- console ---\n" + r.Output;
}

// No case leaves the summary unsaid: a case whose fit reaches no likelihood (an exponential control fit
// to negative values gives them density 0 whatever its rate) and a case outside the effect window are
// listed with why, in the report and on the console, and the good case alone is summed.
TEST(DataFile, CasesLeftOutOfTheSummaryAreListedWithWhy) {
  TempDir dir;
  const std::string report = RunOnData(dir,
                                       "-2 -3 -4 -5\n3 4 5 6\n"
                                       "1 2 3 4 1.5\n2 5 6 7 3\n"
                                       "10000 20000 30000 40000 15000\n20000 50000 60000 70000 30000\n",
                                       "DATAFILE d\nCONTROLFIT Exponential(1)\nNOPICTURES\n");
  const std::string listing =
      "Cases left out of the summary (2):\n"
      "  Case 1: the control fit reached no likelihood (some observation has density 0 at its end).\n"
      "  Case 3: Mn_E - Mn_C = 23000 lies outside the effect window [-10000, 10000] (MINEFFECT, "
      "MAXEFFECT).\n";
  const size_t inReport = report.find(listing), onConsole = report.find(listing, inReport + 1);
  EXPECT_NE(inReport, std::string::npos) << report;
  EXPECT_NE(onConsole, std::string::npos) << report;
  EXPECT_TRUE(Contains(report, "  N good cases:      1\n  N bad parm ests:   1\n  N bad effects:     1\n"))
      << report;
  const auto cases = CaseLines(report);
  ASSERT_GE(cases.size(), 3u);
  EXPECT_TRUE(Contains(cases[0][1], "NA")) << "a failed fit has no class";
}

const char* const CaseA = "0.1 -0.5 1.2 0.3 -1.1 0.8 -0.2 0.6\n1.9 2.4 0.2 3.1 2.2 -0.3 2.8 1.7\n";
const char* const CaseB = "-0.4 0.9 0.2 -1.3 0.5 1.1 -0.6 0.0\n0.7 -0.2 1.3 0.4 2.5 0.1 -0.9 1.6\n";

TEST(DataFile, FileNamesFormatsAndLineEnds) {
  TempDir dir;
  // obs gives obs.dat; CRLF ends, trailing blanks, empty lines between cases, no final line end.
  std::string crlf = std::string(CaseA) + "\n\n" + CaseB;
  for (size_t at = 0; (at = crlf.find('\n', at)) != std::string::npos; at += 4)
    crlf.replace(at, 1, " \t\r\n");
  crlf.resize(crlf.size() - 4);
  const std::string report = RunOnData(dir, crlf, "DATAFILE obs\n", "obs.dat");
  EXPECT_EQ(CaseLines(report).size(), 2u) << report;
  EXPECT_TRUE(Contains(report, "Total ChiSqObs(2)"));
  // With RPTFORMAT the name becomes obs.rpt; a header and one skipped line before each case.
  dir.Write("obs.rpt", std::string("* comment\nHeader 1 2 3\ncase 1\n") + CaseA + "case 2\n" + CaseB);
  const std::string rpt = RunOnData(dir, "", "DATAFILE obs\nRPTFORMAT\n", "unused.dat");
  EXPECT_EQ(CaseLines(rpt).size(), 2u) << rpt;
  // A name with a "." is used unchanged.
  const std::string txt = RunOnData(dir, CaseA, "DATAFILE obs.txt\n", "obs.txt");
  EXPECT_EQ(CaseLines(txt).size(), 1u) << txt;
}

TEST(DataFile, EmptySamplesMissingValuesSingleCaseAndSpacers) {
  TempDir dir;
  // The middle case's control line holds only missing values: it is skipped and not numbered.
  const std::string data = std::string(CaseA) + "-999999.9999 -999999.9999\n1 2 3\n" + CaseB;
  const std::string report = RunOnData(dir, data, "");
  const auto cases = CaseLines(report);
  ASSERT_EQ(cases.size(), 2u) << report;
  EXPECT_EQ(std::stoi(cases[1][0]), 2);
  // One case: its line, but no summary and no aggregated block.
  const std::string single = RunOnData(dir, CaseA, "");
  EXPECT_EQ(CaseLines(single).size(), 1u);
  EXPECT_FALSE(Contains(single, "Results Summary:"));
  EXPECT_FALSE(Contains(single, "Aggregated Results:"));
  // DATASPACERS: one line after each case is skipped.
  const std::string spaced =
      RunOnData(dir, std::string(CaseA) + "spacer line\n" + CaseB + "spacer\n", "DATASPACERS\n");
  EXPECT_EQ(CaseLines(spaced).size(), 2u) << spaced;
}

TEST(DataFile, BadInputStopsWithAClearMessage) {
  TempDir dir;
  dir.Write("d.rsp", "OVERWRITE\n");
  const auto missing = RunProgram(dir, "@d");
  EXPECT_TRUE(Contains(missing.Output, "Could not find data input file d.dat\n")) << missing.Output;
  EXPECT_FALSE(Contains(missing.Output, "terminated normally"));
  dir.Write("d.dat", "1 2 x3\n4 5 6\n");
  const auto bad = RunProgram(dir, "@d");
  EXPECT_TRUE(Contains(bad.Output, "Illegal numerical value \"x3\" encountered in data file.\n"))
      << bad.Output;
  std::string huge;
  for (int i = 0; i < 32768; ++i) huge += "1 ";
  dir.Write("d.dat", huge + "\n1 2\n");
  const auto big = RunProgram(dir, "@d");
  EXPECT_TRUE(Contains(big.Output, "case 1, control sample: a data line holds more than 32767 values."))
      << big.Output;
  dir.Write("d.rsp", "CONTROLFIT Normal(0,\n");
  const auto unbuilt = RunProgram(dir, "@d");
  EXPECT_TRUE(Contains(unbuilt.Output, "Could not build the control fit (CONTROLFIT) distribution"))
      << unbuilt.Output;
  EXPECT_FALSE(Contains(unbuilt.Output, "terminated normally"));
}

// The largest samples a data line holds, and values near the top of the double range: the fits' sums and
// moments stay finite, and the sample statistics are printed as computed here.
TEST(DataFile, LargestSamplesAndHugeValuesStayFinite) {
  TempDir dir;
  std::string control, experimental;
  double sum = 0;
  for (int i = 0; i < 32767; ++i) {
    const double x = (i * 7919 % 1000) / 250.0 - 2;  // a deterministic spread over [-2, 2)
    sum += x;
    control += std::to_string(x) + " ";
    experimental += std::to_string(i % 2 == 0 ? x : x + 2) + " ";
  }
  const std::string report = RunOnData(dir, control + "\n" + experimental + "\n", "");
  const auto cases = CaseLines(report);
  ASSERT_EQ(cases.size(), 1u) << report.substr(0, 2000);
  EXPECT_EQ(std::stoi(cases[0][2]), 32767);
  EXPECT_NEAR(std::stod(cases[0][4]), sum / 32767, 1e-3);
  for (const std::string& field : cases[0]) {
    EXPECT_FALSE(Contains(field, "nan") || Contains(field, "inf")) << field;
  }
  const std::string huge = RunOnData(dir, "1e300 2e300 3e300\n1.5e300 2.5e300 4e300\n", "");
  ASSERT_EQ(CaseLines(huge).size(), 1u) << huge;
  EXPECT_FALSE(Contains(huge, "nan") || Contains(huge, "inf")) << huge;
  EXPECT_TRUE(Contains(huge, "terminated normally")) << huge;
}

// Moment starts on cases too small to pin an ex-Gaussian down: the searches drive Sigma towards 0 and the
// rate up, where integrating the density for every trial's moments once took minutes. The runs end
// normally with one case line whose sample statistics are those of the data (means 415 and 465, SDs
// sqrt(450) = 21.213 and sqrt(4050) = 63.640; for the larger case 465.833, 85.815, 532.143, 102.219 by
// Python's statistics.mean and stdev).
TEST(DataFile, MomentStartsOfTinyExGaussianCasesEndNormally) {
  const std::string fits =
      "CONTROLFIT ExGaussian(400,40,0.01)\nEXPTLFITPURE ExGaussian(450,40,0.01)\n"
      "EXPTLFITMIX ExGaussian(480,40,0.01)\n";
  struct TinyCase {
    const char* Data;
    const char* Moments;
    const char* Statistics[6];  // N_C, N_E, Mn_C, SD_C, Mn_E, SD_E
  };
  const TinyCase cases[] = {
      {"400 430\n420 510\n", "2", {"2", "2", "415.000", "21.213", "465.000", "63.640"}},
      {"400 430 455 380 520 610\n420 510 470 640 700 455 530\n",
       "3",
       {"6", "7", "465.833", "85.815", "532.143", "102.219"}},
      {"400 430 455 380 520 610\n420 510 470 640 700 455 530\n",
       "4",
       {"6", "7", "465.833", "85.815", "532.143", "102.219"}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string report = RunOnData(dir, c.Data, fits + "STARTMOMENTESTIMATES " + c.Moments + "\n");
    EXPECT_TRUE(Contains(report, "Quorvel terminated normally.")) << report;
    const auto lines = CaseLines(report);
    ASSERT_EQ(lines.size(), 1u) << report;
    EXPECT_EQ(std::stoi(lines[0][0]), 1);
    for (int k = 0; k < 6; ++k)
      EXPECT_EQ(lines[0][2 + k].substr(lines[0][2 + k].find_first_not_of(' ')), c.Statistics[k])
          << c.Moments << " field " << 2 + k;
    const double chi = std::stod(lines[0][9]), p = std::stod(lines[0][10]);
    EXPECT_GE(chi, 0);
    EXPECT_GE(p, 0);
    EXPECT_LE(p, 1);
  }
}

TEST(DataFile, WithoutArgumentsTheDefaultDataFileIsLookedFor) {
  TempDir dir;
  const auto r = RunProgram(dir, "");
  EXPECT_TRUE(Contains(r.Output, "Could not find data input file Quorvel.dat\n")) << r.Output;
}

}  // namespace
}  // namespace quorvel
