// Runs that never lose data or report a failure as success: fixed parameters that stay fixed, resumes after
// a torn line, full disks, kills during seed writes, failing runs that keep earlier reports, unreachable
// good-case windows, and undefined figures that are not printed as numbers.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <vector>

#include "common/TestSupport.h"

namespace quorvel {
namespace {

using testing_support::BackgroundRun;
using testing_support::CompleteLines;
using testing_support::Contains;
using testing_support::CopyExample;
using testing_support::Fields;
using testing_support::Lines;
using testing_support::RunProgram;
using testing_support::TempDir;

// A seeded simulation study with small samples and the given extra lines.
void WriteStudy(const TempDir& dir, const std::string& lines) {
  CopyExample(dir, "demo.seed");
  dir.Write("s.rsp", "SAMPLESIZES 15\nSEED START demo.seed\n" + lines);
}

// The case lines of a data-file report (those starting with a case number), without the case number.
std::vector<std::string> CaseLinesWithoutNumber(const std::string& report) {
  std::vector<std::string> cases;
  for (const std::string& line : Lines(report)) {
    const auto tab = line.find('\t');
    if (tab == std::string::npos || line.find_first_not_of(' ') >= tab) continue;
    if (!std::isdigit(static_cast<unsigned char>(line[tab - 1]))) continue;
    cases.push_back(line.substr(tab));
  }
  return cases;
}

// The three cases of examples/obs.dat as pairs of lines.
std::vector<std::string> ExampleCases() {
  std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/examples/obs.dat");
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);)
    if (l.find_first_not_of(" \t\r") != std::string::npos) lines.push_back(l);
  std::vector<std::string> cases;
  for (size_t i = 0; i + 1 < lines.size(); i += 2) cases.push_back(lines[i] + "\n" + lines[i + 1] + "\n");
  return cases;
}

// A fixed control parameter starts every fit at its specified value, whatever the case before left in the
// shared control distribution: the pure model's control mean is 0 in every case, and the order of the
// cases changes only the order of the case lines.
TEST(RunSafety, FixedParametersStayFixedAndCaseOrderDoesNotMatter) {
  TempDir dir;
  const auto cases = ExampleCases();
  ASSERT_EQ(cases.size(), 3u);
  const std::string rsp = "CONTROLFIT Normal(0,1) FR\nEXPTLFITPURE Normal(1,1)\nEXPTLFITMIX Normal(2,1)\n";
  dir.Write("a.rsp", "DATAFILE a\n" + rsp);
  dir.Write("a.dat", cases[0] + cases[1] + cases[2]);
  dir.Write("b.rsp", "DATAFILE b\n" + rsp);
  dir.Write("b.dat", cases[2] + cases[0] + cases[1]);
  ASSERT_EQ(RunProgram(dir, "@a").Status, 0);
  ASSERT_EQ(RunProgram(dir, "@b").Status, 0);
  const auto a = CaseLinesWithoutNumber(dir.Read("a.txt"));
  const auto b = CaseLinesWithoutNumber(dir.Read("b.txt"));
  ASSERT_EQ(a.size(), 3u);
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[0], a[2]);
  EXPECT_EQ(b[1], a[0]);
  EXPECT_EQ(b[2], a[1]);
  // Fields after the case number: Class N_C N_E Mn_C SD_C Mn_E SD_E MixP ChiSq p, then the control's pure
  // parameters.
  for (const auto& line : a) EXPECT_EQ(std::stod(Fields(line)[11]), 0) << line;

  // Simulation mode: the control mean of the pure model is 0.000 on every results line.
  WriteStudy(dir, "NSIMULATIONS 12\nOVERWRITE\nCONTROLFIT Normal(0,1) FR\n");
  ASSERT_EQ(RunProgram(dir, "@s").Status, 0);
  for (const auto& line : Lines(dir.Read("s.Dat"))) EXPECT_EQ(std::stod(Fields(line)[7]), 0) << line;
}

