// The tidy tables beside the report and the results file: one CSV row per case (OutBase.cases.csv,
// data-file mode) or per simulated data set (OutBase.sims.csv), under a header of unique column names, every
// number to full precision.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "UFileOut.h"

namespace quorvel {

// The column names; FirstColumn names the row's number ("case" or "data_set"). The fitted parameters are
// named after their distribution, model and registered name: control_uni_mu, control_mix_mu, exptl_uni_mu,
// effect_mix_mu, ... (parm1, parm2, ... where the families give no plain names; for the pure candidates
// only when all of them give the same names).
std::vector<std::string> TidyHeader(const std::string& FirstColumn);

// The row of the data set just fitted (FitResults), numbered Number, with sample sizes N1 and N2.
std::vector<std::string> TidyRow(int64_t Number, int32_t N1, int32_t N2);

// The row of a data set read back from the results file, which holds its fields to the printed decimals
// and no fit flags, likelihoods or chosen candidate: those are NA (the candidate is known when there is
// only one).
std::vector<std::string> StoredTidyRow(int64_t Number);

// OutBase.summary.csv from the tallies: one row per estimated figure of the summary (rates, critical values,
// aggregation rates) with its 95% interval. Replaces the file in one step; returns its name.
std::string WriteSummaryTable();

// OutBase.cases.csv, built in memory and written whole at the end of the analysis.
class CaseTable {
 public:
  CaseTable();
  void Add(int32_t Case, int32_t N1, int32_t N2);
  // Replaces the file in one step; returns its name.
  std::string Write() const;

 private:
  std::string text_;
};

// OutBase.sims.csv, one row appended per data set just before its results line, so that after a kill it
// holds at most one row more than the results file has lines; a resume cuts it back to one row per stored
// line, and rebuilds from the results file the rows it lacks (a study begun without tables, a deleted file).
class SimsTable {
 public:
  // Opens the table for a run. A fresh run (not Resume) starts it with its header. A resume that finds
  // StoredLines lines in ResultsName keeps one row per line.
  void Open(bool Resume, int32_t StoredLines, const std::string& ResultsName);
  void AppendRow();
  void Close() { file_.Close(); }
  const std::string& Name() const { return name_; }

 private:
  // Keeps the header and the first Keep rows of a table from an earlier run; returns the rows kept, or -1
  // when its header is not this study's.
  int64_t KeepRows(int64_t Keep);
  void RebuildRows(const std::string& ResultsName, int64_t From, int64_t To);

  std::string name_;
  UFileOut::AppendFile file_;
  int64_t rows_ = 0;
};

}  // namespace quorvel
