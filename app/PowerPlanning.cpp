/*
 * Runs a planning study from start to end. The curve setting is checked, the master stream started
 * and the conditions printed; then a search or a curve asks for probes through a callback that
 * leads to PowerProbes::Extend. The results become a text block and rows, which
 * WritePlanningOutputs reports. One PowerProbes object serves the whole run, so a probe asked for
 * again can continue its stream.
 */
#include "PowerPlanning.h"

#include <filesystem>
#include <iostream>
#include <sstream>

#include "PowerCurve.h"
#include "PowerOutputs.h"
#include "PowerProbes.h"
#include "PowerSearch.h"
#include "Simulation.h"
#include "StudyObjects.h"
#include "StudySettings.h"
#include "Tabulation.h"
#include "UDat2Str.h"
#include "UserIO.h"

namespace quorvel {

namespace {

// A curve over a number of EXPTLGEN: the number must be there, and every value must give a generator,
// before anything is drawn.
void CheckCurveSetting() {
  StudySettingsRecord& s = StudySettings;
  if (s.PowerCurve != PowerCurveKind::ExptlGenNumber) return;
  const int numbers = CountTextNumbers(s.ExptlGen);
  if (s.PowerCurveNumber > numbers)
    UserIO::RunAbort("POWERCURVE EXPTLGEN " + IntToStr(s.PowerCurveNumber) + " varies number " +
                     IntToStr(s.PowerCurveNumber) + " of the EXPTLGEN text " + s.ExptlGen + ", which holds " +
                     IntToStr(numbers) + " (" + s.PowerPlace + ").");
  // Each value is put into the text as given, not into the previous result. The text and its
  // generator objects are restored afterwards, since the probes start from them.
  const std::string given = s.ExptlGen;
  for (const std::string& word : s.PowerCurveValues) {
    s.ExptlGen = ReplaceTextNumber(given, s.PowerCurveNumber, CurveProbe(word).ValueText);
    BuildGeneratorObjects();
  }
  s.ExptlGen = given;
  BuildGeneratorObjects();
}

// A probe topped up, with a line before (what it draws) and after (what it gives).
ProbeCount ShownExtend(PowerProbes& Probes, const ProbeSetting& Probe, int64_t Good) {
  // Good is the total wanted for this probe, not an increment: asking for 1000 and then 2000
  // counts the first 2000.
  std::cout << "Probe " << ProbeName(Probe) << ": up to " << Good << " good data sets\n";
  const ProbeCount c = Probes.Extend(Probe, Good);
  std::cout << "  " << c.Significant << " of " << c.Good << " good data sets significant: power "
            << FormatFixed(c.Good > 0 ? static_cast<Extended>(c.Significant) / c.Good : 0, 0, 5) << '\n';
  return c;
}

}  // namespace

void RunPowerPlanning() {
  const StudySettingsRecord& s = StudySettings;
  CheckCurveSetting();
  StartStudyStream();  // the master stream, from which every probe's stream is derived
  WriteSimulationConditions(std::cout);
  WriteFittingConditions(std::cout);
  const bool search = s.PowerCurve == PowerCurveKind::None;
  // The constructor copies the current state of MTRNG as the master, so this must follow
  // StartStudyStream.
  PowerProbes probes;
  std::ostringstream block;
  std::vector<PowerRow> rows;
  if (search) {
    std::cout << "\nSearching N per group in " << s.PowerMinN << ".." << s.PowerMaxN << " for power "
              << RealToStr(s.PowerTarget) << " at " << SignificanceText() << ":\n";
    const SearchResult result = SearchSampleSize(
        s.PowerTarget, s.PowerMinN, s.PowerMaxN, s.PowerMaxSims,
        [&](int32_t N, int64_t Good) { return ShownExtend(probes, SampleSizeProbe(N), Good); });
    WriteSearchResults(block, result, s.PowerMaxSims);
    rows = SearchRows(result);
  } else {
    std::cout << "\nPower at each value, " << s.NSimulations << " good data sets each:\n";
    const std::vector<CurvePoint> points = RunPowerCurve(
        [&](const ProbeSetting& Probe, int64_t Good) { return ShownExtend(probes, Probe, Good); });
    rows = CurveRows(points);
    WriteCurveResults(block, rows);
  }
  WritePlanningOutputs(block.str(), rows, search);
  // Removal waits until here because every Extend counts from the stored results file. With the
  // error code, a file that cannot be removed does not throw and end the run.
  if (!s.SaveIterationResults)
    for (const std::string& name : probes.ResultsFiles()) {
      std::error_code ec;
      std::filesystem::remove(name, ec);
    }
}

}  // namespace quorvel
