// A study run as independent shards: seed files that put the shards' streams 2^128 draws apart, and the
// merge of their results files, which checks them as a resume does and refuses what would spoil the study.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/TestSupport.h"

namespace quorvel {
namespace {

using testing_support::Contains;
using testing_support::Lines;
using testing_support::RunProgram;
using testing_support::TempDir;

// The study every shard runs: bad cases (MINEFFECT), and the observations on every line with enough decimals
// that two draws hardly ever print alike.
const std::string Study =
    "SAMPLESIZES 10\nNSIMULATIONS 100\nMINEFFECT 0.2\nNOTABULATE\nWRITESIMULATEDOBSERVATIONS\nDECPLACE 8\n";

// Shard seed files from the demo's seed as master, and the three shards of 100 run with them.
void RunThreeShards(const TempDir& Dir) {
  std::filesystem::copy_file(std::string(QUORVEL_SOURCE_DIR) + "/examples/demo.seed", Dir / "sh.seed");
  Dir.Write("st.rsp", Study);
  const auto made = RunProgram(Dir, "--seed-files 3 sh");
  ASSERT_EQ(made.Status, 0) << made.Output;
  for (int k = 1; k <= 3; ++k) {
    const std::string shard = "sh" + std::to_string(k);
    const auto r = RunProgram(Dir, "@st OUTFILE_" + shard + " SEED_START_" + shard + ".seed");
    ASSERT_EQ(r.Status, 0) << r.Output;
    ASSERT_TRUE(Contains(r.Output, "Read seeds from file " + shard + ".seed")) << r.Output;
  }
}

// Fields 16 to 35 of a line: its 20 observations (7 summary fields and 8 fitted parameters come first).
std::vector<std::string> Observations(const std::string& Line) {
  std::vector<std::string> f;
  std::istringstream in(Line);
  for (std::string x; std::getline(in, x, '\t');) f.push_back(x);
  return std::vector<std::string>(f.begin() + 15, f.begin() + 35);
}

TEST(Shards, SeedFilesGiveShardsStreamsOfTheirOwn) {
  TempDir dir;
  RunThreeShards(dir);
  std::set<std::string> states{dir.Read("sh.seed")};
  for (int k = 1; k <= 3; ++k) {
    const std::string text = dir.Read("sh" + std::to_string(k) + ".seed");
    EXPECT_EQ(Lines(text).size(), 625u);
    states.insert(text);
  }
  EXPECT_EQ(states.size(), 4u) << "the master and the three shard seed files differ";
  // No observation of one shard's first data sets is drawn by another: the streams are far apart.
  std::vector<std::set<std::string>> drawn(3);
  for (int k = 0; k < 3; ++k) {
    const auto lines = Lines(dir.Read("sh" + std::to_string(k + 1) + ".Dat"));
    ASSERT_GE(lines.size(), 100u);
    for (size_t i = 0; i < 10; ++i)
      for (const auto& x : Observations(lines[i])) drawn[static_cast<size_t>(k)].insert(x);
  }
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b)
      for (const auto& x : drawn[static_cast<size_t>(a)])
        EXPECT_EQ(drawn[static_cast<size_t>(b)].count(x), 0u)
            << "shards " << a + 1 << " and " << b + 1 << ": " << x;

  // The same master gives the same files again; a shard file changed since is refused, and nothing is
  // written.
  const std::string second = dir.Read("sh2.seed");
  EXPECT_EQ(RunProgram(dir, "--seed-files 3 sh").Status, 0);
  EXPECT_EQ(dir.Read("sh2.seed"), second);
  dir.Write("sh3.seed", dir.Read("sh1.seed"));
  std::filesystem::remove(dir / "sh2.seed");
  const auto refused = RunProgram(dir, "--seed-files 3 sh");
  EXPECT_EQ(refused.Status, 2);
  EXPECT_TRUE(Contains(refused.Output, "No seed file was written: sh3.seed already hold")) << refused.Output;
  EXPECT_FALSE(std::filesystem::exists(dir / "sh2.seed"));

