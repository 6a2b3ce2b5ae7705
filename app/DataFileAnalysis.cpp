#include "DataFileAnalysis.h"

#include <cmath>
#include <deque>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "Bootstrap.h"
#include "CaseOutputs.h"
#include "DataFileReader.h"
#include "FitDataSet.h"
#include "FitPool.h"
#include "FitProtocol.h"
#include "HeldOutput.h"
#include "PValues.h"
#include "ParametersReader.h"
#include "ResultsFile.h"
#include "StudyObjects.h"
#include "Tabulation.h"
#include "UDat2Str.h"
#include "UFileOut.h"
#include "UStringH.h"
#include "UserIO.h"
#include "VRandom.h"

namespace quorvel {

namespace {

// Calls Column(distribution, model, parameter) for every parameter column of the case table.
template <typename Fn>
void ForEachParmColumn(Fn Column) {
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j)
      for (int k = 1; k <= NParms(i, j); ++k) Column(i, j, k);
}

}  // namespace

void WriteCaseHeader(std::ostream& Report) {
  const StudySettingsRecord& s = StudySettings;
  const int w = s.FieldWidth;
  const auto blankFields = [&](int N) {
    std::string g;
    for (int i = 0; i < N; ++i) g += '\t' + std::string(static_cast<size_t>(std::max(w, 0)), ' ');
    return g;
  };
  const std::string blanks = "    " + blankFields(10);
  const bool extra = !s.ClassicMixtureFit;
  // Above the standard errors, the same labels as above the parameters, after blank fields over the
  // columns between (the -Ln(L) columns, labelled on line 2, then p_bc, the bootstrap's and SE_MixP).
  const int pFields = 2 + (s.BootstrapReplicates > 0 ? 4 : 0);
  const int likelihoodFields = s.WriteMaxLikelihood ? 2 : 0;
  Report << blanks;
  ForEachParmColumn([&](int i, int, int) { Report << '\t' << PadLeft(i == 1 ? "Cntrl" : "Exptl", w); });
  if (extra) {
    Report << blankFields(likelihoodFields + pFields);
    ForEachParmColumn([&](int i, int, int) { Report << '\t' << PadLeft(i == 1 ? "Cntrl" : "Exptl", w); });
  }
  Report << '\n' << blanks;
  ForEachParmColumn([&](int, int j, int) { Report << '\t' << PadLeft(j == 1 ? "Uni" : "Mix", w); });
  if (s.WriteMaxLikelihood) Report << '\t' << PadLeft("Uni", w) << '\t' << PadLeft("Mix", w);
  if (extra) {
    Report << blankFields(pFields);
    ForEachParmColumn([&](int, int j, int) { Report << '\t' << PadLeft(j == 1 ? "Uni" : "Mix", w); });
  }
  Report << "\nCase";
  for (const char* h : {"Class", "N_C", "N_E", "Mn_C", "SD_C", "Mn_E", "SD_E", "MixP", "ChiSq", "p"})
    Report << '\t' << PadLeft(h, w);
  ForEachParmColumn([&](int, int, int k) { Report << '\t' << PadLeft("Parm" + IntToStr(k), w); });
  if (s.WriteMaxLikelihood) Report << '\t' << PadLeft("-Ln(L)", w) << '\t' << PadLeft("-Ln(L)", w);
  if (extra) {
    Report << '\t' << PadLeft("p_bc", w);
    if (s.BootstrapReplicates > 0)
      for (const char* h : {"p_boot", "SE_boot", "p_boot_lo", "p_boot_hi"}) Report << '\t' << PadLeft(h, w);
    Report << '\t' << PadLeft("SE_MixP", w);
    ForEachParmColumn([&](int, int, int k) { Report << '\t' << PadLeft("SE" + IntToStr(k), w); });
    for (const char* h : {"AIC_Uni", "AIC_Mix", "BIC_Uni", "BIC_Mix", "SE_note"})
      Report << '\t' << PadLeft(h, w);
  }
  Report << '\n';
}

std::string InformationNote(uint8_t Information) {
  if (Information == 0) return "ok";
  std::string note;
  if (Information & PureInformationSingular) note += "Uni_not_PD";
  if (Information & MixtureInformationSingular) note += std::string(note.empty() ? "" : ",") + "Mix_not_PD";
  if (Information & MixPOnBoundary) note += std::string(note.empty() ? "" : ",") + "P_on_boundary";
  return note;
}

