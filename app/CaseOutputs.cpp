/*
 * Collects each analysed case in memory through Add, then creates the files in a single Write once
 * the cases are done. The case table exists only when tidy tables are on, so a null table_ means
 * none is wanted.
 */
#include "CaseOutputs.h"

#include <iostream>

#include "StudySettings.h"
#include "Tabulation.h"
#include "WrittenFiles.h"

namespace quorvel {

CaseOutputs::CaseOutputs() {
  if (StudySettings.TidyTables) table_ = std::make_unique<CaseTable>();
}

bool CaseOutputs::WantsSample(int32_t Case) const {
  return StudySettings.Pictures && Case <= StudySettings.PictureCases;
}

void CaseOutputs::Add(int32_t Case, int32_t N1, int32_t N2, const Extended* Exptl) {
  if (table_) table_->Add(Case, N1, N2);
  if (WantsSample(Case)) pictures_.Add(Case, Exptl, N2);
}

void CaseOutputs::Write(std::ostream& Report) {
  std::vector<WrittenFile> written;
  if (table_) written.push_back({table_->Write(), "one row per case, with a header (README: Tidy tables)"});
  // Rates need at least one good case as their denominator.
  if (table_ && !StudySettings.ClassicMixtureFit && Tallies.NGood > 0)
    written.push_back({WriteSummaryTable(), "the summary's rates with their 95% intervals"});
  std::vector<WrittenFile> pictures;
  // Fills pictures with the files written, in case order, so front and back name the range listed
  // below.
  ReplaceFiles(pictures_.Pictures(), pictures);
  // The pictures of many cases make one entry.
  if (pictures.size() == 1) written.push_back(pictures[0]);
  if (pictures.size() > 1)
    written.push_back({pictures.front().Name + " to " + pictures.back().Name,
                       "each case's experimental sample with the fitted densities"});
  // With nothing written, neither the console nor the report gets a stray blank line.
  if (written.empty()) return;
  std::cout << '\n';
  ListWrittenFiles(std::cout, written);
  if (StudySettings.ClassicMixtureFit) return;
  Report << '\n';
  ListWrittenFiles(Report, written);
}

}  // namespace quorvel
