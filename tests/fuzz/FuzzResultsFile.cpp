// libFuzzer target: the results file, read back by a resumed simulation study and by TABULATEONLY,
// through the program's whole run.
//
// Input: the first line chooses the target's options (words: TABULATEONLY, WRITEMAXLIKELIHOOD,
// WRITESIMULATEDOBSERVATIONS, AGGREGATE, BOUNDS, WINDOW; other words are ignored); the rest is the results
// file r.Dat of a study with Normal fits (15 numbers a line, more with the options) that asks for 3 good
// data sets of 12 and 12 observations. A resume that ends normally must leave the file ending on a line end.
#include <cstdlib>
#include <sstream>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace quorvel::fuzz;
  StartOnce();
  InPrivateFolder inFolder;
  const std::string input(reinterpret_cast<const char*>(Data), Size);
  const auto end = input.find('\n');
  if (end == std::string::npos) return 0;
  std::string options = "NSIMULATIONS 3\nOUTFILE r\nAPPENDFILE\n";
  bool tabulateOnly = false;
  {
    std::istringstream words(input.substr(0, end));
    for (std::string w; words >> w;) {
      if (w == "TABULATEONLY" || w == "WRITEMAXLIKELIHOOD" || w == "WRITESIMULATEDOBSERVATIONS")
        options += w + "\n";
      if (w == "TABULATEONLY")
        tabulateOnly = true;
      else if (w == "AGGREGATE")
        options += "NUMNSUBSTOAGGREGATE 3\n1 2 3\n";
      else if (w == "BOUNDS")
        options += "PARMBOUND 1 1 2 0.5 1.5\nPARMBOUND 2 2 1 -5 5\n";
      else if (w == "WINDOW")
        options += "MINEFFECT 0\nMAXEFFECT 3\n";
    }
  }
  PrivateFolder& folder = PrivateFolder::Get();
  folder.CleanFolder();
  folder.WriteFixture("fixed.seed", FixedSeedText());
  PrivateFolder::WriteFile("r.Dat", input.substr(end + 1));
  PrivateFolder::WriteFile("p.rsp", SmallStudy(options));
  QuietConsole console;
  ResetModules();
  if (RunProgram({"@p"}) && !tabulateOnly) {
    const std::string after = PrivateFolder::ReadFile("r.Dat");
    if (!after.empty() && after.back() != '\n') std::abort();
  }
  return 0;
}
