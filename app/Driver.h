// The program driver: banner, defaults, parameters, the run of the chosen mode, problem report, closing.
#pragma once

#include <string>
#include <vector>

namespace quorvel {

void WriteBanner(const std::string& Name);
void WriteClosing(const std::string& Name);
void SetDefaults();
// The run's set-up for the given command-line arguments: banner, defaults, parameters, settings checks and
// the fit objects.
void SetUpRun(const std::vector<std::string>& Args);
// The set-up a fit worker started apart from the run (an MPI rank) repeats, so that it fits as the run's own
// process would: SetUpRun, and the generator objects of a simulation study.
void SetUpFitWorker(const std::vector<std::string>& Args);
// The whole run sequence for the given command-line arguments; returns the exit status.
int RunQuorvel(const std::vector<std::string>& Args);

}  // namespace quorvel
