// The one exception a fatal stop throws: it carries the exit status up to main.
#pragma once

#include <exception>

namespace quorvel {

class ProgramStop : public std::exception {
 public:
  explicit ProgramStop(int status) : Status(status) {}
  const char* what() const noexcept override { return "Quorvel stopped"; }
  int Status;
};

// Flushes standard output and throws ProgramStop with the given exit status.
[[noreturn]] void StopProgram(int status);

}  // namespace quorvel
