/*
 * Turns the probes of a sample-size search or a power curve into console text, a report, a CSV
 * table and an SVG picture. SearchRows or CurveRows first brings either kind of run to one row
 * type, from which the tables and the picture are made. An empty Decision marks a curve row, and
 * the tables rely on that. WritePlanningOutputs comes last: it takes the block text already made
 * and writes the files. Settings come from the globals StudySettings and Generic, which must hold
 * the study's own values here, not a probe's.
 */
#include "PowerOutputs.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>

#include "CsvText.h"
#include "ParametersReader.h"
#include "StudySettings.h"
#include "SvgPlot.h"
#include "Tabulation.h"
#include "UDat2Str.h"
#include "UFileOut.h"
#include "UStringH.h"
#include "WrittenFiles.h"

namespace quorvel {

namespace {

std::string Probability(Extended P) {
  return FormatFixed(P, 7, 5);
}

// Two numbers of 7 characters with the brackets, comma and blank make 18 characters, as in
// "[0.71234, 0.85678]"; the interval column of WriteRows is padded to that width.
std::string IntervalText(const RateInterval& I) {
  return "[" + FormatFixed(I.Lower, 7, 5) + ", " + FormatFixed(I.Upper, 7, 5) + "]";
}

// The cast keeps the division from being an integer one: 40 significant of 50 good gives 0.8, not
// 0. A probe without good data sets counts as power 0 instead of dividing by zero.
Extended Power(const ProbeCount& C) {
  return C.Good > 0 ? static_cast<Extended>(C.Significant) / C.Good : 0;
}

// Must not return an empty text: these words become PowerRow::Decision, where empty means a curve
// row.
const char* DecisionText(PowerDecision D) {
  switch (D) {
    case PowerDecision::Above:
      return "above";
    case PowerDecision::Below:
      return "below";
    case PowerDecision::Undecided:
      break;
  }
  return "undecided";
}

// How tables and the picture's axis name the setting a run varies.
struct SettingTexts {
  std::string Name, Axis;
};
// PowerCurveNumber enters the texts only for an EXPTLGEN curve; None gives two empty texts.
SettingTexts TextsOf(PowerCurveKind Kind) {
  const std::string k = IntToStr(StudySettings.PowerCurveNumber);
  switch (Kind) {
    case PowerCurveKind::SampleSize:
      return {"N", "N per group (both sample sizes)"};
    case PowerCurveKind::TrueP:
      return {"TRUEP", "TRUEP (the true mixture probability)"};
    case PowerCurveKind::ExptlGenNumber:
      return {"EXPTLGEN number " + k, "number " + k + " of EXPTLGEN " + StudySettings.ExptlGen};
    case PowerCurveKind::None:
      break;
  }
  return {};
}

// Text followed by blanks up to Width characters.
std::string PadRight(const std::string& Text, size_t Width) {
  // Text longer than Width is returned whole, not cut. The comparison comes first because the
  // sizes are unsigned and the difference would wrap round to a huge count.
  return Text + std::string(Text.size() < Width ? Width - Text.size() : 0, ' ');
}

// The probes' table: one line per probed value.
void WriteRows(std::ostream& Dest, const std::vector<PowerRow>& Rows) {
  // The heading and the choice of columns come from the first row, so there must be one, and all
  // rows must be of the same kind.
  if (Rows.empty()) return;
  const std::string setting = TextsOf(Rows.front().Setting.Kind).Name;
  // The first column is at least 6 wide and grows to the longest of its heading and values:
  // "EXPTLGEN number 2" alone makes it 17.
  int width = std::max<int>(6, static_cast<int>(setting.size()));
  for (const PowerRow& r : Rows) width = std::max<int>(width, static_cast<int>(r.Setting.ValueText.size()));
  const bool decisions = !Rows.front().Decision.empty();
  Dest << "  " << PadLeft(setting, width) << PadLeft("Data sets", 12) << PadLeft("Power", 10) << "   "
       << PadRight("95% interval", 18);
  if (decisions) Dest << "  " << PadRight("Decision", 17);
  Dest << "  Results file\n";
  for (const PowerRow& r : Rows) {
    Dest << "  " << PadLeft(r.Setting.ValueText, width) << FormatInt(r.Count.Good, 12) << "   "
         << Probability(Power(r.Count)) << "   " << IntervalText(r.Interval);
    // 17 is the length of "undecided, chosen", the longest text this column can hold.
    if (decisions) Dest << "  " << PadRight(r.Decision + (r.Chosen ? ", chosen" : ""), 17);
    Dest << "  " << ProbeResultsFile(r.Setting) << '\n';
  }
}

}  // namespace

// Rows keep the order of Result.Probes. Reached is tested as well as N because Chosen also holds
// an N when the target is missed, and that one must not be marked as chosen.
std::vector<PowerRow> SearchRows(const SearchResult& Result) {
  std::vector<PowerRow> rows;
  for (const SearchProbe& p : Result.Probes)
    rows.push_back({SampleSizeProbe(p.N), p.Count, p.Interval, DecisionText(p.Decision),
                    Result.Reached && p.N == Result.Chosen});
  return rows;
}

// The empty Decision makes WriteRows drop its decision column and PowerTableText write its NA
// text.
std::vector<PowerRow> CurveRows(const std::vector<CurvePoint>& Points) {
  std::vector<PowerRow> rows;
  for (const CurvePoint& p : Points) rows.push_back({p.Setting, p.Count, p.Interval, "", false});
  return rows;
}

// The strict "<" matches the test by which CountStored counts a data set as significant, so the
// two must change together.
std::string SignificanceText() {
  const StudySettingsRecord& s = StudySettings;
  std::string which;
  switch (s.PowerPValue) {
    case PowerPValueKind::P:
      which = "p < " + RealToStr(s.PowerLevel) + " (the chi-square p)";
      break;
    case PowerPValueKind::PBoundary:
      which = "p_bc < " + RealToStr(s.PowerLevel) + " (the boundary-corrected p)";
      break;
    case PowerPValueKind::PBoot:
      which = "p_boot < " + RealToStr(s.PowerLevel) + " (the parametric bootstrap p, " +
              IntToStr(s.BootstrapReplicates) + " replicates per data set)";
      break;
  }
  return which;
}

// The fields must stay in the order of the header. good_data_sets is the divisor of the power,
// while data_sets also counts the bad ones met up to the last good one. Curve rows get the NA text
// for decision and chosen.
std::string PowerTableText(const std::vector<PowerRow>& Rows) {
  std::string text = CsvRecord({"setting", "value", "good_data_sets", "data_sets", "significant", "power",
                                "lower_95", "upper_95", "decision", "chosen", "results_file"});
  for (const PowerRow& r : Rows) {
    const bool search = !r.Decision.empty();
    text += CsvRecord(
        {SettingKey(r.Setting.Kind), CsvNumber(r.Setting.Value), CsvInteger(r.Count.Good),
         CsvInteger(r.Count.Lines), CsvInteger(r.Count.Significant), CsvNumber(Power(r.Count)),
         CsvNumber(r.Interval.Lower), CsvNumber(r.Interval.Upper), search ? r.Decision : std::string(CsvNA),
         search ? CsvBool(r.Chosen) : std::string(CsvNA), CsvText(ProbeResultsFile(r.Setting))});
  }
  return text;
}

// Works on a sorted copy, since the rows may come in any order and the curve, the band and the x
// range need rising values; equal values keep their given order. The vectors built from it run in
// parallel, one entry per row.
std::string PowerPicture(const std::vector<PowerRow>& Rows, bool Search, const std::string& Subtitle) {
  std::vector<PowerRow> sorted = Rows;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const PowerRow& A, const PowerRow& B) { return A.Setting.Value < B.Setting.Value; });
  std::vector<double> x, power, lower, upper;
  std::vector<std::string> labels;
  for (const PowerRow& r : sorted) {
    x.push_back(static_cast<double>(r.Setting.Value));
    power.push_back(static_cast<double>(Power(r.Count)));
    lower.push_back(static_cast<double>(r.Interval.Lower));
    upper.push_back(static_cast<double>(r.Interval.Upper));
    labels.push_back(TextsOf(r.Setting.Kind).Name + " = " + r.Setting.ValueText + ": power " +
                     FormatFixed(Power(r.Count), 0, 3) + " [" + FormatFixed(r.Interval.Lower, 0, 3) + ", " +
                     FormatFixed(r.Interval.Upper, 0, 3) + "] from " +
                     IntToStr(static_cast<int32_t>(r.Count.Good)) + " data sets");
  }
  // Without rows there is no setting to read, so the texts fall back to those of N per group.
  const PowerCurveKind kind = Rows.empty() ? PowerCurveKind::SampleSize : Rows.front().Setting.Kind;
  const Extended target = StudySettings.PowerTarget;
  std::string title = "Power by " + TextsOf(kind).Name;
  const PowerRow* chosen = nullptr;
  for (const PowerRow& r : Rows)
    if (r.Chosen) chosen = &r;
  // A search puts its answer in the title: the chosen N, or that the target was not reached up to
  // PowerMaxN. A curve keeps the plain title.
  if (Search)
    title = chosen != nullptr
                ? "N per group for power " + RealToStr(target) + ": " + chosen->Setting.ValueText
                : "Power " + RealToStr(target) + " is not reached for N up to " +
                      IntToStr(StudySettings.PowerMaxN);
  SvgPlot plot(title, Subtitle);
  // After the sort, front and back are the lowest and highest value. The range gets 3% of its span
  // on each side: 10 to 110 becomes 7 to 113. A single value has no span and gets 1 on each side,
  // so 50 gives 49 to 51; without points the span is taken as 0 to 1.
  double lo = x.empty() ? 0 : x.front(), hi = x.empty() ? 1 : x.back();
  const double pad = hi > lo ? 0.03 * (hi - lo) : 1;
  plot.SetXRange(lo - pad, hi + pad);
  plot.SetYRange(1.0, false);
  plot.SetAxisLabels(TextsOf(kind).Axis,
                     "Power (" +
                         std::string(StudySettings.PowerPValue == PowerPValueKind::P           ? "p"
                                     : StudySettings.PowerPValue == PowerPValueKind::PBoundary ? "p_bc"
                                                                                               : "p_boot") +
                         " < " + RealToStr(StudySettings.PowerLevel) + ")");
  plot.AddBand(x, lower, upper, "#c6dbef",
               Search ? "95% interval (over the looks of each probe)" : "95% interval");
  plot.AddCurve(x, power, {"#1f78b4", 2, ""}, "");
  plot.AddPoints(x, power, "#1f78b4", labels, Search ? "probed N: estimated power" : "estimated power");
  plot.AddHorizontalLine(static_cast<double>(target), {"#d55e00", 2, "6 4"}, "target " + RealToStr(target));
  if (chosen != nullptr)
    plot.AddVerticalLine(static_cast<double>(chosen->Setting.Value), {"#009e73", 2, "3 3"},
                         "chosen N = " + chosen->Setting.ValueText);
  return plot.Text();
}

