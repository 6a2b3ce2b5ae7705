// The rotating-coordinates (Rosenbrock) minimiser, its multi-start search and its parameters-file keywords.
// Descendants derive from SimplexObj, set NParms and Parameters, and override Error.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "VFloats.h"

namespace quorvel {

inline constexpr int16_t MaxSimplexParms = 100;

// The relative tolerance of the convergence test that the study's default likelihood fits add to the
// Rosenbrock stop rules: a search ends once two stages in a row each lower the error by at most this much
// times 1 + |error|. A stage also ends (and is tested) once no step moves any coordinate x by more than a
// tenth of its square root times 1 + |x|.
inline constexpr Extended SearchConvergenceTolerance = 1e-10L;
inline constexpr int16_t NSearchDescriptors = 10;

// Per-parameter arrays, indexed 1..MaxSimplexParms (index 0 unused).
using SimplexRealArray = std::array<Extended, MaxSimplexParms + 1>;
using SimplexIntArray = std::array<int16_t, MaxSimplexParms + 1>;
using SimplexBoolArray = std::array<bool, MaxSimplexParms + 1>;

enum class TSearchMode : uint8_t { OneSimplex, GridPoints, RandomPoints };

// The minima that the earlier searches of one multi-start fit reached, in their search coordinates. A search
// given them ends after a stage whose best point lies within KnownMinimumRadius times 1 + |x| of one of
// them in every coordinate: it is then headed to a minimum already found. A search that ends otherwise adds
// its own minimum.
struct TKnownMinima {
  int16_t NParms = 0;
  std::vector<SimplexRealArray> Points;
};
inline constexpr Extended KnownMinimumRadius = 1e-3L;

// "Simplex", "GridSearch" or "RandomSearch".
std::string SearchModeToStr(TSearchMode Mode);

// How to search one kind of fit: a single local search, or local searches started from a grid or from
// random points inside per-parameter bounds.
struct TSearchDescriptor {
  TSearchDescriptor();  // the start values: one simplex, 4 grid points, 100 random points, unset bounds

  TSearchMode SearchMode;
  SimplexIntArray NGridPoints;
  SimplexRealArray ParmMin;
  SimplexRealArray ParmMax;
  int16_t SDNParms;
  int32_t NRandomPoints;
  int32_t NSimplexSearches;
  int32_t NNewBestsFound;
  Extended SimplexFromEveryPointCode;
  Extended SimplexSearchErrorFactor;

  // Sets the mode and, for grid and random search, reads the descriptor lines that follow in InFile.
  // Null InFile (a directive from the command line) has no lines to read: that is a read error.
  void ReadSettings(std::istream* InFile, TSearchMode PassMode);
  void WriteSettings(std::ostream& OutFile, const std::string& TitleStr) const;
  void ClearCounts();
};

class SimplexObj {
 public:
  SimplexObj();  // copies the module defaults; NParms and Parameters are the descendant's to set
  virtual ~SimplexObj() = default;

  // Virtual operations in slot order. The base GetStartingValues and Error end the run.
  virtual void GetStartingValues();                   // slot 0
  virtual Extended Error();                           // slot 1: the function value at Parameters[1..NParms]
  virtual void DataDisplay(std::ostream& OutFile);    // slot 2: extra lines at the end of each report
  virtual void HeaderDisplay(std::ostream& OutFile);  // slot 3: lines at the start of each report

  // With SimplexSilent set, switches every report off and drops the report file.
  void Silent();
  // Multi-start search with SearchDescriptor[SearchType]; leaves the best vector in Parameters.
  void Search();
  // One local search from the current Parameters.
  void SimplexSearch();
  void ReadControl(const std::string& InFName);
  void WriteControl(const std::string& OutFName);
  void WriteControl2(std::ostream& OutFile);
  // Reads Parameters[1..NParms] from the lines after the first one containing PastLine, skipping SkipPos
  // characters of each.
  void ReadOldParms(const std::string& FName, const std::string& PastLine, int16_t SkipPos);
  void Display(const std::string& Mess, bool WantControl);
  void OneDisplay(std::ostream& OutFile, const std::string& Mess, bool WantControl);
  void ParmDisplay(std::ostream& OutFile, bool CurrentStep);
  void LineOut(const std::string& S, bool ToDisk);
  // Applies one control-file line.
  void ExtractParm(const std::string& InS);

