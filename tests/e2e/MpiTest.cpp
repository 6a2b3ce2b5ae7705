// quorvel-mpi under mpirun: rank 0 writes exactly the files and the console of one process, the other ranks
// fit and show nothing, and a rank that dies ends the run with a message and a results file that resumes.
// Skipped, and said so, when the build found no MPI.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/TestSupport.h"

#ifndef QUORVEL_MPI_EXE
#define QUORVEL_MPI_EXE ""
#define QUORVEL_MPIEXEC ""
#endif

namespace quorvel {
namespace {

using testing_support::BackgroundRun;
using testing_support::CompleteLines;
using testing_support::Contains;
using testing_support::Lines;
using testing_support::LinesWithoutSeedText;
using testing_support::RunProgram;
using testing_support::TempDir;
using testing_support::WriteStudy;

#define SKIP_WITHOUT_MPI()                  \
  if (std::string(QUORVEL_MPI_EXE).empty()) \
  GTEST_SKIP() << "quorvel-mpi was not built: CMake found no MPI (Debian: libopenmpi-dev and openmpi-bin)"

// mpirun's options for a test: more ranks than processors are allowed, and so is root (CI runs as root);
// the ranks are not bound to cores, where those of tests running side by side would pile up.
std::vector<std::string> LauncherOptions(int Ranks) {
  std::vector<std::string> options{"--oversubscribe", "--bind-to", "none", "-n", std::to_string(Ranks)};
  if (geteuid() == 0) options.insert(options.begin(), "--allow-run-as-root");
  return options;
}

struct MpiResult {
  int Status = -1;
  std::string Output;    // rank 0's standard output
  std::string Messages;  // the launcher's standard error
};

// The sanitizer build checks the ranks' memory use, but not for leaks: OpenMPI's libraries leave memory
// allocated by components they unload at the end, which LeakSanitizer can neither name nor suppress.
std::string RankSanitizerOptions() {
  const char* given = std::getenv("ASAN_OPTIONS");
  return (given != nullptr && *given != '\0' ? std::string(given) + ":" : std::string()) + "detect_leaks=0";
}

MpiResult RunMpi(const TempDir& Dir, int Ranks, const std::string& ArgText) {
  std::string command = "cd '" + Dir.Path().string() + "' && ASAN_OPTIONS='" + RankSanitizerOptions() +
                        "' timeout 120 '" + QUORVEL_MPIEXEC + "'";
  for (const std::string& o : LauncherOptions(Ranks)) command += " " + o;
  command += " '" + std::string(QUORVEL_MPI_EXE) + "' " + ArgText + " </dev/null >.mpi.out 2>.mpi.err";
  const int raw = std::system(command.c_str());
  MpiResult r;
  r.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.Output = Dir.Read(".mpi.out");
  r.Messages = Dir.Read(".mpi.err");
  std::filesystem::remove(Dir / ".mpi.out");
  std::filesystem::remove(Dir / ".mpi.err");
  return r;
}

// A seeded study with bad cases (MINEFFECT), problem reports (FORCEEP), two pure candidates, a grid search,
// the observations and likelihoods on every line, seed files saved before every data set and at the end, an
// aggregation analysis, and a line the reader does not know, whose pause only rank 0 shows.
const std::string FullStudy =
    "TITLE mpi\nSAMPLESIZES 12\nNSIMULATIONS 60\nMINEFFECT 0.4\nFORCEEP MEAN LARGER 1.2\nFORCEEP VAR SMALLER "
    "2\n"
    "ADDEXPTLFITPURE Normal(1,2)\nWRITEMAXLIKELIHOOD\nWRITESIMULATEDOBSERVATIONS\nSEED SAVE START "
    "every.seed\n"
    "SAVEEVERYSEED\nSEED SAVE END end.seed\nNUMNSUBSTOAGGREGATE 1\n3\nNAGGREGATIONITERATIONS 300\nFIELD "
    "width 9\n"
    "GRIDSEARCH 3\n5 0.5 1.1\n0 1 2\n0.5 1.5 2\n1 3 2\n0.5 1.5 2\n0.1 0.9 2\n";

TEST(Mpi, SeededStudyIsByteIdenticalToOneJob) {
  SKIP_WITHOUT_MPI();
  TempDir dir;
  WriteStudy(dir, "t", FullStudy);
  const char* files[] = {"t.Dat", "t.txt", "every.seed", "end.seed"};
  const auto one = RunProgram(dir, "@t --jobs 1");
  ASSERT_EQ(one.Status, 0) << one.Output;
  std::vector<std::string> reference{one.Output};
  for (const char* f : files) reference.push_back(dir.Read(f));
  EXPECT_GT(Lines(reference[1]).size(), 60u) << "bad cases were drawn again";
  EXPECT_TRUE(Contains(one.Output, "WARNING: Ignoring the following unrecognized line")) << one.Output;
  for (int ranks : {3, 1}) {
    for (const char* f : files) std::filesystem::remove(dir / f);
    const auto r = RunMpi(dir, ranks, "@t");
    ASSERT_EQ(r.Status, 0) << r.Output << r.Messages;
    std::vector<std::string> run{r.Output};
    for (const char* f : files) run.push_back(dir.Read(f));
    const char* what[] = {"console", "results file", "report", "SAVEEVERYSEED file", "SEED SAVE END file"};
    for (size_t k = 0; k < run.size(); ++k)
      EXPECT_EQ(run[k], reference[k]) << what[k] << ", " << ranks << " ranks";
  }

  // A data-file analysis with a bootstrap: the cases and their replicates go to the worker ranks as the data
  // sets do.
  dir.Write("obs.dat",
            "0.1 -0.4 1.2 0.3 -0.8 0.5\n1.9 2.4 0.2 2.8 1.1 2.2\n-0.3 0.6 0.1 -1.1 0.4 0.9\n"
            "0.2 1.4 -0.2 2.6 0.7 1.8\n");
  dir.Write("obs.rsp", "DATAFILE obs\nBOOTSTRAP 19\nSEED START demo.seed\n");
  const auto cases = RunProgram(dir, "@obs --jobs 1");
  ASSERT_EQ(cases.Status, 0) << cases.Output;
  const std::string report = dir.Read("obs.txt");
  std::filesystem::remove(dir / "obs.txt");
  const auto r = RunMpi(dir, 3, "@obs");
  EXPECT_EQ(r.Status, 0) << r.Messages;
  EXPECT_EQ(r.Output, cases.Output);
  EXPECT_EQ(dir.Read("obs.txt"), report);
}

// A planning run: each probe is a study of its own, fitted on the worker ranks, and the files and console
// are those of one process.
TEST(Mpi, PlanningRunIsByteIdenticalToOneJob) {
  SKIP_WITHOUT_MPI();
  TempDir one, ranks;
  const std::string plan =
      "CONTROLGEN Normal(0,1)\nEXPTLGEN Normal(4,1)\nTRUEP 0.5\nCLASSICMIXTUREFIT\nPOWERTARGET 0.7\n"
      "POWERNRANGE 4 24\nPOWERMAXSIMS 40\n";
  WriteStudy(one, "p", plan);
  WriteStudy(ranks, "p", plan);
  const auto reference = RunProgram(one, "@p --jobs 1");
  ASSERT_EQ(reference.Status, 0) << reference.Output;
  const auto r = RunMpi(ranks, 3, "@p");
  ASSERT_EQ(r.Status, 0) << r.Output << r.Messages;
  EXPECT_EQ(r.Output, reference.Output);
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(one.Path())) {
    const std::string name = e.path().filename().string();
    if (name[0] == '.') continue;
    ++files;
    EXPECT_EQ(ranks.Read(name), one.Read(name)) << name;
  }
  EXPECT_GT(files, 8) << "the probes' files";
}

TEST(Mpi, OptionsOfQuorvelAloneAreRefused) {
  SKIP_WITHOUT_MPI();
  TempDir dir;
  auto r = RunMpi(dir, 2, "--jobs 4");
  EXPECT_EQ(r.Status, 2);
  EXPECT_TRUE(
      Contains(r.Output, "quorvel-mpi does not take the option --jobs: its fit workers are the MPI ranks"))
      << r.Output;
  r = RunMpi(dir, 2, "--version");
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Output, "Quorvel " QUORVEL_VERSION " (MPI)\n") << "rank 0 alone prints";
}

