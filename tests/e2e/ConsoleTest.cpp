// The console of a batch run: no prompt waits without a terminal, whatever standard input is, and a console
// that closes (a pipe whose reader ends) does not end the study.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <filesystem>

#include "common/TestSupport.h"

namespace quorvel {
namespace {

using testing_support::Contains;
using testing_support::CopyExample;
using testing_support::TempDir;

struct PipedRun {
  int Status = -1;  // exit status, or -1 when the run had to be killed
  std::string Output, Errors;
};

// Runs quorvel in Dir with standard input a pipe that stays open and never carries a byte (a batch job fed
// by a program that writes nothing, `sleep 100 | quorvel`), standard error to a file, and standard output a
// pipe that is read to its end, or only up to the first line end and then closed (`| head -1`). A run still
// going after Seconds is killed.
PipedRun RunOnPipes(const TempDir& Dir, const std::vector<std::string>& Args, bool CloseAfterFirstLine,
                    int Seconds = 60) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return {};
  const std::string errors = (Dir / ".stderr").string();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(Dir.Path().c_str()) != 0) _exit(127);
    dup2(in[0], 0);
    dup2(out[1], 1);
    const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    close(in[1]);
    close(out[0]);
    signal(SIGPIPE, SIG_DFL);  // as a shell starts it
    std::vector<char*> argv{const_cast<char*>(QUORVEL_EXE)};
    for (const std::string& a : Args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(QUORVEL_EXE, argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  PipedRun r;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
  bool reading = true;
  while (reading && std::chrono::steady_clock::now() < deadline) {
    pollfd ready{out[0], POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    r.Output.append(buffer, static_cast<size_t>(n));
    if (CloseAfterFirstLine && r.Output.find('\n') != std::string::npos) {
      r.Output.resize(r.Output.find('\n') + 1);
      reading = false;
    }
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    r.Status = -1;
  } else {
    r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  close(in[1]);
  r.Errors = Dir.Read(".stderr");
  return r;
}

// An unrecognised line while standard input is an open pipe with nothing on it: the warning names the file
// and the line, and the run goes on at once instead of waiting for an Enter that no person can type.
TEST(Console, UnrecognisedLineDoesNotWaitWithoutATerminal) {
  TempDir dir;
  dir.Write("x.rsp", "DATAFILE c\nBOGUS LINE\n");
  dir.Write("c.dat", "0.1 -0.5 1.2 0.3 -1.1 0.8\n1.9 2.4 0.2 3.1 2.2 -0.3\n");
  const auto r = RunOnPipes(dir, {"@x", "--jobs", "1"}, false, 30);
  EXPECT_EQ(r.Status, 0) << r.Output;
  EXPECT_TRUE(Contains(r.Output,
                       "WARNING: Ignoring the following unrecognized line from the input file:\nBOGUS LINE\n"
                       "(in parameters file x.rsp, line 2)\nType enter to continue: \n"))
      << r.Output;
  EXPECT_TRUE(Contains(r.Output, "terminated normally."));
}

// `quorvel @demo | head -1`: the console closes after the banner's first line. The study still runs to its
// end and writes every file, as a run with its console open does; the exit status (3) and a line on standard
// error say that the console output was lost.
TEST(Console, ClosedConsoleDoesNotEndTheStudy) {
  TempDir dir;
  CopyExample(dir, "demo.seed");
  dir.Write("s.rsp", "SAMPLESIZES 15\nNSIMULATIONS 30\nSEED START demo.seed\nOUTFILE closed\n");
  const auto r = RunOnPipes(dir, {"@s", "--jobs", "2"}, true);
  EXPECT_EQ(r.Status, 3) << r.Errors;
  EXPECT_TRUE(Contains(r.Errors, "standard output could not be written")) << r.Errors;
  // The same study with its console open, for the files it writes.
  const auto open = testing_support::RunProgram(dir, "@s --jobs 2 OUTFILE_open");
  ASSERT_EQ(open.Status, 0) << open.Output;
  EXPECT_EQ(testing_support::Lines(dir.Read("closed.Dat")).size(), 30u);
  EXPECT_EQ(dir.Read("closed.Dat"), dir.Read("open.Dat"));
  for (const char* ending : {".sims.csv", ".chisq.svg", ".p.svg"})
    EXPECT_EQ(dir.Read(std::string("closed") + ending), dir.Read(std::string("open") + ending)) << ending;
  const std::string report = dir.Read("closed.txt");
  EXPECT_TRUE(Contains(report, "  N good cases:      30\n")) << report;
}

}  // namespace
}  // namespace quorvel