  int16_t NParms;
  SimplexRealArray Parameters;
  Extended StartStepSize;
  int16_t PWid;
  int16_t PDec;
  int32_t MaxIteration;
  int32_t MaxIterNoImprove;
  int32_t MaxIterSmallImprove;
  bool PrintDebug;
  bool Reporting;
  bool ReportNewBest;
  bool ReportFinal;
  bool ReportControl;
  bool CompleteLog;
  Extended MinStepSize;
  Extended AcceptableError;  // negative: never stop on the error level
  Extended MinImprovement;
  Extended SmallImprove;
  // The relative tolerance of the convergence test (SearchConvergenceTolerance above); 0 (the start value)
  // or less: only the specified stop rules.
  Extended ConvergenceTolerance;
  // The minima of the fit's earlier searches (null, the start value: none are consulted or kept).
  TKnownMinima* KnownMinima;
  char CommentChar;
  std::string OutFileName;
  SimplexBoolArray Rounding;  // carried for the descendant; the search does not consult it
  int16_t SearchType;
  Extended CurrentErr;
  Extended BestErr;
  std::string CritSatisfied;
  SimplexRealArray BestParms;

 protected:
  bool Con;                 // a stopping rule is met
  int32_t R;                // function evaluations in the trial loop
  int32_t LastImprove;      // R at the last improvement
  int32_t LastSmall;        // R at the last big improvement
  Extended LastSmallValue;  // error at the last big improvement
  Extended CurStepSize;     // length of the last stage's progress
  bool ToFile;              // OutFileName is not empty
  bool Converged;           // the convergence test ended the last search

 private:
  bool StopRuleHolds(Extended OldError, bool WithImprovementTest) const;
  // The convergence test: after a stage that lowered the error by StageGain, and after a failed trial,
  // when every step length E has become too short to move the point.
  bool ConvergedAfterStage(Extended StageGain) const;
  // The best point lies next to a minimum in KnownMinima.
  bool HeadedToKnownMinimum() const;
  template <class Real>
  void RotatingSearch();
  void TraceLine(const char* S);
};

// Module defaults, copied into each SimplexObj when it is constructed.
extern bool SimplexPrintDebug;
extern bool SimplexReporting;
extern bool SimplexReportNewBest;
extern bool SimplexReportFinal;
extern bool SimplexReportControl;
extern bool SimplexCompleteLog;
extern bool SimplexRounding;
extern bool SimplexSilent;
extern int32_t SimplexMaxIteration;
extern int32_t SimplexMaxIterNoImprove;
extern int32_t SimplexMaxIterSmallImprove;
extern Extended SimplexMinStepSize;
extern Extended SimplexStartStepSize;
extern Extended SimplexAcceptableError;
extern Extended SimplexMinImprovement;
extern Extended SimplexSmallImprove;
extern int16_t SimplexPWid;
extern int16_t SimplexPDec;
extern char SimplexCommentChar;
extern std::string SimplexOutFileName;
// The stopping rule of the most recent local search of any object.
extern std::string SimplexCritSatisfied;
// The report and log file of all objects.
extern std::ofstream SimplexDiskFile;

// Search strategies by search type, indexed 1..NSearchDescriptors (index 0 unused).
extern std::array<TSearchDescriptor, NSearchDescriptors + 1> SearchDescriptor;
extern int16_t GlobalSearchType;
extern Extended GlobalStepSize;
extern Extended GlobalMinStepSize;
// The convergence tolerance that the likelihood estimators give their searches: 0 at start (the specified
// stop rules alone); the study sets SearchConvergenceTolerance for its default fits.
extern Extended GlobalLikelihoodTolerance;
// The known minima that the likelihood estimators give their searches while a multi-start fit runs (null
// otherwise).
extern TKnownMinima* GlobalKnownMinima;
extern int16_t GlobalSimplexMaxSearches;
// Which of MINSTEPSIZE, SIMPLEXSTARTINGSTEP and SIMPLEXMAXITERATION a parameters file gave: a study then
// applies them to every one of its fits, over the fitted families' own settings.
struct TSearchSettingsGiven {
  bool MinStepSize = false;
  bool StartStepSize = false;
  bool MaxIteration = false;
};
extern TSearchSettingsGiven SearchSettingsGiven;
extern Extended GlobalSimplexMinimum;
extern bool GlobalTransform;
extern int16_t GlobalSimplexReport;

// Offers a cleaned parameters line to the minimiser's keywords; true when it consumed the line.
// File is the parameters file being read (null for a command-line directive).
bool SimplexParm(std::istream* File, const std::string& Line, const std::string& LastWord);

// Objects constructed afterwards trace everything, on the console and into FName.
void SimplexSearchTraceOn(const std::string& FName);

// Sets the module variables and the ten search descriptors to their start values.
void StartVSimplex();

}  // namespace quorvel
