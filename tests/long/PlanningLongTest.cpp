// Long statistical tests of planning runs, on one small design (normal control, half of the experimental
// observations shifted by 4 SDs, the classic mixture fit, whose speed keeps these tests cheap; the search
// does not depend on the fit): the sample-size search answers where an exhaustive run over the whole grid
// of N crosses the target, and the intervals of a probe that stops at its first decided look cover the
// power that many more data sets estimate.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "common/CsvReader.h"
#include "common/TestSupport.h"

namespace quorvel {
namespace {

using testing_support::RunProgram;
using testing_support::TempDir;
using testing_support::WriteStudy;

const std::string Design =
    "CONTROLGEN Normal(0,1)\nEXPTLGEN Normal(4,1)\nTRUEP 0.5\nEXPTLFITPURE Normal(1,1)\nCLASSICMIXTUREFIT\n";
constexpr double Target = 0.7;

struct Estimate {
  int64_t Good = 0, Significant = 0;
  double Power = 0, Lower = 0, Upper = 0;
};

// The rows of OutBase.power.csv by value.
std::map<int, Estimate> PowerTable(const std::string& Text) {
  const testing_support::CsvTable t = testing_support::ParseCsv(Text);
  std::map<int, Estimate> rows;
  for (size_t r = 0; r < t.Rows.size(); ++r)
    rows[std::stoi(t.At(r, "value"))] = {std::stoll(t.At(r, "good_data_sets")),
                                         std::stoll(t.At(r, "significant")), std::stod(t.At(r, "power")),
                                         std::stod(t.At(r, "lower_95")), std::stod(t.At(r, "upper_95"))};
  return rows;
}

// The exhaustive run: the power at every N of 6..18, 200 data sets each, and at N = 12 (where the power is
// near 0.67) 1500.
class PlanningLong : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    grid_ = std::make_unique<TempDir>();
    WriteStudy(*grid_, "g", Design + "NSIMULATIONS 200\nPOWERCURVE N 6 7 8 9 10 11 12 13 14 15 16 17 18\n");
    ASSERT_EQ(RunProgram(*grid_, "@g --jobs 2").Status, 0);
    exhaustive_ = PowerTable(grid_->Read("g.power.csv"));
    ASSERT_EQ(RunProgram(*grid_, "@g NSIMULATIONS_1500 POWERCURVE_N_12 --jobs 2").Status, 0);
    at12_ = PowerTable(grid_->Read("g.power.csv")).at(12);
  }
  static void TearDownTestSuite() { grid_.reset(); }

  static std::unique_ptr<TempDir> grid_;
  static std::map<int, Estimate> exhaustive_;
  static Estimate at12_;
};
std::unique_ptr<TempDir> PlanningLong::grid_;
std::map<int, Estimate> PlanningLong::exhaustive_;
Estimate PlanningLong::at12_;

// The search, on a stream independent of the exhaustive run's (another seed file), with 300 data sets at
// most per N. Its answer N is where the exhaustive curve crosses the target, within the reported
// intervals: the exhaustive power at N is not below N's interval nor that at N - 1 above N - 1's, and the
// exhaustive run's own 95% intervals do not put N below the target nor N - 1 at or above it.
TEST_F(PlanningLong, SearchAnswersWhereTheExhaustiveCurveCrossesTheTarget) {
  TempDir dir;
  WriteStudy(dir, "s",
             Design + "POWERTARGET 0.7\nPOWERNRANGE 6 18\nPOWERMAXSIMS 300\nSEED START other1.seed\n");
  dir.Write("other.seed", dir.Read("demo.seed"));  // the master of a fixed shard seed file
  ASSERT_EQ(RunProgram(dir, "--seed-files 1 other").Status, 0);
  const auto r = RunProgram(dir, "@s --jobs 2");
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::map<int, Estimate> search = PowerTable(dir.Read("s.power.csv"));
  const testing_support::CsvTable t = testing_support::ParseCsv(dir.Read("s.power.csv"));
  int chosen = 0;
  for (size_t k = 0; k < t.Rows.size(); ++k)
    if (t.At(k, "chosen") == "TRUE") chosen = std::stoi(t.At(k, "value"));
  ASSERT_GT(chosen, 6) << dir.Read("s.txt");
  ASSERT_TRUE(search.count(chosen - 1) == 1) << dir.Read("s.txt");
  const Estimate& n = search.at(chosen);
  const Estimate& below = search.at(chosen - 1);
  std::cout << "chosen N " << chosen << ": search " << n.Power << " [" << n.Lower << ", " << n.Upper
            << "], exhaustive " << exhaustive_.at(chosen).Power << "; N - 1: search " << below.Power << " ["
            << below.Lower << ", " << below.Upper << "], exhaustive " << exhaustive_.at(chosen - 1).Power
            << '\n';
  EXPECT_GE(exhaustive_.at(chosen).Power, n.Lower);
  EXPECT_LE(exhaustive_.at(chosen - 1).Power, below.Upper);
  EXPECT_GE(exhaustive_.at(chosen).Upper, Target);
  EXPECT_LT(exhaustive_.at(chosen - 1).Lower, Target);
  int64_t drawn = 0;
  for (const auto& [value, e] : search) drawn += e.Good;
  EXPECT_LT(drawn, 3 * 300) << "the search costs less than three studies of its answer";
}

// 20 searches confined to N = 12, each on a seed file of its own, with the target 0.8 above the power there:
// each probe stops at its first look whose interval lies below 0.8, or at 80 data sets. The intervals
// hold the power of the 1500 data sets at N = 12 in at least 17 of the 20 (at a true coverage of 95%, 16 or
// fewer happen with probability 0.016, binomial(20, 0.95); the intervals are meant to hold more).
TEST_F(PlanningLong, IntervalsOfProbesThatStopEarlyCoverThePower) {
  TempDir dir;
  WriteStudy(dir, "c", Design + "POWERTARGET 0.8\nPOWERNRANGE 12 12\nPOWERMAXSIMS 80\n");
  dir.Write("cov.seed", dir.Read("demo.seed"));
  ASSERT_EQ(RunProgram(dir, "--seed-files 20 cov").Status, 0);
  int covered = 0;
  std::set<int64_t> stops;
  for (int k = 1; k <= 20; ++k) {
    const std::string k_ = std::to_string(k);
    const auto r = RunProgram(dir, "@c SEED_START_cov" + k_ + ".seed OUTFILE_c" + k_ + " --jobs 1");
    ASSERT_EQ(r.Status, 0) << r.Output;
    const Estimate e = PowerTable(dir.Read("c" + k_ + ".power.csv")).at(12);
    covered += e.Lower <= at12_.Power && at12_.Power <= e.Upper;
    stops.insert(e.Good);
  }
  std::cout << "power at N = 12 from " << at12_.Good << " data sets: " << at12_.Power << "; covered by "
            << covered << " of 20 probes, which stopped at " << stops.size() << " different counts\n";
  EXPECT_GE(covered, 17);
  EXPECT_GE(stops.size(), 2u) << "the probes should stop at different looks";
}

}  // namespace
}  // namespace quorvel
