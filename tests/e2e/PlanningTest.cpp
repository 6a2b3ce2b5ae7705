// Planning runs: the sample-size search and the power curves write the same files for any number of jobs,
// keep each probe as an ordinary study's results file that a rerun or a resume after a kill reuses, vary the
// setting they name, and refuse what they cannot do before anything is drawn. The designs are cheap (small
// N, the classic mixture fit, few data sets): these tests are about the runs, not about power.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "common/CsvReader.h"
#include "common/TestSupport.h"

namespace quorvel {
namespace {

using testing_support::BackgroundRun;
using testing_support::CompleteLines;
using testing_support::Contains;
using testing_support::Fields;
using testing_support::Lines;
using testing_support::LinesWithoutSeedText;
using testing_support::RunProgram;
using testing_support::TempDir;
using testing_support::WriteStudy;

const std::string Design =
    "CONTROLGEN Normal(0,1)\nEXPTLGEN Normal(4,1)\nTRUEP 0.5\nEXPTLFITPURE Normal(1,1)\nCLASSICMIXTUREFIT\n";
const std::string Search = Design + "POWERTARGET 0.7\nPOWERNRANGE 4 40\nPOWERMAXSIMS 80\n";

// The rows of a CSV table, each field by its column's name.
std::vector<std::map<std::string, std::string>> CsvRows(const std::string& Text) {
  const testing_support::CsvTable table = testing_support::ParseCsv(Text);
  std::vector<std::map<std::string, std::string>> rows;
  for (const auto& record : table.Rows) {
    std::map<std::string, std::string> row;
    for (size_t k = 0; k < table.Header.size() && k < record.size(); ++k) row[table.Header[k]] = record[k];
    rows.push_back(std::move(row));
  }
  return rows;
}

// Every file of Dir but the study's own parameters and seed, by name.
std::map<std::string, std::string> Outputs(const TempDir& Dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(Dir.Path())) {
    const std::string name = e.path().filename().string();
    if (name != "s.rsp" && name != "demo.seed" && name[0] != '.') files[name] = Dir.Read(name);
  }
  return files;
}

TEST(Planning, SearchWritesTheSameFilesForAnyJobsAndARerunDrawsNothing) {
  TempDir one, three;
  WriteStudy(one, "s", Search);
  WriteStudy(three, "s", Search);
  const auto r1 = RunProgram(one, "@s --jobs 1");
  ASSERT_EQ(r1.Status, 0) << r1.Output;
  const auto r3 = RunProgram(three, "@s --jobs 3");
  ASSERT_EQ(r3.Status, 0) << r3.Output;
  EXPECT_EQ(r3.Output, r1.Output);
  const auto files = Outputs(one);
  EXPECT_EQ(Outputs(three), files);

  // The answer and its two probes, as the report and the table give them; each probe's counts are those
  // of its results file, read here from its lines (field 7 is p).
  const std::string report = files.at("s.txt");
  ASSERT_TRUE(Contains(report, "  Chosen N per group: ")) << report;
  const auto table = CsvRows(files.at("s.power.csv"));
  ASSERT_GE(table.size(), 3u);
  int chosen = 0;
  for (const auto& row : table) {
    const std::string dat = row.at("results_file");
    int good = 0, significant = 0;
    for (const auto& line : Lines(files.at(dat))) {
      ++good;  // the design has no bad data sets
      significant += std::stod(Fields(line)[6]) < 0.05;
    }
    EXPECT_EQ(std::to_string(good), row.at("good_data_sets")) << dat;
    EXPECT_EQ(std::to_string(significant), row.at("significant")) << dat;
    EXPECT_LE(std::stod(row.at("lower_95")), std::stod(row.at("power")));
    EXPECT_GE(std::stod(row.at("upper_95")), std::stod(row.at("power")));
    EXPECT_EQ(row.at("setting"), "n");
    EXPECT_EQ(dat, "s.n" + row.at("value") + ".Dat");
    if (row.at("chosen") == "TRUE") {
      ++chosen;
      EXPECT_EQ(row.at("good_data_sets"), "80") << "the answer gets the full count";
      EXPECT_TRUE(Contains(report, "  Chosen N per group: " + row.at("value") + "\n")) << report;
      EXPECT_NE(row.at("decision"), "below");
    }
  }
  EXPECT_EQ(chosen, 1);
  EXPECT_TRUE(files.count("s.power.svg") == 1);

  const auto again = RunProgram(three, "@s --jobs 3");
  ASSERT_EQ(again.Status, 0) << again.Output;
  EXPECT_EQ(Outputs(three), files) << "a rerun reuses every stored probe and draws nothing";
}

// A kill while the search draws its second probe, and the run again: the answer, the tables and every
// probe's data sets are those of one uninterrupted run (a resumed probe's first new line has a seed text of
// its own).
TEST(Planning, SearchKilledAndRunAgainGivesTheUninterruptedAnswer) {
  TempDir whole, killed;
  WriteStudy(whole, "s", Search);
  WriteStudy(killed, "s", Search);
  ASSERT_EQ(RunProgram(whole, "@s --jobs 2").Status, 0);
  {
    BackgroundRun run(killed, {"@s", "--jobs", "2"});
    ASSERT_TRUE(run.WaitForLines(killed / "s.n8.Dat", 3));
    run.Kill();
    run.Wait();
  }
  EXPECT_FALSE(std::filesystem::exists(killed / "s.txt")) << "the run ended before it was killed";
  const auto r = RunProgram(killed, "@s --jobs 2");
  ASSERT_EQ(r.Status, 0) << r.Output;
  const auto reference = Outputs(whole), resumed = Outputs(killed);
  ASSERT_EQ(resumed.size(), reference.size());
  for (const auto& [name, text] : reference) {
    const bool results = name.size() > 4 && name.substr(name.size() - 4) == ".Dat";
    if (results) {
      EXPECT_EQ(LinesWithoutSeedText(resumed.at(name)), LinesWithoutSeedText(text)) << name;
    } else {
      EXPECT_EQ(resumed.at(name), text) << name;
    }
  }
}

// With the bootstrap p the replicates of each data set come from the probe's stream right after it: a resumed
// probe fits its stored data sets again to draw their replicates again, so its new data sets and their
// p_boot are those of one uninterrupted run.
TEST(Planning, BootstrapCurveKilledAndRunAgainContinuesItsStreams) {
  const std::string curve = Design +
                            "NSIMULATIONS 6\nPOWERCURVE N 6 9\nPOWERPVALUE P_BOOT\nBOOTSTRAP 20\nPOWERLEVEL "
                            "0.1\n";
  TempDir whole, killed;
  WriteStudy(whole, "s", curve);
  WriteStudy(killed, "s", curve);
  ASSERT_EQ(RunProgram(whole, "@s --jobs 3").Status, 0);
  {
    BackgroundRun run(killed, {"@s", "--jobs", "3"});
    ASSERT_TRUE(run.WaitForLines(killed / "s.n6.Dat", 2));
    run.Kill();
    run.Wait();
  }
  ASSERT_LT(CompleteLines(killed / "s.n6.Dat"), 6u) << "the run was not killed inside its first probe";
  const auto r = RunProgram(killed, "@s --jobs 3");
  ASSERT_EQ(r.Status, 0) << r.Output;
  for (const char* probe : {"s.n6", "s.n9"}) {
    const std::string dat = std::string(probe) + ".Dat", table = std::string(probe) + ".sims.csv";
    EXPECT_EQ(LinesWithoutSeedText(killed.Read(dat)), LinesWithoutSeedText(whole.Read(dat))) << dat;
    EXPECT_EQ(killed.Read(table), whole.Read(table)) << table;
  }
  EXPECT_EQ(killed.Read("s.power.csv"), whole.Read("s.power.csv"));
  const auto rows = CsvRows(whole.Read("s.n9.sims.csv"));
  ASSERT_EQ(rows.size(), 6u);
  for (const auto& row : rows) {
    const double p = std::stod(row.at("p_boot"));
    EXPECT_NEAR(p * 21, std::round(p * 21), 1e-9) << "p_boot is (1 + k) / 21";
  }
}

// A probe's data sets depend on the master seed and its value alone: the same in a curve that visits the
// values in another order, and not the draws of another probe (the results lines hold the observations).
TEST(Planning, ProbesDrawFromStreamsOfTheirOwn) {
  const std::string curve = Design + "SAMPLESIZES 10\nNSIMULATIONS 3\nWRITESIMULATEDOBSERVATIONS\n";
  TempDir forward, backward;
  WriteStudy(forward, "s", curve + "POWERCURVE N 8 12\n");
  WriteStudy(backward, "s", curve + "POWERCURVE N 12 8\n");
  ASSERT_EQ(RunProgram(forward, "@s --jobs 1").Status, 0);
  ASSERT_EQ(RunProgram(backward, "@s --jobs 1").Status, 0);
  for (const char* dat : {"s.n8.Dat", "s.n12.Dat"}) EXPECT_EQ(forward.Read(dat), backward.Read(dat)) << dat;
  // The first control observations of each probe's first data set: after the 7 summary fields and the 8
  // fitted parameters.
  const auto first = [&](const char* Dat) {
    const auto f = Fields(Lines(forward.Read(Dat)).at(0));
    return std::vector<std::string>(f.begin() + 15, f.begin() + 23);
  };
  EXPECT_NE(first("s.n8.Dat"), first("s.n12.Dat"));
}

// The mean of a probe's experimental observations follows the setting it varies: TRUEP 0 draws them from
// the control generator (mean 0), TRUEP 1 from the effect generator (mean 4), and number 1 of EXPTLGEN
// moves that mean. Each probe holds 8 data sets of 10 observations, so each mean of means has SD 1/sqrt(80)
// (both generators have SD 1).
TEST(Planning, CurvesVaryTheSettingTheyName) {
  const struct {
    std::string Lines;
    std::vector<std::pair<std::string, double>> ProbeMeans;
  } cases[] = {
      {"POWERCURVE TRUEP 0 1.0\n", {{"s.truep0", 0}, {"s.truep1", 4}}},
      {"TRUEP 1\nPOWERCURVE EXPTLGEN 1 -2 6\n", {{"s.exptlgen1_-2", -2}, {"s.exptlgen1_6", 6}}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteStudy(dir, "s", Design + "SAMPLESIZES 10\nNSIMULATIONS 8\n" + c.Lines);
    const auto r = RunProgram(dir, "@s --jobs 1");
    ASSERT_EQ(r.Status, 0) << r.Output;
    EXPECT_TRUE(Contains(dir.Read("s.txt"), "Power Curve:\n")) << dir.Read("s.txt");
    EXPECT_EQ(CsvRows(dir.Read("s.power.csv")).size(), c.ProbeMeans.size());
    for (const auto& [probe, mean] : c.ProbeMeans) {
      const auto rows = CsvRows(dir.Read(probe + ".sims.csv"));
      ASSERT_EQ(rows.size(), 8u) << probe;
      double sum = 0;
      for (const auto& row : rows) sum += std::stod(row.at("mean_exptl"));
      EXPECT_NEAR(sum / 8, mean, 5 / std::sqrt(80.0)) << probe;
    }
  }
}

// What cannot be done is said before anything is drawn.
TEST(Planning, RefusalsComeBeforeAnyProbe) {
  const struct {
    std::string Lines;
    std::string Message;
  } cases[] = {
      {"POWERCURVE EXPTLGEN 3 1 2\n",
       "POWERCURVE EXPTLGEN 3 varies number 3 of the EXPTLGEN text Normal(4,1), which holds 2"},
      {"POWERCURVE EXPTLGEN 2 1 -1\n",
       "Could not build the experimental generator (EXPTLGEN) distribution from \"Normal(4,-1)\""},
      {"POWERTARGET 0.8\nTABULATEONLY\n", "TABULATEONLY does not apply to a planning run"},
      {"POWERTARGET 0.8\nPOWERPVALUE P_BOOT\n", "POWERPVALUE P_BOOT needs BOOTSTRAP n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    WriteStudy(dir, "s", Design + c.Lines);
    const auto r = RunProgram(dir, "@s");
    EXPECT_EQ(r.Status, 2) << r.Output;
    EXPECT_TRUE(Contains(r.Output, c.Message)) << r.Output;
    EXPECT_TRUE(Outputs(dir).empty()) << c.Lines;
  }
}

}  // namespace
}  // namespace quorvel