// Ranks that set up another run than rank 0 stop it before its first data set, naming the rank (mpirun
// starts rank 0 and the others with different arguments here, as a node that sees other files would be).
TEST(Mpi, RanksThatSetUpAnotherRunStopItFirst) {
  SKIP_WITHOUT_MPI();
  TempDir dir;
  WriteStudy(dir, "s", "SAMPLESIZES 10\nNSIMULATIONS 5\n");
  WriteStudy(dir, "u", "SAMPLESIZES 10\nNSIMULATIONS 5\nMINEFFECT 0.3\n");
  const std::string others = " : -n 2 '" + std::string(QUORVEL_MPI_EXE) + "' ";
  struct Case {
    std::string Workers, Message;
  };
  for (const Case& c :
       {Case{"@u", "\nMPI rank 1 read other parameters than rank 0"},
        Case{"@missing", "could not set up the run: Could not find parameters file missing.rsp"}}) {
    std::filesystem::remove(dir / "s.Dat");
    const auto r = RunMpi(dir, 1, "@s" + others + c.Workers);
    EXPECT_EQ(r.Status, 2) << r.Output << r.Messages;
    EXPECT_TRUE(Contains(r.Output, c.Message)) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "\nMPI rank 1")) << r.Output;
    EXPECT_EQ(dir.Read("s.Dat"), "") << "no data set was stored";
  }
}

