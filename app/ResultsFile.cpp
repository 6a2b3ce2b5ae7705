#include "ResultsFile.h"

#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>
#include <vector>

#include "FitDataSet.h"
#include "StudyObjects.h"
#include "UDat2Str.h"
#include "URunAbor.h"
#include "UserIO.h"
#include "VRandom.h"

namespace quorvel {

std::string ResultsLineText(bool WithSeed) {
  const StudySettingsRecord& s = StudySettings;
  const FitResultsRecord& r = FitResults;
  const int w = s.FieldWidth, d = s.DecPlace, pd = s.FieldWidth - 2;
  std::string line;
  line.reserve(256);
  bool first = true;
  auto field = [&](Extended x, int decimals) {
    if (!first) line += '\t';
    first = false;
    line += FormatFixed(x, w, decimals);
  };
  field(r.MeanC, d);
  field(r.SDC, d);
  field(r.MeanE, d);
  field(r.SDE, d);
  field(r.MixP, pd);
  field(r.ChiSqObs, d);
  field(r.p, pd);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j)
      for (int k = 1; k <= NParms(i, j); ++k) field(r.ParmEst[i][j][k], d);
  if (s.WriteMaxLikelihood) {
    field(r.MinUni, d);
    field(r.MinMix, d);
  }
  if (s.SaveIterationResults && s.WriteSimulatedObservations) {
    for (int32_t i = 1; i <= s.SampleSize1; ++i) field(ControlObs[i], d);
    for (int32_t i = 1; i <= s.SampleSize2; ++i) field(ExptlObs[i], d);
  }
  if (WithSeed) line += SeedField(CurrentRNG->SeedToString());
  return line;
}

std::string SeedField(const std::string& SeedText) {
  return "\t " + SeedText;
}

std::string SeedTextOf(const std::string& Line) {
  const auto tab = Line.rfind('\t');
  if (tab == std::string::npos) return std::string();
  const auto start = Line.find_first_not_of(' ', tab + 1);
  if (start == std::string::npos || Line.find(' ', start) == std::string::npos) return std::string();
  std::string text = Line.substr(start);
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

void WriteResultsLine(std::ostream& File, bool WithSeed) {
  const std::string line = ResultsLineText(WithSeed) + '\n';
  File.write(line.data(), static_cast<std::streamsize>(line.size()));
  File.flush();
}

namespace {

// A field as the writer writes it: fixed point, or nan / inf when a fit produced one.
bool ParseField(const std::string& Word, Extended& Value) {
  if (TryStrToReal(Word, Value)) return true;
  if (Word == "nan" || Word == "-nan") {
    Value = std::numeric_limits<Extended>::quiet_NaN();
    return true;
  }
  if (Word == "inf" || Word == "-inf") {
    Value = Word[0] == '-' ? -std::numeric_limits<Extended>::infinity()
                           : std::numeric_limits<Extended>::infinity();
    return true;
  }
  return false;
}

}  // namespace

namespace {

// The tab-separated numeric fields of a line with their texts; a trailing field holding blank-separated
// words is the seed text. On a field that is not a number, BadField is its number (from 1) and BadText its
// text.
bool SplitFields(const std::string& Line, std::vector<Extended>& Fields, std::vector<std::string>& Texts,
                 int& BadField, std::string& BadText) {
  Fields.clear();
  Texts.clear();
  std::istringstream tabs(Line);
  std::string field;
  bool seedSeen = false;
  int number = 0;
  while (std::getline(tabs, field, '\t')) {
    ++number;
    while (!field.empty() && (field.back() == ' ' || field.back() == '\r')) field.pop_back();
    const auto start = field.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    std::string text = field.substr(start);
    Extended v = 0;
    if (seedSeen || (text.find(' ') == std::string::npos && !ParseField(text, v))) {
      BadField = number;
      BadText = text;
      return false;
    }
    if (text.find(' ') != std::string::npos) {
      seedSeen = true;
      continue;
    }
    Fields.push_back(v);
    Texts.push_back(std::move(text));
  }
  return true;
}

[[noreturn]] void RefuseResultsLine(const std::string& FileName, int32_t LineNumber, const std::string& Why) {
  UserIO::RunAbort("Results file " + FileName + ", line " + IntToStr(LineNumber) + " " + Why);
}

// The numbers a results line of this study holds: fields 1 to 8 (Base), the two -ln likelihoods
// (WRITEMAXLIKELIHOOD) and the observations (WRITESIMULATEDOBSERVATIONS), as ResultsLineText writes them.
struct LineLayout {
  int Base = 7;
  int Likelihoods = 0;
  int Observations = 0;
  int Total() const { return Base + Likelihoods + Observations; }
};

LineLayout PresentLayout() {
  const StudySettingsRecord& s = StudySettings;
  LineLayout layout;
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) layout.Base += NParms(i, j);
  if (s.WriteMaxLikelihood) layout.Likelihoods = 2;
  if (s.SaveIterationResults && s.WriteSimulatedObservations)
    layout.Observations = s.SampleSize1 + s.SampleSize2;
  return layout;
}

// Why a line of N numbers is not one of this study: what the study writes, and the settings that would
// explain the count.
std::string CountMismatch(int N, const LineLayout& Layout) {
  std::string why = "does not fit the present fit distributions and settings: it holds " + IntToStr(N) +
                    " numbers where this study writes " + IntToStr(Layout.Total()) + " (7 summary fields, " +
                    IntToStr(Layout.Base - 7) + " fitted parameters";
  if (Layout.Likelihoods > 0) why += ", 2 -ln likelihoods (WRITEMAXLIKELIHOOD)";
  if (Layout.Observations > 0)
    why += ", " + IntToStr(Layout.Observations) + " observations (WRITESIMULATEDOBSERVATIONS)";
  why += ")";
  if (Layout.Likelihoods == 0 && N == Layout.Total() + 2)
    why += "; if the file was written with WRITEMAXLIKELIHOOD, give it here too";
  if (Layout.Likelihoods > 0 && N == Layout.Total() - 2)
    why += "; the file was written without WRITEMAXLIKELIHOOD";
  if (Layout.Observations == 0 && N > Layout.Total() + 2)
    why +=
        "; if the file was written with WRITESIMULATEDOBSERVATIONS, give it here too, with its sample sizes";
  return why + ". A file of other fits or settings is not this study's: use another OUTFILE or OVERWRITE.";
}

int DecimalsOf(const std::string& Text) {
  const auto point = Text.find('.');
  return point == std::string::npos ? 0 : static_cast<int>(Text.size() - point - 1);
}

// With the -ln likelihoods on the line, a positive ChiSqObs is twice the pure model's minimum less the
// mixture's, to the printed decimals. Lines of other fits read in this layout put parameters there instead.
bool LikelihoodsAgree(const std::vector<Extended>& Fields, const std::vector<std::string>& Texts, int At) {
  const Extended chiSq = Fields[5], minUni = Fields[static_cast<size_t>(At)],
                 minMix = Fields[static_cast<size_t>(At) + 1];
  if (!(chiSq > 0) || !std::isfinite(chiSq) || !std::isfinite(minUni) || !std::isfinite(minMix)) return true;
  const auto unit = [](int Decimals) { return std::pow(10.0L, -static_cast<Extended>(Decimals)); };
  const Extended slack = unit(DecimalsOf(Texts[5])) / 2 + unit(DecimalsOf(Texts[static_cast<size_t>(At)])) +
                         unit(DecimalsOf(Texts[static_cast<size_t>(At) + 1])) +
                         1e-12L * (std::fabs(minUni) + std::fabs(minMix));
  return std::fabs(chiSq - 2 * (minUni - minMix)) <= slack;
}

}  // namespace

