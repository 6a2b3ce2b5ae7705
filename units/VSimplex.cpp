/*
 * Minimises an error function of up to MaxSimplexParms parameters without derivatives. The local
 * search tries steps along a set of directions and after each stage turns that set towards the
 * progress made; this is Rosenbrock's rotating-coordinates method, not Nelder-Mead's simplex.
 * Search reads a descriptor and runs the local search once, or from points of a grid or random
 * sample. Trial points travel through Parameters, which Error scores, while BestParms keeps the
 * best one. StartVSimplex has to run first, then SimplexParm or SimplexSearchTraceOn may change
 * defaults, and objects are built last, because the constructor copies them.
 */
#include "VSimplex.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <new>
#include <streambuf>
#include <vector>

#include "ParametersReader.h"
#include "UDat2Str.h"
#include "URunAbor.h"
#include "UStop.h"
#include "UStringH.h"
#include "UserIO.h"
#include "VDisplay.h"
#include "VRandom.h"

namespace quorvel {

// Defaults for new SimplexObj instances. The constructor copies most of them, so a later change
// reaches objects built afterwards but not those that already exist. SimplexSilent differs:
// Silent() reads it at the moment of the call.
bool SimplexPrintDebug;
bool SimplexReporting;
bool SimplexReportNewBest;
bool SimplexReportFinal;
bool SimplexReportControl;
bool SimplexCompleteLog;
bool SimplexRounding;
bool SimplexSilent;
int32_t SimplexMaxIteration;
int32_t SimplexMaxIterNoImprove;
int32_t SimplexMaxIterSmallImprove;
Extended SimplexMinStepSize;
Extended SimplexStartStepSize;
Extended SimplexAcceptableError;
Extended SimplexMinImprovement;
Extended SimplexSmallImprove;
int16_t SimplexPWid;
int16_t SimplexPDec;
char SimplexCommentChar;
std::string SimplexOutFileName;
// Overwritten at the end of each local search with its stopping reason, so it describes the latest
// search of whichever object ran last.
std::string SimplexCritSatisfied;
// One log stream shared by all objects. SimplexSearch closes and reopens it when a complete log is
// wanted, so two searches cannot keep separate logs open at the same time.
std::ofstream SimplexDiskFile;

// Indexed by search type from 1; element 0 exists so that the type number can be the index, and
// Search refuses it.
std::array<TSearchDescriptor, NSearchDescriptors + 1> SearchDescriptor;
int16_t GlobalSearchType;
// The SimplexObj constructor does not read this value or GlobalMinStepSize; it takes
// SimplexStartStepSize and SimplexMinStepSize instead.
Extended GlobalStepSize;
Extended GlobalMinStepSize;
Extended GlobalLikelihoodTolerance;
TKnownMinima* GlobalKnownMinima = nullptr;
int16_t GlobalSimplexMaxSearches;
TSearchSettingsGiven SearchSettingsGiven;
Extended GlobalSimplexMinimum;
bool GlobalTransform;
int16_t GlobalSimplexReport;

namespace {

// Room for any short string, so that assigning a stopping-rule text never allocates during a search.
constexpr std::size_t ShortStringCapacity = 255;

// Forwards console output unchanged and remembers whether the last character ended a line, so that a
// trace line can start on a fresh line after progress marks.
class LineStartTracker : public std::streambuf {
 public:
  // Target is borrowed, not owned, and must outlive the tracker. No put area is set up, so
  // characters reach overflow or xsputn at once and the line-start flag stays current.
  explicit LineStartTracker(std::streambuf* Target) : target_(Target) {}
  bool AtLineStart() const { return atLineStart_; }

 protected:
  int_type overflow(int_type C) override {
    // An eof argument carries no character: nothing is forwarded and the flag keeps its value, but
    // the result must differ from eof, which would signal failure.
    if (traits_type::eq_int_type(C, traits_type::eof())) return traits_type::not_eof(C);
    atLineStart_ = traits_type::to_char_type(C) == '\n';
    return target_->sputc(traits_type::to_char_type(C));
  }
  std::streamsize xsputn(const char* S, std::streamsize N) override {
    // The last character of the block alone decides the flag. An empty write has to leave it
    // unchanged, since S[N - 1] would lie before the block.
    if (N > 0) atLineStart_ = S[N - 1] == '\n';
    return target_->sputn(S, N);
  }
  int sync() override { return target_->pubsync(); }

 private:
  std::streambuf* target_;
  bool atLineStart_ = true;
};

// Installed once on std::cout and never destroyed: std::cout is still flushed after static destruction.
LineStartTracker* ConsoleTracker = nullptr;

bool ConsoleAtLineStart() {
  // While std::cout writes elsewhere (captured output) nothing is known; assume a fresh line.
  return ConsoleTracker == nullptr || std::cout.rdbuf() != ConsoleTracker || ConsoleTracker->AtLineStart();
}

bool StartsWith(const std::string& S, const char* Prefix) {
  // With position 0, rfind can match at the very start and nowhere else, so the rest of the string
  // is not scanned. The comparison is case-sensitive, and the keywords tested below are in upper
  // case.
  return S.rfind(Prefix, 0) == 0;
}

std::string RightAligned(const std::string& S, std::size_t Width) {
  // Text that is already wide enough comes back whole, never cut. "NSteps" at width 10 gets four
  // leading blanks.
  return S.size() >= Width ? S : std::string(Width - S.size(), ' ') + S;
}

// The first Count blank-separated words of the next line of InFile; false without such a line.
bool ReadWords(std::istream* InFile, std::size_t Count, std::vector<std::string>& Words) {
  // Callers reuse one vector for successive lines, so old words must go first. After a false
  // result it may hold the words found before the line ran out; words beyond Count are ignored.
  Words.clear();
  std::string line;
  if (InFile == nullptr || !ReadParameterFileLine(*InFile, line)) return false;
  TabsToSpaces(line);
  while (Words.size() < Count) {
    NoLeadBlanks(line);
    if (line.empty()) return false;
    std::string word;
    PopFirstWord(line, word);
    Words.push_back(word);
  }
  return true;
}

bool WordToInt(const std::string& S, int32_t Low, int32_t High, int32_t& Value) {
  // A number outside Low..High gives false although Value has already been set to it, so callers
  // use Value only after true.
  return TryStrToInt(S, Value) && Value >= Low && Value <= High;
}

std::string GridCountMessage(int16_t Parm) {
  return "GridSearch descriptors: parameter " + IntToStr(Parm) + " needs at least 1 grid point.";
}

const char* const RandomCountMessage = "RandomSearch descriptors: NRandomPoints must be at least 1.";

// Refuses a descriptor that leaves no point to check for any of the first NParms parameters.
void CheckPointCounts(const TSearchDescriptor& D, int16_t NParms) {
  // Search repeats this test although ReadSettings makes a similar one, because a descriptor can
  // be filled without ReadSettings and NParms may differ from the SDNParms it was read for.
  if (D.SearchMode == TSearchMode::GridPoints) {
    for (int16_t i = 1; i <= NParms; ++i)
      if (D.NGridPoints[i] < 1) UserIO::RunAbort(GridCountMessage(i));
  } else if (D.SearchMode == TSearchMode::RandomPoints && D.NRandomPoints < 1) {
    UserIO::RunAbort(RandomCountMessage);
  }
}

void CheckNParms(int16_t NParms) {
  // The parameter arrays have MaxSimplexParms + 1 entries with index 0 unused, so one parameter
  // more would be written past their end.
  if (NParms > MaxSimplexParms)
    UserIO::RunAbort("SimplexObj cannot search " + IntToStr(NParms) + " parameters: at most " +
                     IntToStr(MaxSimplexParms) + " are allowed.");
}

// An NParms x NParms matrix in one block; row i (1-based) is the vector of direction i.
template <class Real>
class SquareMatrix {
 public:
  // N must be positive, as a negative value would turn into a huge size; SimplexSearch returns
  // before this point when NParms is zero or less. The cells start at zero.
  explicit SquareMatrix(int16_t N)
      : n_(N), cells_(static_cast<std::size_t>(N) * static_cast<std::size_t>(N)) {}
  // Rows count from 1 but the columns inside a row count from 0, which is why callers pair v[j -
  // 1] with X[j]. For N = 3, Row(2) points at cell 3 of the block.
  Real* Row(int16_t I) { return cells_.data() + static_cast<std::size_t>(I - 1) * n_; }