// A last line cut short (a kill mid-write, a full disk) is cut off before new lines are appended, so the
// fragment is never glued to a new line, and the file can be resumed and tabulated again and again.
TEST(RunSafety, ResumeAfterATornLastLineKeepsTheFileReadable) {
  TempDir dir;
  WriteStudy(dir, "NSIMULATIONS 6\n");
  ASSERT_EQ(RunProgram(dir, "@s").Status, 0);
  const std::string whole = dir.Read("s.Dat");
  const auto lines = Lines(whole);
  dir.Write("s.Dat", whole.substr(0, whole.size() - 30));
  WriteStudy(dir, "NSIMULATIONS 9\n");
  const auto resumed = RunProgram(dir, "@s");
  EXPECT_EQ(resumed.Status, 0) << resumed.Output;
  EXPECT_TRUE(Contains(resumed.Output, "Dropping incomplete last line 6 of results file s.Dat."));
  EXPECT_TRUE(Contains(resumed.Output, "Found prior simulations: 5 good & 0 bad."));
  const auto after = Lines(dir.Read("s.Dat"));
  ASSERT_EQ(after.size(), 9u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(after[i], lines[i]);
  for (const auto& line : after) EXPECT_GE(Fields(line).size(), 15u) << line;
  WriteStudy(dir, "NSIMULATIONS 9\nTABULATEONLY\n");
  const auto tab = RunProgram(dir, "@s");
  EXPECT_EQ(tab.Status, 0) << tab.Output;
  EXPECT_FALSE(Contains(tab.Output, "Dropping"));
  EXPECT_TRUE(Contains(dir.Read("s.txt"), "  N good cases:      9\n"));
}

// A folder on a 16 KiB file system: the study fills it. The run stops naming the file and the error with
// status 2, never "terminated normally", and the results file holds complete lines only.
TEST(RunSafety, FullDiskStopsTheRunWithItsLinesIntact) {
  TempDir dir;
  const auto disk = dir / "disk";
  std::filesystem::create_directory(disk);
  if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=16k") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here (needs root); the write check is covered by /dev/full";
  struct Unmount {
    std::string path;
    ~Unmount() { umount(path.c_str()); }
  } unmount{disk.string()};
  // Without the table the results file fills the disk; with it, whichever file meets the full disk first
  // stops the run, and both end with complete lines, the table at most one row ahead of the results file.
  for (const bool table : {false, true}) {
    for (const char* f : {"full.Dat", "full.sims.csv"}) std::filesystem::remove(disk / f);
    WriteStudy(dir, std::string("NSIMULATIONS 2000\nSAMPLESIZES 3\nOUTFILE disk/full\n") +
                        (table ? "" : "NOTIDYTABLES\n"));
    const auto r = RunProgram(dir, "@s");
    EXPECT_EQ(r.Status, 2) << r.Output;
    const std::string stop = "Could not write file disk/full";
    EXPECT_TRUE(Contains(r.Output, table ? stop : stop + ".Dat: No space left on device")) << r.Output;
    EXPECT_FALSE(Contains(r.Output, "terminated normally"));
    const std::string text = dir.Read("disk/full.Dat");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    for (const auto& line : Lines(text))
      EXPECT_EQ(Fields(line).size(), 15u + (line == Lines(text)[0])) << line;
    if (!table) continue;
    const std::string csv = dir.Read("disk/full.sims.csv");
    ASSERT_FALSE(csv.empty());
    EXPECT_EQ(csv.back(), '\n');
    const size_t rows = Lines(csv).size() - 1;
    EXPECT_TRUE(rows == Lines(text).size() || rows == Lines(text).size() + 1) << rows;
  }
}

// SAVEEVERYSEED rewrites the seed file before every data set. Killed at any moment, the run leaves a complete
// seed file (the old state or the new one), which a later SEED START reads.
TEST(RunSafety, KilledRunNeverLeavesAPartialSeedFile) {
  TempDir dir;
  WriteStudy(dir, "NSIMULATIONS 400\nSAMPLESIZES 4\nSEED SAVE START every.seed\nSAVEEVERYSEED\nOVERWRITE\n");
  for (size_t killAt : {2u, 9u, 23u, 41u}) {
    {
      BackgroundRun run(dir, {"@s"});
      ASSERT_TRUE(run.WaitForLines(dir / "s.Dat", killAt)) << "the run ended before line " << killAt;
      run.Kill();
      run.Wait();
    }
    EXPECT_EQ(CompleteLines(dir / "every.seed"), 625u) << "killed after line " << killAt;
    const std::string seed = dir.Read("every.seed");
    EXPECT_EQ(seed.back(), '\n');
    dir.Write("r.rsp", "SAMPLESIZES 4\nNSIMULATIONS 1\nSEED START every.seed\nOUTFILE r\nOVERWRITE\n");
    const auto read = RunProgram(dir, "@r");
    EXPECT_EQ(read.Status, 0) << read.Output;
    EXPECT_TRUE(Contains(read.Output, "Read seeds from file every.seed"));
  }
}

// A data-file run that stops on an error leaves the report of the earlier run as it was.
TEST(RunSafety, FailingDataFileRunKeepsTheEarlierReport) {
  TempDir dir;
  CopyExample(dir, "obs.rsp");
  CopyExample(dir, "obs.dat");
  ASSERT_EQ(RunProgram(dir, "@obs").Status, 0);
  const std::string report = dir.Read("obs.txt");
  ASSERT_TRUE(Contains(report, "Aggregated Results:"));
  dir.Write("bad.dat", "1 2 3\n4 x 6\n");
  dir.Write("empty.dat", "\n  \n");
  const struct {
    const char* args;
    const char* message;
  } cases[] = {
      {"@obs DATAFILE_obz", "Could not find data input file obz.dat"},
      {"@obs DATAFILE_bad",
       "Illegal numerical value \"x\" encountered in data file.\n  (data file bad.dat, case 1, "
       "experimental sample, line 2)"},
      {"@obs DATAFILE_empty", "Data file empty.dat holds no case to analyse"},
  };
  for (const auto& c : cases) {
    const auto r = RunProgram(dir, c.args);
    EXPECT_EQ(r.Status, 2) << c.args;
    EXPECT_TRUE(Contains(r.Output, c.message)) << r.Output;
    EXPECT_FALSE(Contains(r.Output, "terminated normally"));
    EXPECT_EQ(dir.Read("obs.txt"), report) << c.args;
  }
}

// A window that no data set reaches stops after 1000 bad data sets in a row, naming the window and the last
// data set, with every line written kept; an empty window is refused before anything runs.
TEST(RunSafety, UnreachableGoodCaseWindowStopsTheRun) {
  TempDir dir;
  WriteStudy(dir, "NSIMULATIONS 5\nSAMPLESIZES 3\nOVERWRITE\nMAXEFFECT -50\n");
  const auto r = RunProgram(dir, "@s");
  EXPECT_EQ(r.Status, 2);
  EXPECT_TRUE(Contains(r.Output,
                       "Stopped after 1000 bad data sets in a row: hardly any data set reaches the "
                       "good-case window (MINEFFECT -10000, MAXEFFECT -50). The last one had MeanE "
                       "- MeanC = "))
      << r.Output;
  EXPECT_TRUE(Contains(r.Output, "outside the effect window."));
  EXPECT_EQ(CompleteLines(dir / "s.Dat"), 1000u);
  EXPECT_EQ(dir.Read("s.Dat").back(), '\n');
  WriteStudy(dir, "NSIMULATIONS 5\nMINEFFECT 2\nMAXEFFECT 1\n");
  const auto empty = RunProgram(dir, "@s");
  EXPECT_EQ(empty.Status, 2);
  EXPECT_TRUE(Contains(empty.Output, "The effect window is empty: MINEFFECT 2 is above MAXEFFECT 1"));
}

// Figures over no case are not printed as numbers; undefined stored fields are refused or counted.
TEST(RunSafety, UndefinedFiguresAreNotPrintedAsNumbers) {
  TempDir dir;
  // Data-file mode where every case fails the window: the summary says so instead of a table of zeros.
  CopyExample(dir, "obs.rsp");
  CopyExample(dir, "obs.dat");
  const auto none = RunProgram(dir, "@obs MINEFFECT_100");
  EXPECT_EQ(none.Status, 0);
  EXPECT_TRUE(Contains(dir.Read("obs.txt"), "  No good cases: every case failed the effect window"));
  EXPECT_FALSE(Contains(dir.Read("obs.txt"), "Pr(ChiSqObs sig .05)"));

  // A stored line with nan where a fit failed counts as a bad parameter estimate; nan in a sample
  // statistic means a damaged line, refused with its number.
  WriteStudy(dir, "NSIMULATIONS 4\nOVERWRITE\n");
  ASSERT_EQ(RunProgram(dir, "@s").Status, 0);
  auto lines = Lines(dir.Read("s.Dat"));
  auto f = Fields(lines[1]);
  f[5] = "    nan";
  std::string damaged;
  for (size_t i = 0; i < f.size(); ++i) damaged += (i ? "\t" : "") + f[i];
  dir.Write("s.Dat", lines[0] + "\n" + damaged + "\n" + lines[2] + "\n" + lines[3] + "\n");
  WriteStudy(dir, "NSIMULATIONS 3\nTABULATEONLY\n");
  const auto counted = RunProgram(dir, "@s");
  EXPECT_EQ(counted.Status, 0) << counted.Output;
  EXPECT_TRUE(Contains(dir.Read("s.txt"), "  N good cases:      3\n  N bad parm ests:   1\n"));
  f[5] = "  0.000";
  f[0] = "    nan";
  damaged.clear();
  for (size_t i = 0; i < f.size(); ++i) damaged += (i ? "\t" : "") + f[i];
  dir.Write("s.Dat", lines[0] + "\n" + damaged + "\n");
  const auto refused = RunProgram(dir, "@s");
  EXPECT_EQ(refused.Status, 2);
  EXPECT_TRUE(Contains(refused.Output, "Results file s.Dat, line 2 holds nan as MeanC (field 1)"))
      << refused.Output;
  dir.Write("s.Dat", lines[0] + "\n" + lines[1].substr(0, 10) + "abc" + lines[1].substr(13) + "\n");
  EXPECT_TRUE(Contains(RunProgram(dir, "@s").Output, "Results file s.Dat, line 2 holds \""))
      << dir.Read("s.Dat");

  // No good line at all: a message, no report of zeros.
  WriteStudy(dir, "NSIMULATIONS 0\nOVERWRITE\n");
  const auto empty = RunProgram(dir, "@s");
  EXPECT_EQ(empty.Status, 0);
  EXPECT_TRUE(Contains(empty.Output, "No good simulations to tabulate")) << empty.Output;
  EXPECT_FALSE(Contains(empty.Output, "Pr(ChiSqObs"));

  // An aggregation size above the stored count gets a note in its row, not probabilities of 0.
  WriteStudy(dir, "NSIMULATIONS 4\nOVERWRITE\nNUMNSUBSTOAGGREGATE 2\n2 9\nNAGGREGATIONITERATIONS 50\n");
  ASSERT_EQ(RunProgram(dir, "@s").Status, 0);
  const std::string report = dir.Read("s.txt");
  EXPECT_TRUE(Contains(report, "              9:   not computed: only 4 good cases are stored\n")) << report;
}

// A fit with no free parameter says so once in the problem report, not between the progress marks.
TEST(RunSafety, NoFreeParametersNoteIsHeldWithTheProblemReports) {
  TempDir dir;
  WriteStudy(dir, "NSIMULATIONS 3\nOVERWRITE\nCONTROLFIT Normal(0,1) FF\n");
  const auto r = RunProgram(dir, "@s");
  EXPECT_EQ(r.Status, 0);
  const std::string note = "Estimation is not needed, because there are no free parameters.";
  EXPECT_TRUE(Contains(r.Output, "             3   " + note)) << r.Output;
  EXPECT_EQ(r.Output.find(note), r.Output.rfind(note));
}

// SIMPLEXMAXITERATION limits every fit of a study (without it each family keeps its own limit). The default
// fits converge before their own limits; a fit cut short by the limit is counted in the problem report (not
// in a classic fit's, which reaches the limit while converged and keeps its report as it was).
TEST(RunSafety, SimplexMaxIterationLimitsTheStudyFits) {
  TempDir dir;
  std::vector<std::string> results;
  const std::string note = "A likelihood search stopped at its limit of function evaluations";
  for (const char* limit : {"", "SIMPLEXMAXITERATION 5\n", "SIMPLEXMAXITERATION 40\n"}) {
    WriteStudy(dir, std::string("NSIMULATIONS 5\nOVERWRITE\n") + limit);
    const auto r = RunProgram(dir, "@s");
    ASSERT_EQ(r.Status, 0);
    EXPECT_EQ(Contains(r.Output, note), *limit != '\0') << limit << r.Output;
    results.push_back(dir.Read("s.Dat"));
  }
  WriteStudy(dir, "NSIMULATIONS 5\nOVERWRITE\nCLASSICMIXTUREFIT\nSIMPLEXMAXITERATION 40\n");
  EXPECT_FALSE(Contains(RunProgram(dir, "@s").Output, note));
  EXPECT_NE(results[0], results[1]);
  EXPECT_NE(results[1], results[2]);
  EXPECT_NE(results[0], results[2]);
}

}  // namespace
}  // namespace quorvel
