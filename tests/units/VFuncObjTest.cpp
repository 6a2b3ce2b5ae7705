// Trapezoid integration with halving, the bracketing zero finder, and their stops and reports.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "VDisplay.h"
#include "VFuncObj.h"
#include "common/TestSupport.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;
using testing_support::CoutCapture;

// A function object around a lambda that counts its calls and remembers the first points asked for.
class CountedFunction : public RealFunctionObject {
 public:
  explicit CountedFunction(std::function<Extended(Extended)> f) : f_(std::move(f)) {}
  Extended F(Extended X) override {
    // Counted before the call, so an evaluation that stops the run is included.
    ++Calls;
    // The cap keeps memory small, since one integral below makes 4194305 calls; tests that compare
    // Points need fewer than 16.
    if (Points.size() < 16) Points.push_back(X);
    return f_(X);
  }
  int64_t Calls = 0;
  std::vector<Extended> Points;

 private:
  std::function<Extended(Extended)> f_;
};

// References are closed forms: c(b - a), 1/3, -1/3, (e - 1)... as stated per case.
TEST(Integral, ConvergingCasesReturnTheIntegralAfterTheExpectedHalvings) {
  // The ends and the midpoint make 3 points, and successive halvings add 2, 4 and 8, which gives
  // 17 after three. With MinSteps 0 one halving is still made, for 5 points, because convergence
  // is judged by the change between two estimates. MinSteps 21 is carried out in full, although an
  // integral that does not converge gives up after 20.
  const struct {
    const char* Name;
    std::function<Extended(Extended)> Fn;
    Extended Low, High, Accuracy;
    int16_t MinSteps;
    Extended Expect, Tolerance;
    int64_t Calls;  // 2^(k+1) + 1 after k halvings; -1: not checked
  } cases[] = {
      {"constant 2.5 on [-1, 3]: exactly 3 halvings", [](Extended) { return 2.5L; }, -1, 3, 1e-7L, 3, 10,
       1e-15L, 17},
      {"constant with IntMinSteps 0: one halving", [](Extended) { return 2.5L; }, -1, 3, 1e-7L, 0, 10, 1e-15L,
       5},
      {"constant with IntMinSteps 21: 21 halvings", [](Extended) { return 1.0L; }, 0, 1, 1e-7L, 21, 1, 1e-12L,
       (int64_t{1} << 22) + 1},
      {"x^2 on [0, 1] is 1/3", [](Extended x) { return x * x; }, 0, 1, 1e-7L, 3, 1.0L / 3, 1e-7L, -1},
      {"x^2 on [1, 0] is -1/3", [](Extended x) { return x * x; }, 1, 0, 1e-7L, 3, -1.0L / 3, 1e-7L, -1},
      {"e^x on [0, 1] is e - 1", [](Extended x) { return std::exp(x); }, 0, 1, 1e-10L, 3, std::exp(1.0L) - 1,
       1e-9L, -1},
  };
  for (const auto& c : cases) {
    CountedFunction f(c.Fn);
    // No case expects -1, so a result that was never written shows up as a failure.
    Extended result = -1;
    // The same accuracy serves as both the absolute and the relative limit.
    EXPECT_TRUE(f.Integral(c.Low, c.High, c.Accuracy, c.Accuracy, c.MinSteps, result)) << c.Name;
    EXPECT_NEAR(result, c.Expect, c.Tolerance) << c.Name;
    if (c.Calls >= 0) {
      EXPECT_EQ(f.Calls, c.Calls) << c.Name;
    }
  }
}

TEST(Integral, EvaluatesTheEndsThenTheMidpointThenEachLevelsMidpointsLeftToRight) {
  CountedFunction f([](Extended x) { return x; });
  Extended result = 0;
  // MinSteps 1 and the wide accuracy of 1 end this after one halving. The spacing is then 2, and
  // the trapezoid sum is 2 * (0/2 + 2 + 4 + 6 + 8/2) = 32.
  f.Integral(0, 8, 1, 1, 1, result);
  const std::vector<Extended> expected = {0, 8, 4, 2, 6};
  EXPECT_EQ(f.Points, expected);
  EXPECT_EQ(result, 32);
}

