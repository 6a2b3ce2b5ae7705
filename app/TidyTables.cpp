/*
 * Builds CSV rows from the global FitResults and writes three tables: cases, simulated data sets
 * and summary figures. TidyHeader fixes the column order, and the row builders push fields by
 * position, so a column added in one place must be added at the same place in the others. Since
 * rows read FitResults as it stands, a row must be built after its data set is fitted or read back
 * and before the next one overwrites it. The simulation table is appended to disk row by row and
 * can be resumed, while the other two are built as one text and replaced whole.
 */
#include "TidyTables.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>

#include "CsvText.h"
#include "FitDataSet.h"
#include "PValues.h"
#include "ParameterNames.h"
#include "ParametersReader.h"
#include "ResultsFile.h"
#include "StudyObjects.h"
#include "Tabulation.h"
#include "UserIO.h"

namespace quorvel {

namespace {

// The names of the pure candidates' parameters: those they share, or numbered ones.
std::vector<std::string> PureCandidateNames() {
  // The winning candidate can change from row to row while the header is written once, so a plain
  // name such as mu is used only if it is right for every candidate. With a single candidate the
  // loop does not run and its own names stand.
  std::vector<std::string> names = ParameterNames(*FitUniRV[1]);
  for (int k = 2; k <= StudySettings.NFitUni; ++k)
    if (ParameterNames(*FitUniRV[k]) != names) return NumberedParameterNames(FitUniRV[1]->NDistParms);
  return names;
}

// The fields both kinds of row share up to the fitted parameters, then the parameters.
void CommonFields(std::vector<std::string>& F, int64_t Number, int32_t N1, int32_t N2, bool Good,
                  Extended PBoundary) {
  // PBoundary is a parameter rather than read from FitResults because a row rebuilt from the
  // results file has to compute it afresh. The other fitted values come from FitResults, except
  // the degrees of freedom, which belong to ChiSqTest.
  const FitResultsRecord& r = FitResults;
  F.push_back(CsvInteger(Number));
  F.push_back(CaseClass(r));
  F.push_back(CsvBool(Good));
  F.push_back(CsvInteger(N1));
  F.push_back(CsvInteger(N2));
  for (const Extended x : {r.MeanC, r.SDC, r.MeanE, r.SDE, r.MixP, r.ChiSqObs}) F.push_back(CsvNumber(x));
  F.push_back(CsvInteger(ChiSqTest->DF));
  F.push_back(CsvNumber(r.p));
  F.push_back(CsvNumber(PBoundary));
  for (const Extended x : {r.PBoot, r.PBootSE, r.PBootLower, r.PBootUpper}) F.push_back(CsvNumber(x));
  // Index i is the distribution and j the model, so the order is control pure, control mixture,
  // experimental pure, effect mixture, the same as the four name groups in TidyHeader.
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j)
      for (int k = 1; k <= NParms(i, j); ++k) F.push_back(CsvNumber(r.ParmEst[i][j][k]));
}

// Where the standard errors are not available, as the column information says it.
std::string InformationText(const FitResultsRecord& R) {
  // Tested before the flags, since Information can be 0 for a failed fit too and would then read
  // as "ok".
  if (std::isnan(R.AICUni) || R.Failure != 0) return CsvNA;
  if (R.Information == 0) return "ok";
  // Information is a set of bits, so several reasons can hold at once and are joined by
  // semicolons: the first and third bits give "pure model not positive definite;P on its
  // boundary".
  std::string text;
  const auto add = [&](const char* Why) { text += (text.empty() ? "" : ";") + std::string(Why); };
  if (R.Information & PureInformationSingular) add("pure model not positive definite");
  if (R.Information & MixtureInformationSingular) add("mixture model not positive definite");
  if (R.Information & MixPOnBoundary) add("P on its boundary");
  return CsvText(text);
}

// The fields after the fit flags: the standard errors, the information criteria, the units of the fits
// and why the data set is bad when a fit failed.
void UncertaintyFields(std::vector<std::string>& F) {
  const FitResultsRecord& r = FitResults;
  F.push_back(CsvNumber(r.MixPSE));
  // Same loop order as the estimates in CommonFields, which the se_ columns rely on.
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j)
      for (int k = 1; k <= NParms(i, j); ++k) F.push_back(CsvNumber(r.ParmSE[i][j][k]));
  for (const Extended x : {r.AICUni, r.AICMix, r.BICUni, r.BICMix}) F.push_back(CsvNumber(x));
  F.push_back(InformationText(r));
  F.push_back(CsvNumber(r.Scale));
  F.push_back(r.Failure != 0 ? CsvText(FailureText(r.Failure)) : std::string(CsvNA));
}

