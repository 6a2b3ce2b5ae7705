// Tests of the rotating-coordinates minimiser, its multi-start search, reports and parameters keywords.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <utility>
#include <vector>

#include "ParametersReader.h"
#include "VRandom.h"
#include "VSimplex.h"
#include "common/AllocationCounter.h"
#include "common/TestSupport.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;
using testing_support::CoutCapture;
using testing_support::TempDir;

using Point = std::vector<Extended>;

// A descendant whose error is a plain function of the parameter vector; it records every evaluation.
class FunctionObj : public SimplexObj {
 public:
  using Function = std::function<Extended(const Point&)>;
  FunctionObj(Function F, const Point& Start) : f_(std::move(F)) {
    NParms = static_cast<int16_t>(Start.size());
    for (size_t i = 0; i < Start.size(); ++i) Parameters[i + 1] = Start[i];
  }
  Extended Error() override {
    Point p(Parameters.begin() + 1, Parameters.begin() + 1 + NParms);
    if (Record) Calls.push_back(p);
    return f_(p);
  }
  int32_t Evaluations() const { return R; }
  Point Current() const { return Point(Parameters.begin() + 1, Parameters.begin() + 1 + NParms); }

  bool Record = true;
  std::vector<Point> Calls;

 private:
  Function f_;
};

Extended Quadratic(const Point& p) {
  return (p[0] - 1) * (p[0] - 1) + (p[1] + 2) * (p[1] + 2);
}

Extended Banana(const Point& p) {
  const Extended a = p[1] - p[0] * p[0];
  return 100 * a * a + (1 - p[0]) * (1 - p[0]);
}

// Every test starts from, and leaves behind, the module's start values.
class SimplexTest : public ::testing::Test {
 protected:
  void SetUp() override { StartVSimplex(); }
  void TearDown() override { StartVSimplex(); }
};

// The worked example: the trial points follow from the step rules by hand (success: keep the step and
// triple it; failure: take it back, reverse and halve it), starting from (0, 0) with steps of 1.
TEST_F(SimplexTest, WorkedExampleFollowsTheTrialSequence) {
  FunctionObj obj(Quadratic, {0, 0});
  CoutCapture out;
  obj.SimplexSearch();
  const std::vector<Point> expected = {
      {0, 0},                   // start, error 5
      {1, 0},       {1, 1},     // trial 1 x success (4), trial 2 y failure (9)
      {4, 0},       {1, -0.5},  // trial 3 x failure (13), trial 4 y success (2.25)
      {-0.5, -0.5}, {1, -2},    // trial 5 x failure (4.5), trial 6 y success (0)
      {1.75, -2},               // trial 7 x: its test finds the acceptable level reached
      {1, -2}};                 // the best vector evaluated again
  EXPECT_EQ(obj.Calls, expected);
  EXPECT_EQ(obj.Evaluations(), 7);
  EXPECT_EQ(obj.CritSatisfied, "Reached acceptable error level.");
  EXPECT_EQ(SimplexCritSatisfied, obj.CritSatisfied);
  EXPECT_EQ(obj.Current(), (Point{1, -2}));
  EXPECT_EQ(obj.BestErr, 0);
  const std::string text = out.Text();
  EXPECT_NE(text.find("!! Simplex report: Initial estimates.\n"), std::string::npos);
  EXPECT_NE(text.find("!! Simplex report: Final results.\n!  Convergence criterion satisfied: "
                      "Reached acceptable error level.\n!\n!! Simplex search results:\n"
                      "!  2 parameter values after 7 function evaluations:\n"
                      "!    1.0000 is parameter 1\n!   -2.0000 is parameter 2\n!    0.0000 is best error.\n"),
            std::string::npos);
  EXPECT_NE(text.find("!! Simplex Control Parameters:"), std::string::npos);
}

// Once the minimum 0 is reached no trial can succeed (ties fail): the stage of trials 7 and 8 ends with the
// second direction's failure, and afterwards nothing improves until R - 6 exceeds 500.
TEST_F(SimplexTest, NegativeAcceptableErrorNeverStopsTheSearch) {
  FunctionObj obj(Quadratic, {0, 0});
  obj.AcceptableError = -1;
  obj.Silent();
  obj.SimplexSearch();
  EXPECT_EQ(obj.CritSatisfied, "Too many iterations since last improvement.");
  EXPECT_EQ(obj.Evaluations(), 507);
  EXPECT_EQ(obj.Calls.size(), 509u);
  EXPECT_EQ(obj.Current(), (Point{1, -2}));
}