bool ReadResultsLine(std::istream& File, const std::string& FileName, int32_t& LineNumber) {
  std::string line;
  while (true) {
    if (!std::getline(File, line)) return false;
    ++LineNumber;
    if (File.eof()) {
      // The last line has no line end: it was cut short when a run was stopped.
      URunAbor::RunWarning("Dropping incomplete last line " + IntToStr(LineNumber) + " of results file " +
                           FileName + ".");
      return false;
    }
    if (line.find_first_not_of(" \t\r") != std::string::npos) break;
  }
  // Exactly the numbers this study writes: another count is a file of other fits or settings, and a resume
  // appending to it would mix two kinds of lines.
  const LineLayout layout = PresentLayout();
  static std::vector<Extended> fields;
  static std::vector<std::string> texts;
  int badField = 0;
  std::string badText;
  if (!SplitFields(line, fields, texts, badField, badText))
    RefuseResultsLine(
        FileName, LineNumber,
        "holds \"" + badText + "\" in field " + IntToStr(badField) + ", which is not a number.");
  const int n = static_cast<int>(fields.size());
  if (n != layout.Total()) RefuseResultsLine(FileName, LineNumber, CountMismatch(n, layout));
  if (layout.Likelihoods > 0 && !LikelihoodsAgree(fields, texts, layout.Base))
    RefuseResultsLine(FileName, LineNumber,
                      "does not fit the present fit distributions: its ChiSqObs " + texts[5] +
                          " is not twice the difference of the -ln likelihoods " +
                          texts[static_cast<size_t>(layout.Base)] + " and " +
                          texts[static_cast<size_t>(layout.Base) + 1] + " in fields " +
                          IntToStr(layout.Base + 1) + " and " + IntToStr(layout.Base + 2) +
                          ", so those fields hold other numbers (a file of other fits). Use another OUTFILE "
                          "or OVERWRITE.");
  FitResultsRecord& r = FitResults;
  size_t at = 0;
  for (Extended* f : {&r.MeanC, &r.SDC, &r.MeanE, &r.SDE, &r.MixP, &r.ChiSqObs, &r.p}) *f = fields[at++];
  // The sample statistics are defined for every data set; an undefined one means a damaged line. An
  // undefined fitted value was written by a fit that failed: such a line counts as a bad parameter estimate.
  const char* names[] = {"MeanC", "SDC", "MeanE", "SDE"};
  for (int k = 0; k < 4; ++k)
    if (std::isnan(fields[static_cast<size_t>(k)]))
      RefuseResultsLine(FileName, LineNumber,
                        std::string("holds nan as ") + names[k] + " (field " + IntToStr(k + 1) +
                            "), which a data set always defines.");
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j)
      for (int k = 1; k <= NParms(i, j); ++k) r.ParmEst[i][j][k] = fields[at++];
  return true;
}

}  // namespace quorvel
