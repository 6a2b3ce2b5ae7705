// The simulation table (OutBase.sims.csv) beside a results file, read back: the sample sizes of the data
// sets it describes, which the results lines do not hold, and its rows for the table of a merged study.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "VFloats.h"

namespace quorvel {

// The table beside results file ResultsName: x.Dat gives x.sims.csv (another name gets .sims.csv added).
std::string SimsTableNameFor(const std::string& ResultsName);

// The rows of a table whose header is this study's, one at a time.
class StoredSimsTable {
 public:
  explicit StoredSimsTable(const std::string& Name);
  // False when the file is missing or its header is not this study's (other fits, an earlier version).
  bool IsThisStudys() const { return sameHeader_; }
  // The next complete row, without its line end; false at the end (a torn last row is not a row).
  bool Next(std::string& Row);
  // The row's number of control and experimental observations; false when the row does not hold them.
  bool SampleSizes(const std::string& Row, int32_t& N1, int32_t& N2) const;
  // The number in the row's column named Column; false when there is no such column or it holds no number
  // (NA).
  bool Number(const std::string& Row, const std::string& Column, Extended& Value) const;

 private:
  std::ifstream in_;
  std::vector<std::string> columns_;
  bool sameHeader_ = false;
  size_t n1Column_ = 0, n2Column_ = 0;
};

// Stops the run when a row of the table beside results file ResultsName (among its first Rows) gives other
// sample sizes than the study's, naming both files, the row and the sizes; Advice ends the message. A
// missing table, or one of other columns, cannot tell: nothing is checked then.
void CheckStoredSampleSizes(const std::string& ResultsName, int64_t Rows, const std::string& Advice);

}  // namespace quorvel
