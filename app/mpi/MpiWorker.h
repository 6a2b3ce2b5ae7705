// A worker rank of an MPI run: it sets up the run as rank 0 does, with no console of its own, reports to rank
// 0, and fits the jobs rank 0 sends until rank 0 ends it, with the same worker loop as a forked worker.
#pragma once

#include <string>
#include <vector>

namespace quorvel::mpi {

// The worker rank's whole life, for the run's command-line arguments; it returns once rank 0 has ended it.
void ServeAsWorkerRank(const std::vector<std::string>& Args);

}  // namespace quorvel::mpi
