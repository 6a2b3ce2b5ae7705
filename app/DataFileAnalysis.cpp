#include "DataFileAnalysis.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "DataFileReader.h"
#include "FitDataSet.h"
#include "ParametersReader.h"
#include "ResultsFile.h"
#include "StudyObjects.h"
#include "Tabulation.h"
#include "UDat2Str.h"
#include "UFileOut.h"
#include "UStringH.h"
#include "UserIO.h"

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
  const int w = StudySettings.FieldWidth;
  const std::string blanks = "    " + [&] {
    std::string s;
    for (int i = 0; i < 10; ++i) s += '\t' + std::string(static_cast<size_t>(std::max(w, 0)), ' ');
    return s;
  }();
  Report << blanks;
  ForEachParmColumn([&](int i, int, int) { Report << '\t' << PadLeft(i == 1 ? "Cntrl" : "Exptl", w); });
  Report << '\n' << blanks;
  ForEachParmColumn([&](int, int j, int) { Report << '\t' << PadLeft(j == 1 ? "Uni" : "Mix", w); });
  if (StudySettings.WriteMaxLikelihood) Report << '\t' << PadLeft("Uni", w) << '\t' << PadLeft("Mix", w);
  Report << "\nCase";
  for (const char* h : {"Class", "N_C", "N_E", "Mn_C", "SD_C", "Mn_E", "SD_E", "MixP", "ChiSq", "p"})
    Report << '\t' << PadLeft(h, w);
  ForEachParmColumn([&](int, int, int k) { Report << '\t' << PadLeft("Parm" + IntToStr(k), w); });
  if (StudySettings.WriteMaxLikelihood)
    Report << '\t' << PadLeft("-Ln(L)", w) << '\t' << PadLeft("-Ln(L)", w);
  Report << '\n';
}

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
}

void AnalyseDataFile() {
  StudySettingsRecord& s = StudySettings;
  const std::string dataName = DataFileName(s.DataFile, s.RptFormat);
  const std::string reportName = Generic.OutBase + ".txt";
  // The report is built in memory and replaces the old one only when the run ends normally, so a run that
  // stops on an error leaves the earlier report as it was.
  std::ostringstream report;
  if (Generic.AppendMode && UserIO::FileExists(reportName)) report << UFileOut::ReadWholeFile(reportName);
  WriteTitle(report);
  WriteCaseHeader(report);

  std::ifstream data;
  if (UserIO::FileExists(dataName)) data.open(dataName, std::ios::binary);
  if (!data.is_open()) UserIO::RunAbort("Could not find data input file " + dataName);
  if (s.RptFormat) ReadReportHeader(data);

  ClearTallies();
  int32_t caseNumber = 0;
  const int w = s.FieldWidth;
  while (data.peek() != EOF) {
    if (s.RptFormat) SkipDataLine(data);
    const std::string where = "data file " + dataName + ", case " + IntToStr(caseNumber + 1);
    const int32_t n1 =
        ReadDataLine(data, ControlObs, Generic.MissingValue, MaxSampleSize, where + ", control sample");
    const int32_t n2 =
        ReadDataLine(data, ExptlObs, Generic.MissingValue, MaxSampleSize, where + ", experimental sample");
    if (s.DataSpacers && !s.RptFormat) SkipDataLine(data);
    if (n1 > 0 && n2 == 0 && data.peek() == EOF)
      std::cout << "\nData file " << dataName << " ends inside a case: its last control line is ignored.\n";
    if (n1 <= 0 || n2 <= 0) continue;
    s.SampleSize1 = n1;
    s.SampleSize2 = n2;
    ++caseNumber;
    FitDataSet();
    ClassifyCase();
    TallyCase();
    const char* cls = FitResults.p <= 0.05L ? "Mix" : "Uni";
    report << PadLeft(IntToStr(caseNumber), 4) << '\t' << PadLeft(cls, w) << '\t' << PadLeft(IntToStr(n1), w)
           << '\t' << PadLeft(IntToStr(n2), w) << '\t';
    WriteResultsLine(report);
  }
  std::cout << '\n';
  data.close();
  if (caseNumber == 0)
    UserIO::RunAbort("Data file " + dataName +
                     " holds no case to analyse: a case is a line of control values followed by a line of "
                     "experimental values, both non-empty.");

  if (caseNumber > 1) {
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
  UFileOut::ReplaceFile(reportName, report.str());
}

}  // namespace quorvel
