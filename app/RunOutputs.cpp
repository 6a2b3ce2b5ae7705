/*
 * Builds the list of files the run's settings call for, then tests the entries in turn. The
 * settings select one of three lists: data-file mode, planning or plain simulation.
 * CheckRunOutputs stops at the first entry that cannot be written, so list order decides which
 * file the message names.
 */
#include "RunOutputs.h"

#include "ParametersReader.h"
#include "StudySettings.h"
#include "UFileOut.h"
#include "UserIO.h"

namespace quorvel {

std::vector<RunOutput> RunOutputFiles() {
  const StudySettingsRecord& s = StudySettings;
  const std::string& base = Generic.OutBase;
  std::vector<RunOutput> files;
  // An empty name means that no such seed file was asked for, so it must not reach the check.
  const auto seedFiles = [&] {
    for (const std::string* seed : {&Generic.SeedSaveStartFile, &Generic.SeedSaveEndFile})
      if (!seed->empty()) files.push_back({*seed, false});
  };
  if (!s.SimulateMode) {
    files.push_back({base + ".txt", false});
    if (s.TidyTables) files.push_back({base + ".cases.csv", false});
    if (s.Pictures && s.PictureCases > 0) files.push_back({base + ".case1.svg", false});
    if (s.BootstrapReplicates > 0) seedFiles();
    return files;
  }
  if (s.Planning()) {
    // Each probe's results file and table lie beside these, in the same folder.
    files.push_back({base + ".txt", false});
    if (s.TidyTables) files.push_back({base + ".power.csv", false});
    if (s.Pictures) files.push_back({base + ".power.svg", false});
    seedFiles();
    return files;
  }
  // TabulateOnly and NoTabulate each drop one half of the list: with TabulateOnly and Pictures
  // set, just .txt, .chisq.svg and .p.svg remain.
  if (!s.TabulateOnly) {
    files.push_back({base + ".Dat", true});
    if (s.TidyTables) files.push_back({base + ".sims.csv", true});
    seedFiles();
  }
  if (!s.NoTabulate) {
    files.push_back({base + ".txt", false});
    if (s.Pictures) {
      files.push_back({base + ".chisq.svg", false});
      files.push_back({base + ".p.svg", false});
    }
  }
  return files;
}

void CheckRunOutputs() {
  for (const RunOutput& f : RunOutputFiles()) {
    const std::string why = UFileOut::WhyNotWritable(f.Name, f.Appended);
    if (!why.empty())
      UserIO::RunAbort(
          "Could not write file " + f.Name + ": " + why +
          ". Nothing was fitted: name outputs (OUTFILE, the SEED SAVE files) that can be written.");
  }
}

}  // namespace quorvel
