// Files and runs that refuse what is not theirs: results files of other fits or settings, a second run on a
// file another run holds, hidden temporaries of killed writers, outputs that cannot be written, shards of
// other sample sizes, and settings that are invalid or have no effect. Every refusal names the file and the
// reason, with status 2, and leaves the files as they were.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/CsvReader.h"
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

// The study of the reproduction: normal generators and fits unless the arguments say otherwise.
void WriteSmallStudy(const TempDir& Dir) {
  CopyExample(Dir, "demo.seed");
  Dir.Write("st.rsp",
            "NSIMULATIONS 5\nSAMPLESIZES 10\nCONTROLGEN Normal(0,1)\nEXPTLGEN Normal(2,1)\nTRUEP 0.5\n"
            "SEED START demo.seed\nOUTFILE x\n");
}

void ExpectRefused(const TempDir& Dir, const std::string& Args, const std::string& Message,
                   const std::string& File, const std::string& Before) {
  const auto r = RunProgram(Dir, Args);
  EXPECT_EQ(r.Status, 2) << Args << ": " << r.Output;
  EXPECT_TRUE(Contains(r.Output, Message)) << Args << ": " << r.Output;
  EXPECT_FALSE(Contains(r.Output, "terminated normally")) << Args;
  EXPECT_EQ(Dir.Read(File), Before) << Args << " changed " << File;
}

// A results file of ex-Gaussian control fits has 17 numbers a line, the count of normal fits with the two
// -ln likelihoods: a tabulation, a resume and a merge of normal fits refuse it whether or not they write the
// likelihoods, and the ex-Gaussian study still reads its own file. A normal study's 15-number lines are not
// extended by a resume that adds WRITEMAXLIKELIHOOD, and its likelihood lines are not read without it.
TEST(OwnFiles, ResultsFileOfOtherFitsOrSettingsIsRefused) {
  TempDir dir;
  WriteSmallStudy(dir);
  ASSERT_EQ(RunProgram(dir, "@st 'CONTROLFIT_ExGaussian(0,1,1)' --jobs 1").Status, 0);
  const std::string exGaussian = dir.Read("x.Dat");
  ASSERT_EQ(Fields(Lines(exGaussian)[1]).size(), 17u);
  const std::string count =
      "Results file x.Dat, line 1 does not fit the present fit distributions and settings: "
      "it holds 17 numbers where this study writes 15";
  const std::string likelihoods =
      "Results file x.Dat, line 1 does not fit the present fit distributions: its ChiSqObs";
  ExpectRefused(dir, "@st TABULATEONLY", count, "x.Dat", exGaussian);
  ExpectRefused(dir, "@st NSIMULATIONS_8 --jobs 1", count, "x.Dat", exGaussian);
  ExpectRefused(dir, "@st WRITEMAXLIKELIHOOD TABULATEONLY", likelihoods, "x.Dat", exGaussian);
  ExpectRefused(dir, "@st WRITEMAXLIKELIHOOD NSIMULATIONS_8 --jobs 1", likelihoods, "x.Dat", exGaussian);
  ExpectRefused(dir, "@st --merge m.Dat x.Dat", count, "x.Dat", exGaussian);
  EXPECT_FALSE(std::filesystem::exists(dir / "m.Dat"));
  const auto own = RunProgram(dir, "@st 'CONTROLFIT_ExGaussian(0,1,1)' TABULATEONLY");
  EXPECT_EQ(own.Status, 0) << own.Output;
  EXPECT_TRUE(Contains(dir.Read("x.txt"), "  N good cases:      5\n"));

  ASSERT_EQ(RunProgram(dir, "@st OVERWRITE --jobs 1").Status, 0);
  const std::string normal = dir.Read("x.Dat");
  ExpectRefused(
      dir, "@st WRITEMAXLIKELIHOOD NSIMULATIONS_8 --jobs 1",
      "it holds 15 numbers where this study writes 17 (7 summary fields, 8 fitted parameters, 2 -ln "
      "likelihoods (WRITEMAXLIKELIHOOD)); the file was written without WRITEMAXLIKELIHOOD",
      "x.Dat", normal);
  ASSERT_EQ(RunProgram(dir, "@st OVERWRITE WRITEMAXLIKELIHOOD --jobs 1").Status, 0);
  const std::string withLikelihoods = dir.Read("x.Dat");
  ExpectRefused(dir, "@st TABULATEONLY", "if the file was written with WRITEMAXLIKELIHOOD, give it here too",
                "x.Dat", withLikelihoods);
  EXPECT_EQ(RunProgram(dir, "@st WRITEMAXLIKELIHOOD TABULATEONLY").Status, 0);
}

