// The discrete uniform and constant families: closed forms, the uniform's one-draw variate, and the refused
// parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "DistTestSupport.h"
#include "VDisFStr.h"
#include "VDisplay.h"
#include "VRandom.h"
#include "common/TestSupport.h"
#include "dConstant.h"
#include "dUniformInt.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;

class UniformInt : public ::testing::Test {
 protected:
  void SetUp() override { CalcResult = CalcResultType::OK; }
};

TEST_F(UniformInt, ProbabilitiesAndMoments) {
  CurrentRNG->NonRandomStart();
  UniformIntRV rv;
  rv.Init(1, 6);
  EXPECT_EQ(rv.StringName, "UniformInt(1,6)");
  EXPECT_EQ(rv.NValues, 6);
  EXPECT_EQ(rv.PDF(3), 1 / 6.0L);
  EXPECT_EQ(rv.PDF(3.5L), 0);
  EXPECT_EQ(rv.PDF(7), 0);
  EXPECT_FALSE(rv.LegalValue(0));
  // The whole part of 3.7 is 3, and the values 1, 2 and 3 hold 3/6 of the probability.
  EXPECT_EQ(rv.CDF(3.7L), 0.5L);
  EXPECT_EQ(rv.CDF(0.99L), 0);
  EXPECT_EQ(rv.CDF(6), 1);
  EXPECT_EQ(rv.NearestLegal(-4), 1);
  EXPECT_EQ(rv.NearestLegal(4.5L), 4);  // halves to even
  EXPECT_EQ(rv.NearestLegal(9), 6);
  EXPECT_EQ(rv.IthValue(2), 2);
  EXPECT_EQ(rv.RawMoment(0), 1);
  EXPECT_NEAR_EXT(rv.RawMoment(2), 91 / 6.0L, 1e-17L);  // (1 + 4 + ... + 36)/6
  EXPECT_EQ(rv.Mean(), 3.5L);
  EXPECT_NEAR_EXT(rv.Variance(), 35 / 12.0L, 1e-17L);  // (6^2 - 1)/12
  // Below zero the whole part is taken downward: P(X <= -2.5) for UniformInt(-3, 2) is P(X = -3).
  rv.Init(-3, 2);
  EXPECT_EQ(rv.CDF(-2.5L), 1 / 6.0L);
  EXPECT_EQ(rv.CDF(-3.5L), 0);
  // Taken downward, -0.5 becomes -1, which covers -3, -2 and -1. Cutting towards zero would give 0
  // and count a fourth value.
  EXPECT_EQ(rv.CDF(-0.5L), 3 / 6.0L);
  // A single value.
  rv.Init(4, 4);
  EXPECT_EQ(rv.PDF(4), 1);
  EXPECT_EQ(rv.Random(), 4);
}

// One uniform per variate: the integer part of U/PrValue above Low, and High for U = 1.
TEST_F(UniformInt, RandomUsesOneUniform) {
  UniformIntRV rv;
  rv.Init(1, 6);
  CurrentRNG->NonRandomStart();
  // Slots 0 and 7 catch variates that fall just outside 1..6.
  int counts[8] = {};
  for (int variate = 0; variate < 6000; ++variate) {
    // The state is saved, two uniforms are read ahead and the state is put back, so Random meets
    // the same u and the expected variate can be worked out from it.
    MTRNG->BufferSaveState(1);
    const Extended u = CurrentRNG->RealRNG();
    const Extended next = CurrentRNG->RealRNG();
    MTRNG->BufferRetrieveState(1);
    const Extended x = rv.Random();
    // With PrValue = 1/6, u = 0.4 gives 2.4, cut to 2, and adding Low = 1 makes the variate 3.
    EXPECT_EQ(x, std::trunc(u / rv.PrValue) + 1);
    EXPECT_EQ(CurrentRNG->RealRNG(), next);
    // Going back and drawing once more leaves the generator one uniform further on than at the
    // start of the pass, so successive variates use successive uniforms.
    MTRNG->BufferRetrieveState(1);
    rv.Random();
    ++counts[static_cast<int>(x)];
  }
  EXPECT_EQ(counts[0], 0);
  EXPECT_EQ(counts[7], 0);  // never 7
  // Each count is binomial with mean 6000/6 = 1000 and variance 1000 * 5/6, so the standard
  // deviation is about 28.9 and the tolerance about 144.
  for (int v = 1; v <= 6; ++v) EXPECT_NEAR(counts[v], 1000, 5 * std::sqrt(1000 * 5 / 6.0)) << v;
}

