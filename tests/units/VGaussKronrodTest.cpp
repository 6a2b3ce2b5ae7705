// Adaptive Gauss-Kronrod quadrature: exactness, the halving that finds a step, the test against the size of
// what cancels, and the bound on the number of evaluations.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "VGaussKronrod.h"

namespace quorvel {
namespace {

class CountedFunction : public RealFunctionObject {
 public:
  explicit CountedFunction(std::function<Extended(Extended)> f) : f_(std::move(f)) {}
  Extended F(Extended X) override {
    ++Calls;
    return f_(X);
  }
  int64_t Calls = 0;

 private:
  std::function<Extended(Extended)> f_;
};

TEST(KronrodIntegral, PolynomialsUpToDegree31AreExactOnTheFirstPieces) {
  // The 21-point rule integrates x^k exactly for k <= 31: over [-1, 3] the integral is (3^(k+1) -
  // (-1)^(k+1))/(k+1).
  for (int k : {0, 1, 5, 19, 31}) {
    CountedFunction f([k](Extended x) { return std::pow(x, k); });
    Extended result = 0;
    EXPECT_TRUE(KronrodIntegral(f, -1, 3, 0, 1e-15L, result)) << k;
    const Extended exact = (std::pow(3.0L, k + 1) - std::pow(-1.0L, k + 1)) / (k + 1);
    EXPECT_NEAR(result / exact, 1, 1e-17L) << k;
    EXPECT_EQ(f.Calls, 21 * KronrodInitialPieces) << k;  // no piece needed halving
  }
}

TEST(KronrodIntegral, HalvingFindsAStepWithinTheBound) {
  // A unit step at 0.3 (inside a first piece) on [0, 1]: integral 0.7. The piece holding the step is halved
  // until it is narrow enough; the trapezoid rule would need about 2^27 points for the same test.
  CountedFunction f([](Extended x) { return x < 0.3L ? 0.0L : 1.0L; });
  Extended result = 0;
  EXPECT_TRUE(KronrodIntegral(f, 0, 1, 0, 1e-8L, result));
  EXPECT_NEAR(result, 0.7L, 1e-8L);
  EXPECT_LE(f.Calls, KronrodMaxEvaluations);
}

TEST(KronrodIntegral, GivenPieceEndsAreKeptAndTheWidestPiecesHalved) {
  // With the step of the test above at a given end, every first piece is smooth: 16 pieces (the two given
  // ones halved, the wider first), no further halving, and the integral exact.
  CountedFunction f([](Extended x) { return x < 0.3L ? 0.0L : 1.0L; });
  const Extended ends[] = {0, 0.3L, 1};
  Extended result = 0;
  EXPECT_TRUE(KronrodIntegralOnPieces(f, ends, 3, 0, 1e-15L, result));
  EXPECT_NEAR(result, 0.7L, 1e-18L);
  EXPECT_EQ(f.Calls, 21 * KronrodInitialPieces);
  // A narrow peak far inside a long range (a normal shape of SD 0.001 at 0.5, integral 0.001 sqrt(2 pi)) is
  // missed by equal pieces and found with ends at 0, 1, 2, 4 and 8 SDs either side of it.
  const auto peak = [](Extended x) { return std::exp(-(x - 0.5L) * (x - 0.5L) * 5e5L); };
  CountedFunction plain(peak), placed(peak);
  Extended missed = 0, found = 0;
  KronrodIntegral(plain, 0, 1e4L, 0, 1e-12L, missed);
  const Extended around[] = {0, 0.492L, 0.496L, 0.498L, 0.499L, 0.5L, 0.501L, 0.502L, 0.504L, 0.508L, 1e4L};
  EXPECT_TRUE(KronrodIntegralOnPieces(placed, around, 11, 0, 1e-12L, found));
  EXPECT_LT(missed, 1e-6L);
  EXPECT_NEAR(found / (std::sqrt(2 * std::numbers::pi_v<Extended>) / 1000), 1, 1e-12L);
}

TEST(KronrodIntegral, ANearZeroIntegralIsJudgedByTheSizeOfWhatCancels) {
  // x^3 e^(-x^2) is odd: its integral over [-5, 4.9] is -int_4.9^5 x^3 e^(-x^2) dx, about -1.2e-9, while
  // the integral of its absolute value is about 1. The relative test against the result alone could not
  // be met; against the integral of |F| it is.
  CountedFunction f([](Extended x) { return x * x * x * std::exp(-x * x); });
  Extended result = 0;
  EXPECT_TRUE(KronrodIntegral(f, -5, 4.9L, 0, 1e-10L, result));
  // Reference: ((4.9^2 + 1) e^(-4.9^2) - (5^2 + 1) e^(-25))/2, from the antiderivative -(x^2 + 1) e^(-x^2)/2.
  const Extended exact = ((4.9L * 4.9L + 1) * std::exp(-4.9L * 4.9L) - 26 * std::exp(-25.0L)) / 2;
  EXPECT_NEAR(result, -exact, 1e-18L);
}

TEST(KronrodIntegral, StopsAtTheMaximumNumberOfPiecesAndSaysSo) {
  // 1/sqrt(x) on [1e-300, 1]: the pieces near 0 never meet a test at 1e-18; the cost stays bounded.
  CountedFunction f([](Extended x) { return 1 / std::sqrt(x); });
  Extended result = 0;
  EXPECT_FALSE(KronrodIntegral(f, 1e-300L, 1, 0, 1e-18L, result));
  EXPECT_EQ(f.Calls, KronrodMaxEvaluations);
  EXPECT_NEAR(result, 2, 1e-3L);
}

TEST(KronrodIntegral, NonFiniteValuesAndEmptyRanges) {
  CountedFunction nan([](Extended) { return std::numeric_limits<Extended>::quiet_NaN(); });
  Extended result = 0;
  EXPECT_FALSE(KronrodIntegral(nan, 0, 1, 1e-8L, 1e-8L, result));
  EXPECT_EQ(nan.Calls, 21 * KronrodInitialPieces);  // no halving once the estimate is not finite
  CountedFunction one([](Extended) { return 1.0L; });
  EXPECT_TRUE(KronrodIntegral(one, 2, 2, 0, 0, result));
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(KronrodIntegral(one, 3, 2, 0, 0, result));
  EXPECT_EQ(result, 0);
  EXPECT_EQ(one.Calls, 0);
}

}  // namespace
}  // namespace quorvel
