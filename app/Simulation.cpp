#include "Simulation.h"

#include <cerrno>
#include <deque>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "Bootstrap.h"
#include "FitDataSet.h"
#include "FitPool.h"
#include "FitProtocol.h"
#include "HeldOutput.h"
#include "ParametersReader.h"
#include "ResultsFile.h"
#include "StoredSimsTable.h"
#include "StudyObjects.h"
#include "Tabulation.h"
#include "TidyTables.h"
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

struct StoredResults {
  int32_t Lines = 0;  // every line read back, good and bad
  int32_t Good = 0;
  // The seed texts that end the first line of each run, with the number of their line.
  std::vector<std::pair<int32_t, std::string>> SeedTexts;
};

// Reads a results file left by an earlier run into the tallies; a torn last line is cut off first, so that
// the lines appended next start on a line of their own.
StoredResults ReadStoredResults(const std::string& Name) {
  StoredResults stored;
  {
    std::ifstream old(Name, std::ios::binary);
    ClearTallies();
    int32_t line = 0;
    while (ReadResultsLine(old, Name, line)) {
      TallyCase();
      ++stored.Lines;
    }
  }
  UFileOut::CutTornLastLine(Name);
  stored.Good = Tallies.NGood;
  std::ifstream again(Name, std::ios::binary);
  int32_t line = 0;
  for (std::string text; line < stored.Lines && std::getline(again, text);) {
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;  // ReadResultsLine passes it over
    std::string seed = SeedTextOf(text);
    ++line;
    if (!seed.empty()) stored.SeedTexts.emplace_back(line, std::move(seed));
  }
  return stored;
}

// Brings the generator to where the stored lines end: each line is one data set drawn from the SEED START
// state, and its fit drew nothing, so drawing the data sets again without fitting them replays the stream.
// The seed texts of the stored lines show whether it does: a SEED START file changed since, or other sample
// sizes or generators, give another stream, which may run through draws the stored data sets used.
// A random-point search draws inside the fits too, a number of draws that only fitting again would give:
// the stream after the data sets alone would run through draws the stored data sets and fits used, and new
// data sets would share observations with stored ones. Such a study draws its new data sets from a stream of
// their own, seeded from the state after the replay.
// A study whose data sets each get a parametric bootstrap drew their replicates from the same stream, right
// after each data set: the replay fits each stored data set again (quietly: its marks and reports were given
// when it was drawn) to draw its replicates again.
void ReplayStoredDataSets(const StoredResults& Stored, const std::string& Name) {
  const bool fitsDraw = FitsDrawRandomNumbers();
  const bool bootstrap = StudySettings.BootstrapReplicates > 0;
  auto seed = Stored.SeedTexts.begin();
  for (int32_t i = 1; i <= Stored.Lines; ++i) {
    GenerateDataSet();
    const std::string afterDrawing = bootstrap ? CurrentRNG->SeedToString() : std::string();
    if (bootstrap) {
      HeldOutput replayed;
      RunHeld(replayed, [] {
        FitCurrentDataSet();
        if (FitResults.Good) DrawBootstrapReplicates();
      });
      if (replayed.StopStatus >= 0) ReleaseHeld(replayed);
    }
    if (fitsDraw || seed == Stored.SeedTexts.end() || seed->first != i) continue;
    if ((bootstrap ? afterDrawing : CurrentRNG->SeedToString()) != seed->second) {
      std::cout
          << "Warning: the stream replayed from " << Generic.SeedStartFile
          << " does not reach the seed text that ends line " << i << " of " << Name
          << ": the stored lines were drawn from another seed file or with other settings, so the new "
             "data sets cannot continue their stream and may even repeat its draws. Keep the SEED START "
             "file unchanged during a study (save seeds to another file), or start it again with "
             "OVERWRITE.\n";
      seed = Stored.SeedTexts.end();
      continue;
    }
    ++seed;
  }
  if (!fitsDraw) return;
  std::ostringstream state;
  CurrentRNG->WriteSeedStuff(state);
  uint32_t hash = 2166136261u;  // FNV-1a of the state lines, the same on every machine
  for (const char c : state.str()) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  MTRNG->SGenRand_MT19937(hash);  // CurrentRNG, for the whole run
  std::cout << "The fits draw random numbers (RANDOMSEARCH), which only fitting again could replay: the new "
               "data sets come from a stream of their own, seeded from the generator state after the "
            << Stored.Lines << " stored data sets, so they differ from those of one uninterrupted run.\n";
}