// A results line read back is good by the present settings, as tabulation decides it.
bool StoredLineIsGood() {
  // Both effect limits are inclusive: with MeanC 500, MinEffect 0 and MaxEffect 100, a MeanE from
  // 500 to 600 passes. A NaN mean fails the comparisons, so such a line counts as not good.
  const FitResultsRecord& r = FitResults;
  return r.MeanE >= r.MeanC + StudySettings.MinEffect && r.MeanE <= r.MeanC + StudySettings.MaxEffect &&
         ParmsInBounds();
}

}  // namespace

// Thirty columns are fixed and each fitted parameter adds two, its estimate and its standard
// error. The names depend on the distributions now set up, so these must exist before the call.
std::vector<std::string> TidyHeader(const std::string& FirstColumn) {
  std::vector<std::string> h = {FirstColumn,    "class",        "good",        "n_control", "n_exptl",
                                "mean_control", "sd_control",   "mean_exptl",  "sd_exptl",  "mix_p",
                                "chisq",        "df",           "p",           "p_bc",      "p_boot",
                                "p_boot_se",    "p_boot_lower", "p_boot_upper"};
  const std::vector<std::string> control = ParameterNames(*FitControlRV);
  const std::vector<std::string> pure = PureCandidateNames();
  const std::vector<std::string> effect = ParameterNames(*FitMixRV);
  const size_t firstParameter = h.size();
  for (const std::string& n : control) h.push_back("control_uni_" + n);
  for (const std::string& n : control) h.push_back("control_mix_" + n);
  for (const std::string& n : pure) h.push_back("exptl_uni_" + n);
  for (const std::string& n : effect) h.push_back("effect_mix_" + n);
  for (const char* n :
       {"pure_candidate", "neg_ln_l_uni", "neg_ln_l_mix", "effect_sd_at_floor", "iteration_limit_reached"})
    h.push_back(n);
  h.push_back("se_mix_p");
  // The control distribution is fitted under both models and so counts twice. With two parameters
  // in each family this is 2 * 2 + 2 + 2 = 8.
  const size_t parameters = control.size() * 2 + pure.size() + effect.size();
  // Copies the estimate names in order, from index 18 on, so control_uni_mu gives
  // se_control_uni_mu.
  for (size_t k = 0; k < parameters; ++k) h.push_back("se_" + h[firstParameter + k]);
  for (const char* n : {"aic_uni", "aic_mix", "bic_uni", "bic_mix", "information", "scale", "failure"})
    h.push_back(n);
  return h;
}

std::vector<std::string> TidyRow(int64_t Number, int32_t N1, int32_t N2) {
  const FitResultsRecord& r = FitResults;
  std::vector<std::string> f;
  f.reserve(40);
  CommonFields(f, Number, N1, N2, r.Good, r.PBoundary);
  f.push_back(CsvText(StudySettings.ExptlFitPure[r.BestUni].Text));
  f.push_back(CsvNumber(r.MinUni));
  f.push_back(CsvNumber(r.MinMix));
  f.push_back(CsvBool(r.EffectSDAtFloor));
  f.push_back(CsvBool(r.IterationLimitReached));
  UncertaintyFields(f);
  return f;
}

// Works on FitResults as the last results line read left it, and overwrites its bootstrap fields.
std::vector<std::string> StoredTidyRow(int64_t Number) {
  const StudySettingsRecord& s = StudySettings;
  FitResultsRecord& r = FitResults;
  constexpr Extended nan = std::numeric_limits<Extended>::quiet_NaN();
  // Must come before CommonFields, which would otherwise copy bootstrap values left in FitResults
  // by something other than this line.
  r.PBoot = r.PBootSE = r.PBootLower = r.PBootUpper = nan;
  std::vector<std::string> f;
  CommonFields(f, Number, s.SampleSize1, s.SampleSize2, StoredLineIsGood(),
               BoundaryCorrectedP(r.ChiSqObs, ChiSqTest->DF));
  f.push_back(s.NFitUni == 1 ? CsvText(s.ExptlFitPure[1].Text) : std::string(CsvNA));
  // Stands for both -ln L values and both fit flags, keeping the later columns in place.
  for (int k = 0; k < 4; ++k) f.push_back(CsvNA);
  // Nor does it hold the standard errors, the information criteria, the units or the failure.
  const size_t fields = TidyHeader("data_set").size();
  while (f.size() < fields) f.push_back(CsvNA);
  return f;
}

// The header is taken at construction, so the study's distributions must be set up by then.
CaseTable::CaseTable() : text_(CsvRecord(TidyHeader("case"))) {}