TEST_F(SimplexTest, NoFreeParametersEvaluatesOnce) {
  FunctionObj obj([](const Point&) { return Extended(3.5); }, {});
  CoutCapture out;
  obj.SimplexSearch();
  EXPECT_EQ(obj.Calls.size(), 1u);
  EXPECT_EQ(obj.BestErr, 3.5L);
  EXPECT_EQ(obj.CritSatisfied, "Estimation is not needed, because there are no free parameters.");
  EXPECT_EQ(out.Text(), "!  Estimation is not needed, because there are no free parameters.\n");
}

TEST_F(SimplexTest, AcceptableStartMakesNoTrial) {
  FunctionObj obj(Quadratic, {1, -2});
  obj.Silent();
  obj.SimplexSearch();
  EXPECT_EQ(obj.Calls.size(), 1u);
  EXPECT_EQ(obj.Evaluations(), 0);
  EXPECT_EQ(obj.CritSatisfied, "Reached acceptable error level.");
}

// With one trial allowed, an improving trial is the result; a failing one leaves the start, evaluated again.
TEST_F(SimplexTest, MaxIterationOneMakesOneTrial) {
  struct Case {
    Point Start, Result;
    Extended Best;
    size_t Calls;
  };
  for (const Case& c : {Case{{0, 0}, {1, 0}, 4, 2}, Case{{1, 0}, {1, 0}, 4, 3}}) {
    FunctionObj obj(Quadratic, c.Start);
    obj.MaxIteration = 1;
    obj.Silent();
    obj.SimplexSearch();
    EXPECT_EQ(obj.Evaluations(), 1);
    EXPECT_EQ(obj.CritSatisfied, "Reached max number of function evaluations.");
    EXPECT_EQ(obj.Current(), c.Result);
    EXPECT_EQ(obj.BestErr, c.Best);
    EXPECT_EQ(obj.Calls.size(), c.Calls);
    EXPECT_EQ(obj.Calls.back(), c.Result);  // the last evaluation is at the result
  }
}

// Settings of the estimators' searches: start step GlobalStepSize (0.02), minimum step GlobalMinStepSize
// (1e-8), at most GlobalSimplexMaxSearches (2000) evaluations, Silent, other defaults. Minimum (1, 1) in
// closed form.
TEST_F(SimplexTest, RosenbrockBananaReachesItsMinimum) {
  FunctionObj obj(Banana, {-1.2L, 1});
  obj.Silent();
  obj.StartStepSize = GlobalStepSize;
  obj.MinStepSize = GlobalMinStepSize;
  obj.MaxIteration = GlobalSimplexMaxSearches;
  obj.Search();
  EXPECT_NEAR(obj.Parameters[1], 1, 1e-4);
  EXPECT_NEAR(obj.Parameters[2], 1, 1e-4);
  EXPECT_LT(obj.Evaluations(), 2000);
  EXPECT_EQ(obj.BestErr, Banana(obj.Current()));
}

TEST_F(SimplexTest, BaseErrorStopsTheRun) {
  SimplexObj obj;
  obj.NParms = 1;
  const auto r = CatchStop([&] { obj.SimplexSearch(); });
  EXPECT_TRUE(r.Stopped);
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Output, "Error: SimplexObj.Error should not be called.\n");
}

TEST_F(SimplexTest, UnreplicatedBestErrorWarns) {
  int calls = 0;
  FunctionObj obj([&](const Point& p) { return Quadratic(p) + (++calls == 9 ? 1 : 0); }, {0, 0});
  obj.Silent();
  CoutCapture out;
  obj.SimplexSearch();
  EXPECT_EQ(out.Text(), "WARNING: \nBest error did not replicate: 0 vs 1\n");
  EXPECT_EQ(obj.Current(), (Point{1, -2}));
}