bool SavingEverySeed() {
  return Generic.SaveEverySeed && !Generic.SeedSaveStartFile.empty();
}

// The results file and the console as one process fitting the data sets in order writes them.
class ResultsWriter {
 public:
  // Table, when not null, gets each data set's row just before its results line.
  ResultsWriter(UFileOut::AppendFile& File, const std::string& Name, int32_t Prior, int32_t Requested,
                SimsTable* Table)
      : file_(File), name_(Name), iteration_(Prior + 1), requested_(Requested), table_(Table) {}

  bool Done() const { return iteration_ > requested_; }
  // Data sets still to be fitted at the least: one for each good case still missing.
  int32_t GoodStillNeeded() const { return requested_ - iteration_ + 1; }
  int64_t LinesWritten() const { return written_; }
  // The results line of the data set about to be stored ends with the seed text when it is the run's first.
  bool SeedTextDue() const { return written_ == 0 && StudySettings.SaveIterationSeeds; }

  // Stores the data set whose results are in FitResults, its mark printed: the count every 50 good data sets,
  // the results line (Line, without its line end), and the stop after too many bad data sets in a row.
  void Store(const std::string& Line) {
    if ((iteration_ % 50 == 0 || iteration_ == requested_) && FitResults.Mark != '?')
      std::cout << FormatInt(iteration_, 8) << std::endl;
    if (table_ != nullptr) table_->AppendRow();
    file_.WriteLine(Line + '\n');
    ++written_;
    if (FitResults.Good) {
      ++iteration_;
      consecutiveBad_ = 0;
      return;
    }
    // A window that almost no data set can reach would otherwise redraw for ever.
    constexpr int32_t MaxConsecutiveBad = 1000;
    if (++consecutiveBad_ < MaxConsecutiveBad) return;
    file_.Close();
    UserIO::RunAbort("\nStopped after " + IntToStr(MaxConsecutiveBad) +
                     " bad data sets in a row: hardly any data set reaches the good-case window (" +
                     GoodCaseWindow() + "). The last one had " + LastBadDataSet() + ". The results file " +
                     name_ + " keeps every line written; widen the window and resume.");
  }

  // Stops the run before the data set of results line Line is stored, for Why.
  [[noreturn]] void StopAt(int64_t Line, const std::string& Why) {
    file_.Close();
    UserIO::RunAbort(StopText(Line, Why));
  }
  std::string StopText(int64_t Line, const std::string& Why) const {
    return "\nStopped at the data set of results line " + IntToStr(static_cast<int32_t>(Line)) + " of " +
           name_ + ": " + Why +
           ". The results file keeps every line before it; run the study again to resume.";
  }

 private:
  UFileOut::AppendFile& file_;
  std::string name_;
  int32_t iteration_;
  int32_t requested_;
  int32_t consecutiveBad_ = 0;
  int64_t written_ = 0;
  SimsTable* table_;
};

void FitInProcess(ResultsWriter& Writer) {
  while (!Writer.Done()) {
    if (SavingEverySeed()) CurrentRNG->WriteSeed(Generic.SeedSaveStartFile);
    GenerateDataSet();
    FitCurrentDataSet();
    Writer.Store(ResultsLineText(Writer.SeedTextDue()));
  }
}

