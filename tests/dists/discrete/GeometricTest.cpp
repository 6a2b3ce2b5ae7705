// The geometric family: probabilities 0.5^n for P = 0.5, the upper bound where they fall below 1e-35, and the
// distribution function and variance the base class sums from them.
#include <gtest/gtest.h>

#include <cmath>

#include "DistTestSupport.h"
#include "VDisplay.h"
#include "common/TestSupport.h"
#include "dGeometric.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;

class Geometric : public ::testing::Test {
 protected:
  void SetUp() override { CalcResult = CalcResultType::OK; }
};

TEST_F(Geometric, UpperBoundIsTheFirstValueBelow1eMinus35) {
  // python3 -c "from mpmath import *; mp.dps = 40
  //   f = lambda p, n: (1 - p)**(n - 1)*p; first = lambda p: next(n for n in range(1, 10**4) if f(p, n) <
  //   mpf(10)**-35) print(first(mpf(0.5)), first(mpf(0.2)), first(mpf(0.05)))"; for 1e-7 the same from the
  //   logarithm n = floor(log(1e-35/p)/log(1 - p)) + 2 with p = mpf(1e-7), checked at n - 1 and n.
  GeometricRV rv;
  for (const auto& [p, bound] :
       {std::pair{0.5L, 117.0L}, {0.2, 355}, {0.05, 1514}, {1e-7, 644723795}, {1, 2}}) {
    rv.Init(p);
    ASSERT_TRUE(rv.Initialized) << p;
    EXPECT_EQ(rv.UpperBound, bound) << p;
    EXPECT_EQ(rv.LowerBound, 1);
    EXPECT_EQ(rv.NValues, bound) << p;
  }
  rv.Init(0.5L);
  EXPECT_LT(rv.PDF(117), VeryNearlyZero);
  EXPECT_GE(rv.PDF(116), VeryNearlyZero);
}

TEST_F(Geometric, ProbabilitiesAndSums) {
  GeometricRV rv;
  rv.Init(0.5L);
  EXPECT_EQ(rv.StringName, "Geometric(0.5)");
  EXPECT_EQ(rv.PDF(1), 0.5L);
  EXPECT_EQ(rv.PDF(4), 0.0625L);
  EXPECT_EQ(rv.PDF(0), 0);
  EXPECT_EQ(rv.PDF(118), 0);
  EXPECT_TRUE(rv.LegalValue(1));
  EXPECT_TRUE(rv.LegalValue(117));
  EXPECT_FALSE(rv.LegalValue(0.99L));
  EXPECT_EQ(rv.NearestLegal(0.2L), 1);
  EXPECT_EQ(rv.NearestLegal(1.5L), 2);
  EXPECT_EQ(rv.NearestLegal(2.5L), 2);  // halves to even
  EXPECT_EQ(rv.IthValue(3), 3);
  EXPECT_NEAR_EXT(rv.CDF(3), 0.875L, 1e-18L);  // 1 - 0.5^3
  EXPECT_NEAR_EXT(rv.CDF(3.9L), 0.875L, 1e-18L);
  EXPECT_EQ(rv.Mean(), 2);
  // Q/P^2, from sums over the values up to the bound; the missing tail is below 1e-30.
  EXPECT_NEAR_EXT(rv.Variance(), 2, 1e-16L);
  rv.Init(0.2);
  EXPECT_NEAR_EXT(rv.CDF(10), 1 - std::pow(1 - 0.2L, 10), 1e-16L);  // P the double 0.2
  EXPECT_NEAR_EXT(rv.Variance(), (1 - 0.2L) / (0.2L * 0.2L), 1e-13L);
  EXPECT_EQ(rv.Mean(), 1 / static_cast<Extended>(0.2));
}

TEST_F(Geometric, RefusedProbabilities) {
  GeometricRV rv;
  rv.Init(0.3L);
  for (const auto& [p, message] : {std::pair{-0.1L, "Tried to initialize Geometric with P<0 or P>1."},
                                   {1.01L, "Tried to initialize Geometric with P<0 or P>1."},
                                   {NAN, "Tried to initialize Geometric with P<0 or P>1."},
                                   {0, "Tried to initialize Geometric with P<1E-7."},
                                   {9e-8L, "Tried to initialize Geometric with P<1E-7."}}) {
    CalcResult = CalcResultType::OK;
    const auto r = CatchStop([&] { rv.Init(p); });
    EXPECT_NE(r.Output.find(message), std::string::npos) << r.Output;
    EXPECT_EQ(CalcResult, CalcResultType::IllegalParms);
    EXPECT_FALSE(rv.Initialized);
    EXPECT_EQ(rv.P, 0.3L);
  }
}

}  // namespace
}  // namespace quorvel