// Call it once per case while FitResults still holds that case's fit.
void CaseTable::Add(int32_t Case, int32_t N1, int32_t N2) {
  text_ += CsvRecord(TidyRow(Case, N1, N2));
}

std::string WriteSummaryTable() {
  const std::string name = Generic.OutBase + ".summary.csv";
  std::string text =
      CsvRecord({"quantity", "level", "cases_summed", "estimate", "lower_95", "upper_95", "count", "n"});
  for (const SummaryFigure& f : SummaryFigures()) {
    // Negative means no count, so a real count of 0 is still printed as a number, unlike Level and
    // CasesSummed, where 0 itself means none.
    const auto count = [](int64_t C) { return C < 0 ? std::string(CsvNA) : CsvInteger(C); };
    text +=
        CsvRecord({f.Quantity, f.Level > 0 ? CsvNumber(f.Level) : std::string(CsvNA),
                   f.CasesSummed > 0 ? CsvInteger(f.CasesSummed) : std::string(CsvNA), CsvNumber(f.Estimate),
                   CsvNumber(f.Lower), CsvNumber(f.Upper), count(f.Count), count(f.N)});
  }
  UFileOut::ReplaceFile(name, text);
  return name;
}

std::string CaseTable::Write() const {
  const std::string name = Generic.OutBase + ".cases.csv";
  UFileOut::ReplaceFile(name, text_);
  return name;
}

// KeepRows answers -1 for a missing file or a foreign header, which leads to the same new table as
// a fresh run. If 60 rows are kept and 100 lines are stored, rows 61 to 100 are rebuilt before any
// new row is appended.
void SimsTable::Open(bool Resume, int32_t StoredLines, const std::string& ResultsName) {
  name_ = Generic.OutBase + ".sims.csv";
  rows_ = Resume ? KeepRows(StoredLines) : -1;
  if (rows_ < 0) {
    file_.Open(name_, true);
    file_.WriteLine(CsvRecord(TidyHeader("data_set")));
    rows_ = 0;
  } else {
    file_.Open(name_, false);
  }
  if (rows_ < StoredLines) {
    std::cout << "The table " << name_ << " holds rows for " << rows_ << " of the " << StoredLines
              << " data sets stored in " << ResultsName << ": the others are rebuilt from " << ResultsName
              << ", to its printed decimals, with NA for what it does not hold (the fit flags, the -ln L "
                 "columns, and the pure candidate when there are several).\n";
    RebuildRows(ResultsName, rows_ + 1, StoredLines);
  }
}

int64_t SimsTable::KeepRows(int64_t Keep) {
  if (!UserIO::FileExists(name_)) return -1;
  // Done before reading, so that each line counted below ends in a newline and the byte count
  // stays exact.
  UFileOut::CutTornLastLine(name_);
  std::ifstream in(name_, std::ios::binary);
  std::string line;
  // getline drops the newline that CsvRecord puts at the end, so it is added back for the
  // comparison.
  if (!std::getline(in, line) || line + '\n' != CsvRecord(TidyHeader("data_set"))) {
    std::cout << "The table " << name_ << " has other columns than this study's: it is written anew.\n";
    return -1;
  }
  // Byte offset just past the last line kept, the 1 being its newline. The file is opened in
  // binary so that characters read equal bytes on disk.
  uintmax_t size = line.size() + 1;
  int64_t rows = 0;
  while (rows < Keep && std::getline(in, line)) {
    size += line.size() + 1;
    ++rows;
  }
  in.close();
  // A run killed after a data set's row and before its results line left one row too many.
  if (rows == Keep && size < std::filesystem::file_size(name_)) {
    // With fewer rows than Keep the loop has already reached the end and there is nothing to cut.
    // Otherwise the file is shortened in place to the end of row Keep.
    std::error_code ec;
    std::filesystem::resize_file(name_, size, ec);
    if (ec) UFileOut::WriteStop(name_, ec.value());
  }
  return rows;
}

void SimsTable::RebuildRows(const std::string& ResultsName, int64_t From, int64_t To) {
  // The results file can only be read in sequence, so lines before From are read and passed over.
  // Reading replaces FitResults, so this belongs before the first new fit.
  std::ifstream results(ResultsName, std::ios::binary);
  int32_t line = 0;
  for (int64_t n = 1; n <= To && ReadResultsLine(results, ResultsName, line); ++n)
    if (n >= From) file_.WriteLine(CsvRecord(StoredTidyRow(n)));
  rows_ = To;
}

void SimsTable::AppendRow() {
  // Incremented first, so after 100 kept or rebuilt rows the next data set is numbered 101.
  file_.WriteLine(CsvRecord(TidyRow(++rows_, StudySettings.SampleSize1, StudySettings.SampleSize2)));
}

}  // namespace quorvel
