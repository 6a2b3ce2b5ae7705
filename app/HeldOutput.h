// Output held back: what one step of a run (a fit, the reading of a data set) writes to standard output and
// the problem reports it makes, kept so that they can be given out later in data-set order, exactly as one
// process running the steps in order gives them out.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quorvel {

struct HeldOutput {
  std::string Console;
  // Held problem reports in the order they were made; a run of equal reports is one entry with its count.
  std::vector<std::pair<std::string, int64_t>> Problems;
  // The exit status of the stop that ended the step, -1 when the step ended normally.
  int StopStatus = -1;
};

// Runs Step with standard output and held problem reports going into Held. A stop of the run inside Step
// ends the step and is kept in Held.StopStatus, to be given out in its turn.
void RunHeld(HeldOutput& Held, const std::function<void()>& Step);

// Gives out what Held keeps: the reports into the run's collection, the text on standard output, and then
// the stop, when the step ended in one.
void ReleaseHeld(const HeldOutput& Held);

}  // namespace quorvel