// Tracing everything into a file: the console and the complete log carry the trace lines in their order.
TEST_F(SimplexTest, TraceOnLogsEveryStep) {
  TempDir dir;
  const std::string log = (dir / "trace.log").string();
  SimplexSearchTraceOn(log);
  FunctionObj obj(Quadratic, {0, 0});
  obj.Silent();  // SimplexSilent is now false: nothing changes
  EXPECT_TRUE(obj.Reporting && obj.ReportNewBest && obj.ReportFinal && obj.ReportControl && obj.PrintDebug &&
              obj.CompleteLog);
  EXPECT_EQ(obj.OutFileName, log);
  CoutCapture out;
  obj.SimplexSearch();
  const std::string file = dir.Read("trace.log");
  for (const std::string& text : {out.Text(), file}) {
    size_t at = 0;
    for (const char* line :
         {"!  Entered ErrFunObj2.SimplexSearch.\n", "!  Ready to compute first error.\n",
          "!  Passed first error.\n", "!! Simplex report: Initial estimates.\n",
          "!  Simplex starting loop at A60.\n", "!  Simplex ready to try new parameters.\n",
          "!  Simplex returned from ListToParms.\n", "!! Simplex report: Function call 1 result.\n",
          "!! Simplex report: New best error.\n", "!! Simplex report: Function call 2 result.\n",
          "!  Simplex: New value is greater.\n", "!  Simplex: New value for Parm 1 is 1\n",
          "!  Simplex: New value for Parm 2 is 0\n", "!  Simplex reached 110.\n",
          "!  Simplex ended after 7 steps with stepsize = 100000\n", "!! Simplex report: Final results.\n"}) {
      const size_t found = text.find(line, at);
      ASSERT_NE(found, std::string::npos) << line;
      at = found;
    }
  }
  EXPECT_EQ(file.rfind("!! Simplex Control Parameters:\n", 0), 0u);  // the log starts with the listing
}

