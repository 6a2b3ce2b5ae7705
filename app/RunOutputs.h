// The files a run is to write, and the check before its first fit that each of them can be written, so that
// a run never fits for minutes only to stop at a folder that does not exist.
#pragma once

#include <string>
#include <vector>

namespace quorvel {

struct RunOutput {
  std::string Name;
  bool Appended = false;  // written a line at a time (results file, simulation table), else replaced whole
};

// The outputs of the run the settings describe, in either mode.
std::vector<RunOutput> RunOutputFiles();

// Stops the run (status 2) naming the first output that cannot be written and why.
void CheckRunOutputs();

}  // namespace quorvel