// A run holds its results file from start to end: the same study started again stops at once naming the file
// and the running process, before it writes anything (seed files included), and so do a tabulation and a
// merge of that file. Once the run has ended, even by SIGKILL, the study resumes as usual.
TEST(OwnFiles, SecondRunOnOneResultsFileStopsAtOnce) {
  TempDir dir;
  CopyExample(dir, "demo.seed");
  dir.Write("s.rsp", "SAMPLESIZES 6\nNSIMULATIONS 100000\nSEED START demo.seed\nSEED SAVE END end.seed\n");
  BackgroundRun first(dir, {"@s", "--jobs", "1"});
  ASSERT_TRUE(first.WaitForLines(dir / "s.Dat", 2));
  const std::string held =
      "The results file s.Dat is in use by another run (process " + std::to_string(first.Pid()) + ")";
  for (const char* args : {"@s --jobs 1", "@s --jobs 2 OVERWRITE", "@s TABULATEONLY"}) {
    const auto r = RunProgram(dir, args);
    EXPECT_EQ(r.Status, 2) << args << ": " << r.Output;
    EXPECT_TRUE(Contains(r.Output, held)) << args << ": " << r.Output;
  }
  const auto merged = RunProgram(dir, "@s --merge m.Dat s.Dat");
  EXPECT_EQ(merged.Status, 2);
  EXPECT_TRUE(Contains(merged.Output, "Results file s.Dat is in use by a run (process " +
                                          std::to_string(first.Pid()) + "): its shard is still running"))
      << merged.Output;
  const auto into = RunProgram(dir, "@s OVERWRITE --merge s.Dat demo.seed");
  EXPECT_EQ(into.Status, 2);
  EXPECT_TRUE(Contains(into.Output, "The merged file s.Dat is in use by another run (process "))
      << into.Output;
  EXPECT_FALSE(std::filesystem::exists(dir / "end.seed"));
  first.Kill();
  first.Wait();
  const size_t stored = CompleteLines(dir / "s.Dat");
  const auto resumed = RunProgram(dir, "@s NSIMULATIONS_" + std::to_string(stored + 3) + " --jobs 1");
  EXPECT_EQ(resumed.Status, 0) << resumed.Output;
  EXPECT_TRUE(Contains(resumed.Output, "Found prior simulations: ")) << resumed.Output;
  EXPECT_EQ(CompleteLines(dir / "s.Dat"), stored + 3);
}

// A writer killed while it replaced a file may leave a hidden temporary (".every.seed.XXXXXX"); the next
// write of that file removes it, but not one that a live writer holds.
TEST(OwnFiles, StaleHiddenTemporariesAreRemovedByTheNextWrite) {
  TempDir dir;
  CopyExample(dir, "demo.seed");
  dir.Write(
      "s.rsp",
      "SAMPLESIZES 4\nNSIMULATIONS 3\nSEED START demo.seed\nSEED SAVE START every.seed\nSAVEEVERYSEED\n");
  dir.Write(".every.seed.Stale1", "12\n");
  dir.Write(".every.seed.Held22", "34\n");
  dir.Write(".other.seed.Stale3", "56\n");
  const int held = open((dir / ".every.seed.Held22").c_str(), O_RDWR);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(held, F_OFD_SETLK, &lock), 0);
  const auto r = RunProgram(dir, "@s --jobs 2");
  close(held);
  EXPECT_EQ(r.Status, 0) << r.Output;
  EXPECT_FALSE(std::filesystem::exists(dir / ".every.seed.Stale1"));
  EXPECT_TRUE(std::filesystem::exists(dir / ".every.seed.Held22"));
  EXPECT_TRUE(std::filesystem::exists(dir / ".other.seed.Stale3"));
  // Every rewritten file of the run is in place, and no other hidden file was left.
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name[0] != '.' || name == ".every.seed.Held22" || name == ".other.seed.Stale3") << name;
  }
  EXPECT_EQ(CompleteLines(dir / "every.seed"), 625u);
}

