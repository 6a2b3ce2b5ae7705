#include "Simulation.h"

#include <fstream>
#include <iostream>

#include "FitDataSet.h"
#include "ParametersReader.h"
#include "ResultsFile.h"
#include "StudyObjects.h"
#include "Tabulation.h"
#include "UDat2Str.h"
#include "UserIO.h"
#include "VRandom.h"
#include "dUniform.h"

namespace quorvel {

void GenerateDataSet() {
  const StudySettingsRecord& s = StudySettings;
  for (int32_t i = 1; i <= s.SampleSize1; ++i) ControlObs[i] = ControlGenRV->Random();
  for (int32_t i = 1; i <= s.SampleSize2; ++i) {
    const Extended u = Standard_Uniform->Random();
    ExptlObs[i] = s.TrueP > u ? ExptlGenRV->Random() : ControlGenRV->Random();
  }
}

void RunSimulations() {
  const StudySettingsRecord& s = StudySettings;
  if (!Generic.SeedStartFile.empty())
    CurrentRNG->ReadSeed(Generic.SeedStartFile);
  else
    CurrentRNG->RandomStart();
  if (!Generic.SeedSaveStartFile.empty()) CurrentRNG->WriteSeed(Generic.SeedSaveStartFile);
  WriteSimulationConditions(std::cout);
  WriteFittingConditions(std::cout);
  bool seedPending = true;

  const std::string name = Generic.OutBase + ".Dat";
  const int32_t requested = s.NSimulations;
  int32_t prior = 0;
  std::ofstream results;
  if (Generic.AppendMode && UserIO::FileExists(name)) {
    {
      std::ifstream old(name, std::ios::binary);
      ClearTallies();
      int32_t line = 0;
      while (ReadResultsLine(old, name, line)) TallyCase();
    }
    prior = Tallies.NGood;
    std::cout << "Found prior simulations: " << prior << " good & " << Tallies.NBadParms << " bad.\n";
    results.open(name, std::ios::app | std::ios::binary);
  } else {
    results.open(name, std::ios::trunc | std::ios::binary);
  }
  if (!results.is_open()) UserIO::RunAbort("Could not open simulation results file " + name);

  for (int32_t iteration = prior + 1; iteration <= requested; ++iteration) {
    do {
      if (Generic.SaveEverySeed && !Generic.SeedSaveStartFile.empty())
        CurrentRNG->WriteSeed(Generic.SeedSaveStartFile);
      GenerateDataSet();
      FitDataSet();
      ClassifyCase();
      if ((iteration % 50 == 0 || iteration == requested) && FitResults.Mark != '?')
        std::cout << FormatInt(iteration, 8) << std::endl;
      WriteResultsLine(results, seedPending && s.SaveIterationSeeds);
      seedPending = false;
    } while (!FitResults.Good);
  }
  results.close();
  if (!Generic.SeedSaveEndFile.empty()) CurrentRNG->WriteSeed(Generic.SeedSaveEndFile);
}

}  // namespace quorvel
