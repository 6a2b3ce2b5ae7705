#include "Simulation.h"

#include <fstream>
#include <iostream>

#include "FitDataSet.h"
#include "ParametersReader.h"
#include "ResultsFile.h"
#include "StudyObjects.h"
#include "Tabulation.h"
#include "UDat2Str.h"
#include "UFileOut.h"
#include "URunAbor.h"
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

namespace {

// The good-case rules as a user wrote them, for the message of a run that finds no good data set.
std::string GoodCaseWindow() {
  const StudySettingsRecord& s = StudySettings;
  std::string text = "MINEFFECT " + RealToStr(s.MinEffect) + ", MAXEFFECT " + RealToStr(s.MaxEffect);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j)
      for (int k = 1; k <= MaxBoundParms; ++k) {
        const ParmBound& b = s.ParmBounds[i][j][k];
        if (b.Set)
          text += ", PARMBOUND " + IntToStr(i) + " " + IntToStr(j) + " " + IntToStr(k) + " " +
                  RealToStr(b.Lower) + " " + RealToStr(b.Upper);
      }
  return text;
}

// Why the last data set was bad, with its values.
std::string LastBadDataSet() {
  const FitResultsRecord& r = FitResults;
  std::string text = "MeanE - MeanC = " + RealToStr(r.MeanE - r.MeanC);
  if (!ParmsInBounds()) {
    text += ", fitted parameters";
    for (int i = 1; i <= 2; ++i)
      for (int j = 1; j <= 2; ++j)
        for (int k = 1; k <= NParms(i, j); ++k)
          text += " (" + IntToStr(i) + "," + IntToStr(j) + "," + IntToStr(k) + ") " +
                  RealToStr(r.ParmEst[i][j][k]);
    text += " outside their bounds";
  } else {
    text += " outside the effect window";
  }
  return text;
}

// Reads a results file left by an earlier run into the tallies; a torn last line is cut off first, so that
// the lines appended next start on a line of their own.
int32_t ReadStoredResults(const std::string& Name) {
  {
    std::ifstream old(Name, std::ios::binary);
    ClearTallies();
    int32_t line = 0;
    while (ReadResultsLine(old, Name, line)) TallyCase();
  }
  UFileOut::CutTornLastLine(Name);
  return Tallies.NGood;
}

}  // namespace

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
  UFileOut::AppendFile results;
  if (Generic.AppendMode && UserIO::FileExists(name)) {
    prior = ReadStoredResults(name);
    std::cout << "Found prior simulations: " << prior << " good & " << Tallies.NBadParms << " bad.\n";
    results.Open(name, false);
  } else {
    results.Open(name, true);
  }

  // A window that almost no data set can reach would otherwise redraw for ever.
  constexpr int32_t MaxConsecutiveBad = 1000;
  for (int32_t iteration = prior + 1; iteration <= requested; ++iteration) {
    int32_t consecutiveBad = 0;
    do {
      if (Generic.SaveEverySeed && !Generic.SeedSaveStartFile.empty())
        CurrentRNG->WriteSeed(Generic.SeedSaveStartFile);
      GenerateDataSet();
      FitDataSet();
      ClassifyCase();
      if ((iteration % 50 == 0 || iteration == requested) && FitResults.Mark != '?')
        std::cout << FormatInt(iteration, 8) << std::endl;
      results.WriteLine(ResultsLineText(seedPending && s.SaveIterationSeeds) + '\n');
      seedPending = false;
      if (!FitResults.Good && ++consecutiveBad >= MaxConsecutiveBad) {
        results.Close();
        UserIO::RunAbort("\nStopped after " + IntToStr(MaxConsecutiveBad) +
                         " bad data sets in a row: hardly any data set reaches the good-case window (" +
                         GoodCaseWindow() + "). The last one had " + LastBadDataSet() +
                         ". The results file " + name +
                         " keeps every line written; widen the window and resume.");
      }
    } while (!FitResults.Good);
  }
  results.Close();
  if (!Generic.SeedSaveEndFile.empty()) CurrentRNG->WriteSeed(Generic.SeedSaveEndFile);
}

}  // namespace quorvel