  // Without a master one is drawn from the clock and kept; a count out of range is refused.
  const auto fresh = RunProgram(dir, "--seed-files 2 new");
  EXPECT_EQ(fresh.Status, 0) << fresh.Output;
  EXPECT_TRUE(Contains(fresh.Output, "Wrote seeds to file new.seed\nThat is a new master seed"))
      << fresh.Output;
  EXPECT_TRUE(std::filesystem::exists(dir / "new2.seed"));
  for (const char* args : {"--seed-files 0 x", "--seed-files 2x x", "--seed-files 3"})
    EXPECT_EQ(RunProgram(dir, args).Status, 2) << args;
}

TEST(Shards, MergedShardsEqualTheirConcatenation) {
  TempDir dir;
  RunThreeShards(dir);
  const auto r = RunProgram(dir, "@st --merge all.Dat sh1.Dat sh2.Dat sh3.Dat");
  ASSERT_EQ(r.Status, 0) << r.Output;
  std::string concatenated;
  size_t lines = 0;
  for (int k = 1; k <= 3; ++k) {
    const std::string name = "sh" + std::to_string(k) + ".Dat";
    const std::string text = dir.Read(name);
    concatenated += text;
    const size_t n = Lines(text).size();
    lines += n;
    // Each shard has its 100 good lines and the bad ones drawn again.
    EXPECT_TRUE(Contains(r.Output, "  " + name + ": " + std::to_string(n) + " lines, 100 good & " +
                                       std::to_string(n - 100) + " bad (0 bad parm ests, " +
                                       std::to_string(n - 100) + " bad effects)\n"))
        << r.Output;
  }
  EXPECT_GT(lines, 300u);
  EXPECT_TRUE(Contains(r.Output, "  all 3 files: " + std::to_string(lines) + " lines, 300 good & " +
                                     std::to_string(lines - 300) + " bad"))
      << r.Output;
  EXPECT_EQ(dir.Read("all.Dat"), concatenated);
  // The study's report from the merged file is the one from the concatenated lines.
  dir.Write("cat.Dat", concatenated);
  std::vector<std::string> reports;
  for (const char* base : {"all", "cat"}) {
    const auto t = RunProgram(dir, std::string("@st TABULATEONLY NSIMULATIONS_300 OUTFILE_") + base);
    ASSERT_EQ(t.Status, 0) << t.Output;
    EXPECT_TRUE(Contains(t.Output, "  N good cases:      300\n")) << t.Output;
    // The list of pictures at the end names each run's own files.
    const std::string report = dir.Read(std::string(base) + ".txt");
    reports.push_back(report.substr(0, report.find("Tables and pictures:")));
  }
  EXPECT_EQ(reports[0], reports[1]);
  EXPECT_EQ(dir.Read("all.chisq.svg"), dir.Read("cat.chisq.svg"));
}

TEST(Shards, MergeRefusesWhatWouldSpoilTheStudy) {
  TempDir dir;
  RunThreeShards(dir);
  const std::string first = dir.Read("sh1.Dat");
  // A shard of the same study with another mixture fit, which has three parameters for the effect.
  const auto other = RunProgram(dir,
                                "@st OUTFILE_other SEED_START_sh3.seed NSIMULATIONS_3 "
                                "'EXPTLFITMIX_ExGaussian(2,1,0.5)'");
  ASSERT_EQ(other.Status, 0) << other.Output;
  dir.Write("torn.Dat", first.substr(0, first.size() - 20));
  dir.Write("copy.Dat", first);
  // Lines of shard 1 again, without the first line and its seed text.
  dir.Write("tail.Dat", first.substr(first.find('\n') + 1));
  dir.Write("empty.Dat", "");
  dir.Write("blank.Dat", "\n \n");
  struct Case {
    std::string Inputs, Message;
  };
  const Case cases[] = {
      {"other.Dat", "Results file other.Dat, line 1 does not fit the present fit distributions"},
      {"torn.Dat", "Results file torn.Dat ends in a torn line: line " + std::to_string(Lines(first).size()) +
                       " has no line end"},
      {"copy.Dat", "The seed text that ends line 1 of copy.Dat ends line 1 of sh1.Dat too"},
      {"tail.Dat", "Line 1 of tail.Dat repeats line 2 of sh1.Dat: a shard is in the merge twice"},
      {"sh1.Dat", "Results file sh1.Dat is given twice."},
      {"empty.Dat", "Results file empty.Dat holds no results line"},
      {"blank.Dat", "Results file blank.Dat holds no results line"},
      {"none.Dat", "Could not find results file none.Dat."},
  };
  for (const Case& c : cases) {
    const auto r = RunProgram(dir, "@st --merge m.Dat sh1.Dat sh2.Dat " + c.Inputs);
    EXPECT_EQ(r.Status, 2) << c.Inputs << ": " << r.Output;
    EXPECT_TRUE(Contains(r.Output, c.Message)) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "Nothing was merged")) << r.Output;
    EXPECT_FALSE(Contains(r.Output, "terminated normally")) << r.Output;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      EXPECT_EQ(entry.path().filename().string().find("m.Dat"), std::string::npos)
          << c.Inputs << " left " << entry.path();
  }
  // An existing merged file is replaced only with OVERWRITE; it is never one of the inputs.
  ASSERT_EQ(RunProgram(dir, "@st --merge m.Dat sh1.Dat").Status, 0);
  auto r = RunProgram(dir, "@st --merge m.Dat sh2.Dat");
  EXPECT_EQ(r.Status, 2);
  EXPECT_TRUE(Contains(r.Output, "The merged file m.Dat already exists")) << r.Output;
  EXPECT_EQ(dir.Read("m.Dat"), first);
  EXPECT_EQ(RunProgram(dir, "@st OVERWRITE --merge m.Dat sh2.Dat").Status, 0);
  EXPECT_EQ(dir.Read("m.Dat"), dir.Read("sh2.Dat"));
  r = RunProgram(dir, "@st OVERWRITE --merge sh2.Dat sh1.Dat sh2.Dat");
  EXPECT_TRUE(Contains(r.Output, "The merged file sh2.Dat is one of the inputs")) << r.Output;
  EXPECT_EQ(RunProgram(dir, "@st --merge m2.Dat").Status, 2);
}

}  // namespace
}  // namespace quorvel
