// Test helpers: capturing standard output, catching fatal stops, and running the built program.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "UStop.h"

namespace quorvel::testing_support {

// Redirects std::cout into a string for the lifetime of the object.
class CoutCapture {
 public:
  CoutCapture() : old_(std::cout.rdbuf(buffer_.rdbuf())) {}
  ~CoutCapture() { std::cout.rdbuf(old_); }
  std::string Text() const { return buffer_.str(); }

 private:
  std::ostringstream buffer_;
  std::streambuf* old_;
};

inline bool Contains(const std::string& Text, const std::string& Part) {
  return Text.find(Part) != std::string::npos;
}

inline std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> lines;
  std::istringstream in(Text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct StopResult {
  bool Stopped = false;
  int Status = -1;
  std::string Output;
};

// Runs Action with output captured; records a fatal stop and its status instead of propagating it.
inline StopResult CatchStop(const std::function<void()>& Action) {
  StopResult r;
  CoutCapture capture;
  try {
    Action();
  } catch (const ProgramStop& stop) {
    r.Stopped = true;
    r.Status = stop.Status;
  }
  r.Output = capture.Text();
  return r;
}

// A fresh empty folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream f(path_ / name, std::ios::binary);
    f << text;
  }
  std::string Read(const std::string& name) const {
    std::ifstream f(path_ / name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

 private:
  std::filesystem::path path_;
};

struct RunResult {
  int Status = -1;
  std::string Output;
};

// Runs the built quorvel in Dir with the given argument text and standard input from /dev/null.
inline RunResult RunProgram(const TempDir& Dir, const std::string& ArgText, int TimeoutSeconds = 120) {
  const std::string out = (Dir.Path() / ".stdout").string();
  const std::string cmd = "cd '" + Dir.Path().string() + "' && timeout " + std::to_string(TimeoutSeconds) +
                          " '" + QUORVEL_EXE + "' " + ArgText + " </dev/null >'" + out + "' 2>&1";
  const int raw = std::system(cmd.c_str());
  RunResult r;
  r.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.Output = Dir.Read(".stdout");
  std::filesystem::remove(out);
  return r;
}

// The tab-separated fields of a line, as written (blanks kept).
inline std::vector<std::string> Fields(const std::string& Line) {
  std::vector<std::string> fields;
  std::istringstream in(Line);
  for (std::string f; std::getline(in, f, '\t');) fields.push_back(f);
  return fields;
}

// Copies examples/Name into Dir (over a copy already there).
inline void CopyExample(const TempDir& Dir, const std::string& Name) {
  std::filesystem::copy_file(std::string(QUORVEL_SOURCE_DIR) + "/examples/" + Name, Dir / Name,
                             std::filesystem::copy_options::overwrite_existing);
}

// Name.rsp in Dir: a study seeded from a copy of examples/demo.seed, then Text.
inline void WriteStudy(const TempDir& Dir, const std::string& Name, const std::string& Text) {
  CopyExample(Dir, "demo.seed");
  Dir.Write(Name + ".rsp", "SEED START demo.seed\n" + Text);
}

// A results line without its seed-text field (the one field holding blank-separated words, at the end).
inline std::string WithoutSeedText(const std::string& Line) {
  const auto tab = Line.rfind('\t');
  if (tab == std::string::npos) return Line;
  const std::string last = Line.substr(tab + 1);
  const auto start = last.find_first_not_of(' ');
  return start != std::string::npos && last.find(' ', start) != std::string::npos ? Line.substr(0, tab)
                                                                                  : Line;
}

inline std::vector<std::string> LinesWithoutSeedText(const std::string& Text) {
  std::vector<std::string> lines;
  for (const auto& l : Lines(Text)) lines.push_back(WithoutSeedText(l));
  return lines;
}

// The number of complete lines (line ends) in a file; 0 when it does not exist.
inline size_t CompleteLines(const std::filesystem::path& File) {
  std::ifstream f(File, std::ios::binary);
  size_t n = 0;
  for (char c; f.get(c);) n += c == '\n';
  return n;
}

// The built quorvel (or Program) run in the background in Dir (standard input from /dev/null, output to
// OutputFile in Dir or to /dev/null), so that a test can act on it while it runs: wait for a file to reach a
// number of lines, then kill it.
class BackgroundRun {
 public:
  BackgroundRun(const TempDir& Dir, const std::vector<std::string>& Args, const std::string& OutputFile = "",
                const std::string& Program = QUORVEL_EXE) {
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(Dir.Path().c_str()) != 0) _exit(127);
      const int null = open("/dev/null", O_RDWR);
      const int out =
          OutputFile.empty() ? null : open(OutputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(null, 0);
      dup2(out, 1);
      dup2(out, 2);
      // A test's signals must reach the run as they reach a run started from a terminal.
      signal(SIGINT, SIG_DFL);
      signal(SIGTERM, SIG_DFL);
      std::vector<char*> argv{const_cast<char*>(Program.c_str())};
      for (const std::string& a : Args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(Program.c_str(), argv.data());
      _exit(127);
    }
  }
  ~BackgroundRun() {
    if (pid_ > 0 && !done_) {
      kill(pid_, SIGKILL);
      Wait();
    }
  }
  // Waits until File holds at least Lines complete lines; false when the run ended first.
  bool WaitForLines(const std::filesystem::path& File, size_t Lines) {
    while (CompleteLines(File) < Lines) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        done_ = true;
        status_ = status;
        return CompleteLines(File) >= Lines;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  void Kill(int Signal = SIGKILL) {
    if (!done_) kill(pid_, Signal);
  }
  pid_t Pid() const { return pid_; }
  // The raw wait status once the run has ended.
  int Wait() {
    if (!done_) {
      waitpid(pid_, &status_, 0);
      done_ = true;
    }
    return status_;
  }

 private:
  pid_t pid_ = -1;
  bool done_ = false;
  int status_ = 0;
};

}  // namespace quorvel::testing_support