// An output that cannot be written stops the run before its first fit, in either mode, naming the file and
// why; nothing is fitted, and the files already there stay as they were.
TEST(OwnFiles, OutputsAreCheckedBeforeTheFirstFit) {
  TempDir dir;
  CopyExample(dir, "obs.rsp");
  CopyExample(dir, "obs.dat");
  CopyExample(dir, "demo.seed");
  dir.Write("plain", "a file\n");
  std::filesystem::create_directory(dir / "o.txt");
  std::filesystem::create_directory(dir / "ro");
  dir.Write("s.rsp", "SAMPLESIZES 5\nNSIMULATIONS 3\nSEED START demo.seed\nOUTFILE sim\n");
  struct Case {
    std::string Args, Message;
  };
  std::vector<Case> cases = {
      {"@obs DATAFILE_obs BOOTSTRAP_99 OUTFILE_nosuchdir/o",
       "Could not write file nosuchdir/o.txt: its folder nosuchdir does not exist. Nothing was fitted"},
      {"@obs DATAFILE_obs OUTFILE_plain/o",
       "Could not write file plain/o.txt: plain is a file, not a folder"},
      {"@obs DATAFILE_obs OUTFILE_plain/sub/o",
       "Could not write file plain/sub/o.txt: the path to its folder plain/sub runs through a file"},
      {"@obs DATAFILE_obs OUTFILE_o", "Could not write file o.txt: it is a folder"},
      {"@s OUTFILE_plain/o", "Could not write file plain/o.Dat: plain is a file, not a folder"},
      {"@s SEED_SAVE_END_nodir/end.seed",
       "Could not write file nodir/end.seed: its folder nodir does not exist"},
      {"@s TABULATEONLY OUTFILE_nodir/t", "Could not write file nodir/t.txt"},
  };
  // A read-only folder refuses a new file to anyone but root.
  if (geteuid() != 0) {
    std::filesystem::permissions(dir / "ro",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    cases.push_back({"@obs DATAFILE_obs OUTFILE_ro/o",
                     "Could not write file ro/o.txt: no file can be made in its "
                     "folder ro: Permission denied"});
  }
  for (const Case& c : cases) {
    const auto r = RunProgram(dir, c.Args);
    EXPECT_EQ(r.Status, 2) << c.Args << ": " << r.Output;
    EXPECT_TRUE(Contains(r.Output, c.Message)) << c.Args << ": " << r.Output;
    EXPECT_FALSE(Contains(r.Output, "Aggregated Results")) << c.Args << ": the cases were fitted first";
    EXPECT_FALSE(Contains(r.Output, "Found prior simulations")) << c.Args;
  }
  EXPECT_EQ(dir.Read("plain"), "a file\n");
}

// Shards of 20 + 20 observations, one of them written with WRITEMAXLIKELIHOOD: a merge checks the sample
// sizes (from the shards' tables) and the line formats against the study's parameters, a resume the sample
// sizes, and a merged study gets its table, the shards' rows renumbered, rebuilt from the results file where
// a shard has no table.
TEST(OwnFiles, MergesAndResumesCheckSampleSizesAndFormats) {
  TempDir dir;
  CopyExample(dir, "demo.seed");
  std::filesystem::copy_file(dir / "demo.seed", dir / "sh.seed");
  dir.Write("t.rsp", "SAMPLESIZES 20\nNSIMULATIONS 4\nNOTABULATE\n");
  ASSERT_EQ(RunProgram(dir, "--seed-files 3 sh").Status, 0);
  ASSERT_EQ(RunProgram(dir, "@t OUTFILE_a SEED_START_sh1.seed --jobs 1").Status, 0);
  ASSERT_EQ(RunProgram(dir, "@t OUTFILE_b SEED_START_sh2.seed --jobs 1").Status, 0);
  ASSERT_EQ(RunProgram(dir, "@t OUTFILE_ml SEED_START_sh3.seed WRITEMAXLIKELIHOOD --jobs 1").Status, 0);
  ASSERT_EQ(RunProgram(dir, "@t OUTFILE_bare SEED_START_sh3.seed NOTIDYTABLES --jobs 1").Status, 0);
  ExpectRefused(
      dir, "@t SAMPLESIZES_30 --merge m.Dat a.Dat b.Dat",
      "Results file a.Dat holds data sets of 20 + 20 observations (row 1 of its table a.sims.csv), but "
      "this study draws 30 + 30 (SAMPLESIZES): merge only the shards of one study",
      "a.Dat", dir.Read("a.Dat"));
  ExpectRefused(dir, "@t --merge m.Dat a.Dat ml.Dat",
                "Results file ml.Dat, line 1 does not fit the present fit distributions and settings",
                "ml.Dat", dir.Read("ml.Dat"));
  ExpectRefused(dir, "@t WRITEMAXLIKELIHOOD --merge m.Dat ml.Dat a.Dat",
                "Results file a.Dat, line 1 does not fit the present fit distributions and settings", "a.Dat",
                dir.Read("a.Dat"));
  EXPECT_FALSE(std::filesystem::exists(dir / "m.Dat"));
  EXPECT_FALSE(std::filesystem::exists(dir / "m.sims.csv"));
  ExpectRefused(
      dir, "@t OUTFILE_a SAMPLESIZE2_25 NSIMULATIONS_6 --jobs 1",
      "Results file a.Dat holds data sets of 20 + 20 observations (row 1 of its table a.sims.csv), but "
      "this study draws 20 + 25 (SAMPLESIZES): resume it with its own sample sizes",
      "a.Dat", dir.Read("a.Dat"));

  const auto merged = RunProgram(dir, "@t --merge m.Dat a.Dat b.Dat bare.Dat");
  ASSERT_EQ(merged.Status, 0) << merged.Output;
  EXPECT_TRUE(Contains(merged.Output, "Table m.sims.csv: one row per merged line, 4 of them rebuilt"))
      << merged.Output;
  const auto table = testing_support::ParseCsv(dir.Read("m.sims.csv"));
  const auto a = testing_support::ParseCsv(dir.Read("a.sims.csv"));
  const auto b = testing_support::ParseCsv(dir.Read("b.sims.csv"));
  ASSERT_EQ(table.Rows.size(), Lines(dir.Read("m.Dat")).size());
  EXPECT_EQ(table.Header, a.Header);
  std::vector<std::vector<std::string>> shardRows = a.Rows;
  shardRows.insert(shardRows.end(), b.Rows.begin(), b.Rows.end());
  for (size_t i = 0; i < table.Rows.size(); ++i) {
    EXPECT_EQ(table.At(i, "data_set"), std::to_string(i + 1));
    if (i < shardRows.size()) {
      auto expected = shardRows[i];
      expected[0] = std::to_string(i + 1);
      EXPECT_EQ(table.Rows[i], expected) << "row " << i + 1;
    } else {
      EXPECT_EQ(table.At(i, "n_control"), "20");
      EXPECT_EQ(table.At(i, "neg_ln_l_uni"), "NA") << "a rebuilt row holds what the results file holds";
    }
  }
}

// Invalid settings are refused before anything is written; a setting without effect gets one warning.
TEST(OwnFiles, InvalidSettingsAreRefusedBeforeAnythingIsWritten) {
  TempDir dir;
  CopyExample(dir, "obs.rsp");
  CopyExample(dir, "obs.dat");
  dir.Write("s.rsp", "SAMPLESIZES 5\nNSIMULATIONS 2\nOUTFILE sim\n");
  const struct {
    const char* args;
    const char* message;
  } cases[] = {
      {"@obs BOOTSTRAP_0", "BOOTSTRAP 0 is outside 1..1000000 (on the command line)."},
      {"@s FORCEEP_MEAN_BIGGER_1",
       "Unrecognized ForceEP relation: BIGGER in line FORCEEP MEAN BIGGER 1 (on the command line)."},
      {"@s SEED_START_none.seed", "The SEED START file none.seed does not exist (on the command line)"},
  };
  for (const auto& c : cases) {
    const auto r = RunProgram(dir, c.args);
    EXPECT_EQ(r.Status, 2) << c.args << ": " << r.Output;
    EXPECT_TRUE(Contains(r.Output, c.message)) << r.Output;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "sim.Dat"));
  const auto warned = RunProgram(dir, "@s PICTURECASES_3 --jobs 1");
  EXPECT_EQ(warned.Status, 0) << warned.Output;
  const std::string warning =
      "Warning: PICTURECASES has no effect in a simulation study: pictures of single cases are drawn in "
      "data-file mode (on the command line).\n";
  EXPECT_TRUE(Contains(warned.Output, warning)) << warned.Output;
  EXPECT_EQ(warned.Output.find(warning), warned.Output.rfind(warning));
}

}  // namespace
}  // namespace quorvel
