// Test helpers: capturing standard output, catching fatal stops, and running the built program.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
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

}  // namespace quorvel::testing_support
