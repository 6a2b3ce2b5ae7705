// Output held back for data-set order: the reports a step made, given out later, leave the run's collection
// exactly as reporting them directly would (also once its 50 entries are used), and the text and the stop
// of a step come out in their turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeldOutput.h"
#include "UserIO.h"
#include "VDisplay.h"
#include "common/TestSupport.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;
using testing_support::CoutCapture;

struct Collection {
  std::vector<std::string> Strings;
  std::vector<int32_t> Counts;
  bool operator==(const Collection&) const = default;
};

Collection Collected() {
  Collection c;
  for (int i = 1; i <= NProblemsFound; ++i) {
    c.Strings.push_back(ProblemString[i]);
    c.Counts.push_back(ProblemCount[i]);
  }
  return c;
}

// A collection holding First distinct messages "before i", each reported once.
void StartCollection(int First) {
  StartVDisplay();
  HoldProblemReports = true;
  for (int i = 1; i <= First; ++i) HoldProblemReport("before " + std::to_string(i));
}

class HeldOutputTest : public ::testing::Test {
 protected:
  void TearDown() override { StartVDisplay(); }
};

TEST_F(HeldOutputTest, ReportsGivenOutLaterEqualReportsMadeDirectly) {
  // Runs of equal reports, messages met again after others, and more new messages than the collection has
  // room for, so that entry 50 is taken over and over.
  std::vector<std::string> step;
  for (int i = 0; i < 30; ++i) {
    step.push_back("new " + std::to_string(i));
    for (int k = 0; k < i % 4; ++k) step.push_back("new " + std::to_string(i));
    step.push_back("before 2");
    if (i % 3 == 0) step.push_back("new " + std::to_string(i / 2));
  }
  for (int first : {0, 10, 30, 49, 50}) {
    StartCollection(first);
    for (const auto& w : step) CalcProblem(CalcResultType::PrecisionProblem, w);
    const Collection direct = Collected();

    StartCollection(first);
    const Collection before = Collected();
    HeldOutput held;
    RunHeld(held, [&] {
      for (const auto& w : step) CalcProblem(CalcResultType::PrecisionProblem, w);
    });
    EXPECT_EQ(Collected(), before) << "reports reached the collection while the step ran";
    ReleaseHeld(held);
    EXPECT_EQ(Collected(), direct) << "with " << first << " messages collected before";
  }
}

TEST_F(HeldOutputTest, TextAndStopComeOutInTheirTurn) {
  HeldOutput held;
  {
    CoutCapture screen;
    RunHeld(held, [] {
      std::cout << '*';
      UserIO::RunAbort("stopped here");
    });
    EXPECT_EQ(screen.Text(), "");  // nothing reached the screen while the step ran
  }
  EXPECT_EQ(held.Console, "*stopped here\n");
  EXPECT_EQ(held.StopStatus, UserIO::StudyStopStatus);
  const auto r = CatchStop([&] { ReleaseHeld(held); });
  EXPECT_TRUE(r.Stopped);
  EXPECT_EQ(r.Status, UserIO::StudyStopStatus);
  EXPECT_EQ(r.Output, "*stopped here\n");
}

}  // namespace
}  // namespace quorvel
