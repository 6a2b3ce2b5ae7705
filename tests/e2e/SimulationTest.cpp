// Simulation mode end to end: the results file, resuming and overwriting, the seed text, bad cases, seeded
// reproducibility, an interrupted run, tabulation of stored lines, and the test's behaviour under the null.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <vector>

#include "common/TestSupport.h"

namespace quorvel {
namespace {

using testing_support::Contains;
using testing_support::Lines;
using testing_support::RunProgram;
using testing_support::TempDir;

std::vector<double> Numbers(const std::string& line) {
  std::vector<double> v;
  std::istringstream in(line);
  for (std::string f; std::getline(in, f, '\t');) {
    if (f.size() > 1 && f[0] == ' ' && f.find(' ', f.find_first_not_of(' ')) != std::string::npos) break;
    v.push_back(std::stod(f));
  }
  return v;
}

// A seeded study in Dir: the seed file from examples/, small samples, the given extra lines.
void WriteStudy(const TempDir& Dir, const std::string& Lines) {
  if (!std::filesystem::exists(Dir / "demo.seed"))
    std::filesystem::copy_file(std::string(QUORVEL_SOURCE_DIR) + "/examples/demo.seed", Dir / "demo.seed");
  Dir.Write("s.rsp", "TITLE test study\nSAMPLESIZES 15\nSEED START demo.seed\n" + Lines);
}

// The seed text is the one tab-separated field holding blank-separated words.
bool HasSeedText(const std::string& line) {
  std::istringstream in(line);
  for (std::string f; std::getline(in, f, '\t');) {
    const auto start = f.find_first_not_of(' ');
    if (start != std::string::npos && f.find(' ', start) != std::string::npos) return true;
  }
  return false;
}

size_t CountSeedLines(const std::vector<std::string>& lines) {
  size_t n = 0;
  for (const auto& l : lines) n += HasSeedText(l);
  return n;
}

TEST(Simulation, ResumeFromSixtyGoodLinesToOneHundredThenOverwrite) {
  TempDir dir;
  WriteStudy(dir, "NSIMULATIONS 60\n");
  ASSERT_TRUE(Contains(RunProgram(dir, "@s").Output, "terminated normally"));
  auto lines = Lines(dir.Read("s.Dat"));
  ASSERT_EQ(lines.size(), 60u);
  EXPECT_EQ(CountSeedLines(lines), 1u);
  EXPECT_TRUE(HasSeedText(lines[0]));  // the seed text ends the first line of the run
  WriteStudy(dir, "NSIMULATIONS 100\n");
  const auto resumed = RunProgram(dir, "@s");
  EXPECT_TRUE(Contains(resumed.Output, "Found prior simulations: 60 good & 0 bad.\n")) << resumed.Output;
  EXPECT_TRUE(Contains(resumed.Output, "     100\n"));
  lines = Lines(dir.Read("s.Dat"));
  ASSERT_EQ(lines.size(), 100u);
  EXPECT_EQ(CountSeedLines(lines), 2u);
  EXPECT_TRUE(HasSeedText(lines[60]));
  EXPECT_TRUE(Contains(dir.Read("s.txt"), "  N good cases:      100\n"));
  // Asking for no more than is stored simulates nothing.
  const auto nothing = RunProgram(dir, "@s");
  EXPECT_EQ(Lines(dir.Read("s.Dat")).size(), 100u);
  EXPECT_TRUE(Contains(nothing.Output, "Found prior simulations: 100 good & 0 bad."));
  // OVERWRITE starts again.
  WriteStudy(dir, "NSIMULATIONS 30\nOVERWRITE\n");
  RunProgram(dir, "@s");
  EXPECT_EQ(Lines(dir.Read("s.Dat")).size(), 30u);
}

TEST(Simulation, SeededRunsAreByteIdentical) {
  TempDir a, b;
  for (const TempDir* d : {&a, &b}) {
    WriteStudy(*d, "NSIMULATIONS 25\nOVERWRITE\nNUMNSUBSTOAGGREGATE 1\n3\nNAGGREGATIONITERATIONS 500\n");
    ASSERT_EQ(RunProgram(*d, "@s").Status, 0);
  }
  EXPECT_EQ(a.Read("s.Dat"), b.Read("s.Dat"));
  EXPECT_EQ(a.Read("s.txt"), b.Read("s.txt"));
  EXPECT_FALSE(a.Read("s.Dat").empty());
}

TEST(Simulation, TruePZeroAndOneChooseTheGenerator) {
  TempDir dir;
  for (const char* trueP : {"0", "1"}) {
    WriteStudy(dir, std::string(
                        "NSIMULATIONS 5\nOVERWRITE\nCONTROLGEN Normal(0,1)\nEXPTLGEN Normal(100,1)\nTRUEP ") +
                        trueP + "\nEXPTLFITPURE Normal(50,10)\n");
    RunProgram(dir, "@s");
    for (const auto& line : Lines(dir.Read("s.Dat"))) {
      const double meanE = Numbers(line)[2];
      EXPECT_NEAR(meanE, trueP[0] == '0' ? 0 : 100, 2) << line;
    }
  }
}

TEST(Simulation, BadCasesAreWrittenMarkedAndDrawnAgain) {
  TempDir dir;
  // No effect at all (TRUEP 0), but MeanE must be 0.2 above MeanC: many cases fail the window.
  WriteStudy(dir, "NSIMULATIONS 10\nOVERWRITE\nTRUEP 0\nMINEFFECT 0.2\n");
  const auto r = RunProgram(dir, "@s");
  EXPECT_TRUE(Contains(r.Output, "?")) << r.Output;
  const auto lines = Lines(dir.Read("s.Dat"));
  size_t good = 0;
  for (const auto& l : lines) {
    const auto v = Numbers(l);
    good += v[2] - v[0] >= 0.2 - 5e-4;
  }
  EXPECT_GT(lines.size(), 10u);
  EXPECT_EQ(good, 10u);
  EXPECT_TRUE(Contains(dir.Read("s.txt"), "  N good cases:      10\n"));
  EXPECT_TRUE(
      Contains(dir.Read("s.txt"), "  N bad effects:     " + std::to_string(lines.size() - 10) + "\n"));
}

TEST(Simulation, KilledRunResumesToExactlyTheRequestedLines) {
  TempDir dir;
  WriteStudy(dir, "NSIMULATIONS 600\nSAMPLESIZES 8\n");
  {
    // Killed once 150 lines are written, whatever the speed of the machine.
    testing_support::BackgroundRun run(dir, {"@s"});
    ASSERT_TRUE(run.WaitForLines(dir / "s.Dat", 150)) << "the run ended before it was killed";
    run.Kill();
    run.Wait();
  }
  const auto partial = Lines(dir.Read("s.Dat"));
  ASSERT_LT(partial.size(), 600u) << "the run finished before it was killed";
  const auto r = RunProgram(dir, "@s");
  EXPECT_TRUE(Contains(r.Output, "Found prior simulations: ")) << r.Output;
  EXPECT_TRUE(Contains(r.Output, "terminated normally"));
  const auto lines = Lines(dir.Read("s.Dat"));
  EXPECT_EQ(lines.size(), 600u);
  for (const auto& l : lines) EXPECT_EQ(Numbers(l).size(), 15u) << l;
  EXPECT_TRUE(Contains(dir.Read("s.txt"), "  N good cases:      600\n"));
}

TEST(Simulation, TornLastLineIsDroppedAndForeignFilesAreRefused) {
  TempDir dir;
  WriteStudy(dir, "NSIMULATIONS 5\n");
  RunProgram(dir, "@s");
  std::string text = dir.Read("s.Dat");
  dir.Write("s.Dat", text + "  0.123\t  1.0");  // a line cut short by a kill
  const auto r = RunProgram(dir, "@s");
  EXPECT_TRUE(Contains(r.Output, "Dropping incomplete last line 6 of results file s.Dat.")) << r.Output;
  EXPECT_TRUE(Contains(r.Output, "Found prior simulations: 5 good & 0 bad."));
  // The same file read with a control fit of five parameters does not fit: a stop naming file and line.
  dir.Write("s.Dat", text);
  WriteStudy(dir, "NSIMULATIONS 5\nCONTROLFIT Mixture(0.5,Normal(0,1),Normal(1,1))\n");
  const auto foreign = RunProgram(dir, "@s");
  EXPECT_TRUE(
      Contains(foreign.Output, "Results file s.Dat, line 1 does not fit the present fit distributions"))
      << foreign.Output;
  dir.Write("s.Dat", "garbage line\n");
  WriteStudy(dir, "NSIMULATIONS 5\n");
  EXPECT_TRUE(Contains(RunProgram(dir, "@s").Output, "Results file s.Dat, line 1 does not fit"));
}

// A results line with the given MeanC, MeanE, ChiSqObs and p, and plausible other fields.
std::string StoredLine(double meanC, double meanE, double chi, double p, double mixP = 0.5) {
  char buf[256];
  std::snprintf(buf, sizeof buf,
                "%7.3f\t%7.3f\t%7.3f\t%7.3f\t%7.5f\t%7.3f\t%7.5f\t  0.000\t  1.000\t  0.000\t  1.000\t  "
                "1.000\t  1.000\t"
                "  2.000\t  1.000\n",
                meanC, 1.0, meanE, 1.0, mixP, chi, p);
  return buf;
}

// Collapsed mixtures (ChiSqObs 0, P then 1) are counted, and P's mean and SD are also given over the others:
// stored P 0.2, 0.3, ..., 0.7 have mean 0.45 and SD sqrt(0.0175 / 0.5) = 0.187 (closed form); over all ten
// lines the mean is 0.67 and the SD 0.316 (numpy).
TEST(Tabulation, CollapsedMixturesAreCountedApartInThePSummary) {
  TempDir dir;
  std::string stored;
  for (int i = 0; i < 4; ++i) stored += StoredLine(0, 1, 0, 1, 1);
  for (int i = 0; i < 6; ++i) stored += StoredLine(0, 1, 2, 0.157, 0.2 + 0.1 * i);
  dir.Write("s.Dat", stored);
  WriteStudy(dir, "NSIMULATIONS 10\nTABULATEONLY\n");
  ASSERT_EQ(RunProgram(dir, "@s").Status, 0);
  const std::string report = dir.Read("s.txt");
  EXPECT_TRUE(
      Contains(report,
               "  Mixture P    Mn, SD:    0.670     0.316\n"
               "  Collapsed mixtures:  4 (ChiSqObs 0: the mixture is the pure model, its P says nothing)\n"
               "  Mixture P, not collapsed (6) Mn, SD:    0.450     0.187\n"))
      << report;
  // The summary table holds the count with its Clopper-Pearson interval (scipy.stats.beta.ppf: 4 of 10 gives
  // [0.121552, 0.737622]).
  const std::string table = dir.Read("s.summary.csv");
  EXPECT_TRUE(Contains(table, "collapsed_mixtures,NA,NA,0.4,0.1215")) << table;
  EXPECT_TRUE(Contains(table, ",0.7376")) << table;
}

TEST(Tabulation, StoredLinesAreReclassifiedAndCounted) {
  TempDir dir;
  std::string stored;
  for (int i = 0; i < 25; ++i) stored += StoredLine(0, i < 5 ? 0.1 : 1.0, 4, i == 0 ? 0.05 : 0.5);
  dir.Write("s.Dat", stored);
  WriteStudy(dir, "NSIMULATIONS 20\nTABULATEONLY\n");
  auto r = RunProgram(dir, "@s");
  std::string report = dir.Read("s.txt");
  EXPECT_TRUE(Contains(report, "  N good cases:      25\n")) << report;
  // p exactly 0.05 counts for .10 only. Each rate has its 95% Clopper-Pearson interval (scipy.stats.beta.ppf
  // at 0.025 and 0.975 of beta(k, n - k + 1) and beta(k + 1, n - k)).
  EXPECT_TRUE(Contains(report,
                       "  Pr(ChiSqObs sig .10):    0.04000  [0.00101, 0.20352]\n"
                       "  Pr(ChiSqObs sig .05):    0.00000  [0.00000, 0.13719]\n"))
      << report;
  // A narrower effect window at re-tabulation moves the five small effects into the bad-effect count.
  WriteStudy(dir, "NSIMULATIONS 20\nTABULATEONLY\nMINEFFECT 0.5\n");
  RunProgram(dir, "@s");
  report = dir.Read("s.txt");
  EXPECT_TRUE(Contains(report, "  N good cases:      20\n  N bad parm ests:   0\n  N bad effects:     5\n"))
      << report;
  // Too few good lines: a message and no report.
  std::filesystem::remove(dir / "s.txt");
  WriteStudy(dir, "NSIMULATIONS 30\nTABULATEONLY\n");
  r = RunProgram(dir, "@s");
  EXPECT_TRUE(Contains(r.Output, "Insufficient good simulations for requested tabulation.\n"));
  EXPECT_TRUE(Contains(r.Output, "terminated normally"));
  EXPECT_FALSE(std::filesystem::exists(dir / "s.txt"));
}

// Beside the chi-square rates: the rates of the boundary-corrected p (half the chi-square(1) tail: below .10,
// .05, .01 exactly when ChiSqObs exceeds 1.64237, 2.70554, 5.41189, from mpmath's root of
// gammainc(1/2, x/2, regularized=True)/2 = alpha), and the empirical critical values, the ceil(0.9 N)-th,
// ceil(0.95 N)-th and ceil(0.99 N)-th smallest ChiSqObs, each with its distribution-free 95% interval
// [X(l), X(u)] (scipy.stats.binom: l the largest rank with P(B <= l - 1) <= .025 and u the smallest with
// P(B >= u) <= .025 for B binomial(20, 1 - alpha): l = 15, 17, 19 and u = 21, past the sample, so the
// intervals are open above). Stored ChiSqObs 0, 1, ..., 19. The rates' Clopper-Pearson intervals are
// scipy.stats.beta.ppf's.
TEST(Tabulation, BoundaryCorrectedRatesAndEmpiricalCriticalValues) {
  TempDir dir;
  std::string stored;
  for (int i = 0; i < 20; ++i) stored += StoredLine(0, 1, i, 0.5);
  dir.Write("s.Dat", stored);
  WriteStudy(dir, "NSIMULATIONS 20\nTABULATEONLY\n");
  ASSERT_EQ(RunProgram(dir, "@s").Status, 0);
  const std::string report = dir.Read("s.txt");
  EXPECT_TRUE(Contains(report,
                       "  Pr(Boundary p < .10):    0.90000  [0.68302, 0.98765]\n"
                       "  Pr(Boundary p < .05):    0.85000  [0.62107, 0.96793]\n"
                       "  Pr(Boundary p < .01):    0.70000  [0.45721, 0.88107]\n"))
      << report;
  EXPECT_TRUE(Contains(report,
                       "  Empirical ChiSqObs critical values .10, .05, .01:  17.000  18.000  19.000\n"
                       "    95% order-statistic intervals:  [14.000, inf]  [16.000, inf]  [18.000, inf]\n"))
      << report;
}

TEST(Tabulation, AggregationCapacityAndFullSelections) {
  TempDir dir;
  std::string stored;
  for (int i = 0; i < 350; ++i) stored += StoredLine(0, 1, i < 300 ? 1.0 : 50.0, 0.3);
  dir.Write("s.Dat", stored);
  // 100 requested: the store holds 300; an aggregation size of 300 always sums the same 300 values (300 < the
  // .10 critical value of a chi-square with 300 df, 331.8), so each probability is 0.
  WriteStudy(dir,
             "NSIMULATIONS 100\nTABULATEONLY\nNAGGREGATIONITERATIONS 50\nNUMNSUBSTOAGGREGATE 2\n300 1\n");
  const auto r = RunProgram(dir, "@s");
  const std::string out = r.Output;
  const size_t first = out.find("Ignoring extra simulations in aggregation analysis.");
  EXPECT_NE(first, std::string::npos) << out;
  EXPECT_EQ(out.find("Ignoring extra simulations", first + 1), std::string::npos);
  const std::string report = dir.Read("s.txt");
  // Against the boundary-corrected sum the same 300 is significant at every level: the binomial(300, 1/2)
  // mixture of chi-square(j) has mean 150 and SD sqrt(375), its .01 critical value some 197.
  EXPECT_TRUE(Contains(report,
                       "            300:       0.00000       0.00000       0.00000"
                       "                            1.00000       1.00000       1.00000\n"))
      << report;
  // Size 1: each single value is 1.0, below the .10 critical value 2.706 of one df, and its boundary p
  // P(chi-square(1) >= 1) / 2 = 0.159 is above .10.
  EXPECT_TRUE(Contains(report,
                       "              1:       0.00000       0.00000       0.00000"
                       "                            0.00000       0.00000       0.00000\n"))
      << report;
}

TEST(Simulation, TestLevelUnderAPureShiftAndPowerUnderAMixture) {
  // Under a pure shift (TRUEP 1) the rate of p < .05 over 400 data sets stays within .05 plus the 99%
  // binomial margin 2.576 * sqrt(.05 * .95 / 400) = .028; measured 0.024 (n = 40, 500 sets) when this test
  // was written.
  TempDir dir;
  WriteStudy(dir, "NSIMULATIONS 400\nSAMPLESIZES 30\nOVERWRITE\nTRUEP 1\n");
  RunProgram(dir, "@s", 600);
  const std::string null = dir.Read("s.txt");
  const size_t at = null.find("Pr(ChiSqObs sig .05): ");
  ASSERT_NE(at, std::string::npos) << null;
  EXPECT_LE(std::stod(null.substr(at + 22)), 0.05 + 0.028) << null;
  // TRUEP 0.5 with the generators two SDs apart: the mixture is detected often (measured 0.245 with n = 40
  // and 200 sets in the demo; the bound leaves a wide margin).
  WriteStudy(dir, "NSIMULATIONS 200\nSAMPLESIZES 40\nOVERWRITE\nTRUEP 0.5\n");
  RunProgram(dir, "@s", 600);
  const std::string mix = dir.Read("s.txt");
  EXPECT_GE(std::stod(mix.substr(mix.find("Pr(ChiSqObs sig .05): ") + 22)), 0.15) << mix;
}

}  // namespace
}  // namespace quorvel
