#include "Driver.h"

#include <iostream>

#include "ParametersReader.h"
#include "StudySettings.h"
#include "VDisplay.h"

namespace quorvel {

void WriteBanner(const std::string& Name) {
  std::cout << '\n'
            << Name << " " << QUORVEL_VERSION
            << ": does an experimental effect shift every observation, or only a proportion P of them?\n\n";
}

void WriteClosing(const std::string& Name) {
  std::cout << '\n' << Name << " terminated normally.\n\n";
}

void SetDefaults() {
  SetReaderDefaults();
}

int RunQuorvel(const std::vector<std::string>& Args) {
  WriteBanner(ProgramName);
  SetDefaults();
  ReadParameters(Args);
  if (StudySettings.DataFile == ProgramName) StudySettings.DataFile = Generic.OutBase;
  DumpProblemReports();
  WriteClosing(ProgramName);
  return 0;
}

}  // namespace quorvel
