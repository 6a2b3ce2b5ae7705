/*
 * Carries a run from banner to closing message. SetUpRun sets defaults before reading the
 * parameters, then leaves the checked settings in StudySettings and Generic, from which RunQuorvel
 * picks data-file analysis, power planning or simulation with tabulation.
 */
#include "Driver.h"

#include <filesystem>
#include <iostream>

#include "DataFileAnalysis.h"
#include "ParametersReader.h"
#include "PowerPlanning.h"
#include "RunOutputs.h"
#include "Simulation.h"
#include "StudyObjects.h"
#include "StudySettings.h"
#include "Tabulation.h"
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
  SetStudyDefaults();
  AllocateStudyObjects();
}

void SetUpRun(const std::vector<std::string>& Args) {
  WriteBanner(ProgramName);
  SetDefaults();
  ReadParameters(Args);
  CheckStudySettings();
  StudySettingsRecord& s = StudySettings;
  // A data-file name equal to the program's name gives way to the output base name.
  if (s.DataFile == ProgramName) s.DataFile = Generic.OutBase;
  BuildFitObjects();
  // Unless given explicitly, append mode is on for simulations and off for data files.
  if (!Generic.AppendModeGiven) Generic.AppendMode = s.SimulateMode;
}

void SetUpFitWorker(const std::vector<std::string>& Args) {
  SetUpRun(Args);
  if (StudySettings.SimulateMode) BuildGeneratorObjects();
}

int RunQuorvel(const std::vector<std::string>& Args) {
  SetUpRun(Args);
  CheckRunOutputs();
  const StudySettingsRecord& s = StudySettings;
  if (!s.SimulateMode) {
    AnalyseDataFile();
  } else if (s.Planning()) {
    BuildGeneratorObjects();
    RunPowerPlanning();
  } else {
    BuildGeneratorObjects();
    // Lives to the end of this block, so it spans simulation, tabulation and the removal below.
    const ResultsFileHold hold;
    if (!s.TabulateOnly) RunSimulations();
    if (!s.NoTabulate) Tabulate();
    if (!s.SaveIterationResults) {
      std::error_code ec;
      // With ec passed, a failed removal does not throw and the run still closes normally.
      std::filesystem::remove(Generic.OutBase + ".Dat", ec);
    }
  }
  DumpProblemReports();
  WriteClosing(ProgramName);
  return 0;
}

}  // namespace quorvel
