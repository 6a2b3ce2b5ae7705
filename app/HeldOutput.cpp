#include "HeldOutput.h"

#include <iostream>
#include <sstream>

#include "UStop.h"
#include "VDisplay.h"

namespace quorvel {

namespace {

HeldOutput* Receiving = nullptr;

void RecordReport(const std::string& Warning) {
  auto& problems = Receiving->Problems;
  if (!problems.empty() && problems.back().first == Warning)
    ++problems.back().second;
  else
    problems.emplace_back(Warning, 1);
}

// Restores standard output and the report sink however the step ends.
class Redirection {
 public:
  Redirection(HeldOutput& Held) : old_(std::cout.rdbuf(text_.rdbuf())), oldSink_(ProblemReportSink) {
    Receiving = &Held;
    ProblemReportSink = RecordReport;
  }
  ~Redirection() {
    std::cout.rdbuf(old_);
    ProblemReportSink = oldSink_;
    Receiving = nullptr;
  }
  std::string Text() const { return text_.str(); }

 private:
  std::ostringstream text_;
  std::streambuf* old_;
  void (*oldSink_)(const std::string&);
};

}  // namespace

void RunHeld(HeldOutput& Held, const std::function<void()>& Step) {
  Redirection redirection(Held);
  try {
    Step();
  } catch (const ProgramStop& stop) {
    // The stop's message is in the held text; the stop itself follows it when the step's turn comes.
    Held.StopStatus = stop.Status;
  }
  Held.Console += redirection.Text();
}

void ReleaseHeld(const HeldOutput& Held) {
  for (const auto& [warning, count] : Held.Problems) {
    // The first report may take a new entry (or the last one, when all are used); the rest find it.
    HoldProblemReport(warning);
    for (int i = 1; i <= NProblemsFound; ++i)
      if (ProblemString[i] == warning) {
        ProblemCount[i] += static_cast<int32_t>(count - 1);
        break;
      }
  }
  if (!Held.Console.empty()) {
    std::cout << Held.Console;
    std::cout.flush();
  }
  if (Held.StopStatus >= 0) StopProgram(Held.StopStatus);
}

}  // namespace quorvel
