// The uniform family: closed forms, the parameter plumbing with its Min-relative bound, the observed-range
// estimators, and Standard_Uniform.
#include <gtest/gtest.h>

#include <cmath>

#include "VDisplay.h"
#include "VRandom.h"
#include "VSimplex.h"
#include "common/TestSupport.h"
#include "dUniform.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;

// CalcResult is shared status that outlives a test: MinMustBeBelowMax leaves IllegalParms in it.
// Resetting it before each test keeps an earlier failure from reaching a later check for OK.
class Uniform : public ::testing::Test {
 protected:
  void SetUp() override { CalcResult = CalcResultType::OK; }
};

TEST_F(Uniform, ClosedForms) {
  CurrentRNG->NonRandomStart();
  UniformRV rv;
  rv.Init(1, 3);
  EXPECT_EQ(rv.StringName, "Uniform(1,3)");
  EXPECT_EQ(rv.PDF(1), 0.5L);
  EXPECT_EQ(rv.PDF(3), 0.5L);
  EXPECT_EQ(rv.PDF(3.5L), 0);
  EXPECT_EQ(rv.CDF(1), 0);
  EXPECT_EQ(rv.CDF(2.5L), 0.75L);
  EXPECT_EQ(rv.CDF(3), 1);
  EXPECT_EQ(rv.InverseCDF(0.25L), 1.5L);
  // Evaluates to 80/2/4 = 10. The two checks below pin the low orders: both zero and a negative
  // order give 1.
  EXPECT_EQ(rv.RawMoment(3), (81 - 1) / 2.0L / 4);  // (Max^4 - Min^4)/Range/4
  EXPECT_EQ(rv.RawMoment(0), 1);
  EXPECT_EQ(rv.RawMoment(-1), 1);
  EXPECT_EQ(rv.ConditionalRawMoment(1, 2, 2), 7.0L / 3);  // (2^3 - 1^3)/(2 - 1)/3
  // An empty interval gives 0 instead of dividing by its zero width.
  EXPECT_EQ(rv.ConditionalRawMoment(2, 2, 1), 0);
  EXPECT_EQ(rv.Mean(), 2);
  EXPECT_NEAR(rv.Variance(), 1.0L / 3, 1e-18L);  // Range^2/12
  EXPECT_EQ(rv.CenMoment(3), 0);
  EXPECT_EQ(rv.CenMoment(4), 0.2L);  // (Range/2)^4/5
  for (int i = 0; i < 5; ++i) {
    // Peeks at the next uniform, then rewinds the generator so that Random consumes the same one.
    // The draw must equal Min + u * Range, here 1 + 2u.
    MTRNG->BufferSaveState(1);
    const Extended u = CurrentRNG->RealRNG();
    MTRNG->BufferRetrieveState(1);
    EXPECT_EQ(rv.Random(), u * 2 + 1);
  }
}

// A range small against the location: from the raw moments the variance of Uniform(1e6, 1e6 + 0.001) was
// -25.6 and its mean 1000000.000514; the closed forms are (b - a)^2/12 = 8.33e-8 and (a + b)/2.
TEST_F(Uniform, CentralMomentsOfANarrowRangeFarFromZero) {
  UniformRV rv;
  rv.Init(1e6L, 1e6L + 0.001L);
  // The range comes from the stored bounds because adding 0.001 to 1e6 rounds, so their difference
  // need not be exactly 0.001.
  const Extended range = rv.Max - rv.Min;
  // Compared as a ratio, since an absolute tolerance of 1e-15 would be loose for a variance near
  // 8e-8.
  EXPECT_NEAR(rv.Variance() / (range * range / 12), 1, 1e-15L);
  EXPECT_EQ(rv.Mean(), (rv.Min + rv.Max) / 2);
  EXPECT_NEAR(rv.SD(), range / std::sqrt(12.0L), 1e-18L);
  EXPECT_EQ(rv.RawSkewness(), 0);
  EXPECT_NEAR(rv.Kurtosis(), 1.8L, 1e-12L);  // 9/5
  EXPECT_NEAR(rv.ConditionalRawMoment(1e6L, 1e6L + 0.0002L, 1), 1e6L + 0.0001L, 1e-12L);
  EXPECT_EQ(CalcResult, CalcResultType::OK);
}

TEST_F(Uniform, MinMustBeBelowMax) {
  UniformRV rv;
  // Equal bounds are refused as well as reversed ones.
  auto r = CatchStop([&] { rv.Init(2, 2); });
  EXPECT_NE(r.Output.find("Trying to initialize Uniform distrib. with Min(2) >= Max(2)"), std::string::npos);
  EXPECT_EQ(CalcResult, CalcResultType::IllegalParms);
  EXPECT_FALSE(rv.Initialized);
  r = CatchStop([&] { rv.Init(3, 1.5L); });
  EXPECT_NE(r.Output.find("Trying to initialize Uniform distrib. with Min(3) >= Max(1.5)"),
            std::string::npos);
}