namespace {

// The figures after the results fields of a case line: the boundary-corrected p and, with BOOTSTRAP, the
// bootstrap p, its standard error and 95% interval; the standard errors of MixP and of every parameter
// column, the two models' AIC and BIC, and where the standard errors are not available (a classic fit keeps
// the earlier line).
std::string ExtraPValueFields() {
  const StudySettingsRecord& s = StudySettings;
  if (s.ClassicMixtureFit) return std::string();
  const int w = s.FieldWidth, pd = s.FieldWidth - 2;
  const FitResultsRecord& r = FitResults;
  std::string text = '\t' + FormatFixed(r.PBoundary, w, pd);
  if (s.BootstrapReplicates > 0)
    for (const Extended x : {r.PBoot, r.PBootSE, r.PBootLower, r.PBootUpper})
      text += '\t' + FormatFixed(x, w, pd);
  // The standard errors to the parameters' decimals and the information criteria; NA where there is none
  // (a fixed parameter, a singular information, a failed fit).
  const auto orNA = [&](Extended x, int Decimals) {
    return '\t' + (std::isnan(x) ? PadLeft("NA", w) : FormatFixed(x, w, Decimals));
  };
  const auto fixed = [&](Extended x) { return orNA(x, s.DecPlace); };
  text += orNA(r.MixPSE, pd);
  ForEachParmColumn([&](int i, int j, int k) { text += fixed(r.ParmSE[i][j][k]); });
  for (const Extended x : {r.AICUni, r.AICMix, r.BICUni, r.BICMix}) text += fixed(x);
  text += '\t' + PadLeft(r.Failure != 0 ? "NA" : InformationNote(r.Information), w);
  return text;
}

}  // namespace

void WriteAggregatedResults(std::ostream& Dest) {
  const int32_t n = Tallies.NGood;
  const Extended sum = Tallies.SumChiSq;
  ChiSquareRV aggregate;
  aggregate.Init(n * ChiSqTest->DF);
  const Extended p = 1 - aggregate.CDF(sum);
  Dest << "Aggregated Results:\n"
       << "  Total ChiSqObs(" << n
       << ") = " << FormatFixed(sum, StudySettings.FieldWidth, StudySettings.DecPlace)
       << "  p = " << FormatFixed(p, 6, 4) << '\n';
  if (StudySettings.ClassicMixtureFit) return;
  Dest << "  Boundary-corrected p = " << FormatFixed(BoundarySummedP(sum, n, ChiSqTest->DF), 6, 4)
       << "  (each statistic a 50:50 mixture of chi-square(" << ChiSqTest->DF - 1 << ") and chi-square("
       << ChiSqTest->DF << "))\n";
}

namespace {

// The data file, read one case at a time.
class CaseReader {
 public:
  explicit CaseReader(const std::string& Name) : name_(Name) {
    if (UserIO::FileExists(name_)) data_.open(name_, std::ios::binary);
    if (!data_.is_open()) UserIO::RunAbort("Could not find data input file " + name_);
    if (StudySettings.RptFormat) ReadReportHeader(data_);
  }

  // Reads the next case with two non-empty samples into ControlObs and ExptlObs and sets the sample sizes;
  // false at the end of the file. Cases with an empty sample are passed over.
  bool Next() {
    StudySettingsRecord& s = StudySettings;
    while (data_.peek() != EOF) {
      if (s.RptFormat) SkipDataLine(data_);
      const std::string where = "data file " + name_ + ", case " + IntToStr(cases_ + 1);
      const int32_t n1 =
          ReadDataLine(data_, ControlObs, Generic.MissingValue, MaxSampleSize, where + ", control sample");
      const int32_t n2 =
          ReadDataLine(data_, ExptlObs, Generic.MissingValue, MaxSampleSize, where + ", experimental sample");
      if (s.DataSpacers && !s.RptFormat) SkipDataLine(data_);
      if (n1 > 0 && n2 == 0 && data_.peek() == EOF)
        std::cout << "\nData file " << name_ << " ends inside a case: its last control line is ignored.\n";
      if (n1 <= 0 || n2 <= 0) continue;
      s.SampleSize1 = n1;
      s.SampleSize2 = n2;
      ++cases_;
      return true;
    }
    return false;
  }

 private:
  std::string name_;
  std::ifstream data_;
  int32_t cases_ = 0;
};

// The case table and the tallies, one case at a time in case order, its mark printed and its results in
// FitResults.
class CaseWriter {
 public:
  explicit CaseWriter(std::ostringstream& Report) : report_(Report) {}
  int32_t Cases() const { return cases_; }
  CaseOutputs& Outputs() { return outputs_; }