// MaxSims must be the limit the search itself ran with, because the looks and their confidence are
// worked out from it again here.
void WriteSearchResults(std::ostream& Dest, const SearchResult& Result, int64_t MaxSims) {
  const StudySettingsRecord& s = StudySettings;
  const ProbeLooks looks = LooksUpTo(MaxSims);
  Dest << "Sample-Size Search:\n"
       << "  Target:             power " << RealToStr(s.PowerTarget) << " at " << SignificanceText() << '\n'
       << "  N per group:        " << s.PowerMinN << " to " << s.PowerMaxN << ", at most " << MaxSims
       << " good data sets per N, looks at";
  for (const int64_t n : looks.Counts) Dest << ' ' << n;
  Dest << '\n';
  // Prints nothing for an N that was not probed, so callers need not check first.
  const auto line = [&](const char* Label, int32_t N) {
    const SearchProbe* p = Result.At(N);
    if (p == nullptr) return;
    Dest << Label << PadLeft(IntToStr(N), 6) << ":  power " << Probability(Power(p->Count)) << "  "
         << IntervalText(p->Interval) << "  from " << p->Count.Good << " good data sets, "
         << DecisionText(p->Decision) << '\n';
  };
  const SearchProbe* chosen = Result.At(Result.Chosen);
  if (Result.Reached) {
    Dest << "  Chosen N per group: " << Result.Chosen << '\n';
    line("    at N =", Result.Chosen);
    // The N just below the chosen one is shown beside it for comparison. At the lower end of the
    // range that neighbour lies outside the search, so a note takes its place.
    if (Result.Chosen > s.PowerMinN)
      line("    at N =", Result.Chosen - 1);
    else
      Dest << "    (the smallest N of the range: N - 1 was not probed)\n";
  } else {
    Dest << "  Chosen N per group: none: the power at the largest N stays below the target\n";
    // Here Chosen is not an answer but the N whose power is shown as evidence that the target was
    // missed.
    line("    at N =", Result.Chosen);
  }
  const int64_t drawn = Result.GoodDrawn();
  int64_t lines = 0;
  for (const SearchProbe& p : Result.Probes) lines += p.Count.Lines;
  Dest << "  Data sets:          " << drawn << " good ones over " << Result.Probes.size() << " probes ("
       << lines << " drawn with the bad ones)";
  // Compares the cost of the search with one study at the chosen N: 15000 good data sets drawn
  // against 5000 at that N gives 3.00 times. The guards cover an N without a probe and a division
  // by zero.
  if (chosen != nullptr && chosen->Count.Good > 0)
    Dest << ", " << FormatFixed(static_cast<Extended>(drawn) / chosen->Count.Good, 0, 2) << " times the "
         << chosen->Count.Good << " of one study of N = " << Result.Chosen;
  Dest << '\n'
       << "  Intervals:          Clopper-Pearson at " << RealToStr(100 * looks.Confidence)
       << "% per look: 95% over a probe's " << looks.Counts.size() << " looks, however they stop\n"
       << "  Probes:\n";
  WriteRows(Dest, SearchRows(Result));
}

