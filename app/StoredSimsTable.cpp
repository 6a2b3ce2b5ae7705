/*
 * Reads back the table of data sets that lies beside a results file, and uses it to refuse
 * resuming a study with other sample sizes. The constructor accepts a table only when its header
 * equals the present one; otherwise Next yields no rows. Callers take a row from Next and pass its
 * text to SampleSizes or Number, which find their fields by column position.
 */
#include "StoredSimsTable.h"

#include <algorithm>

#include "CsvText.h"
#include "StudySettings.h"
#include "TidyTables.h"
#include "UDat2Str.h"
#include "UserIO.h"

namespace quorvel {

namespace {

// Field Index of a CSV record (quoted fields may hold commas); false when the record is shorter.
bool CsvField(const std::string& Record, size_t Index, std::string& Field) {
  size_t at = 0;
  // Each round parses one field from its start, since a comma inside quotes does not end it. For
  // the record a,"b,""c""" and Index 1, round 0 stops at the first comma and round 1 gives b,"c".
  for (size_t k = 0;; ++k) {
    std::string field;
    bool quoted = false;
    for (; at < Record.size(); ++at) {
      const char c = Record[at];
      if (quoted) {
        if (c == '"' && at + 1 < Record.size() && Record[at + 1] == '"') {
          field += '"';
          ++at;
        } else if (c == '"') {
          quoted = false;
        } else {
          field += c;
        }
      } else if (c == '"') {
        quoted = true;
      } else if (c == ',') {
        break;
      } else {
        field += c;
      }
    }
    if (k == Index) {
      Field = field;
      return true;
    }
    // Tested after the Index comparison, so an empty field after a trailing comma still counts:
    // "a," has fields 0 and 1.
    if (at >= Record.size()) return false;
    ++at;  // past the comma
  }
}

void StripLineEnd(std::string& Line) {
  if (!Line.empty() && Line.back() == '\r') Line.pop_back();
}

}  // namespace

std::string SimsTableNameFor(const std::string& ResultsName) {
  const std::string ending = ".Dat";
  // The name must be longer than the ending: study.Dat gives study.sims.csv, while a bare .Dat is
  // kept whole, as is a name with another ending.
  const bool dat = ResultsName.size() > ending.size() &&
                   ResultsName.compare(ResultsName.size() - ending.size(), ending.size(), ending) == 0;
  return (dat ? ResultsName.substr(0, ResultsName.size() - ending.size()) : ResultsName) + ".sims.csv";
}

StoredSimsTable::StoredSimsTable(const std::string& Name) {
  if (!UserIO::FileExists(Name)) return;
  in_.open(Name, std::ios::binary);
  std::string header;
  if (!std::getline(in_, header)) return;
  header += '\n';
  columns_ = TidyHeader("data_set");
  // Column positions come from the present header, so they hold for the stored rows only if both
  // headers match exactly.
  if (header != CsvRecord(columns_)) return;
  for (size_t k = 0; k < columns_.size(); ++k) {
    if (columns_[k] == "n_control") n1Column_ = k;
    if (columns_[k] == "n_exptl") n2Column_ = k;
  }
  sameHeader_ = true;
}

bool StoredSimsTable::Next(std::string& Row) {
  // Reaching the end of the file while reading a row means that its line end is missing; such a
  // row may be cut short and is not returned.
  if (!sameHeader_ || !std::getline(in_, Row) || in_.eof()) return false;
  StripLineEnd(Row);
  return true;
}

bool StoredSimsTable::SampleSizes(const std::string& Row, int32_t& N1, int32_t& N2) const {
  std::string n1, n2;
  return CsvField(Row, n1Column_, n1) && CsvField(Row, n2Column_, n2) && TryStrToInt(n1, N1) &&
         TryStrToInt(n2, N2);
}

bool StoredSimsTable::Number(const std::string& Row, const std::string& Column, Extended& Value) const {
  const auto at = std::find(columns_.begin(), columns_.end(), Column);
  std::string field;
  // The test against end() must come first, since an unknown column has no position to read.
  return at != columns_.end() && CsvField(Row, static_cast<size_t>(at - columns_.begin()), field) &&
         TryStrToReal(field, Value);
}

void CheckStoredSampleSizes(const std::string& ResultsName, int64_t Rows, const std::string& Advice) {
  const std::string tableName = SimsTableNameFor(ResultsName);
  StoredSimsTable table(tableName);
  const StudySettingsRecord& s = StudySettings;
  std::string row;
  // Rows limits the check to data sets that have a results line: a table row is written before its
  // results line, so an interrupted run can leave one row more. A missing table gives no rows and
  // the check passes.
  for (int64_t k = 1; k <= Rows && table.Next(row); ++k) {
    int32_t n1 = 0, n2 = 0;
    if (!table.SampleSizes(row, n1, n2) || (n1 == s.SampleSize1 && n2 == s.SampleSize2)) continue;
    UserIO::RunAbort("Results file " + ResultsName + " holds data sets of " + IntToStr(n1) + " + " +
                     IntToStr(n2) + " observations (row " + IntToStr(static_cast<int32_t>(k)) +
                     " of its table " + tableName + "), but this study draws " + IntToStr(s.SampleSize1) +
                     " + " + IntToStr(s.SampleSize2) + " (SAMPLESIZES): " + Advice);
  }
}

}  // namespace quorvel