TEST(Integral, OneOverXNeverConvergesAndStopsAfter20Halvings) {
  // The end-point term 1e30 halves at every halving, so the change never meets the test.
  CountedFunction f([](Extended x) { return 1 / x; });
  Extended result = 0;
  EXPECT_FALSE(f.Integral(1e-30L, 1, 1e-7L, 1e-7L, 3, result));
  // This is 2^21 + 1, the number of points after 20 halvings.
  EXPECT_EQ(f.Calls, 2097153);
  // The last estimate is dominated by the end-point term: (1 - 1e-30) * 1e30 / 2^22.
  EXPECT_NEAR(result / (1e30L / 4194304), 1, 1e-3L);

  // A new object starts with its own call count and the default precision and steps, which equal
  // the arguments used above. That is why the two results can be compared exactly.
  CountedFunction g([](Extended x) { return 1 / x; });
  // With the hold on, the message goes into the table checked below instead of being printed.
  HoldProblemReports = true;
  CalcResult = CalcResultType::OK;
  const Extended value = g.IntegralValue(1e-30L, 1);
  // Released before the assertions, because a failing ASSERT_EQ leaves the test at once and would
  // leave the hold on for later tests.
  HoldProblemReports = false;
  EXPECT_EQ(value, result);
  EXPECT_EQ(CalcResult, CalcResultType::PrecisionProblem);
  ASSERT_EQ(NProblemsFound, 1);
  EXPECT_EQ(ProblemString[1], " RealFunctionObject integral did not converge.");
  EXPECT_EQ(ProblemCount[1], 1);
}

TEST(IntegralValue, EmptyOrReversedRangeIsZeroWithoutCallingF) {
  CountedFunction f([](Extended) { return 1.0L; });
  // Integral gives a reversed range a negative sign, as in the -1/3 case above, but IntegralValue
  // returns 0 for it.
  EXPECT_EQ(f.IntegralValue(2, 2), 0);
  EXPECT_EQ(f.IntegralValue(3, 2), 0);
  EXPECT_EQ(f.Calls, 0);
  EXPECT_NEAR(f.IntegralValue(2, 3), 1, 1e-15L);
}

TEST(RealFunctionObject, CopiesIntegralPrecisionWhenConstructed) {
  // The global is changed only while one object is built, then put back for the other tests. The
  // object built earlier must keep its 1e-7, which shows that each object holds its own copy.
  const Extended saved = IntegralPrecision;
  RealFunctionObject before;
  IntegralPrecision = 1e-3L;
  RealFunctionObject after;
  IntegralPrecision = saved;
  EXPECT_EQ(before.IntegralPrecisAbs, 1e-7L);
  EXPECT_EQ(before.IntegralPrecisRel, 1e-7L);
  EXPECT_EQ(after.IntegralPrecisAbs, 1e-3L);
  EXPECT_EQ(after.IntegralPrecisRel, 1e-3L);
  EXPECT_EQ(after.DefaultIntMinSteps, 3);
  EXPECT_FALSE(after.PrintDebug);
}

TEST(RealFunctionObject, FatalStopsPrintTheModuleHeading) {
  const std::string Heading = "Halting in VFuncObj because: \n  ";
  CountedFunction one([](Extended) { return 1.0L; });
  CountedFunction negative([](Extended) { return -1.0L; });
  RealFunctionObject base;
  // Each entry pairs a call with the message it must stop on. The lambdas hold references to the
  // objects above, so those must outlive the loop. The second entry shows that IntegralValue
  // reaches the undefined F of the base class.
  const std::pair<std::function<void()>, std::string> cases[] = {
      {[&] { base.F(0); }, "RealFunctionObject.F not defined."},
      {[&] { base.IntegralValue(0, 1); }, "RealFunctionObject.F not defined."},
      {[&] { one.Zero(2, 1, 1e-9L); }, "Died in RealFunctionObject.Zero Function: BelowX exceeded AboveX."},
      {[&] { one.Zero(1, 1, 1e-9L); },
       "Died in RealFunctionObject.Zero Function: BelowX = AboveX and F not 0.0"},
      // Never crosses zero: the widening gives up instead of running forever.
      {[&] { negative.Zero(0, 1, 1e-9L); },
       "Died in RealFunctionObject.Zero Function: no sign change within 1000000 widening steps."},
  };
  for (const auto& [call, message] : cases) {
    const auto r = CatchStop(call);
    EXPECT_TRUE(r.Stopped) << message;
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Output.find(Heading + message + "\n"), std::string::npos) << r.Output;
  }
}