  // Exptl: the case's experimental sample, 0..N2 - 1 (needed only when Outputs().WantsSample).
  void Store(int32_t N1, int32_t N2, const std::string& Line, const Extended* Exptl) {
    ++cases_;
    const int32_t before = Tallies.NGood;
    TallyCase();
    if (Tallies.NGood == before) NoteLeftOut();
    outputs_.Add(cases_, N1, N2, Exptl);
    const int w = StudySettings.FieldWidth;
    const char* cls = CaseClass(FitResults);
    report_ << PadLeft(IntToStr(cases_), 4) << '\t' << PadLeft(cls, w) << '\t' << PadLeft(IntToStr(N1), w)
            << '\t' << PadLeft(IntToStr(N2), w) << '\t' << Line << ExtraPValueFields() << '\n';
  }

  // The cases the summary leaves out, each with why, after the case table and on the console.
  void WriteLeftOut(std::ostream& Dest) const {
    if (leftOut_.empty()) return;
    Dest << "\nCases left out of the summary (" << nLeftOut_ << "):\n" << leftOut_;
  }

 private:
  // Why the case just tallied is not good: the order of TallyCase's tests.
  void NoteLeftOut() {
    const FitResultsRecord& r = FitResults;
    const StudySettingsRecord& s = StudySettings;
    std::string why;
    if (r.Failure != 0)
      why = FailureText(r.Failure);
    else if (!ParmsInBounds())
      why = "a fitted value lies outside its PARMBOUND, or is not a number";
    else
      why = "Mn_E - Mn_C = " + RealToStr(r.MeanE - r.MeanC) + " lies outside the effect window [" +
            RealToStr(s.MinEffect) + ", " + RealToStr(s.MaxEffect) + "] (MINEFFECT, MAXEFFECT)";
    leftOut_ += "  Case " + IntToStr(cases_) + ": " + why + ".\n";
    ++nLeftOut_;
  }

  std::string leftOut_;
  int32_t nLeftOut_ = 0;
  std::ostringstream& report_;
  int32_t cases_ = 0;
  CaseOutputs outputs_;
};

void FitCasesInProcess(CaseReader& Reader, CaseWriter& Writer) {
  while (Reader.Next()) {
    FitCurrentDataSet();
    Writer.Store(StudySettings.SampleSize1, StudySettings.SampleSize2, ResultsLineText(false), &ExptlObs[1]);
  }
}

// A case read for the workers, with what reading it printed (or the stop it ended in).
struct ReadCase {
  int32_t N1 = 0, N2 = 0;
  HeldOutput Reading;
  std::vector<Extended> Exptl;  // when the case's outputs need it
};

// The reader hands the cases to the workers in case order; the writer stores their outcomes, and gives out
// what reading each case printed, in that same order.
void FitCasesOnWorkers(CaseReader& Reader, CaseWriter& Writer, const std::string& DataName, int Workers) {
  FitPool pool(StartFitTransport(Workers));
  std::deque<ReadCase> cases;
  bool atEnd = false;
  HeldOutput end;  // what reading printed after the last case, or the stop it ended in
  while (true) {
    while (!atEnd && pool.HasRoom()) {
      ReadCase c;
      bool got = false;
      RunHeld(c.Reading, [&] { got = Reader.Next(); });
      if (!got) {
        atEnd = true;
        end = std::move(c.Reading);
        break;
      }
      c.N1 = StudySettings.SampleSize1;
      c.N2 = StudySettings.SampleSize2;
      if (Writer.Outputs().WantsSample(Writer.Cases() + static_cast<int32_t>(cases.size()) + 1))
        c.Exptl.assign(&ExptlObs[1], &ExptlObs[1] + c.N2);
      pool.Submit(JobFromCurrentDataSet());
      cases.push_back(std::move(c));
    }
    std::optional<FitOutcome> outcome = pool.TakeReady();
    if (outcome && !outcome->LostWorker.empty())
      UserIO::RunAbort("\nStopped at case " + IntToStr(Writer.Cases() + 1) + " of data file " + DataName +
                       ": " + outcome->LostWorker + ". The report is left as it was.");
    if (!outcome && cases.empty() && atEnd) {
      ReleaseHeld(end);
      return;
    }
    if (!outcome) {
      pool.Wait();
      continue;
    }
    const ReadCase& c = cases.front();
    ReleaseHeld(c.Reading);
    TakeOutcome(*outcome);
    if (outcome->DrewRandom)
      UserIO::RunAbort(
          "\nStopped at case " + IntToStr(Writer.Cases() + 1) + " of data file " + DataName +
          ": its fit drew random numbers, so that its results depend on the order in which the " +
          "cases are fitted; analyse this file in one process (--jobs 1 or JOBS 1).");
    Writer.Store(c.N1, c.N2, outcome->Line, c.Exptl.data());
    cases.pop_front();
  }
}

// The one outcome of the job just submitted.
FitOutcome AwaitOutcome(FitPool& Pool) {
  for (;;) {
    if (std::optional<FitOutcome> outcome = Pool.TakeReady()) return std::move(*outcome);
    Pool.Wait();
  }
}

// The bootstrap draws its replicates from the run's generator: the SEED START file, else a random start.
void StartBootstrapStream() {
  if (!Generic.SeedStartFile.empty())
    CurrentRNG->ReadSeed(Generic.SeedStartFile);
  else
    CurrentRNG->RandomStart();
  if (!Generic.SeedSaveStartFile.empty()) CurrentRNG->WriteSeed(Generic.SeedSaveStartFile);
}

// With BOOTSTRAP each case is fitted, then its replicates are drawn and fitted (on the workers when there
// are any), before the next case is read: the replicates of one case keep every worker busy.
void FitCasesWithBootstrap(CaseReader& Reader, CaseWriter& Writer, const std::string& DataName, int Workers) {
  StartBootstrapStream();
  std::unique_ptr<FitPool> pool;
  if (Workers > 0) pool = std::make_unique<FitPool>(StartFitTransport(Workers));
  while (Reader.Next()) {
    const int32_t n1 = StudySettings.SampleSize1, n2 = StudySettings.SampleSize2;
    std::string line;
    if (pool) {
      pool->Submit(JobFromCurrentDataSet());
      const FitOutcome outcome = AwaitOutcome(*pool);
      if (!outcome.LostWorker.empty())
        UserIO::RunAbort("\nStopped at case " + IntToStr(Writer.Cases() + 1) + " of data file " + DataName +
                         ": " + outcome.LostWorker + ". The report is left as it was.");
      TakeOutcome(outcome);
      line = outcome.Line;
    } else {
      FitCurrentDataSet();
      line = ResultsLineText(false);
    }
    const std::vector<Extended> exptl(&ExptlObs[1], &ExptlObs[1] + n2);  // the replicates reuse ExptlObs
    BootstrapCase(pool.get(), Writer.Cases() + 1);
    Writer.Store(n1, n2, line, exptl.data());
  }
  if (!Generic.SeedSaveEndFile.empty()) CurrentRNG->WriteSeed(Generic.SeedSaveEndFile);
}

}  // namespace