// With BOOTSTRAP (a planning run counting p_boot) each data set is drawn, fitted, and its replicates drawn
// and fitted (on the workers when there are any) before the next is drawn, as data-file mode does with its
// cases. Only good data sets are bootstrapped: the others are drawn again and count for nothing.
void FitWithBootstrap(ResultsWriter& Writer, int Workers, int32_t LinesBefore) {
  std::unique_ptr<FitPool> pool;
  if (Workers > 0)
    pool = std::make_unique<FitPool>(StartFitTransport(Workers), [&](int64_t, const std::string& Why) {
      return Writer.StopText(LinesBefore + Writer.LinesWritten() + 1, Why);
    });
  while (!Writer.Done()) {
    const int64_t line = LinesBefore + Writer.LinesWritten() + 1;
    GenerateDataSet();
    const std::string seedText = CurrentRNG->SeedToString();
    std::string text;
    if (pool) {
      pool->Submit(JobFromCurrentDataSet());
      std::optional<FitOutcome> outcome;
      while (!(outcome = pool->TakeReady())) pool->Wait();
      if (!outcome->LostWorker.empty()) Writer.StopAt(line, outcome->LostWorker);
      TakeOutcome(*outcome);
      text = outcome->Line;
    } else {
      FitCurrentDataSet();
      text = ResultsLineText(false);
    }
    if (FitResults.Good) BootstrapCase(pool.get(), static_cast<int32_t>(line));
    Writer.Store(text + (Writer.SeedTextDue() ? SeedField(seedText) : std::string()));
  }
}

// A data set drawn for the workers, with what the run keeps of it until its outcome is stored.
struct DrawnDataSet {
  std::string SeedFileText;  // SAVEEVERYSEED: the generator state before it was drawn
  std::string SeedText;      // the run's first data set: the seed text after it was drawn
  HeldOutput Drawing;        // what drawing it printed or reported
  bool Sent = false;         // false for a data set whose drawing stopped the run
};

// One reader of the random stream draws the data sets in order and hands them to the workers; the writer
// stores their outcomes in the same order. Only data sets the run is sure to need are drawn, so that the
// generator, the seed files and the results file end exactly where one process leaves them.
void FitOnWorkers(ResultsWriter& Writer, int Workers, int32_t LinesBefore) {
  // Every data set sent is stored as one line: job k of this run is line LinesBefore + k.
  FitPool pool(StartFitTransport(Workers),
               [&](int64_t Job, const std::string& Why) { return Writer.StopText(LinesBefore + Job, Why); });
  std::deque<DrawnDataSet> drawn;
  int64_t sent = 0;
  bool drawingStopped = false;
  while (!Writer.Done()) {
    while (!drawingStopped && pool.HasRoom() && sent < Writer.LinesWritten() + Writer.GoodStillNeeded()) {
      DrawnDataSet d;
      if (SavingEverySeed()) {
        std::ostringstream state;
        CurrentRNG->WriteSeedStuff(state);
        d.SeedFileText = state.str();
      }
      RunHeld(d.Drawing, GenerateDataSet);
      d.Sent = d.Drawing.StopStatus < 0;
      drawingStopped = !d.Sent;
      if (d.Sent) {
        if (sent == 0) d.SeedText = CurrentRNG->SeedToString();
        pool.Submit(JobFromCurrentDataSet());
        ++sent;
      }
      drawn.push_back(std::move(d));
    }
    const int64_t line = LinesBefore + Writer.LinesWritten() + 1;
    std::optional<FitOutcome> outcome = pool.TakeReady();
    if (outcome && !outcome->LostWorker.empty()) Writer.StopAt(line, outcome->LostWorker);
    if (!drawn.empty() && !drawn.front().Sent) {
      // Every data set before it is stored: the stop in drawing this one comes now, as in one process.
      if (SavingEverySeed()) RNG::WriteSeedText(Generic.SeedSaveStartFile, drawn.front().SeedFileText);
      ReleaseHeld(drawn.front().Drawing);
    }
    if (!outcome) {
      pool.Wait();
      continue;
    }
    const DrawnDataSet& next = drawn.front();
    if (SavingEverySeed()) RNG::WriteSeedText(Generic.SeedSaveStartFile, next.SeedFileText);
    ReleaseHeld(next.Drawing);
    TakeOutcome(*outcome);
    if (outcome->DrewRandom)
      Writer.StopAt(line,
                    "its fit drew random numbers, so that its results depend on the order in which the data "
                    "sets are fitted; fit this study in one process (--jobs 1 or JOBS 1)");
    Writer.Store(outcome->Line + (Writer.SeedTextDue() ? SeedField(next.SeedText) : std::string()));
    drawn.pop_front();
  }
}

}  // namespace

namespace {

// The results file that the run's ResultsFileHold made: a new study, not one to resume.
bool ResultsFileMadeByHold = false;

}  // namespace

