// libFuzzer target: the parameters file and command line, through the program's whole run.
//
// Input: the first line holds the command-line arguments (blank-separated: "@f", "@f(LABEL)", "@g",
// directives with "_" for blanks); the rest is the parameters file f.rsp. The private folder also holds
// g.rsp, a data file obs.dat and a seed file fixed.seed for the input to name. An input is first read
// alone. Sample sizes, simulations and aggregation iterations above the caps below are lowered by
// directives added after the input's arguments; an input that would still run large (fits, searches, a
// simulation with a narrowed good-case window), name a file outside the folder or a family outside the
// cheap ones below is not run, since the study's size is the user's choice and the distribution text has
// a target of its own.
#include <algorithm>
#include <cctype>
#include <sstream>

#include "FuzzSupport.h"
#include "UDat2Str.h"

namespace quorvel::fuzz {
namespace {

constexpr int32_t MaxSample = 25;
constexpr int32_t MaxSimulations = 4;
constexpr int32_t MaxAggregationIterations = 10000;
constexpr int MaxPureFits = 3;
constexpr int32_t MaxIterations = 10000;
constexpr int64_t MaxStartingPoints = 81;

const char* const SecondFile =
    "* a second parameters file with labels\n"
    "TITLE second file\n"
    "B1\n"
    "SAMPLESIZES 10\n"
    "END\n"
    "B2\n"
    "NSIMULATIONS 2\n"
    "TRUEP 0.3\n";

const char* const DataFile =
    "0.1 -0.4 1.2 0.3 -1.1 0.8 0.05 -0.6\n"
    "1.9 2.4 0.2 2.8 1.1 2.2 3.1 0.7\n"
    "-0.3 0.4 0.9 -1.4 0.2\n"
    "1.2 0.1 2.6 1.8 2.2 -0.2\n";

void WriteFixtures() {
  PrivateFolder& folder = PrivateFolder::Get();
  folder.WriteFixture("g.rsp", SecondFile);
  folder.WriteFixture("obs.dat", DataFile);
  folder.WriteFixture("fixed.seed", FixedSeedText());
}

bool LocalName(const std::string& Name) {
  return Name.find('/') == std::string::npos;
}

// Families whose fits take milliseconds: a text is Name(numbers) with Name a prefix of one of them.
bool CheapFamily(const std::string& Text) {
  static const char* const Families[] = {"NORMAL", "UNIFORM", "EXPONENTIAL", "LOGISTIC", "LAPLACE"};
  const auto open = Text.find('(');
  if (open == std::string::npos || open < 3 || Text.back() != ')') return false;
  if (Text.find_first_not_of("0123456789.,+-eE", open + 1) != Text.size() - 1) return false;
  std::string name = Text.substr(0, open);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return std::any_of(std::begin(Families), std::end(Families),
                     [&](const char* f) { return std::string(f).compare(0, name.size(), name) == 0; });
}

bool SearchIsSmall(const TSearchDescriptor& D) {
  if (D.SearchMode == TSearchMode::RandomPoints) return D.NRandomPoints <= MaxStartingPoints;
  if (D.SearchMode != TSearchMode::GridPoints) return true;
  int64_t points = 1;
  for (int i = 1; i <= 5; ++i) points *= D.NGridPoints[i];
  return points <= MaxStartingPoints;
}

// The directives that lower the settings read to the caps.
std::vector<std::string> Caps() {
  const StudySettingsRecord& s = StudySettings;
  std::vector<std::string> caps;
  const std::string cap = quorvel::IntToStr(MaxSample);
  if (s.SampleSize1 > MaxSample) caps.push_back("SAMPLESIZE1_" + cap);
  if (s.SampleSize2 > MaxSample) caps.push_back("SAMPLESIZE2_" + cap);
  if (s.SimulateMode && s.NSimulations > MaxSimulations)
    caps.push_back("NSIMULATIONS_" + quorvel::IntToStr(MaxSimulations));
  if (s.NAggregationIterations > MaxAggregationIterations)
    caps.push_back("NAGGREGATIONITERATIONS_" + quorvel::IntToStr(MaxAggregationIterations));
  return caps;
}

// A simulation whose good-case window is narrowed may never reach it: the run then stops, as it should,
// but only after 1000 bad data sets, each one fitted. Such a window is the user's choice, and the results
// target reads stored lines against narrowed windows.
bool WindowNarrowed() {
  const StudySettingsRecord& s = StudySettings;
  const StudySettingsRecord defaults;
  if (s.MinEffect != defaults.MinEffect || s.MaxEffect != defaults.MaxEffect) return true;
  for (const auto& model : s.ParmBounds)
    for (const auto& parms : model)
      for (const quorvel::ParmBound& b : parms)
        if (b.Set) return true;
  return false;
}

// The settings after reading: true when the run, with the caps, stays small and inside the folder.
bool RunIsSmall() {
  const StudySettingsRecord& s = StudySettings;
  if (s.NFitUni > MaxPureFits) return false;
  if (s.SimulateMode && !s.TabulateOnly && WindowNarrowed()) return false;
  if (SimplexMaxIteration > MaxIterations) return false;
  for (int k = 1; k <= 3; ++k)
    if (!SearchIsSmall(SearchDescriptor[k])) return false;
  for (const std::string* name : std::initializer_list<const std::string*>{
           &Generic.OutBase, &Generic.SeedStartFile, &Generic.SeedSaveStartFile, &Generic.SeedSaveEndFile,
           &s.DataFile})
    if (!LocalName(*name)) return false;
  if (!CheapFamily(s.ControlFit.Text) || !CheapFamily(s.ExptlFitMix.Text)) return false;
  for (int k = 1; k <= s.NFitUni; ++k)
    if (!CheapFamily(s.ExptlFitPure[k].Text)) return false;
  if (s.SimulateMode && (!CheapFamily(s.ControlGen) || !CheapFamily(s.ExptlGen))) return false;
  return true;
}

}  // namespace
}  // namespace quorvel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace quorvel::fuzz;
  StartOnce();
  InPrivateFolder inFolder;
  const std::string input(reinterpret_cast<const char*>(Data), Size);
  const auto end = input.find('\n');
  if (end == std::string::npos) return 0;
  std::vector<std::string> args;
  {
    std::istringstream words(input.substr(0, end));
    for (std::string w; words >> w;) args.push_back(w);
  }
  if (args.size() > 6) return 0;
  for (const std::string& a : args)
    if (a[0] == '@' && !LocalName(a)) return 0;

  PrivateFolder& folder = PrivateFolder::Get();
  folder.CleanFolder();
  WriteFixtures();
  PrivateFolder::WriteFile("f.rsp", input.substr(end + 1));
  QuietConsole console;
  // Reading alone first, to see how large the run would be.
  ResetModules();
  try {
    quorvel::SetDefaults();
    quorvel::ReadParameters(args);
  } catch (const quorvel::ProgramStop&) {
    return 0;
  }
  // A run without a seed file would start from the clock: the fixed seed keeps every input repeatable.
  if (quorvel::Generic.SeedStartFile.empty()) args.push_back("SEED_START_fixed.seed");
  if (!RunIsSmall()) return 0;
  for (const std::string& cap : Caps()) args.push_back(cap);
  ResetModules();
  RunProgram(args);
  return 0;
}
