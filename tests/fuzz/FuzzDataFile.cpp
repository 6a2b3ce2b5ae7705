// libFuzzer target: the data file of data-file analysis, through the program's whole run.
//
// Input: the first line chooses the target's options (any of the words RPTFORMAT, DATASPACERS and
// WRITEMAXLIKELIHOOD; other words are ignored); the rest is the data file d.dat, analysed with Normal fits.
// Inputs of more than 40 lines are not run: the number of cases is the user's choice, not a fault.
#include <algorithm>
#include <sstream>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace quorvel::fuzz;
  StartOnce();
  InPrivateFolder inFolder;
  const std::string input(reinterpret_cast<const char*>(Data), Size);
  const auto end = input.find('\n');
  if (end == std::string::npos) return 0;
  const std::string data = input.substr(end + 1);
  if (std::count(data.begin(), data.end(), '\n') > 40) return 0;
  std::string options;
  {
    std::istringstream words(input.substr(0, end));
    for (std::string w; words >> w;)
      if (w == "RPTFORMAT" || w == "DATASPACERS" || w == "WRITEMAXLIKELIHOOD") options += w + "\n";
  }
  PrivateFolder& folder = PrivateFolder::Get();
  folder.CleanFolder();
  folder.WriteFixture("fixed.seed", FixedSeedText());
  PrivateFolder::WriteFile("d.dat", data);
  PrivateFolder::WriteFile("p.rsp", SmallStudy("DATAFILE d.dat\nOVERWRITE\n" + options));
  QuietConsole console;
  ResetModules();
  RunProgram({"@p"});
  return 0;
}