ResultsFileHold::ResultsFileHold() {
  const std::string name = Generic.OutBase + ".Dat";
  const bool reading = StudySettings.TabulateOnly;
  std::string holder;
  const int err = lock_.Take(name, reading ? UFileLock::FileLock::Use::Read : UFileLock::FileLock::Use::Write,
                             !reading, holder);
  if (err == EAGAIN)
    UserIO::RunAbort("The results file " + name + " is in use by another run (" + holder + "): " +
                     (reading ? "tabulate it when that run has ended."
                              : "two runs on one results file would store the same data sets twice. Wait "
                                "until it ends, or give this run another OUTFILE."));
  // A results file that cannot be opened is reported where it is read (TABULATEONLY) or written.
  if (err != 0 && err != ENOENT && !reading) UFileOut::WriteStop(name, err);
  ResultsFileMadeByHold = lock_.Created();
}

ResultsFileHold::~ResultsFileHold() {
  ResultsFileMadeByHold = false;
}

namespace {

// The loop on the results file OutBase.Dat: resumed (its stored data sets tallied, and drawn again from
// CurrentRNG when Stream says it holds the study's start) or started afresh, then topped up to Requested
// good data sets. A planning run's Probe leaves out the count of prior simulations, and draws its stored
// data sets again only when new ones follow. True when the generator then stands right after the last data
// set stored.
bool SimulateStudy(int32_t Requested, bool Resume, StoredStream Stream, bool Probe) {
  const StudySettingsRecord& s = StudySettings;
  const std::string name = Generic.OutBase + ".Dat";
  StoredResults stored;
  UFileOut::AppendFile results;
  if (Resume) {
    stored = ReadStoredResults(name);
    CheckStoredSampleSizes(name, stored.Lines,
                           "resume it with its own sample sizes, or use another OUTFILE or OVERWRITE.");
    if (!Probe)
      std::cout << "Found prior simulations: " << stored.Good << " good & " << Tallies.NBadParms << " bad.\n";
    results.Open(name, false);
  } else {
    results.Open(name, true);
  }
  const bool replay = Resume && Stream == StoredStream::FromStart && (!Probe || stored.Good < Requested);
  if (replay) ReplayStoredDataSets(stored, name);
  bool atEnd = !Resume || Stream == StoredStream::AtEnd || replay;
  ResultsFileMadeByHold = false;  // from here on the file is a study to resume

  SimsTable table;
  if (s.TidyTables) table.Open(Resume, stored.Lines, name);
  ResultsWriter writer(results, name, stored.Good, Requested, s.TidyTables ? &table : nullptr);
  if (!writer.Done()) {
    atEnd = true;
    const int workers = ChooseFitWorkers();
    if (s.BootstrapReplicates > 0)
      FitWithBootstrap(writer, workers, stored.Lines);
    else if (workers == 0)
      FitInProcess(writer);
    else
      FitOnWorkers(writer, workers, stored.Lines);
  }
  results.Close();
  table.Close();
  return atEnd;
}

}  // namespace

void StartStudyStream() {
  if (!Generic.SeedStartFile.empty())
    CurrentRNG->ReadSeed(Generic.SeedStartFile);
  else
    CurrentRNG->RandomStart();
  if (!Generic.SeedSaveStartFile.empty()) CurrentRNG->WriteSeed(Generic.SeedSaveStartFile);
}

void RunSimulations() {
  StartStudyStream();
  WriteSimulationConditions(std::cout);
  WriteFittingConditions(std::cout);
  const std::string name = Generic.OutBase + ".Dat";
  const bool resume = Generic.AppendMode && !ResultsFileMadeByHold && UserIO::FileExists(name);
  // A seeded study continues its stream; one seeded from the clock starts a new, independent one.
  SimulateStudy(StudySettings.NSimulations, resume,
                Generic.SeedStartFile.empty() ? StoredStream::Passed : StoredStream::FromStart, false);
  if (!Generic.SeedSaveEndFile.empty()) CurrentRNG->WriteSeed(Generic.SeedSaveEndFile);
}

bool TopUpStudy(int32_t Requested, bool StartAfresh, StoredStream Stream) {
  const std::string name = Generic.OutBase + ".Dat";
  return SimulateStudy(Requested, !StartAfresh && !ResultsFileMadeByHold && UserIO::FileExists(name), Stream,
                       true);
}

}  // namespace quorvel
