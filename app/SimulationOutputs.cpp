/*
 * Collects the tables and pictures of a tabulation into one list, then prints that list to the
 * console and, unless the fit is a classic mixture, to Report. The tallies must be filled
 * beforehand, because the pictures are drawn from them.
 */
#include "SimulationOutputs.h"

#include <iostream>

#include "ParametersReader.h"
#include "SimulationPictures.h"
#include "StudyObjects.h"
#include "Tabulation.h"
#include "TidyTables.h"
#include "UserIO.h"
#include "WrittenFiles.h"

namespace quorvel {

void WriteSimulationOutputs(std::ostream& Report) {
  const StudySettingsRecord& s = StudySettings;
  std::vector<WrittenFile> written;
  const std::string table = Generic.OutBase + ".sims.csv";
  // This table is not made here, so it is listed only when it exists.
  if (s.TidyTables && UserIO::FileExists(table))
    written.push_back({table, "one row per data set, with a header (README: Tidy tables)"});
  if (s.TidyTables && !s.ClassicMixtureFit)
    written.push_back(
        {WriteSummaryTable(), "the summary's rates and critical values with their 95% intervals"});
  if (s.Pictures) {
    const std::vector<double> chiSq(Tallies.GoodChiSq.begin(), Tallies.GoodChiSq.end());
    const std::vector<double> p(Tallies.GoodP.begin(), Tallies.GoodP.end());
    ReplaceFiles(SimulationPictures(chiSq, p, ChiSqTest->DF), written);
  }
  // With nothing to list, not even the blank line is printed.
  if (written.empty()) return;
  std::cout << '\n';
  ListWrittenFiles(std::cout, written);
  if (s.ClassicMixtureFit) return;
  Report << '\n';
  ListWrittenFiles(Report, written);
}

}  // namespace quorvel