TEST_F(Uniform, MaxIsSearchedAboveMin) {
  UniformRV rv;
  rv.Init(1, 5);
  ParameterSet list;
  list.Init("RR", true);
  rv.ParmsToList(list);
  EXPECT_EQ(list.RealList[1], 1);
  EXPECT_EQ(list.RealList[2], 2);  // sqrt(Max - Min)
  list.ReInit();
  // Only the first slot changes. The second still holds 2 from ParmsToList, so Max becomes 2 + 2^2
  // = 6 and moves along with Min.
  list.RealList[1] = 2;
  rv.ListToParms(list);
  EXPECT_EQ(rv.Min, 2);
  EXPECT_EQ(rv.Max, 6);  // the new Min plus the square
  // ResetParm takes Max itself, not the square root that the list holds.
  rv.ResetParm(2, 10);
  EXPECT_EQ(rv.IthParm(2), 10);
  auto r = CatchStop([&] { rv.ResetParm(3, 1); });
  EXPECT_NE(r.Output.find("Tried to reset illegal parameter of Uniform"), std::string::npos);
  r = CatchStop([&] { rv.IthParm(0); });
  EXPECT_NE(r.Output.find("Tried to retrieve illegal parameter in Uniform"), std::string::npos);
  RandomVariable made;
  ParsedCommandType pc;
  pc.NArguments = 3;
  r = CatchStop([&] { UniformDF(made, pc); });
  EXPECT_NE(r.Output.find("Uniform distribution requires 2 parameters."), std::string::npos);
  EXPECT_EQ(made, nullptr);
}

TEST_F(Uniform, MaximumLikelihoodIsTheObservedRange) {
  UniformRV rv;
  rv.Init(0, 1);
  // Observations count from index 1. The leading 0 is filler, and reading it would make the
  // minimum 0 instead of 2.
  const RealAr1 obs = {0, 2, 5, 3};
  auto r = CatchStop([&] { rv.EstimatesFromObservations(3, obs, "RR"); });
  EXPECT_EQ(r.Output, "Observed min and max = 2 5\n");
  EXPECT_EQ(rv.Min, 2 - NearlyZero);
  EXPECT_EQ(rv.Max, 5 + NearlyZero);
  EXPECT_TRUE(rv.Initialized);
  EXPECT_EQ(SimplexCritSatisfied, "Matched sample min and max.");
  // Bounds well away from the data, so that a fixed Min of -1 can't be mistaken for an estimate.
  rv.Init(-1, 10);
  CatchStop([&] { rv.EstimatesFromObservations(3, obs, "fi"); });  // codes in either case
  EXPECT_EQ(rv.Min, -1);                                           // fixed
  EXPECT_EQ(rv.Max, 6);                                            // rounded from 5.000001 + 0.5
  // The half step pushes rounding outward: 1.499999 goes to 1, where 1.999999 alone would round to
  // 2, right on the smallest observation.
  CatchStop([&] { rv.EstimatesFromObservations(3, obs, "IR"); });
  EXPECT_EQ(rv.Min, 1);  // rounded from 1.999999 - 0.5
}

TEST_F(Uniform, OtherEstimatorsStartFromTheWidenedRange) {
  UniformRV rv;
  rv.Init(0, 1);
  const RealAr1 xs = {0, 1, 2, 3};
  CatchStop([&] { rv.SetObsMinMax(3, xs, "RR", 0.1L); });
  // The observed range 1 to 3 is first widened by NearlyZero at each end, then lowered by a tenth
  // of that width, to about 0.8.
  const Extended lo = 1 - NearlyZero - (2 + 2 * NearlyZero) * 0.1L;
  EXPECT_EQ(rv.ObsMin, lo);
  // The upper extension is a tenth of the distance from the already lowered minimum, about 2.2, so
  // ObsMax is near 3.22 and not 3.2.
  EXPECT_EQ(rv.ObsMax, 3 + NearlyZero + (3 + NearlyZero - lo) * 0.1L);
}

TEST_F(Uniform, StandardUniformIsReadyFromStartUp) {
  CurrentRNG->NonRandomStart();
  // Fatal on failure, because the lines below dereference the pointer.
  ASSERT_NE(Standard_Uniform, nullptr);
  EXPECT_TRUE(Standard_Uniform->Initialized);
  EXPECT_EQ(Standard_Uniform->Min, 0);
  EXPECT_EQ(Standard_Uniform->Max, 1);
  const Extended x = Standard_Uniform->Random();
  EXPECT_GE(x, 0);
  EXPECT_LE(x, 1);
}

}  // namespace
}  // namespace quorvel