TEST_F(UniformInt, RefusedParametersAndRounding) {
  UniformIntRV rv;
  rv.Init(2, 5);
  for (const auto& [low, high, message] :
       {std::tuple{6, 5, "Tried to initialize UniformInt with Low>High."},
        {0, 40000, "Tried to initialize UniformInt with Low or High outside -32768..32767."},
        {-32769, 0, "Tried to initialize UniformInt with Low or High outside -32768..32767."}}) {
    CalcResult = CalcResultType::OK;
    const auto r = CatchStop([&] { rv.Init(low, high); });
    EXPECT_NE(r.Output.find(message), std::string::npos) << r.Output;
    EXPECT_EQ(CalcResult, CalcResultType::IllegalParms);
    EXPECT_FALSE(rv.Initialized);
    EXPECT_EQ(rv.Low, 2);
    EXPECT_EQ(rv.High, 5);
  }
  // The 16-bit limits themselves are accepted: 65536 values with mean -1/2.
  rv.Init(-32768, 32767);
  ASSERT_TRUE(rv.Initialized);
  EXPECT_EQ(rv.NValues, 65536);
  EXPECT_EQ(rv.Mean(), -0.5L);
  RandomVariable made;
  ASSERT_TRUE(DistributionFromString(made, "UniformInt(0.5,6.5)"));
  EXPECT_EQ(made->StringName, "UniformInt(0,6)");  // halves to even
  made->ResetParm(2, 8.6L);
  EXPECT_EQ(made->IthParm(2), 9);
}

class Constant : public ::testing::Test {
 protected:
  void SetUp() override { CalcResult = CalcResultType::OK; }
};

TEST_F(Constant, AllProbabilityAtTheValue) {
  ConstantRV rv;
  rv.Init(2.5L);
  EXPECT_EQ(rv.StringName, "Constant(2.5)");
  EXPECT_EQ(rv.NValues, 1);
  EXPECT_EQ(rv.LowerBound, 2.5L);
  EXPECT_EQ(rv.UpperBound, 2.5L);
  EXPECT_EQ(rv.PDF(2.5L), 1);
  EXPECT_EQ(rv.PDF(2.4999L), 0);
  EXPECT_EQ(rv.CDF(2.5L), 1);
  EXPECT_EQ(rv.CDF(2.4999L), 0);
  EXPECT_EQ(rv.InverseCDF(0.3L), 2.5L);
  EXPECT_EQ(rv.Random(), 2.5L);
  EXPECT_EQ(rv.IthValue(1), 2.5L);
  EXPECT_EQ(rv.RawMoment(0), 1);
  EXPECT_EQ(rv.RawMoment(3), 15.625L);
  EXPECT_EQ(rv.CenMoment(0), 1);
  EXPECT_EQ(rv.CenMoment(2), 0);
  EXPECT_EQ(rv.Mean(), 2.5L);
  EXPECT_EQ(rv.Variance(), 0);
  // The MGF of a constant is e^(Theta * Value), here e^(0.4 * 2.5) = e.
  EXPECT_NEAR_EXT(rv.MGF(0.4L), std::exp(1.0L), 1e-18L);
  EXPECT_EQ(rv.ConditionalRawMoment(2, 3, 2), 6.25L);
  // The interval from 2.6 to 3 misses the value and holds no probability, and the moment is then
  // 0.
  EXPECT_EQ(rv.ConditionalRawMoment(2.6L, 3, 2), 0);
  // Also answers the value questions a mixture asks of its components.
  EXPECT_TRUE(rv.LegalValue(2.5L));
  EXPECT_FALSE(rv.LegalValue(2));
  EXPECT_EQ(rv.NearestLegal(-7), 2.5L);
}

// The value is held as a double: a value given as the nearest double matches, the extended one does not.
TEST_F(Constant, ValueHeldAsDouble) {
  ConstantRV rv;
  rv.Init(0.1L);
  EXPECT_EQ(rv.Value, 0.1);
  EXPECT_EQ(rv.PDF(0.1), 1);
  EXPECT_EQ(rv.PDF(0.1L), 0);
  // 1e400 is finite as an extended number but beyond the largest double, about 1.8e308, so it is
  // refused along with infinity and NaN.
  for (Extended bad : {Extended(INFINITY), Extended(NAN), 1e400L}) {
    CalcResult = CalcResultType::OK;
    const auto r = CatchStop([&] { rv.Init(bad); });
    EXPECT_NE(r.Output.find("Tried to initialize Constant with a value that is not a finite number."),
              std::string::npos);
    EXPECT_EQ(CalcResult, CalcResultType::IllegalParms);
    EXPECT_FALSE(rv.Initialized);
  }
}

}  // namespace
}  // namespace quorvel