void AnalyseDataFile() {
  StudySettingsRecord& s = StudySettings;
  const std::string dataName = DataFileName(s.DataFile, s.RptFormat);
  const std::string reportName = Generic.OutBase + ".txt";
  // The report is built in memory and replaces the old one only when the run ends normally, so a run that
  // stops on an error leaves the earlier report as it was.
  std::ostringstream report;
  if (Generic.AppendMode && UserIO::FileExists(reportName)) report << UFileOut::ReadWholeFile(reportName);
  WriteTitle(report);
  if (!s.ClassicMixtureFit) {
    if (s.BootstrapReplicates > 0)
      report << "Class: Mix when p_boot < .05 (parametric bootstrap, " << s.BootstrapReplicates
             << " replicates per case), else Uni.\n";
    else
      report << "Class: Mix when p < .05, else Uni.\n";
  }
  WriteCaseHeader(report);

  CaseReader reader(dataName);
  ClearTallies();
  CaseWriter writer(report);
  const int workers = ChooseFitWorkers();
  if (s.BootstrapReplicates > 0)
    FitCasesWithBootstrap(reader, writer, dataName, workers);
  else if (workers == 0)
    FitCasesInProcess(reader, writer);
  else
    FitCasesOnWorkers(reader, writer, dataName, workers);
  std::cout << '\n';
  if (writer.Cases() == 0)
    UserIO::RunAbort("Data file " + dataName +
                     " holds no case to analyse: a case is a line of control values followed by a line of "
                     "experimental values, both non-empty.");

  if (!s.ClassicMixtureFit) {
    writer.WriteLeftOut(std::cout);
    writer.WriteLeftOut(report);
  }
  if (writer.Cases() > 1) {
    for (std::ostream* dest : {static_cast<std::ostream*>(&std::cout), static_cast<std::ostream*>(&report)}) {
      *dest << '\n';
      if (Tallies.NGood == 0) {
        // Means and rates over no case are undefined: say so instead of printing zeros.
        *dest << "Results Summary:\n  No good cases: every case failed the effect window or the parameter "
                 "bounds.\n";
        continue;
      }
      WriteResultsSummary(*dest, "Results Summary:");
      *dest << '\n';
      WriteAggregatedResults(*dest);
    }
  }
  report << '\n';
  WriteFittingConditions(report);
  report << '\n';
  WriteSearchSettings(report);
  writer.Outputs().Write(report);
  UFileOut::ReplaceFile(reportName, report.str());
}

}  // namespace quorvel
