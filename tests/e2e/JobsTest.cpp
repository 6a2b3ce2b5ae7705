// Fitting on several processes: the files and the console of a run are byte-identical for any number of
// jobs, a resumed study continues the random stream (killed or not), a worker that dies stops the run
// cleanly, and no worker outlives its run.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "common/TestSupport.h"

namespace quorvel {
namespace {

using testing_support::BackgroundRun;
using testing_support::CompleteLines;
using testing_support::Contains;
using testing_support::Lines;
using testing_support::LinesWithoutSeedText;
using testing_support::RunProgram;
using testing_support::TempDir;
using testing_support::WithoutSeedText;
using testing_support::WriteStudy;

// The state letter and parent of a process from /proc, or ' ' when there is no such process.
struct ProcessState {
  char State = ' ';
  pid_t Parent = 0;
};

ProcessState StateOf(pid_t Pid) {
  std::ifstream in("/proc/" + std::to_string(Pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ProcessState s;
  const auto close = text.rfind(')');  // the command name may hold blanks and parentheses
  if (close == std::string::npos) return s;
  std::istringstream rest(text.substr(close + 1));
  rest >> s.State >> s.Parent;
  return s;
}

bool Running(pid_t Pid) {
  const char state = StateOf(Pid).State;
  return state != ' ' && state != 'Z' && state != 'X';
}

std::vector<pid_t> ChildrenOf(pid_t Parent) {
  std::vector<pid_t> children;
  DIR* proc = opendir("/proc");
  for (dirent* e; proc != nullptr && (e = readdir(proc)) != nullptr;) {
    const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
    if (pid > 0 && StateOf(pid).Parent == Parent && Running(pid)) children.push_back(pid);
  }
  if (proc != nullptr) closedir(proc);
  return children;
}

// Waits until none of Pids runs. The bound only keeps a failing test from hanging: a worker notices its run's
// death at once.
bool AllEnd(const std::vector<pid_t>& Pids) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < give_up) {
    bool any = false;
    for (pid_t p : Pids) any = any || Running(p);
    if (!any) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

std::string JobsArg(int Jobs) {
  return " --jobs " + std::to_string(Jobs);
}

// A grid search for the mixture fit, whose counts the report shows.
const std::string MixtureGrid = "GRIDSEARCH 3\n5 0.5 1.1\n0 1 2\n0.5 1.5 2\n1 3 2\n0.5 1.5 2\n0.1 0.9 2\n";

// A seeded study with bad cases (MINEFFECT), three pure candidates, problem reports (FORCEEP), the grid
// search, the observations and likelihoods on every line, a seed file saved before every data set and at the
// end, and an aggregation analysis that draws from the generator after the run.
const std::string FullStudy =
    "TITLE jobs\nSAMPLESIZES 12\nNSIMULATIONS 60\nMINEFFECT 0.4\nFORCEEP MEAN LARGER 1.2\n"
    "FORCEEP VAR SMALLER 2\nADDEXPTLFITPURE Normal(1,2)\nADDEXPTLFITPURE Normal(0.5,1)\nWRITEMAXLIKELIHOOD\n"
    "WRITESIMULATEDOBSERVATIONS\nSEED SAVE START every.seed\nSAVEEVERYSEED\nSEED SAVE END end.seed\n"
    "NUMNSUBSTOAGGREGATE 1\n3\nNAGGREGATIONITERATIONS 300\n" +
    MixtureGrid;

TEST(Jobs, SeededStudyIsByteIdenticalForOneTwoAndSevenJobs) {
  TempDir dir;
  WriteStudy(dir, "t", FullStudy);
  std::vector<std::string> first;
  for (int jobs : {1, 2, 7}) {
    for (const char* f : {"t.Dat", "t.txt", "every.seed", "end.seed", "t.sims.csv"})
      std::filesystem::remove(dir / f);
    const auto r = RunProgram(dir, "@t" + JobsArg(jobs));
    ASSERT_EQ(r.Status, 0) << r.Output;
    const std::vector<std::string> run{r.Output,
                                       dir.Read("t.Dat"),
                                       dir.Read("t.txt"),
                                       dir.Read("every.seed"),
                                       dir.Read("end.seed"),
                                       dir.Read("t.sims.csv"),
                                       dir.Read("t.chisq.svg"),
                                       dir.Read("t.p.svg")};
    if (first.empty()) {
      first = run;
      // The study shows what it should: bad cases drawn again, collected problem reports, search counts.
      EXPECT_GT(Lines(run[1]).size(), 60u);
      EXPECT_TRUE(Contains(run[0], "?"));
      EXPECT_TRUE(Contains(run[0], "Report of numerical problems encountered:")) << run[0];
      EXPECT_TRUE(Contains(run[2], "  Results: ") && !Contains(run[2], "  Results: 0 searches")) << run[2];
      continue;
    }
    const char* what[] = {"console", "results file",  "report",   "SAVEEVERYSEED file", "SEED SAVE END file",
                          "table",   "ChiSq picture", "p picture"};
    for (size_t k = 0; k < run.size(); ++k)
      EXPECT_EQ(run[k], first[k]) << what[k] << " with " << jobs << " jobs";
  }
}

// A grid search for the mixture fit that describes 2 of its 5 parameters stops the run inside the first fit:
// the stop comes out in its turn, as from one process, although the workers fitted later data sets.
TEST(Jobs, StopInsideAFitEndsTheRunAsInOneProcess) {
  TempDir dir;
  WriteStudy(dir, "e", "SAMPLESIZES 10\nNSIMULATIONS 20\nGRIDSEARCH 3\n2 0.5 1.1\n0 1 2\n0.5 1.5 2\n");
  const auto one = RunProgram(dir, "@e --jobs 1");
  EXPECT_EQ(one.Status, 2);
  EXPECT_TRUE(
      Contains(one.Output, "Parameter min and/or max not initialized properly for this search mode.\n"))
      << one.Output;
  std::filesystem::remove(dir / "e.Dat");
  const auto three = RunProgram(dir, "@e --jobs 3");
  EXPECT_EQ(three.Status, one.Status);
  EXPECT_EQ(three.Output, one.Output);
  EXPECT_EQ(dir.Read("e.Dat"), "");
}

// Nine cases with effects of different sizes, an empty case (passed over) and a last case without its
// experimental line.
std::string DataFile(const std::string& Bad = "") {
  std::ostringstream text;
  char value[32];
  for (int k = 1; k <= 9; ++k) {
    for (int group = 0; group < 2; ++group) {
      for (int i = 1; i <= 14; ++i) {
        const double x = std::sin(7.0 * k + 1.3 * i + group) + (group == 1 && i % 2 == 0 ? 0.3 * k : 0);
        std::snprintf(value, sizeof value, "%.4f", x);
        text << (i > 1 ? " " : "") << (k == 7 && i == 5 && group == 0 && !Bad.empty() ? Bad : value);
      }
      text << '\n';
    }
    if (k == 4) text << "-999999.9999\n1 2 3\n";
  }
  text << "1 2 3\n";
  return text.str();
}

TEST(Jobs, DataFileCasesAreByteIdenticalForOneAndThreeJobs) {
  TempDir dir;
  dir.Write("obs.rsp", "DATAFILE obs\nMINEFFECT 0.3\nADDEXPTLFITPURE Normal(1,2)\n" + MixtureGrid);
  for (const std::string& bad : {std::string(), std::string("1.2x")}) {
    dir.Write("obs.dat", DataFile(bad));
    std::vector<std::string> first;
    for (int jobs : {1, 3}) {
      for (const char* f : {"obs.txt", "obs.cases.csv", "obs.case1.svg", "obs.case9.svg"})
        std::filesystem::remove(dir / f);
      const auto r = RunProgram(dir, "@obs" + JobsArg(jobs));
      EXPECT_EQ(r.Status, bad.empty() ? 0 : 2) << r.Output;
      const std::vector<std::string> run{r.Output, dir.Read("obs.txt"), dir.Read("obs.cases.csv"),
                                         dir.Read("obs.case1.svg"), dir.Read("obs.case9.svg")};
      if (first.empty()) {
        first = run;
        if (bad.empty()) {
          EXPECT_TRUE(Contains(run[0], "ends inside a case")) << run[0];
          EXPECT_TRUE(Contains(run[1], "\n   9\t")) << run[1];
          EXPECT_TRUE(Contains(run[0], "?")) << run[0];
          EXPECT_TRUE(Contains(run[1], "  Results: ")) << run[1];
          EXPECT_EQ(Lines(run[2]).size(), 10u) << run[2];
          EXPECT_FALSE(run[4].empty());
        } else {
          // The marks of the six cases before the damaged one come first, as the cases are read in order.
          EXPECT_TRUE(Contains(run[0], "Illegal numerical value \"1.2x\"")) << run[0];
          for (size_t k = 1; k < run.size(); ++k) EXPECT_EQ(run[k], "") << "a failing run writes no file";
        }
        continue;
      }
      const char* what[] = {"console", "report", "table", "picture of case 1", "picture of case 9"};
      for (size_t k = 0; k < run.size(); ++k)
        EXPECT_EQ(run[k], first[k]) << what[k] << " with " << jobs << " jobs";
    }
  }
}

// The run the issue describes: 20 data sets, then NSIMULATIONS 40 on the command line. The 20 new lines
// continue the stream: the file is the one a single run of 40 writes (seed text aside), with no line twice.
TEST(Jobs, ExtendedStudyContinuesTheRandomStream) {
  TempDir whole;
  WriteStudy(whole, "s", "SAMPLESIZES 15\nNSIMULATIONS 20\n");
  ASSERT_EQ(RunProgram(whole, "@s NSIMULATIONS_40 --jobs 1").Status, 0);
  const auto reference = LinesWithoutSeedText(whole.Read("s.Dat"));
  ASSERT_EQ(reference.size(), 40u);
  for (int jobs : {1, 3}) {
    TempDir dir;
    WriteStudy(dir, "s", "SAMPLESIZES 15\nNSIMULATIONS 20\n");
    ASSERT_EQ(RunProgram(dir, "@s" + JobsArg(jobs)).Status, 0);
    const auto r = RunProgram(dir, "@s NSIMULATIONS_40" + JobsArg(jobs));
    EXPECT_TRUE(Contains(r.Output, "Found prior simulations: 20 good & 0 bad.")) << r.Output;
    EXPECT_FALSE(Contains(r.Output, "Warning")) << r.Output;
    const auto lines = Lines(dir.Read("s.Dat"));
    EXPECT_EQ(LinesWithoutSeedText(dir.Read("s.Dat")), reference) << jobs << " jobs";
    ASSERT_EQ(lines.size(), 40u);
    EXPECT_NE(lines[20], WithoutSeedText(lines[20])) << "the resumed run's first line has its seed text";
    EXPECT_EQ(std::set<std::string>(reference.begin(), reference.end()).size(), 40u);
  }
  // A SEED START file rewritten at the end of each run (SEED SAVE END to the same file) is no longer where
  // the stored lines began: the stored seed text shows it, and the resume says so.
  TempDir chained;
  WriteStudy(chained, "s", "SAMPLESIZES 15\nNSIMULATIONS 20\nSEED SAVE END demo.seed\n");
  ASSERT_EQ(RunProgram(chained, "@s").Status, 0);
  const auto r = RunProgram(chained, "@s NSIMULATIONS_40");
  EXPECT_TRUE(Contains(r.Output,
                       "Warning: the stream replayed from demo.seed does not reach the seed text that "
                       "ends line 1 of s.Dat"))
      << r.Output;
}

TEST(Jobs, StudyKilledAtSeveralMomentsAndResumedEqualsOneUninterruptedRun) {
  const std::string study = "SAMPLESIZES 10\nNSIMULATIONS 300\nNOTABULATE\n";
  TempDir whole;
  WriteStudy(whole, "s", study);
  ASSERT_EQ(RunProgram(whole, "@s --jobs 1").Status, 0);
  const auto reference = LinesWithoutSeedText(whole.Read("s.Dat"));
  ASSERT_EQ(reference.size(), 300u);
  for (int jobs : {1, 3}) {
    TempDir dir;
    WriteStudy(dir, "s", study);
    size_t killedAt = 0;
    for (size_t lines : {25u, 120u, 230u}) {
      BackgroundRun run(dir, {"@s", "--jobs", std::to_string(jobs)});
      run.WaitForLines(dir / "s.Dat", lines);
      run.Kill();
      run.Wait();
      if (killedAt == 0) killedAt = CompleteLines(dir / "s.Dat");
    }
    EXPECT_LT(killedAt, 300u) << "the first run was not killed before it ended";
    const auto r = RunProgram(dir, "@s" + JobsArg(jobs));
    ASSERT_EQ(r.Status, 0) << r.Output;
    EXPECT_EQ(LinesWithoutSeedText(dir.Read("s.Dat")), reference) << jobs << " jobs";
  }
}

TEST(Jobs, WorkerKilledFromOutsideStopsTheRunAndTheStudyResumes) {
  const std::string study = "SAMPLESIZES 10\nNSIMULATIONS 600\nNOTABULATE\n";
  TempDir whole;
  WriteStudy(whole, "s", study);
  ASSERT_EQ(RunProgram(whole, "@s --jobs 4").Status, 0);
  const auto reference = Lines(whole.Read("s.Dat"));

  TempDir dir;
  WriteStudy(dir, "s", study);
  pid_t victim = 0;
  int status = 0;
  {
    BackgroundRun run(dir, {"@s", "--jobs", "2"}, "out.txt");
    ASSERT_TRUE(run.WaitForLines(dir / "s.Dat", 20));
    const auto workers = ChildrenOf(run.Pid());
    ASSERT_EQ(workers.size(), 2u);
    victim = workers[0];
    kill(victim, SIGKILL);
    status = run.Wait();
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  const std::string out = dir.Read("out.txt");
  const auto lines = Lines(dir.Read("s.Dat"));
  ASSERT_LT(lines.size(), 600u);
  EXPECT_TRUE(Contains(out, "Stopped at the data set of results line " + std::to_string(lines.size() + 1) +
                                " of s.Dat: fit worker process " + std::to_string(victim) +
                                " was killed by signal 9 (Killed). The results file keeps every line before "
                                "it; run the study again to resume.\n"))
      << out;
  EXPECT_FALSE(Contains(out, "terminated normally"));
  EXPECT_EQ(dir.Read("s.Dat").back(), '\n');
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], reference[i]) << "line " << i + 1;

  const auto r = RunProgram(dir, "@s --jobs 2");
  EXPECT_EQ(r.Status, 0) << r.Output;
  EXPECT_EQ(LinesWithoutSeedText(dir.Read("s.Dat")), LinesWithoutSeedText(whole.Read("s.Dat")));
}

TEST(Jobs, NoWorkerOutlivesItsRun) {
  TempDir dir;
  WriteStudy(dir, "s", "SAMPLESIZES 10\nNSIMULATIONS 5000\nNOTABULATE\nOVERWRITE\n");
  for (int signal : {SIGKILL, SIGTERM, SIGINT}) {
    std::filesystem::remove(dir / "s.Dat");
    BackgroundRun run(dir, {"@s", "--jobs", "3"});
    ASSERT_TRUE(run.WaitForLines(dir / "s.Dat", 10));
    const auto workers = ChildrenOf(run.Pid());
    EXPECT_EQ(workers.size(), 3u);
    run.Kill(signal);
    const int status = run.Wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "signal " << signal;
    EXPECT_TRUE(AllEnd(workers)) << "a worker still runs after signal " << signal << " to its run";
  }
}

TEST(Jobs, OptionDirectiveAndRandomSearch) {
  TempDir dir;
  for (const char* args : {"--jobs 0", "-jx", "--jobs=1025"}) {
    const auto r = RunProgram(dir, args);
    EXPECT_EQ(r.Status, 2) << args;
    EXPECT_TRUE(Contains(r.Output,
                         "is refused: the number of jobs must be a whole number from 1 to 1024 (on "
                         "the command line)."))
        << r.Output;
  }
  dir.Write("j.rsp", "JOBS 0\n");
  EXPECT_TRUE(Contains(RunProgram(dir, "@j").Output,
                       "JOBS 0 is refused: the number of jobs must be a whole "
                       "number from 1 to 1024 (in parameters file j.rsp, line 1)."));
  EXPECT_TRUE(Contains(RunProgram(dir, "--help").Output, "--jobs N, -j N"));

  // A random-point search draws inside the fits: they run in one process, which says so, and the results are
  // those of one job.
  const std::string study =
      "SAMPLESIZES 10\nNSIMULATIONS 20\nNOTABULATE\nWRITESIMULATEDOBSERVATIONS\nDECPLACE 6\n"
      "RANDSEARCH 1\n2 0.5 1.1 3\n-1 1\n0.5 2\n";
  WriteStudy(dir, "r", study);
  ASSERT_EQ(RunProgram(dir, "@r --jobs 1").Status, 0);
  const std::string one = dir.Read("r.Dat");
  std::filesystem::remove(dir / "r.Dat");
  auto r = RunProgram(dir, "@r --jobs 3");
  EXPECT_TRUE(Contains(r.Output,
                       "Fitting in one process: the random-point search (RANDOMSEARCH) draws random "
                       "numbers inside the fits"))
      << r.Output;
  EXPECT_EQ(dir.Read("r.Dat"), one);

  // Its fits' draws cannot be replayed without fitting: a resume says so once and draws from a stream of its
  // own. Continuing after the replayed data sets alone would give new data sets that share observations with
  // the stored ones.
  r = RunProgram(dir, "@r NSIMULATIONS_40 --jobs 1");
  const std::string note =
      "The fits draw random numbers (RANDOMSEARCH), which only fitting again could replay";
  ASSERT_TRUE(Contains(r.Output, note)) << r.Output;
  EXPECT_EQ(r.Output.find(note), r.Output.rfind(note));
  const auto lines = Lines(dir.Read("r.Dat"));
  ASSERT_EQ(lines.size(), 40u);
  // Fields 16 to 35 are the 20 observations (7 summary fields and 8 fitted parameters come first).
  const auto observations = [](const std::string& Line) {
    std::vector<std::string> f;
    std::istringstream in(Line);
    for (std::string x; std::getline(in, x, '\t');) f.push_back(x);
    return std::vector<std::string>(f.begin() + 15, f.begin() + 35);
  };
  std::set<std::string> stored;
  for (size_t i = 0; i < 20; ++i)
    for (const auto& x : observations(lines[i])) stored.insert(x);
  for (size_t i = 20; i < lines.size(); ++i)
    for (const auto& x : observations(lines[i]))
      EXPECT_EQ(stored.count(x), 0u) << "line " << i + 1 << ": " << x;
}

}  // namespace
}  // namespace quorvel