TEST(Zero, FirstLinearTryOnALineLandsOnTheZero) {
  CountedFunction f([](Extended x) { return x - 2; });
  CoutCapture out;
  // F(0) = -2 and F(10) = 8, so the straight line between them crosses zero at 10 * 2/10 = 2. The
  // third call finds F(2) = 0 and ends the search.
  EXPECT_EQ(f.Zero(0, 10, 1e-9L), 2);
  EXPECT_EQ(f.Calls, 3);
  EXPECT_EQ(out.Text(), "");
}

TEST(Zero, APointBracketWithFZeroReturnsThePoint) {
  CountedFunction f([](Extended x) { return x - 3; });
  // Equal ends are accepted only when F is zero there; otherwise the call is one of the fatal
  // stops above.
  EXPECT_EQ(f.Zero(3, 3, 1e-9L), 3);
}

TEST(Zero, BracketWithoutTheZeroIsWidenedByTheInitialWidth) {
  CountedFunction f([](Extended x) { return x - 5; });
  CoutCapture out;
  EXPECT_EQ(f.Zero(0, 1, 1e-9L), 5);
  EXPECT_EQ(out.Text(),
            "Warning from VFuncObj RealFunctionObject.Zero: Starting points do not bracket zero.\n");
  // F(0), F(1), then AboveX = 2, 3, 4, 5; the first linear try on [0, 5] lands on 5 again.
  const std::vector<Extended> expected = {0, 1, 2, 3, 4, 5, 5};
  EXPECT_EQ(f.Points, expected);

  // F is positive at both ends, 2.5 and 3.5, and the zero lies below them, so the bracket has to
  // grow downwards. In steps of the initial width 1 it first spans the zero at BelowX = -3, where
  // F = -0.5.
  CountedFunction g([](Extended x) { return x + 2.5L; });
  // Keeps the bracket warning of this second search out of the test log.
  CoutCapture out2;
  EXPECT_NEAR(g.Zero(0, 1, 1e-12L), -2.5L, 1e-12L);
}

TEST(Zero, CurvedAndSteppedFunctionsEndWithinTolerance) {
  // ln 2 for e^x - 2; the cube root of 1e-3 for the flat x^3 - 1e-3; a jump at 1 for the step.
  const struct {
    // The step takes only the values -1 and 1, so that search cannot end by meeting F = 0.
    // Accuracy is separate from Tolerance: the cubic is flat around its zero and is allowed 1e-6
    // although it is asked for 1e-15. A negative tolerance must still let the search end.
    const char* Name;
    std::function<Extended(Extended)> Fn;
    Extended Below, Above, Tolerance, Expect, Accuracy;
  } cases[] = {
      {"exp", [](Extended x) { return std::exp(x) - 2; }, 0, 3, 1e-14L, std::log(2.0L), 1e-13L},
      {"cubic", [](Extended x) { return x * x * x - 1e-3L; }, -1, 10, 1e-15L, 0.1L, 1e-6L},
      {"step", [](Extended x) { return x < 1 ? -1.0L : 1.0L; }, 0, 3, 0.5L, 1, 1e-15L},
      {"negative tolerance", [](Extended x) { return x - 0.3L; }, 0, 1, -1, 0.3L, 1e-15L},
  };
  for (const auto& c : cases) {
    CountedFunction f(c.Fn);
    EXPECT_NEAR(f.Zero(c.Below, c.Above, c.Tolerance), c.Expect, c.Accuracy) << c.Name;
    // A search that creeps towards the zero could still pass the accuracy check, so its cost is
    // bounded separately.
    EXPECT_LT(f.Calls, 20000) << c.Name;
  }
}

}  // namespace
}  // namespace quorvel
