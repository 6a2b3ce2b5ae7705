// What data-file analysis writes beside its report: the case table (OutBase.cases.csv) and the pictures of
// the first cases, both kept in memory while the cases are analysed and written when the analysis ends.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>

#include "CasePictures.h"
#include "TidyTables.h"

namespace quorvel {

class CaseOutputs {
 public:
  CaseOutputs();
  // The case just analysed (FitResults) with its sample sizes and its experimental sample Exptl[0..N2 - 1].
  void Add(int32_t Case, int32_t N1, int32_t N2, const Extended* Exptl);
  // Whether Add needs the case's experimental sample.
  bool WantsSample(int32_t Case) const;
  // Writes the files, each replaced in one step, and lists them on the console and at the end of Report
  // (a classic fit keeps its earlier report).
  void Write(std::ostream& Report);

 private:
  std::unique_ptr<CaseTable> table_;
  CasePictures pictures_;
};

}  // namespace quorvel