// The setting is named from StudySettings rather than from the rows, so this heading is complete
// even when Rows is empty and WriteRows adds nothing.
void WriteCurveResults(std::ostream& Dest, const std::vector<PowerRow>& Rows) {
  const StudySettingsRecord& s = StudySettings;
  Dest << "Power Curve:\n"
       << "  Setting varied:     " << TextsOf(s.PowerCurve).Name;
  if (s.PowerCurve == PowerCurveKind::ExptlGenNumber) Dest << " (" << s.ExptlGen << ")";
  Dest << ", each value a study of " << s.NSimulations << " good data sets\n"
       << "  Power:              the share of good data sets with " << SignificanceText() << '\n'
       << "  Intervals:          Clopper-Pearson, 95%\n";
  WriteRows(Dest, Rows);
}

// Block is printed as it stands to both the console and the report, so the two show the same
// answer. The report is gathered in memory because its last part lists the other files.
void WritePlanningOutputs(const std::string& Block, const std::vector<PowerRow>& Rows, bool Search) {
  const StudySettingsRecord& s = StudySettings;
  std::cout << '\n';
  WriteTitle(std::cout);
  std::cout << Block;
  std::ostringstream report;
  WriteTitle(report);
  report << Block << '\n';
  WriteSimulationConditions(report);
  // The conditions above it are those of the study as given; this line tells the reader which of
  // them each probe overrides.
  report << (Search ? "  (each probe sets both sample sizes to its N)\n"
                    : "  (each probe sets " + TextsOf(s.PowerCurve).Name + " to its value)\n")
         << '\n';
  WriteFittingConditions(report);
  report << '\n';
  WriteSearchSettings(report);
  std::vector<WrittenFile> written;
  std::vector<FileText> files;
  if (s.TidyTables)
    files.push_back({{Generic.OutBase + ".power.csv", "one row per probed value: power and its 95% interval"},
                     PowerTableText(Rows)});
  if (s.Pictures)
    files.push_back({{Generic.OutBase + ".power.svg",
                      "the power over the probed values, with the intervals and the target"},
                     PowerPicture(Rows, Search, StudyTitle())});
  // Must come before the test of written, which is still empty until this call. With tables and
  // pictures both switched off there is nothing to list.
  ReplaceFiles(files, written);
  if (!written.empty()) {
    std::cout << '\n';
    ListWrittenFiles(std::cout, written);
    report << '\n';
    ListWrittenFiles(report, written);
  }
  UFileOut::ReplaceFile(Generic.OutBase + ".txt", report.str());
}

}  // namespace quorvel
