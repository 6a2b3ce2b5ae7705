// What a rank's set-up read, as one short text: the command-line arguments and the bytes of the parameters
// files they name. Ranks whose fingerprints differ did not set up the same run (a node that sees other
// files), and their fits could differ.
#pragma once

#include <string>
#include <vector>

namespace quorvel::mpi {

std::string RunFingerprint(const std::vector<std::string>& Args);

}  // namespace quorvel::mpi