 private:
  std::size_t n_;
  std::vector<Real> cells_;
};

template <class Real>
SquareMatrix<Real> AllocateMatrix(int16_t N) {
  // Running out of memory becomes a fatal stop with a readable message. There is no return after
  // it, so RunAbort must not come back.
  try {
    return SquareMatrix<Real>(N);
  } catch (const std::bad_alloc&) {
    UserIO::RunAbort("Unable to allocate RAM: Structure too large or insufficient RAM.");
  }
}

// To[1..N] := From[1..N]: a search copies only the parameters it has.
void CopyParms(SimplexRealArray& To, const SimplexRealArray& From, int16_t N) {
  // The + 1 skips the unused element 0; entries above N keep whatever they held.
  std::copy(From.begin() + 1, From.begin() + 1 + N, To.begin() + 1);
}

// Both vectors are read from index 0, so a 1-based array has to be passed as the address of its
// element 1.
template <class Real>
Real DotProduct(const Real* A, const Real* B, int16_t N) {
  Real sum = 0;
  for (int16_t j = 0; j < N; ++j) sum += A[j] * B[j];
  return sum;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Search descriptors

std::string SearchModeToStr(TSearchMode Mode) {
  switch (Mode) {
    case TSearchMode::OneSimplex:
      return "Simplex";
    case TSearchMode::GridPoints:
      return "GridSearch";
    case TSearchMode::RandomPoints:
      return "RandomSearch";
  }
  // Reached only by a value outside the enumeration, since each case returns.
  UserIO::RunAbort("Unrecognized SearchMode in SearchModeToStr.");
}

// The default code 0.5 lies between 0 and 1, which means a local search starts only from promising
// points: with factor 1.1 and a best error of 200, a point qualifies below 220.
TSearchDescriptor::TSearchDescriptor()
    : SearchMode(TSearchMode::OneSimplex),
      SDNParms(0),
      NRandomPoints(100),
      SimplexFromEveryPointCode(0.5L),
      SimplexSearchErrorFactor(1.1L) {
  NGridPoints.fill(4);
  ParmMin.fill(0);
  // The maximum of -1 lies below the minimum of 0 on purpose: Search tests ParmMin > ParmMax and
  // so refuses any parameter whose bounds were never set.
  ParmMax.fill(-1);
  ClearCounts();
}

void TSearchDescriptor::ClearCounts() {
  NSimplexSearches = 0;
  NNewBestsFound = 0;
}

// Expects one line with the parameter count, the start code and the error factor, plus the number
// of points for a random search. Then comes one line per parameter with minimum, maximum and, for
// a grid, its point count. For example, "1 0.5 1.1" followed by "0 1 5" describes a grid of five
// points from 0 to 1.
void TSearchDescriptor::ReadSettings(std::istream* InFile, TSearchMode PassMode) {
  SearchMode = PassMode;
  // A single local search has no further settings, so no line is consumed from InFile.
  if (PassMode == TSearchMode::OneSimplex) return;
  const bool grid = PassMode == TSearchMode::GridPoints;
  const std::string mode = SearchModeToStr(PassMode);
  std::vector<std::string> w;
  w.reserve(4);

  const std::string initialError = "Error reading initial " + mode + " descriptors.";
  int32_t nParms = 0;
  // The order of the tests matters: ReadWords must succeed before any w[...] is touched, and w[3]
  // exists only for a random search.
  if (!ReadWords(InFile, grid ? 3 : 4, w) || !WordToInt(w[0], 0, MaxSimplexParms, nParms) ||
      !TryStrToReal(w[1], SimplexFromEveryPointCode) || !TryStrToReal(w[2], SimplexSearchErrorFactor) ||
      (!grid && !TryStrToInt(w[3], NRandomPoints)))
    UserIO::RunAbort(initialError);
  SDNParms = static_cast<int16_t>(nParms);
  if (!grid && NRandomPoints < 1) UserIO::RunAbort(RandomCountMessage);

  for (int16_t i = 1; i <= SDNParms; ++i) {
    // The word is accepted over the whole 16-bit range so that the cast below is exact; a count of
    // zero or less then gets its own message instead of the general reading error.
    int32_t nPoints = 0;
    if (!ReadWords(InFile, grid ? 3 : 2, w) || !TryStrToReal(w[0], ParmMin[i]) ||
        !TryStrToReal(w[1], ParmMax[i]) || (grid && !WordToInt(w[2], INT16_MIN, INT16_MAX, nPoints)))
      UserIO::RunAbort("Error reading " + mode + " descriptors for parameter " + IntToStr(i));
    if (grid) {
      NGridPoints[i] = static_cast<int16_t>(nPoints);
      if (nPoints < 1) UserIO::RunAbort(GridCountMessage(i));
    }
  }
}

void TSearchDescriptor::WriteSettings(std::ostream& OutFile, const std::string& TitleStr) const {
  OutFile << "Search mode for " << TitleStr << ": " << SearchModeToStr(SearchMode) << '\n';
  if (SearchMode == TSearchMode::OneSimplex) return;
  const bool grid = SearchMode == TSearchMode::GridPoints;
  OutFile << "  Simplex at each starting point: ";
  // The limits 0 and 1 match those in Search, so the printed word follows the same three cases.
  if (SimplexFromEveryPointCode <= 0)
    OutFile << "Never";
  else if (SimplexFromEveryPointCode >= 1)
    OutFile << "Always";
  else
    OutFile << "Sometimes, with ErrorFactor = " << FormatFixed(SimplexSearchErrorFactor, 10, 3);
  OutFile << '\n';
  if (!grid) OutFile << "  NRandomPoints: " << NRandomPoints << '\n';
  // The widths line up with the rows below: "  Parameter" has 11 characters like FormatInt(i, 11),
  // and each 10-wide heading covers one blank plus a 9-wide number.
  OutFile << "  Parameter" << RightAligned("Min", 10) << RightAligned("Max", 10)
          << RightAligned(grid ? "NSteps" : "", 10) << '\n';
  for (int16_t i = 1; i <= SDNParms; ++i) {
    OutFile << FormatInt(i, 11) << ' ' << FormatFixed(ParmMin[i], 9, 3) << ' '
            << FormatFixed(ParmMax[i], 9, 3);
    if (grid) OutFile << ' ' << FormatInt(NGridPoints[i], 9);
    OutFile << '\n';
  }
  // Search clears both counts when it begins a multi-start run, so these figures belong to the
  // latest run of this descriptor and do not add up over runs.
  OutFile << "  Results: " << NSimplexSearches << " searches & " << NNewBestsFound << " new bests found.\n";
}

// ---------------------------------------------------------------------------------------------------------
// SimplexObj: construction, base operations and settings

SimplexObj::SimplexObj()
    : NParms(0),
      StartStepSize(SimplexStartStepSize),
      PWid(SimplexPWid),
      PDec(SimplexPDec),
      MaxIteration(SimplexMaxIteration),
      MaxIterNoImprove(SimplexMaxIterNoImprove),
      MaxIterSmallImprove(SimplexMaxIterSmallImprove),
      PrintDebug(SimplexPrintDebug),
      Reporting(SimplexReporting),
      ReportNewBest(SimplexReportNewBest),
      ReportFinal(SimplexReportFinal),
      ReportControl(SimplexReportControl),
      CompleteLog(SimplexCompleteLog),
      MinStepSize(SimplexMinStepSize),
      AcceptableError(SimplexAcceptableError),
      MinImprovement(SimplexMinImprovement),
      SmallImprove(SimplexSmallImprove),
      ConvergenceTolerance(0),
      KnownMinima(nullptr),
      CommentChar(SimplexCommentChar),
      OutFileName(SimplexOutFileName),
      SearchType(GlobalSearchType),
      CurrentErr(0),
      BestErr(0),
      Con(false),
      R(0),
      LastImprove(0),
      LastSmall(0),
      LastSmallValue(0),
      CurStepSize(0),
      ToFile(false),
      Converged(false) {
  // The initialisers above take a snapshot of the module defaults. ConvergenceTolerance starts at
  // 0, which switches the convergence test off and selects Extended arithmetic until a positive
  // value is set.
  Parameters.fill(0);
  BestParms.fill(0);
  Rounding.fill(SimplexRounding);
  CritSatisfied.reserve(ShortStringCapacity);
}

void SimplexObj::GetStartingValues() {
  std::cout << "Error: SimplexObj.GetStartingValues should not be called.\n";
  StopProgram(1);
}

// The search places a point in Parameters[1..NParms] and then calls this function for the value to
// minimise. The base version has nothing to compute and ends the program, so a class that is
// searched must supply its own.
Extended SimplexObj::Error() {
  std::cout << "Error: SimplexObj.Error should not be called.\n";
  StopProgram(1);
}

// DataDisplay and HeaderDisplay do nothing by default. OneDisplay calls the header before its own
// text and the data display after the parameters, so an override adds to a report without
// replacing it.
void SimplexObj::DataDisplay(std::ostream&) {}

void SimplexObj::HeaderDisplay(std::ostream&) {}

void SimplexObj::Silent() {
  // SimplexSearchTraceOn clears SimplexSilent, which turns this call into a no-op and lets a
  // requested trace survive.
  if (!SimplexSilent) return;
  Reporting = false;
  ReportNewBest = false;
  ReportFinal = false;
  ReportControl = false;
  // An empty name makes SimplexSearch set ToFile to false, so no report or log file is written.
  // PrintDebug is left alone, and its lines still go to the console.
  OutFileName.clear();
}

// ---------------------------------------------------------------------------------------------------------
// Reports

void SimplexObj::LineOut(const std::string& S, bool ToDisk) {
  if (!ConsoleAtLineStart()) std::cout << '\n';
  std::cout << CommentChar << "  " << S << '\n';
  // ToDisk is a request, not a guarantee: without an open log the line goes to the console alone.
  if (ToDisk && SimplexDiskFile.is_open()) {
    SimplexDiskFile << CommentChar << "  " << S << '\n';
    // Flushing per line keeps the log complete up to the last line if the run ends abruptly inside
    // Error.
    SimplexDiskFile.flush();
  }
}

// The text stays a plain character pointer until PrintDebug is known to be on, so the many trace
// calls in the trial loop build no string in a normal run.
void SimplexObj::TraceLine(const char* S) {
  if (PrintDebug) LineOut(S, CompleteLog);
}

void SimplexObj::ParmDisplay(std::ostream& OutFile, bool CurrentStep) {
  const char c = CommentChar;
  OutFile << c << c << " Simplex search results:\n";
  OutFile << c << "  " << NParms << " parameter values after " << R << " function evaluations:\n";
  // The second bound protects the array, since a report may be asked for before NParms has been
  // checked.
  for (int16_t i = 1; i <= NParms && i <= MaxSimplexParms; ++i)
    OutFile << c << FormatFixed(Parameters[i], PWid, PDec) << " is parameter " << i << '\n';
  if (CurrentStep)
    OutFile << c << FormatFixed(CurrentErr, PWid, PDec) << " and " << RealToStr(CurStepSize)
            << " are current error and stepsize.\n";
  OutFile << c << FormatFixed(BestErr, PWid, PDec) << " is best error.\n";
}

void SimplexObj::OneDisplay(std::ostream& OutFile, const std::string& Mess, bool WantControl) {
  const char c = CommentChar;
  HeaderDisplay(OutFile);
  OutFile << c << '\n';
  OutFile << c << c << " Simplex report: " << Mess << '\n';
  OutFile << c << "  Convergence criterion satisfied: " << CritSatisfied << '\n';
  OutFile << c << '\n';
  // Con is set by the stop rules alone, so the line with the current error and step size
  // disappears once a rule has ended the search. It still appears after an end by convergence or
  // at a known minimum.
  ParmDisplay(OutFile, !Con);
  OutFile << c << '\n';
  DataDisplay(OutFile);
  if (WantControl && ReportControl) WriteControl2(OutFile);
}

void SimplexObj::Display(const std::string& Mess, bool WantControl) {
  OneDisplay(std::cout, Mess, WantControl);
  // ToFile is set at the start of SimplexSearch, so the file output follows the OutFileName that
  // was in force when the search began.
  if (!ToFile) return;
  if (CompleteLog && SimplexDiskFile.is_open()) {
    OneDisplay(SimplexDiskFile, Mess, WantControl);
    SimplexDiskFile.flush();
    return;
  }
  // Without the complete log the file keeps only the latest report (with ReportNewBest: the latest
  // earlier report followed by the final one).
  const bool append = ReportNewBest && Mess == "Final results.";
  // Append mode depends on the exact text "Final results." that RotatingSearch passes. If only one
  // of the two strings were changed, the final report would overwrite the last new-best report.
  std::ofstream out(OutFileName, append ? std::ios::app : std::ios::trunc);
  OneDisplay(out, Mess, WantControl);
}

// ---------------------------------------------------------------------------------------------------------
// Control file

void SimplexObj::WriteControl2(std::ostream& OutFile) {
  // ExtractParm recognises these names in upper case and takes the last word as the value, so a
  // listing can be read back by ReadControl. A renamed entry has to be renamed there too.
  const char c = CommentChar;
  OutFile << c << c << " Simplex Control Parameters:\n";
  OutFile << c << "  ParameterWidth is " << PWid << '\n';
  OutFile << c << "  ParameterNDecPlace is " << PDec << '\n';
  OutFile << c << "  MaxIteration is " << MaxIteration << '\n';
  OutFile << c << "  MaxIterNoImprove is " << MaxIterNoImprove << '\n';
  OutFile << c << "  MaxIterSmallImprove is " << MaxIterSmallImprove << '\n';
  OutFile << c << "  PrintDebug is " << BoolToStr(PrintDebug) << '\n';
  OutFile << c << "  Reporting is " << BoolToStr(Reporting) << '\n';
  OutFile << c << "  ReportNewBest is " << BoolToStr(ReportNewBest) << '\n';
  OutFile << c << "  ReportFinal is " << BoolToStr(ReportFinal) << '\n';
  OutFile << c << "  ReportControl is " << BoolToStr(ReportControl) << '\n';
  OutFile << c << "  CompleteLog is " << BoolToStr(CompleteLog) << '\n';
  OutFile << c << "  MinStepSize is " << RealToStr(MinStepSize) << '\n';
  OutFile << c << "  AcceptableError is " << RealToStr(AcceptableError) << '\n';
  OutFile << c << "  MinImprovement is " << RealToStr(MinImprovement) << '\n';
  OutFile << c << "  SmallImprove is " << RealToStr(SmallImprove) << '\n';
  OutFile << c << "  StartStepSize is " << RealToStr(StartStepSize) << '\n';
}

void SimplexObj::WriteControl(const std::string& OutFName) {
  std::ofstream out(OutFName, std::ios::trunc);
  WriteControl2(out);
}

void SimplexObj::ExtractParm(const std::string& InS) {
  if (InS.empty()) return;
  // For "!  MaxIteration is 500" this leaves the text after the mark; below, the last word 500
  // becomes the value and the rest starts with MAXITERATION. A line without the mark loses its
  // first letter and matches no name.
  std::string S = InS.substr(1);  // a listing starts every line with the comment character
  TabsToSpaces(S);
  NoLeadBlanks(S);
  KillTrailComment(S, std::string(1, CommentChar));
  NoTrailBlanks(S);
  if (S.empty() || S == " ") return;
  // The value is converted along with the name, hence UCStrToBool for the switches below.
  UpperCase(S);
  std::string value;
  PopLastWord(S, value);

  // A width that 16 bits cannot hold is refused instead of wrapping.
  const auto width = [&](int16_t& Field) {
    const int32_t v = StrToInt(value);
    if (v < INT16_MIN || v > INT16_MAX) UserIO::RunAbort("Control file value out of range: " + InS);
    Field = static_cast<int16_t>(v);
  };
  // No name in this chain is the beginning of another, so the order of the tests does not matter.
  // A new name must keep that property or be tested before its shorter relative. Unknown names are
  // skipped silently.
  if (StartsWith(S, "PARAMETERWIDTH")) {
    width(PWid);
  } else if (StartsWith(S, "PARAMETERNDECPLACE")) {
    width(PDec);
  } else if (StartsWith(S, "MAXITERATION")) {
    MaxIteration = StrToInt(value);
  } else if (StartsWith(S, "MAXITERNOIMPROVE")) {
    MaxIterNoImprove = StrToInt(value);
  } else if (StartsWith(S, "MAXITERSMALLIMPROVE")) {
    MaxIterSmallImprove = StrToInt(value);
  } else if (StartsWith(S, "PRINTDEBUG")) {
    PrintDebug = UCStrToBool(value);
  } else if (StartsWith(S, "REPORTING")) {
    Reporting = UCStrToBool(value);
  } else if (StartsWith(S, "REPORTNEWBEST")) {
    ReportNewBest = UCStrToBool(value);
  } else if (StartsWith(S, "REPORTFINAL")) {
    ReportFinal = UCStrToBool(value);
  } else if (StartsWith(S, "REPORTCONTROL")) {
    ReportControl = UCStrToBool(value);
  } else if (StartsWith(S, "COMPLETELOG")) {
    CompleteLog = UCStrToBool(value);
  } else if (StartsWith(S, "MINSTEPSIZE")) {
    MinStepSize = StrToReal(value);
  } else if (StartsWith(S, "ACCEPTABLEERROR")) {
    AcceptableError = StrToReal(value);
  } else if (StartsWith(S, "MINIMPROVEMENT")) {
    MinImprovement = StrToReal(value);
  } else if (StartsWith(S, "SMALLIMPROVE")) {
    SmallImprove = StrToReal(value);
  } else if (StartsWith(S, "STARTSTEPSIZE")) {
    StartStepSize = StrToReal(value);
  }
}

void SimplexObj::ReadControl(const std::string& InFName) {
  // A control file is optional: without it the object keeps its present settings. A file that
  // exists but cannot be opened is fatal.
  if (!UserIO::FileExists(InFName)) {
    std::cout << "Control file " << InFName << " not found; using default control parameters.\n";
    return;
  }
  std::ifstream in(InFName);
  if (!in) UserIO::RunAbort("Input file " + InFName + " not found.");
  std::string line;
  while (ReadParameterFileLine(in, line)) ExtractParm(line);
  // Tested after reading, so the file's own ReportControl entry decides whether the resulting
  // settings are shown.
  if (ReportControl) WriteControl2(std::cout);
}

void SimplexObj::ReadOldParms(const std::string& FName, const std::string& PastLine, int16_t SkipPos) {
  // Looks for the first line containing PastLine, then takes one parameter from each of the next
  // NParms lines: SkipPos characters are dropped and the first word left is the value. The line "!
  // 0.5000 is parameter 1" of an earlier report gives 0.5000 with SkipPos = 1.
  std::ifstream in(FName);
  if (!UserIO::FileExists(FName) || !in) UserIO::RunAbort("Input file " + FName + " not found.");
  std::string line;
  bool found = false;
  while (!found && ReadParameterFileLine(in, line)) found = line.find(PastLine) != std::string::npos;
  if (!found) UserIO::RunAbort("SimplexObj.ReadOldParms could not find target string: " + PastLine);
  CheckNParms(NParms);
  for (int16_t i = 1; i <= NParms; ++i) {
    bool ok = ReadParameterFileLine(in, line);
    if (ok) {
      const std::size_t skip = SkipPos > 0 ? static_cast<std::size_t>(SkipPos) : 0;
      // substr would throw for a start beyond the end of the line, so a line that is too short
      // yields an empty string instead.
      std::string rest = skip < line.size() ? line.substr(skip) : std::string();
      TabsToSpaces(rest);
      NoLeadBlanks(rest);
      std::string word;
      PopFirstWord(rest, word);
      ok = TryStrToReal(word, Parameters[i]);
    }
    if (!ok)
      UserIO::RunAbort("SimplexObj.ReadOldParms could not read parameter " + IntToStr(i) + " from " + FName +
                       ".");
  }
}

// ---------------------------------------------------------------------------------------------------------
// The local search

bool SimplexObj::StopRuleHolds(Extended OldError, bool WithImprovementTest) const {
  // R grows by one per trial and is tested after each, so equality with MaxIteration cannot be
  // jumped over. A negative AcceptableError switches that rule off. The improvement test is asked
  // for only at the end of a stage, when the directions have all had their trials.
  return R == MaxIteration || CurStepSize < MinStepSize ||
         (AcceptableError >= 0 && BestErr <= AcceptableError) ||
         (WithImprovementTest && OldError - BestErr < MinImprovement * OldError) ||
         R - LastImprove > MaxIterNoImprove || R - LastSmall > MaxIterSmallImprove;
}

// Stages in a row that must pass the convergence test: a slow search may gain little in one stage by chance.
constexpr int32_t QuietStagesToConverge = 2;

// The stage lowered the error by at most Tol (1 + |error|): the relative test on the function value that
// Gill, Murray and Wright give for methods without derivatives (Practical Optimization, 1981, 8.2.3), and
// the one of Nelder-Mead's reltol in R's optim. The point itself is not tested: where the likelihood
// flattens towards a bound (P towards 1) the search coordinate drifts on while -ln L no longer changes.
bool SimplexObj::ConvergedAfterStage(Extended StageGain) const {
  // BestErr is the value after the stage. With a tolerance of 1e-8 and a best error of 999, a gain
  // of at most 1e-5 passes.
  return ConvergenceTolerance > 0 && StageGain <= ConvergenceTolerance * (1 + std::fabs(BestErr));
}

void SimplexObj::SimplexSearch() {
  ToFile = !OutFileName.empty();
  const bool logOpened = ToFile && CompleteLog;
  if (logOpened) {
    // The stream may still be open from another search, and open() fails on an open stream.
    // Closing one that was not open sets the fail bit, which clear() removes.
    SimplexDiskFile.close();
    SimplexDiskFile.clear();
    SimplexDiskFile.open(OutFileName, std::ios::trunc);
    if (ReportControl) WriteControl2(SimplexDiskFile);
  }
  // Closes the log on every way out, a fatal stop in Error included.
  struct LogCloser {
    // True only when this call opened the log, so a search without a complete log leaves the
    // shared stream untouched.
    bool Active;
    ~LogCloser() {
      if (Active) SimplexDiskFile.close();
    }
  } logCloser{logOpened};

  TraceLine("Entered ErrFunObj2.SimplexSearch.");
  if (NParms <= 0) {
    // With nothing to vary, one evaluation still has to be made so that BestErr and whatever Error
    // computes are valid for the caller.
    BestErr = Error();
    CurrentErr = BestErr;
    CritSatisfied = "Estimation is not needed, because there are no free parameters.";
    SimplexCritSatisfied = CritSatisfied;
    // In a study the note is counted with the held problem reports instead of breaking the progress marks.
    if (HoldProblemReports && !CompleteLog)
      HoldProblemReport(CritSatisfied);
    else
      LineOut(CritSatisfied, CompleteLog);
    return;
  }
  CheckNParms(NParms);

  // The default likelihood fits (those with the convergence test) search in double: their trials are
  // scored in double anyway, and the specified searches keep their arithmetic in Extended.
  if (ConvergenceTolerance > 0)
    RotatingSearch<double>();
  else
    RotatingSearch<Extended>();
}

// Steps 3 to 14 of the local search with the point, the steps and the directions in Real; Parameters holds
// the point in Extended for every evaluation, report and trace line.
template <class Real>
void SimplexObj::RotatingSearch() {
  const int16_t n = NParms;
  using RealArray = std::array<Real, MaxSimplexParms + 1>;
  // The only allocations of a search: the direction matrix V and the work matrix Alpha.
  SquareMatrix<Real> V = AllocateMatrix<Real>(n);
  // Row i will hold the progress summed over directions i to n, the input of the orthogonalisation
  // at the end of a stage.
  SquareMatrix<Real> Alpha = AllocateMatrix<Real>(n);

  RealArray X;  // the point
  // The sign is part of the step: a failure makes it negative or positive again, so both sides of
  // the point are tried without a separate flag.
  RealArray E;  // step length per direction
  RealArray A;  // 2: not yet tried this stage, 1: succeeded, 0: succeeded and then failed
  RealArray D;  // progress along each direction in this stage
  RealArray Beta;
  RealArray StepFloor;  // with the convergence test: per coordinate, the shortest step that counts
  const auto StepIsExhausted = [&](int16_t I) {
    const Real* v = V.Row(I);
    for (int16_t j = 1; j <= n; ++j)
      if (!(std::fabs(E[I] * v[j - 1]) <= StepFloor[j])) return false;
    return true;
  };
  for (int16_t j = 1; j <= n; ++j) X[j] = static_cast<Real>(Parameters[j]);

  CritSatisfied = "None";
  Con = false;
  Converged = false;
  R = 0;
  LastImprove = 1;
  LastSmall = 1;
  // A large starting value keeps the step-size rule from firing before the first stage has
  // measured a real displacement.
  CurStepSize = 100000;
  for (int16_t i = 1; i <= n; ++i) {
    E[i] = static_cast<Real>(StartStepSize);
    Real* v = V.Row(i);
    // The directions start as the coordinate axes, so the first stage varies one parameter at a
    // time.
    for (int16_t j = 0; j < n; ++j) v[j] = j == i - 1 ? 1 : 0;
  }

  TraceLine("Ready to compute first error.");
  // This evaluation is not counted in R, which numbers the trials only.
  BestErr = Error();
  TraceLine("Passed first error.");
  CurrentErr = BestErr;
  LastSmallValue = BestErr;
  CopyParms(BestParms, Parameters, n);

  bool headedToKnown = false;
  const bool acceptableAtStart = AcceptableError >= 0 && BestErr <= AcceptableError;
  const Extended OldError = 2 * std::fabs(BestErr) + 10000;
  if (!acceptableAtStart) {
    if (Reporting || ReportNewBest) Display("Initial estimates.", true);
    // A rule that already holds here does not skip the loop; one trial is made, and the test after
    // it then ends the search.
    Con = R >= MaxIteration || CurStepSize < MinStepSize || R - LastImprove > MaxIterNoImprove ||
          R - LastSmall > MaxIterSmallImprove;

    bool stopped = false;
    bool converged = false;
    int32_t quietStages = 0;  // consecutive stages that passed the convergence test
    while (!stopped) {
      // A stage: trials along every direction until each has succeeded and then failed.
      const Extended StageStartErr = BestErr;
      // Each coordinate's shortest step that counts, from the point at the stage's start: a tenth of
      // sqrt(Tol) times 1 + |coordinate| (none without the convergence test).
      const bool TestSteps = ConvergenceTolerance > 0;
      // For a tolerance of 1e-8 and a coordinate of 3 the floor is 1e-4 / 10 * 4 = 4e-5.
      if (TestSteps)
        for (int16_t j = 1; j <= n; ++j)
          StepFloor[j] = static_cast<Real>(std::sqrt(ConvergenceTolerance) / 10 * (1 + std::fabs(X[j])));
      // The marks and the progress belong to one stage and start afresh. The step lengths E are
      // not reset and carry over to the rotated directions.
      for (int16_t i = 1; i <= n; ++i) {
        A[i] = 2;
        D[i] = 0;
      }
      bool stageDone = false;
      while (!stageDone && !stopped) {
        TraceLine("Simplex starting loop at A60.");
        for (int16_t i = 1; i <= n; ++i) {
          TraceLine("Simplex ready to try new parameters.");
          TraceLine("Simplex returned from ListToParms.");
          const Real* v = V.Row(i);
          for (int16_t j = 1; j <= n; ++j) {
            // X is updated in Real and copied to Parameters, so Error scores exactly the point the
            // search holds even when Real is double.
            X[j] += E[i] * v[j - 1];
            Parameters[j] = X[j];
          }
          ++R;
          CurrentErr = Error();
          if (Reporting) Display("Function call " + IntToStr(R) + " result.", false);
          // Tested before the trial is judged, so BestErr here is still the value before this
          // trial; reaching the acceptable error is therefore noticed at the next test. The break
          // leaves an unjudged trial in Parameters, which the finishing block after the loop
          // accepts or discards.
          Con = Con || StopRuleHolds(OldError, false);
          if (Con) {
            stopped = true;
            break;
          }
          // The comparison is strict: an equal error, or a NaN, counts as a failure, so steps do
          // not keep growing on a flat surface.
          if (CurrentErr < BestErr) {
            // LastSmallValue moves only when the gain since its last change exceeds SmallImprove,
            // so small gains add up. With SmallImprove = 0.1, two gains of 0.06 count at the
            // second, because 0.12 exceeds 0.1.
            if (LastSmallValue - CurrentErr > SmallImprove) {
              LastSmall = R;
              LastSmallValue = CurrentErr;
            }
            CopyParms(BestParms, Parameters, n);
            // The step must be added to the progress before it is tripled. Starting from a step of
            // 1, successes at 1 and 3 give D = 4; when 9 then fails, the next trial is -4.5.
            D[i] += E[i];
            E[i] *= 3;
            BestErr = CurrentErr;
            LastImprove = R;
            // Only an untried direction moves to 1. One that has already reached 0 stays there
            // after a later success, so a direction that is done cannot hold up the stage again.
            if (A[i] > 1.5L) A[i] = 1;
            if (ReportNewBest) Display("New best error.", false);
          } else {
            TraceLine("Simplex: New value is greater.");
            // The failed step is taken back so that the next direction starts from the last
            // accepted point.
            for (int16_t j = 1; j <= n; ++j) {
              X[j] -= E[i] * v[j - 1];
              Parameters[j] = X[j];
            }
            if (PrintDebug)
              for (int16_t j = 1; j <= n; ++j)
                LineOut("Simplex: New value for Parm " + IntToStr(j) + " is " + RealToStr(Parameters[j]),
                        CompleteLog);
            TraceLine("Simplex reached 110.");
            // The next trial along this direction goes to the other side at half the length.
            E[i] *= static_cast<Real>(-0.5L);
            // A failure counts towards the end of the stage only after a success. While A is still
            // 2 the direction goes on shrinking and reversing its step.
            if (A[i] < 1.5L) A[i] = 0;
          }
          // With the convergence test, a stage whose every step has become too short to move any coordinate
          // by its step floor ends here (each direction has failed on both sides at every length down to
          // there): its directions are rotated and its gain tested instead of waiting for a success that
          // rounding may never give.
          bool allDone = true;
          // Checked after each trial, so a stage can end in the middle of a pass over the
          // directions.
          for (int16_t j = 1; j <= n && allDone; ++j) allDone = A[j] < 0.5L;
          // Testing direction i first is a cheap filter: the loop over all directions runs only
          // when the step just changed is itself too short.
          if (!allDone && TestSteps && StepIsExhausted(i)) {
            allDone = true;  // unless some other step is still longer
            for (int16_t k = 1; k <= n && allDone; ++k) allDone = StepIsExhausted(k);
          }
          if (allDone) {
            stageDone = true;
            break;
          }
        }
      }
      // A stop inside a stage skips the rotation and the stage tests, so it can never be reported
      // as converged or as headed to a known minimum.
      if (stopped) break;

      // Rotation: the new first direction is the stage's total progress; the others follow by
      // Gram-Schmidt orthogonalisation of the partial sums of progress.
      TraceLine("Simplex starting Gram-Schmidt.");
      // Row i becomes the sum of D[l] times direction l for l = i to n. With two axis directions
      // and D = (4, 1), row 1 is (4, 1) and row 2 is (0, 1).
      for (int16_t i = 1; i <= n; ++i) {
        Real* alpha = Alpha.Row(i);
        for (int16_t j = 0; j < n; ++j) alpha[j] = 0;
        for (int16_t l = i; l <= n; ++l) {
          const Real* v = V.Row(l);
          for (int16_t j = 0; j < n; ++j) alpha[j] += D[l] * v[j];
        }
      }
      {
        const Real* alpha = Alpha.Row(1);
        const Real Length = std::sqrt(DotProduct(alpha, alpha, n));
        // The step size used by the stop rules is the distance moved in the whole stage, not the
        // trial steps in E. For the progress (4, 1) it is the root of 17, about 4.12, and the
        // first direction becomes about (0.97, 0.24).
        CurStepSize = Length;
        // No progress at all leaves the first direction as it was (the step-size rule then stops).
        if (Length > 0) {
          Real* v = V.Row(1);
          for (int16_t j = 0; j < n; ++j) v[j] = alpha[j] / Length;
        }
      }
      // Rows 1 to p - 1 of V are already the new directions, so p has to rise. Continuing the
      // example, removing the part of (0, 1) along (0.97, 0.24) leaves (-0.24, 0.94), which scales
      // to the second direction (-0.24, 0.97).
      for (int16_t p = 2; p <= n; ++p) {
        const Real* alpha = Alpha.Row(p);
        for (int16_t j = 0; j < n; ++j) Beta[j + 1] = alpha[j];
        for (int16_t k = 1; k < p; ++k) {
          const Real* v = V.Row(k);
          const Real proj = DotProduct(alpha, v, n);
          for (int16_t j = 0; j < n; ++j) Beta[j + 1] -= proj * v[j];
        }
        const Real BetY = std::sqrt(DotProduct(&Beta[1], &Beta[1], n));
        // When directions p to n made no progress their sum is zero; the row then keeps its old
        // vector, which avoids a division by zero.
        if (BetY > 0) {
          Real* v = V.Row(p);
          for (int16_t j = 0; j < n; ++j) v[j] = Beta[j + 1] / BetY;
        }
      }
      if (PrintDebug)
        LineOut("After Gram-Schmidt orthogonalization, CurStepSize IS " + RealToStr(CurStepSize),
                CompleteLog);
      if (Reporting) Display("Stage per iteration result.", false);
      // Must follow the rotation, which has just set CurStepSize for this stage.
      Con = Con || StopRuleHolds(OldError, true);
      // A stage that gains more than the tolerance resets the count, so the quiet stages have to
      // be consecutive.
      quietStages = ConvergedAfterStage(StageStartErr - BestErr) ? quietStages + 1 : 0;
      // A stop rule takes precedence over convergence, and convergence over a known minimum, so at
      // most one of the three outcomes is recorded.
      converged = !Con && quietStages >= QuietStagesToConverge;
      headedToKnown = !Con && !converged && HeadedToKnownMinimum();
      if (Con || converged || headedToKnown) stopped = true;
    }
    Converged = converged;
  }

  // Finish: make Parameters the best vector and name the rule that ended the search.
  if (CurrentErr < BestErr) {
    // Only a trial cut off by a stop rule can still be better than BestErr here, because the loop
    // records the others itself.
    BestErr = CurrentErr;
    CopyParms(BestParms, Parameters, n);
  }
  if (CurrentErr > BestErr) {
    // The last trial was worse than the best point. Putting the best vector back and calling Error
    // again makes whatever Error computes belong to the final parameters.
    CopyParms(Parameters, BestParms, n);
    CurrentErr = Error();
    // The same vector now scores worse than it did during the search, so Error depends on
    // something besides Parameters or on rounding; the search warns and goes on.
    if (CurrentErr > BestErr)
      URunAbor::RunWarning("Best error did not replicate: " + RealToStr(BestErr) + " vs " +
                           RealToStr(CurrentErr));
  }
  // Several conditions can hold at once, and the first match supplies the text, so the order of
  // this chain decides which reason is reported.
  if (headedToKnown)
    CritSatisfied = "Headed to a minimum an earlier search reached.";
  else if (Converged)
    CritSatisfied = "Converged within the search's tolerance.";
  else if (R == MaxIteration)
    CritSatisfied = "Reached max number of function evaluations.";
  else if (CurStepSize < MinStepSize)
    CritSatisfied = "Step size below minimum.";
  else if (AcceptableError >= 0 && BestErr <= AcceptableError)
    CritSatisfied = "Reached acceptable error level.";
  else if (OldError - BestErr < MinImprovement * OldError)
    CritSatisfied = "Tiny error improvement.";
  else if (R - LastImprove > MaxIterNoImprove)
    CritSatisfied = "Too many iterations since last improvement.";
  else if (R - LastSmall > MaxIterSmallImprove)
    CritSatisfied = "Too many iterations since last big improvement.";
  else
    CritSatisfied = "Unknown convergence.";
  if (PrintDebug)
    LineOut("Simplex ended after " + IntToStr(R) + " steps with stepsize = " + RealToStr(CurStepSize),
            CompleteLog);
  SimplexCritSatisfied = CritSatisfied;
  if (KnownMinima != nullptr && !headedToKnown) {
    // The first search to finish fixes the parameter count of an empty collection; results with
    // another count are not added. A search that stopped near a stored minimum adds nothing, which
    // avoids near duplicates.
    if (KnownMinima->Points.empty()) KnownMinima->NParms = n;
    if (KnownMinima->NParms == n) KnownMinima->Points.push_back(BestParms);
  }
  if (ReportFinal) Display("Final results.", true);
}

bool SimplexObj::HeadedToKnownMinimum() const {
  // Without a collection, or with one for another number of parameters, the coordinates cannot be
  // compared and the search simply continues.
  if (KnownMinima == nullptr || KnownMinima->NParms != NParms) return false;
  for (const SimplexRealArray& m : KnownMinima->Points) {
    // Each coordinate must lie within KnownMinimumRadius times 1 + |m|, so the allowance grows
    // with the stored value: at a coordinate of 3 it is four times the radius. The first
    // coordinate outside ends the comparison.
    bool near = true;
    for (int16_t j = 1; j <= NParms && near; ++j)
      near = std::fabs(BestParms[j] - m[j]) <= KnownMinimumRadius * (1 + std::fabs(m[j]));
    if (near) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------------------
// The multi-start search

void SimplexObj::Search() {
  if (SearchType < 1 || SearchType > NSearchDescriptors)
    UserIO::RunAbort("Search type " + IntToStr(SearchType) + " has no search descriptor: it must be 1 to " +
                     IntToStr(NSearchDescriptors) + ".");
  // A reference, because the search and new-best counts have to end up in the shared descriptor,
  // where WriteSettings reads them.
  TSearchDescriptor& D = SearchDescriptor[SearchType];
  if (D.SearchMode == TSearchMode::OneSimplex) {
    SimplexSearch();
    return;
  }
  CheckNParms(NParms);
  for (int16_t i = 1; i <= NParms; ++i)
    if (D.ParmMin[i] > D.ParmMax[i])
      UserIO::RunAbort("Parameter min and/or max not initialized properly for this search mode.");
  D.ClearCounts();
  CheckPointCounts(D, NParms);

  const bool grid = D.SearchMode == TSearchMode::GridPoints;
  SimplexIntArray CurrentGridPoint;
  int32_t N = D.NRandomPoints;
  if (grid) {
    // The product is formed in 64 bits and tested after each 16-bit factor, before it can
    // overflow. Three parameters with 5 points each give 125 points.
    int64_t product = 1;
    for (int16_t i = 1; i <= NParms; ++i) {
      product *= D.NGridPoints[i];
      if (product > MaxLongInt)
        UserIO::RunAbort("Cannot check that many grid points: Reduce numbers of steps.");
      CurrentGridPoint[i] = 1;
    }
    N = static_cast<int32_t>(product);
  }

  SimplexRealArray GlobalBestParms = Parameters;
  Extended GlobalBestError = 0;
  // Copies Parameters, so it may be called only while they hold the vector that Err belongs to.
  // The first point is recorded unconditionally, which replaces the provisional best error of 0.
  const auto recordBest = [&](Extended Err) {
    GlobalBestError = Err;
    GlobalBestParms = Parameters;
    ++D.NNewBestsFound;
  };
  for (int32_t IPoint = 1; IPoint <= N; ++IPoint) {
    for (int16_t i = 1; i <= NParms; ++i) {
      // Grid points include both bounds: from 0 to 1 with 5 points, the third is 0 + 1 * 2 / 4 =
      // 0.5. A single grid point sits at the minimum, which avoids dividing by zero.
      const Extended range = D.ParmMax[i] - D.ParmMin[i];
      if (grid)
        Parameters[i] = D.NGridPoints[i] <= 1
                            ? D.ParmMin[i]
                            : D.ParmMin[i] + range * (CurrentGridPoint[i] - 1) / (D.NGridPoints[i] - 1);
      else
        Parameters[i] = D.ParmMin[i] + range * CurrentRNG->RealRNG();
    }
    Extended ThisError = Error();
    if (IPoint == 1) recordBest(ThisError);
    // Code 1 or more searches from each point; a code between 0 and 1 needs an error below the
    // best one times the factor, such as 220 for a best of 200 and a factor of 1.1. The first
    // condition makes the last point start a search if none has run, so even code 0 gets one.
    if ((IPoint == N && D.NSimplexSearches == 0) || D.SimplexFromEveryPointCode >= 1 ||
        (D.SimplexFromEveryPointCode > 0 && ThisError < GlobalBestError * D.SimplexSearchErrorFactor)) {
      ++D.NSimplexSearches;
      SimplexSearch();
      // SimplexSearch leaves its best vector in Parameters, so the comparison below records the
      // refined point and not the starting point.
      ThisError = BestErr;
    }
    if (ThisError < GlobalBestError) recordBest(ThisError);
    if (grid) {
      // Odometer with the last parameter turning fastest.
      int16_t i = NParms;
      while (i >= 1 && CurrentGridPoint[i] >= D.NGridPoints[i]) --i;
      // With 3 points per parameter, (1, 3) goes to (2, 1): the full last digit is passed over,
      // the one before it rises, and the digits after it restart at 1. After the last point all
      // digits are full, i is 0 and nothing changes.
      if (i >= 1) {
        ++CurrentGridPoint[i];
        for (int16_t k = i + 1; k <= NParms; ++k) CurrentGridPoint[k] = 1;
      }
    }
  }
  // The last point examined need not be the best one. Restoring the best vector and scoring it
  // again leaves Parameters, BestErr and whatever Error computes in agreement.
  Parameters = GlobalBestParms;
  BestErr = Error();
  CurrentErr = BestErr;
}

// ---------------------------------------------------------------------------------------------------------
// Module routines

bool SimplexParm(std::istream* File, const std::string& Line, const std::string& LastWord) {
  // The literal upper limit of 3 also bounds the index into SearchDescriptor, so it has to change
  // together with NSearchDescriptors and the two messages.
  const auto readType = [&](const char* Message) -> int16_t {
    int32_t n = 0;
    if (!TryStrToInt(LastWord, n) || n < 1 || n > 3) UserIO::RunAbort(Message);
    return static_cast<int16_t>(n);
  };
  if (StartsWith(Line, "MINSTEPSIZE")) {
    GlobalMinStepSize = StrToReal(LastWord);
    // The flag records that the value was given explicitly, which the number alone cannot show
    // when it equals the default.
    SearchSettingsGiven.MinStepSize = true;
  } else if (StartsWith(Line, "SIMPLEXSTARTINGSTEP")) {
    GlobalStepSize = StrToReal(LastWord);
    SearchSettingsGiven.StartStepSize = true;
  } else if (StartsWith(Line, "SIMPLEXMAXITERATION")) {
    // Unlike the two step sizes above, this goes straight into a default that the constructor
    // copies, so it affects objects built after this line is read.
    SimplexMaxIteration = StrToInt(LastWord);
    // No evaluation at all would leave every fit at its start and call it done.
    if (SimplexMaxIteration < 1)
      UserIO::RunAbort("SIMPLEXMAXITERATION " + LastWord +
                       " is refused: every search needs at least 1 function evaluation.");
    SearchSettingsGiven.MaxIteration = true;
  } else if (StartsWith(Line, "GRIDSEARCH")) {
    const int16_t n = readType("GRIDSEARCH type number must be 1, 2, or 3.");
    // LastWord picks the descriptor, and its settings are read from the lines that follow in File,
    // so the stream moves on past them.
    SearchDescriptor[n].ReadSettings(File, TSearchMode::GridPoints);
  } else if (StartsWith(Line, "RANDSEARCH") || StartsWith(Line, "RANDOMSEARCH")) {
    const int16_t n = readType("RANDOMSEARCH type number must be 1, 2, or 3.");
    SearchDescriptor[n].ReadSettings(File, TSearchMode::RandomPoints);
  } else {
    // Tells the caller that the keyword is not one of these and nothing was changed.
    return false;
  }
  return true;
}

// Call it after StartVSimplex, which would reset these switches, and before building the objects
// to be traced, since they copy the switches when constructed.
void SimplexSearchTraceOn(const std::string& FName) {
  SimplexOutFileName = FName;
  SimplexPrintDebug = true;
  SimplexReporting = true;
  SimplexReportNewBest = true;
  SimplexReportFinal = true;
  SimplexReportControl = true;
  SimplexCompleteLog = true;
  SimplexSilent = false;
}

// Puts all module settings back to their defaults, discarding any read or set before, so it
// belongs ahead of SimplexParm and of the first SimplexObj.
void StartVSimplex() {
  SimplexPrintDebug = false;
  SimplexReporting = false;
  SimplexReportNewBest = true;
  SimplexReportFinal = true;
  SimplexReportControl = true;
  SimplexCompleteLog = false;
  SimplexRounding = false;
  // The report switches above are on, but with this flag set an object that calls Silent() drops
  // them; others keep reporting.
  SimplexSilent = true;
  SimplexMaxIteration = 1000000;
  SimplexMaxIterNoImprove = 500;
  SimplexMaxIterSmallImprove = 10000;
  SimplexMinStepSize = 1e-5L;
  SimplexStartStepSize = 1;
  // Any error at or below this value ends a search, negative errors included. An error function
  // that can go below zero needs a negative setting, which switches the rule off.
  SimplexAcceptableError = 1e-10L;
  SimplexMinImprovement = 1e-5L;
  // At 0 each improvement counts as a big one, so LastSmall moves together with LastImprove and
  // the limit of 500 trials is reached before the one of 10000.
  SimplexSmallImprove = 0;
  SimplexPWid = 10;
  SimplexPDec = 4;
  SimplexCommentChar = '!';
  SimplexOutFileName.clear();
  SimplexCritSatisfied.clear();
  SimplexCritSatisfied.reserve(ShortStringCapacity);
  // Each type returns to a single local search, with bounds that a multi-start search would refuse
  // until they are set.
  for (TSearchDescriptor& d : SearchDescriptor) d = TSearchDescriptor();
  GlobalSearchType = 1;
  GlobalStepSize = 0.02L;
  GlobalMinStepSize = 1e-8L;
  GlobalLikelihoodTolerance = 0;
  GlobalSimplexMaxSearches = 2000;
  GlobalSimplexMinimum = 0;
  GlobalTransform = true;
  GlobalSimplexReport = 0;
  SearchSettingsGiven = TSearchSettingsGiven();
  // The check makes repeated calls harmless to the console: a second installation would wrap the
  // tracker in another tracker.
  if (ConsoleTracker == nullptr) {
    ConsoleTracker = new LineStartTracker(std::cout.rdbuf());
    std::cout.rdbuf(ConsoleTracker);
  }
}

}  // namespace quorvel