// A stage that ends rotates the directions: with the minimum out of reach of the first stage the trace
// shows the Gram-Schmidt lines and the stage report.
TEST_F(SimplexTest, StageEndRotatesTheDirections) {
  FunctionObj obj(Quadratic, {0, 0});
  obj.AcceptableError = -1;
  obj.MaxIterNoImprove = 5;
  obj.PrintDebug = true;
  obj.Reporting = true;
  CoutCapture out;
  obj.SimplexSearch();
  // Stage 1 progress: D = (1, -2) along the unit axes (worked example), so CurStepSize = sqrt(5).
  EXPECT_NE(out.Text().find("!  Simplex starting Gram-Schmidt.\n!  After Gram-Schmidt orthogonalization, "
                            "CurStepSize IS 2.236\n"),
            std::string::npos);
  EXPECT_NE(out.Text().find("!! Simplex report: Stage per iteration result.\n"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------------------
// Multi-start search

class SearchTest : public SimplexTest {
 protected:
  // A local search ends once the error is within AcceptableError (1e-10) of the minimum at (1, -2).
  static void ExpectMinimum(const FunctionObj& Obj, Extended Minimum) {
    EXPECT_NEAR(Obj.Parameters[1], 1, 1e-4);
    EXPECT_NEAR(Obj.Parameters[2], -2, 1e-4);
    EXPECT_NEAR(Obj.BestErr, Minimum, 1e-9);
  }
  TSearchDescriptor& Grid(Extended Code) {
    TSearchDescriptor& d = SearchDescriptor[5];
    d.SearchMode = TSearchMode::GridPoints;
    d.NGridPoints[1] = 3;
    d.NGridPoints[2] = 2;
    d.ParmMin[1] = -4;
    d.ParmMax[1] = 2;
    d.ParmMin[2] = -10;
    d.ParmMax[2] = 10;
    d.SimplexFromEveryPointCode = Code;
    return d;
  }
  FunctionObj MakeObj(FunctionObj::Function F = Quadratic) {
    FunctionObj obj(std::move(F), {0, 0});
    obj.SearchType = 5;
    obj.Silent();
    return obj;
  }
};

TEST_F(SearchTest, GridIsScannedWithTheLastParameterFastest) {
  TSearchDescriptor& d = Grid(0);
  FunctionObj obj = MakeObj();
  obj.Search();
  const std::vector<Point> scan = {{-4, -10}, {-4, 10}, {-1, -10}, {-1, 10}, {2, -10}, {2, 10}};
  ASSERT_GT(obj.Calls.size(), 7u);
  EXPECT_EQ(std::vector<Point>(obj.Calls.begin(), obj.Calls.begin() + 6), scan);
  // Code 0: one local search only, started from the last point whatever its error.
  EXPECT_EQ(obj.Calls[6], scan.back());
  EXPECT_EQ(d.NSimplexSearches, 1);
  // Point errors in scan order: 89, 169, 68, 148, 65, 145. Bests: the first point, (-1, -10), (2, -10), then
  // the local search's result.
  EXPECT_EQ(d.NNewBestsFound, 4);
  ExpectMinimum(obj, 0);
  EXPECT_EQ(obj.Calls.back(), obj.Current());
}

TEST_F(SearchTest, CodeChoosesTheStartingPoints) {
  // Errors 100 + (89, 169, 68, 148, 65, 145) in scan order; every local search ends at the minimum 100.
  // With factor 1.7 a point is promising below 1.7 times the best so far: the first point (189 < 321.3),
  // then, after its search, those below 170: the third (168) and the fifth (165).
  struct Case {
    Extended Code;
    int32_t Searches;
  };
  for (const Case& c : {Case{0, 1}, Case{0.5L, 3}, Case{1, 6}}) {
    TSearchDescriptor& d = Grid(c.Code);
    d.SimplexSearchErrorFactor = 1.7L;
    FunctionObj obj = MakeObj([](const Point& p) { return Quadratic(p) + 100; });
    obj.Search();
    EXPECT_EQ(d.NSimplexSearches, c.Searches) << c.Code;
    ExpectMinimum(obj, 100);
  }
}

// Random points take min + (max - min) * u with u drawn from the current generator, parameter by parameter.
TEST_F(SearchTest, RandomPointsComeFromTheCurrentGenerator) {
  CurrentRNG->NonRandomStart();
  TSearchDescriptor& d = Grid(0);
  d.SearchMode = TSearchMode::RandomPoints;
  d.NRandomPoints = 4;
  FunctionObj obj = MakeObj();
  CurrentRNG->BufferSaveState(1);
  obj.Search();
  CurrentRNG->BufferRetrieveState(1);
  std::vector<Point> expected;
  for (int k = 0; k < 4; ++k) {
    const Extended u1 = CurrentRNG->RealRNG();
    const Extended u2 = CurrentRNG->RealRNG();
    expected.push_back({-4 + 6 * u1, -10 + 20 * u2});
  }
  ASSERT_GT(obj.Calls.size(), 5u);
  EXPECT_EQ(std::vector<Point>(obj.Calls.begin(), obj.Calls.begin() + 4), expected);
  EXPECT_EQ(obj.Calls[4], expected.back());  // the one local search starts from the last point
  EXPECT_EQ(d.NSimplexSearches, 1);
  ExpectMinimum(obj, 0);
}

TEST_F(SearchTest, BoundsMustBeSet) {
  SearchDescriptor[5].SearchMode = TSearchMode::RandomPoints;  // bounds still the unset 0 > -1
  FunctionObj obj = MakeObj();
  const auto r = CatchStop([&] { obj.Search(); });
  EXPECT_TRUE(r.Stopped);
  EXPECT_EQ(r.Status, 2);
  EXPECT_EQ(r.Output, "Parameter min and/or max not initialized properly for this search mode.\n");
  EXPECT_TRUE(obj.Calls.empty());
}

TEST_F(SearchTest, GridBeyondThirtyTwoBitsStops) {
  TSearchDescriptor& d = Grid(0);
  FunctionObj obj(Quadratic, {0, 0, 0});
  obj.SearchType = 5;
  for (int i = 1; i <= 3; ++i) {
    d.NGridPoints[i] = 2000;  // 8e9 points
    d.ParmMin[i] = 0;
    d.ParmMax[i] = 1;
  }
  const auto r = CatchStop([&] { obj.Search(); });
  EXPECT_TRUE(r.Stopped);
  EXPECT_EQ(r.Output, "Cannot check that many grid points: Reduce numbers of steps.\n");
}

TEST_F(SearchTest, OneSimplexModeIsOneLocalSearch) {
  FunctionObj obj = MakeObj();  // descriptor 5 keeps its start value, OneSimplex
  obj.Search();
  EXPECT_EQ(obj.Calls.size(), 9u);  // exactly the worked example
  EXPECT_EQ(obj.CritSatisfied, "Reached acceptable error level.");
}

// ---------------------------------------------------------------------------------------------------------
// Allocation: a local search allocates its two matrices and nothing else, however many trials it makes.

class QuadraticObj : public SimplexObj {
 public:
  explicit QuadraticObj(int16_t N) {
    NParms = N;
    Silent();
  }
  Extended Error() override {
    Extended sum = 0;
    for (int16_t i = 1; i <= NParms; ++i) sum += i * (Parameters[i] - i) * (Parameters[i] - i);
    return sum;
  }
  int32_t Evaluations() const { return R; }
};

TEST_F(SimplexTest, LocalSearchAllocatesOnlyItsMatrices) {
  for (const int32_t limit : {50, 5000}) {
    QuadraticObj obj(5);
    obj.AcceptableError = -1;
    obj.MinStepSize = 0;
    obj.MaxIteration = limit;
    int64_t count = 0;
    {
      testing_support::AllocationWindow window;
      obj.SimplexSearch();
      count = window.Count();
    }
    EXPECT_GE(obj.Evaluations(), std::min(limit, 1000));
    EXPECT_EQ(count, 2) << "limit " << limit;
  }
}

// ---------------------------------------------------------------------------------------------------------
// Control file, old reports

TEST_F(SimplexTest, ControlListingHasItsFixedText) {
  SimplexObj obj;
  std::ostringstream out;
  obj.WriteControl2(out);
  EXPECT_EQ(
      out.str(),
      "!! Simplex Control Parameters:\n!  ParameterWidth is 10\n!  ParameterNDecPlace is 4\n"
      "!  MaxIteration is 1000000\n!  MaxIterNoImprove is 500\n!  MaxIterSmallImprove is 10000\n"
      "!  PrintDebug is False\n!  Reporting is False\n!  ReportNewBest is True\n!  ReportFinal is True\n"
      "!  ReportControl is True\n!  CompleteLog is False\n!  MinStepSize is 0.00001\n"
      "!  AcceptableError is 0\n!  MinImprovement is 0.00001\n!  SmallImprove is 0\n"
      "!  StartStepSize is 1\n");
}

TEST_F(SimplexTest, ControlListingReadsBack) {
  TempDir dir;
  const std::string name = (dir / "control.txt").string();
  SimplexObj source;
  source.PWid = 12;
  source.PDec = 6;
  source.MaxIteration = 1234;
  source.MaxIterNoImprove = 77;
  source.MaxIterSmallImprove = 999;
  source.PrintDebug = true;
  source.Reporting = true;
  source.ReportNewBest = false;
  source.ReportFinal = false;
  source.ReportControl = false;
  source.CompleteLog = true;
  source.MinStepSize = 0.0005L;
  source.AcceptableError = 0.25L;
  source.MinImprovement = 0.001L;
  source.SmallImprove = 2.5L;
  source.StartStepSize = 0.125L;
  source.WriteControl(name);

  SimplexObj target;
  CoutCapture out;
  target.ReadControl(name);
  EXPECT_EQ(out.Text(), "");  // the file switched ReportControl off
  EXPECT_EQ(target.PWid, 12);
  EXPECT_EQ(target.PDec, 6);
  EXPECT_EQ(target.MaxIteration, 1234);
  EXPECT_EQ(target.MaxIterNoImprove, 77);
  EXPECT_EQ(target.MaxIterSmallImprove, 999);
  EXPECT_TRUE(target.PrintDebug && target.Reporting && target.CompleteLog);
  EXPECT_FALSE(target.ReportNewBest || target.ReportFinal || target.ReportControl);
  EXPECT_EQ(target.MinStepSize, static_cast<Extended>(0.0005));  // the values pass through a double
  EXPECT_EQ(target.AcceptableError, 0.25L);
  EXPECT_EQ(target.MinImprovement, static_cast<Extended>(0.001));
  EXPECT_EQ(target.SmallImprove, 2.5L);
  EXPECT_EQ(target.StartStepSize, 0.125L);
}

TEST_F(SimplexTest, ControlFileLinesAreCleaned) {
  TempDir dir;
  dir.Write("c.txt", "x\tMaxIteration is 42 ! comment\r\n\n!\n!  StartStepSize   0.5\n!  Nonsense 3\n");
  SimplexObj obj;
  obj.ReportControl = false;
  obj.ReadControl((dir / "c.txt").string());
  EXPECT_EQ(obj.MaxIteration, 42);
  EXPECT_EQ(obj.StartStepSize, 0.5L);
}

TEST_F(SimplexTest, MissingControlFileChangesNothing) {
  SimplexObj obj;
  CoutCapture out;
  obj.ReadControl("/nonexistent/ctl.txt");
  EXPECT_EQ(out.Text(), "Control file /nonexistent/ctl.txt not found; using default control parameters.\n");
  EXPECT_EQ(obj.MaxIteration, 1000000);
}

TEST_F(SimplexTest, OldParametersAreReadFromAReport) {
  TempDir dir;
  const std::string name = (dir / "report.txt").string();
  {
    FunctionObj obj(Quadratic, {0, 0});
    obj.ReportNewBest = false;
    obj.OutFileName = name;
    CoutCapture out;
    obj.SimplexSearch();  // the file holds the final report only
  }
  FunctionObj reader(Quadratic, {7, 7});
  reader.ReadOldParms(name, "function evaluations:", 1);
  EXPECT_EQ(reader.Current(), (Point{1, -2}));

  const auto missing = CatchStop([&] { reader.ReadOldParms(name, "no such text", 1); });
  EXPECT_EQ(missing.Output, "SimplexObj.ReadOldParms could not find target string: no such text\n");
  const auto absent = CatchStop([&] { reader.ReadOldParms(name + ".none", "x", 1); });
  EXPECT_EQ(absent.Output, "Input file " + name + ".none not found.\n");
  reader.NParms = 4;  // the report has two parameter lines, the best-error line, then a bare "!"
  const auto shortFile = CatchStop([&] { reader.ReadOldParms(name, "function evaluations:", 1); });
  EXPECT_TRUE(shortFile.Stopped);
  EXPECT_EQ(shortFile.Output, "SimplexObj.ReadOldParms could not read parameter 4 from " + name + ".\n");
}

// ---------------------------------------------------------------------------------------------------------
// The convergence test of the default likelihood fits

// -ln L's shape near a maximum as a fit sees it: 300 plus a quadratic in three coordinates, with the value
// rounded to 1e-10 as a sum of many terms in double rounds it. (Minimum 300 at (1, -2, 0.5), closed form.)
Extended RoundedBowl(const Point& p) {
  const Extended q = (p[0] - 1) * (p[0] - 1) + 4 * (p[1] + 2) * (p[1] + 2) + (p[2] - 0.5L) * (p[2] - 0.5L) +
                     0.5L * (p[0] - 1) * (p[2] - 0.5L);
  return std::round((300 + q) * 1e10L) / 1e10L;
}

// -ln L flattening towards a bound (P towards 1 in the search coordinate y): the infimum 300 is reached only
// as y grows without bound.
Extended FlatRidge(const Point& p) {
  return 300 + (p[0] - 1) * (p[0] - 1) + std::exp(-p[1]);
}

// Where every trial's change is rounding, the specified rules run on until a limit: a direction that never
// succeeds keeps its stage from ending. The convergence test ends the search at the minimum instead, within
// its tolerance and in far fewer evaluations; on a ridge that flattens without end it stops once -ln L no
// longer changes, where the specified rules wait out 500 evaluations without improvement.
TEST_F(SimplexTest, ConvergenceTestEndsSearchesThatTheLimitsWouldEnd) {
  const auto run = [](FunctionObj::Function F, const Point& Start, Extended Tolerance) {
    FunctionObj obj(std::move(F), Start);
    obj.Record = false;
    obj.StartStepSize = 0.02L;
    obj.MinStepSize = 1e-8L;
    obj.AcceptableError = -1;
    obj.MaxIteration = 5000;
    obj.ConvergenceTolerance = Tolerance;
    CoutCapture out;
    obj.SimplexSearch();
    return std::make_pair(obj.Evaluations(), obj);
  };
  const auto [specified, plain] = run(RoundedBowl, {0, 0, 0}, 0);
  const auto [converging, tested] = run(RoundedBowl, {0, 0, 0}, SearchConvergenceTolerance);
  EXPECT_NE(plain.CritSatisfied, "Converged within the search's tolerance.");
  EXPECT_EQ(tested.CritSatisfied, "Converged within the search's tolerance.");
  EXPECT_LE(tested.BestErr, 300 + 1e-8L);
  const Point at = tested.Current();
  EXPECT_NEAR(static_cast<double>(at[0]), 1, 1e-3);
  EXPECT_NEAR(static_cast<double>(at[1]), -2, 1e-3);
  EXPECT_NEAR(static_cast<double>(at[2]), 0.5, 1e-3);
  EXPECT_LT(2 * converging, specified) << converging << " vs " << specified;

  const auto [ridgeSpecified, ridgePlain] = run(FlatRidge, {0, 0}, 0);
  const auto [ridgeConverging, ridgeTested] = run(FlatRidge, {0, 0}, SearchConvergenceTolerance);
  EXPECT_EQ(ridgePlain.CritSatisfied, "Too many iterations since last improvement.");
  EXPECT_NE(ridgeTested.CritSatisfied, ridgePlain.CritSatisfied);
  EXPECT_LT(ridgeConverging + 400, ridgeSpecified) << ridgeConverging << " vs " << ridgeSpecified;
  EXPECT_LE(ridgeTested.BestErr, 300 + 1e-6L);
}

// Two wells, at (-1, 0) with minimum 0 and at (2, 0.5) with minimum -1 (closed form).
Extended TwoWells(const Point& p) {
  const Extended a = (p[0] + 1) * (p[0] + 1) + p[1] * p[1];
  const Extended b = (p[0] - 2) * (p[0] - 2) + (p[1] - 0.5L) * (p[1] - 0.5L) - 1;
  return std::min(a, b);
}

// The searches of one multi-start fit share their minima: a later search whose best point comes next to one
// of them ends there, before converging on it again, and adds nothing; a search into the other well runs to
// its own minimum and adds it.
TEST_F(SimplexTest, SearchesEndOnceHeadedToAKnownMinimum) {
  TKnownMinima minima;
  const auto run = [&minima](const Point& Start, bool Share) {
    FunctionObj obj(TwoWells, Start);
    obj.Record = false;
    obj.StartStepSize = 0.1L;
    obj.AcceptableError = -2;
    obj.MaxIteration = 5000;
    obj.ConvergenceTolerance = SearchConvergenceTolerance;
    obj.KnownMinima = Share ? &minima : nullptr;
    CoutCapture out;
    obj.SimplexSearch();
    return obj;
  };
  const FunctionObj first = run({-0.5L, 0.3L}, true);
  ASSERT_EQ(minima.Points.size(), 1u);
  EXPECT_NEAR(static_cast<double>(minima.Points[0][1]), -1, 1e-4);
  const FunctionObj alone = run({-1.4L, -0.2L}, false);
  const FunctionObj again = run({-1.4L, -0.2L}, true);
  EXPECT_EQ(again.CritSatisfied, "Headed to a minimum an earlier search reached.");
  EXPECT_LT(again.Evaluations(), alone.Evaluations());
  EXPECT_LT(again.BestErr, 1e-5L);  // near the known minimum, which the fit keeps
  EXPECT_EQ(minima.Points.size(), 1u);
  const FunctionObj other = run({2.4L, 0.9L}, true);
  EXPECT_NE(other.CritSatisfied, again.CritSatisfied);
  EXPECT_NEAR(static_cast<double>(other.BestErr), -1, 1e-8);
  EXPECT_EQ(minima.Points.size(), 2u);
}

// ---------------------------------------------------------------------------------------------------------
// Parameters-file keywords and descriptors

// Feeds Lines to the parameters reader as the rest of an open parameters file, line after line.
void ReadParameterLines(const std::string& Lines) {
  std::istringstream file(Lines);
  std::string line;
  while (ReadParameterFileLine(file, line)) ProcessParameterLine(&file, line);
}

TEST_F(SimplexTest, KeywordsSetTheModuleVariables) {
  ReadParameterLines("MinStepSize 0.001\nSimplexStartingStep 0.5\nSIMPLEXMAXITERATION 321\n");
  EXPECT_EQ(GlobalMinStepSize, static_cast<Extended>(0.001));
  EXPECT_EQ(GlobalStepSize, 0.5L);
  EXPECT_EQ(SimplexMaxIteration, 321);
  EXPECT_FALSE(SimplexParm(nullptr, "CONTROLFIT Normal(0,1)", "Normal(0,1)"));
}

TEST_F(SimplexTest, NoSearchAtAllIsRefused) {
  for (const char* limit : {"SIMPLEXMAXITERATION 0\n", "SIMPLEXMAXITERATION -5\n"}) {
    const auto r = CatchStop([&] { ReadParameterLines(limit); });
    EXPECT_TRUE(r.Stopped) << limit;
    EXPECT_EQ(r.Status, 2);
    EXPECT_NE(r.Output.find("is refused: every search needs at least 1 function evaluation."),
              std::string::npos)
        << r.Output;
  }
}

TEST_F(SimplexTest, SearchLinesFillDescriptorsOneToThree) {
  ReadParameterLines(
      "GridSearch 1\r\n2 0 1.5 trailing words\r\n-1 1 3\r\n0.5\t2.5 5\r\n"
      "RandSearch 2\n1 1 1.1 50\n0 10\n"
      "RandomSearch 3\n0 0.3 2 7\n");
  const TSearchDescriptor& g = SearchDescriptor[1];
  EXPECT_EQ(g.SearchMode, TSearchMode::GridPoints);
  EXPECT_EQ(g.SDNParms, 2);
  EXPECT_EQ(g.SimplexFromEveryPointCode, 0);
  EXPECT_EQ(g.SimplexSearchErrorFactor, 1.5L);
  EXPECT_EQ(g.ParmMin[1], -1);
  EXPECT_EQ(g.ParmMax[1], 1);
  EXPECT_EQ(g.NGridPoints[1], 3);
  EXPECT_EQ(g.ParmMin[2], 0.5L);
  EXPECT_EQ(g.ParmMax[2], 2.5L);
  EXPECT_EQ(g.NGridPoints[2], 5);
  const TSearchDescriptor& r = SearchDescriptor[2];
  EXPECT_EQ(r.SearchMode, TSearchMode::RandomPoints);
  EXPECT_EQ(r.SDNParms, 1);
  EXPECT_EQ(r.NRandomPoints, 50);
  EXPECT_EQ(r.ParmMax[1], 10);
  EXPECT_EQ(SearchDescriptor[3].SearchMode, TSearchMode::RandomPoints);
  EXPECT_EQ(SearchDescriptor[3].NRandomPoints, 7);
  EXPECT_EQ(SearchDescriptor[4].SearchMode, TSearchMode::OneSimplex);

  std::ostringstream out;
  g.WriteSettings(out, "Uniform Control");
  r.WriteSettings(out, "Uniform Exptl");
  SearchDescriptor[4].WriteSettings(out, "Mixture");
  EXPECT_EQ(out.str(),
            "Search mode for Uniform Control: GridSearch\n"
            "  Simplex at each starting point: Never\n"
            "  Parameter       Min       Max    NSteps\n"
            "          1    -1.000     1.000         3\n"
            "          2     0.500     2.500         5\n"
            "  Results: 0 searches & 0 new bests found.\n"
            "Search mode for Uniform Exptl: RandomSearch\n"
            "  Simplex at each starting point: Always\n"
            "  NRandomPoints: 50\n"
            "  Parameter       Min       Max          \n"
            "          1     0.000    10.000\n"
            "  Results: 0 searches & 0 new bests found.\n"
            "Search mode for Mixture: Simplex\n");
  std::ostringstream sometimes;
  SearchDescriptor[3].WriteSettings(sometimes, "X");
  EXPECT_NE(
      sometimes.str().find("  Simplex at each starting point: Sometimes, with ErrorFactor =      2.000\n"),
      std::string::npos);
}

TEST_F(SimplexTest, BadSearchLinesStop) {
  struct Case {
    const char* Lines;
    const char* Message;
  };
  const Case cases[] = {
      {"GRIDSEARCH 4\n", "GRIDSEARCH type number must be 1, 2, or 3."},
      {"GRIDSEARCH\n", "GRIDSEARCH type number must be 1, 2, or 3."},
      {"RANDSEARCH 0\n", "RANDOMSEARCH type number must be 1, 2, or 3."},
      {"RANDOMSEARCH x\n", "RANDOMSEARCH type number must be 1, 2, or 3."},
      {"GRIDSEARCH 1\n2 0.5\n", "Error reading initial GridSearch descriptors."},
      {"GRIDSEARCH 1\n", "Error reading initial GridSearch descriptors."},
      {"GRIDSEARCH 1\n101 0.5 1.1\n", "Error reading initial GridSearch descriptors."},
      {"RANDSEARCH 1\n2 0.5 1.1\n", "Error reading initial RandomSearch descriptors."},
      {"RANDSEARCH 1\n2 0.5 1.1 10.5\n", "Error reading initial RandomSearch descriptors."},
      {"GRIDSEARCH 2\n2 0 1.1\n0 1 3\n0 x 3\n", "Error reading GridSearch descriptors for parameter 2"},
      {"GRIDSEARCH 2\n1 0 1.1\n0 1 40000\n", "Error reading GridSearch descriptors for parameter 1"},
      {"RANDSEARCH 3\n1 0 1.1 10\n", "Error reading RandomSearch descriptors for parameter 1"},
      // No points to check: refused when read.
      {"GRIDSEARCH 1\n2 0 1.1\n0 1 3\n0 1 0\n",
       "GridSearch descriptors: parameter 2 needs at least 1 grid point."},
      {"RANDSEARCH 2\n1 0 1.1 0\n", "RandomSearch descriptors: NRandomPoints must be at least 1."},
  };
  for (const Case& c : cases) {
    const auto r = CatchStop([&] { ReadParameterLines(c.Lines); });
    EXPECT_TRUE(r.Stopped) << c.Lines;
    EXPECT_EQ(r.Status, 2) << c.Lines;  // a study input stop
    EXPECT_EQ(r.Output, std::string(c.Message) + "\n") << c.Lines;
  }
  // A directive from the command line has no descriptor lines behind it.
  const auto r = CatchStop([] { ProcessParameterLine(nullptr, "RANDSEARCH 1"); });
  EXPECT_EQ(r.Output, "Error reading initial RandomSearch descriptors.\n");
}

}  // namespace
}  // namespace quorvel