// The ranks of the run under Launcher, by rank number.
std::vector<pid_t> RanksOf(pid_t Launcher, int Ranks) {
  std::vector<pid_t> ranks(static_cast<size_t>(Ranks), 0);
  DIR* proc = opendir("/proc");
  for (dirent* e; proc != nullptr && (e = readdir(proc)) != nullptr;) {
    const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
    if (pid <= 0) continue;
    std::ifstream env("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string stats((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = stats.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stats.substr(close + 1));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    if (parent != Launcher) continue;
    for (std::string var; std::getline(env, var, '\0');)
      if (var.rfind("OMPI_COMM_WORLD_RANK=", 0) == 0) {
        const int rank = std::atoi(var.c_str() + 21);
        if (rank >= 0 && rank < Ranks) ranks[static_cast<size_t>(rank)] = pid;
      }
  }
  if (proc != nullptr) closedir(proc);
  return ranks;
}

// A worker rank killed mid-run: the launcher ends the other ranks with SIGTERM, and rank 0 stops with the
// study's stop status, naming the data set where the run stopped, never as a run that ended normally. Rank 0
// runs under a shell that keeps its exit status and output in files, so that neither depends on the
// launcher, which reports the killed rank in its own status and may stop forwarding output as it ends the
// job. The shell ignores SIGTERM (rank 0 sets its own handler), and the launcher's SIGKILL of ranks still
// alive comes 3 s after its SIGTERM, long after rank 0 and its shell have ended.
TEST(Mpi, RankKilledEndsTheRunAndTheStudyResumes) {
  SKIP_WITHOUT_MPI();
  // The classic mixture fit is quick: the run is killed early, and its resume finishes soon.
  const std::string study = "SAMPLESIZES 10\nNSIMULATIONS 1000\nNOTABULATE\nCLASSICMIXTUREFIT\n";
  TempDir whole;
  WriteStudy(whole, "s", study);
  ASSERT_EQ(RunProgram(whole, "@s --jobs 1").Status, 0);
  const auto reference = Lines(whole.Read("s.Dat"));

  TempDir dir;
  WriteStudy(dir, "s", study);
  std::vector<std::string> args = LauncherOptions(1);
  args.insert(args.begin(), {"--mca", "odls_base_sigkill_timeout", "3"});
  args.insert(args.end(), {"sh", "-c", "trap '' TERM; \"$0\" \"$@\" >rank0.out; echo $? >rank0.status",
                           QUORVEL_MPI_EXE, "@s", ":", "-n", "2", QUORVEL_MPI_EXE, "@s"});
  {
    const char* given = std::getenv("ASAN_OPTIONS");
    const std::string before = given != nullptr ? given : "";
    setenv("ASAN_OPTIONS", RankSanitizerOptions().c_str(), 1);
    BackgroundRun run(dir, args, "out.txt", QUORVEL_MPIEXEC);
    setenv("ASAN_OPTIONS", before.c_str(), 1);
    ASSERT_TRUE(run.WaitForLines(dir / "s.Dat", 20));
    const auto ranks = RanksOf(run.Pid(), 3);
    ASSERT_NE(ranks[1], 0) << "no rank 1 under the launcher";
    kill(ranks[1], SIGKILL);
    const int status = run.Wait();
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << dir.Read("out.txt");
  }
  const std::string out = dir.Read("rank0.out");
  const auto lines = Lines(dir.Read("s.Dat"));
  ASSERT_LT(lines.size(), reference.size()) << "the run ended before the rank was killed";
  EXPECT_EQ(dir.Read("rank0.status"), "2\n") << out << dir.Read("out.txt");
  EXPECT_TRUE(Contains(out, "\nStopped at the data set of results line " + std::to_string(lines.size() + 1) +
                                " of s.Dat: the MPI run was ended from outside (signal 15, Terminated)"))
      << out;
  EXPECT_FALSE(Contains(out, "terminated normally")) << out;
  EXPECT_EQ(dir.Read("s.Dat").back(), '\n');
  for (size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i], reference[i]) << "line " << i + 1;

  const auto r = RunMpi(dir, 3, "@s");
  EXPECT_EQ(r.Status, 0) << r.Output << r.Messages;
  EXPECT_TRUE(Contains(r.Output, "Found prior simulations: " + std::to_string(lines.size()))) << r.Output;
  EXPECT_EQ(LinesWithoutSeedText(dir.Read("s.Dat")), LinesWithoutSeedText(whole.Read("s.Dat")));
}

}  // namespace
}  // namespace quorvel
