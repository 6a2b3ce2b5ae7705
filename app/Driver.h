// The program driver: banner, defaults, parameters, the run of the chosen mode, problem report, closing.
#pragma once

#include <string>
#include <vector>

namespace quorvel {

void WriteBanner(const std::string& Name);
void WriteClosing(const std::string& Name);
void SetDefaults();
// The whole run sequence for the given command-line arguments; returns the exit status.
int RunQuorvel(const std::vector<std::string>& Args);

}  // namespace quorvel
