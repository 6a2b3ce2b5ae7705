// The exponential family: closed forms, the numerically found upper bound, the quantile's edge rules, the
// variates from one uniform each, and Standard_Exponential.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>

#include "DistTestSupport.h"
#include "VDisFStr.h"
#include "VDisplay.h"
#include "VInfStru.h"
#include "VRandom.h"
#include "common/TestSupport.h"
#include "dExponential.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;

// Each test runs an ExponentialRV through Init and compares it with closed forms, or wraps a bad
// call in CatchStop and looks for its message in the captured output. CalcResult is a status
// shared by the whole program that refused calls leave set, so it goes back to OK before each
// test; otherwise the closing checks for OK would depend on test order.
class Exponential : public ::testing::Test {
 protected:
  void SetUp() override { CalcResult = CalcResultType::OK; }
};

TEST_F(Exponential, ClosedFormsAndBounds) {
  ExponentialRV rv;
  rv.Init(2);
  EXPECT_EQ(rv.StringName, "Exponential(2)");
  EXPECT_EQ(rv.LowerBound, VeryNearlyZero / 2);
  // The search for CDF = 1 ends at the provisional bound 14/Rate, where the CDF is set to 1.
  EXPECT_NEAR(rv.UpperBound, 7, 1e-8L);
  // Together with the tolerance above, this makes the check one-sided: the search may stop
  // slightly short of 7 but must not pass it.
  EXPECT_LE(rv.UpperBound, 7);
  // The formula alone would give 1 - e^-14, about 8.3e-7 short of 1, so exact equality holds only
  // because the CDF is set at the bound.
  EXPECT_EQ(rv.CDF(rv.UpperBound), 1);
  for (Extended x : {0.01L, 0.5L, 1.0L, 3.0L, 6.5L}) {
    // A ratio is used because the density falls from about 1.96 at x = 0.01 to about 4.5e-6 at x =
    // 6.5, where an absolute tolerance would say little.
    EXPECT_NEAR(rv.PDF(x) / (2 * std::exp(-2 * x)), 1, 1e-18L) << x;
    EXPECT_NEAR(rv.CDF(x), 1 - std::exp(-2 * x), 1e-18L) << x;
  }
  // 1 - e^(-2x) = 2x - 2x^2 + ..., so the true ratio here is about 1 - 1e-10, inside the
  // tolerance.
  EXPECT_NEAR(rv.CDF(1e-10L) / 2e-10L, 1, 1e-9L);  // accurate in the lower tail
  EXPECT_EQ(rv.PDF(-1), 0);
  // 7.5 lies above the upper bound of 7, so the density is cut to 0 although 2e^-15 is positive.
  EXPECT_EQ(rv.PDF(7.5L), 0);
  EXPECT_EQ(rv.CDF(0), 0);
  EXPECT_EQ(rv.Mean(), 0.5L);
  EXPECT_EQ(rv.Variance(), 0.25L);
  EXPECT_NEAR(rv.RawSkewness(), std::cbrt(2.0L) / 2, 1e-18L);  // cube root of 2/Rate^3
  EXPECT_EQ(rv.RelSkewness(), 2);
  // This is the plain fourth standardised moment, (9/16) / (1/4)^2 = 9, not the excess over the
  // normal's 3.
  EXPECT_EQ(rv.Kurtosis(), 9);
  // The moments are those of the whole exponential, as Mean and Variance are, not of the part within the
  // bounds: E[X^n] = n!/Rate^n and E[(X - 1/Rate)^n] = !n/Rate^n, !n the number of derangements of n things
  // (1, 0, 1, 2, 9, 44, 265, 1854, 14833; OEIS A000166).
  const Extended Derangements[] = {1, 0, 1, 2, 9, 44, 265, 1854, 14833};
  Extended Factorial = 1;
  for (int16_t n = 0; n <= 8; ++n) {
    if (n > 0) Factorial *= n;
    const Extended Scale = std::ldexp(1.0L, -n);  // 1/Rate^n
    EXPECT_NEAR_EXT(rv.RawMoment(n) / (Factorial * Scale), 1, 1e-18L) << n;
    // The tolerance is scaled by the raw moment instead of dividing by the expected value, which
    // is 0 for n = 1.
    EXPECT_NEAR_EXT(rv.CenMoment(n), Derangements[n] * Scale, 1e-18L * Factorial * Scale) << n;
  }
  EXPECT_EQ(rv.CenMoment(3), 0.25L);
  EXPECT_EQ(CalcResult, CalcResultType::OK);
}

TEST_F(Exponential, Quantile) {
  ExponentialRV rv;
  rv.Init(0.5L);
  EXPECT_NEAR(rv.InverseCDF(0.5L), 2 * std::log(2.0L), 1e-18L);
  // The tolerance is wider than for the median because rounding in 0.99 is magnified about a
  // hundredfold, relatively, in 1 - p = 0.01.
  EXPECT_NEAR(rv.InverseCDF(0.99L), 2 * std::log(100.0L), 1e-17L);
  EXPECT_EQ(rv.InverseCDF(0), 0);
  // The upper bound is already returned at NearlyOne, short of p = 1, where -log(1 - p) would be
  // infinite.
  EXPECT_EQ(rv.InverseCDF(NearlyOne), rv.UpperBound);
  EXPECT_EQ(rv.InverseCDF(1), rv.UpperBound);
  EXPECT_EQ(CalcResult, CalcResultType::OK);
  // Outside [0, 1]: reported, and the nearer bound.
  auto r = CatchStop([&] { EXPECT_EQ(rv.InverseCDF(-0.1L), rv.LowerBound); });
  EXPECT_NE(r.Output.find("Illegal probability requested from Exponential.InverseCDF"), std::string::npos);
  EXPECT_EQ(CalcResult, CalcResultType::IllegalProbability);
  CatchStop([&] { EXPECT_EQ(rv.InverseCDF(1.5L), rv.UpperBound); });
}

TEST_F(Exponential, RandomIsMinusLogOfOneUniform) {
  CurrentRNG->NonRandomStart();
  ExponentialRV rv;
  rv.Init(4);
  for (int i = 0; i < 20; ++i) {
    // The generator is read ahead and then restored, so Random must meet the same u; matching next
    // afterwards shows that it left the stream in the right place.
    MTRNG->BufferSaveState(1);
    const Extended u = CurrentRNG->RealRNG();
    const Extended next = CurrentRNG->RealRNG();
    MTRNG->BufferRetrieveState(1);
    EXPECT_EQ(rv.Random(), -std::log(u) / 4);
    EXPECT_EQ(CurrentRNG->RealRNG(), next);  // one uniform per variate
  }
  EXPECT_EQ(ExponentialFromUniform(0), 0);  // instead of an infinite variate
  EXPECT_EQ(ExponentialFromUniform(1), 0);
  testing_support::ExpectDrawsFollowCDF(rv, "Exponential(4)");
}

TEST_F(Exponential, ChecksAndParameters) {
  ExponentialRV rv;
  // A valid Init comes first so that the first refused rate has to clear Initialized, not merely
  // leave it false.
  rv.Init(3);
  // NaN needs its own case because it compares false with everything, so a plain test for Rate <=
  // 0 would let it through.
  for (Extended rate : {0.0L, -2.0L, std::nanl("")}) {
    CalcResult = CalcResultType::OK;
    const auto r = CatchStop([&] { rv.Init(rate); });
    EXPECT_NE(r.Output.find("Trying to initialize Exponential distrib. with negative rate."),
              std::string::npos);
    EXPECT_EQ(CalcResult, CalcResultType::IllegalParms);
    EXPECT_FALSE(rv.Initialized);
  }
  rv.Init(3);
  ParameterSet list;
  list.Init(rv.DefaultParmCodes, true);
  rv.ParmsToList(list);
  // The list holds the square root of the rate, so a search can move over all reals without
  // proposing a negative rate.
  EXPECT_NEAR(list.RealList[1], std::sqrt(3.0L), 1e-18L);
  list.ReInit();
  // Squaring drops the sign: -2 comes back as a rate of 4.
  list.RealList[1] = -2;
  rv.ListToParms(list);
  EXPECT_EQ(rv.Rate, 4);
  rv.ResetParm(1, 0.25L);
  EXPECT_EQ(rv.IthParm(1), 0.25L);
  auto r = CatchStop([&] { rv.IthParm(2); });
  EXPECT_NE(r.Output.find("Tried to retrieve illegal parameter in Exponential"), std::string::npos);
  r = CatchStop([&] { rv.ResetParm(2, 1); });
  EXPECT_NE(r.Output.find("Tried to reset illegal parameter of Exponential"), std::string::npos);
  // The refused reset must leave the earlier rate in place.
  EXPECT_EQ(rv.Rate, 0.25L);
}

TEST_F(Exponential, RegistryAndStandardExponential) {
  RandomVariable rv;
  auto r = CatchStop([&] { EXPECT_FALSE(DistributionFromString(rv, "Exponential(1,2)")); });
  EXPECT_NE(r.Output.find("Exponential distribution requires 1 parameter."), std::string::npos);
  // A wrong parameter count leaves no object behind.
  EXPECT_EQ(rv, nullptr);
  ASSERT_TRUE(DistributionFromString(rv, "Exponential(0.01)"));
  EXPECT_NEAR(rv->Mean(), 100, 1e-13L);
  const int16_t i = DistDB.FindMatch("Exponential", true);
  ASSERT_GT(i, 0);
  EXPECT_EQ(DistDB.Entry(i).ParmName, "Rate");
  EXPECT_EQ(DistDB.Entry(i).NParms, 1);
  ASSERT_NE(Standard_Exponential, nullptr);
  EXPECT_TRUE(Standard_Exponential->Initialized);
  EXPECT_EQ(Standard_Exponential->Rate, 1);
  EXPECT_EQ(Standard_Exponential->StringName, "Exponential(1)");
  EXPECT_NEAR(Standard_Exponential->UpperBound, 14, 1e-8L);
}

// Row k is compared with the entry k places after ExGaussian, so the table fixes the registry's
// order as well as its contents; a family inserted among these needs a row at the same place.
TEST(ReactionTimeFamilies, RegisteredInOrderWithTheirParameters) {
  const struct {
    const char* Name;
    int16_t NParms;
    const char* ParmName;
    const char* Types;
  } expected[] = {
      {"ExGaussian", 3, "Mu,Sigma,Rate", "RRUUU"},
      {"ExGaussMn", 3, "Mu,Sigma,OneOverRate", "RRUUU"},
      {"ExGaussRat", 3, "Mu,Sigma,Ratio", "RRRUU"},
      {"Exponential", 1, "Rate", "RUUUU"},
      {"ExpSum", 2, "Rate1,Rate2", "RRUUU"},
      {"ExpSumT", 3, "Rate1,Rate2,Cutoff", "RRRUU"},
      {"ExWald", 4, "Mu,Sigma,A,Lambda", "RRRRU"},
      {"ExWaldMn", 4, "Mu,Sigma,A,OneOverRate", "RRRRU"},
      {"ExWaldMSM", 3, "WaldMean,WaldSD,ExpMean", "RRRUU"},
      {"Gamma", 2, "NExponentials,Rate", "IRUUU"},
      {"RNGamma", 2, "RealNExponentials,Rate", "RRUUU"},
      {"Wald3", 3, "Mu,Sigma,A", "RRRUU"},
  };
  const int16_t first = DistDB.FindMatch("ExGaussian", true);
  // Without a match the offsets below would address unrelated entries, so the test stops here.
  ASSERT_GT(first, 0);
  for (int16_t k = 0; k < static_cast<int16_t>(std::size(expected)); ++k) {
    const InfoRecord& entry = DistDB.Entry(static_cast<int16_t>(first + k));
    EXPECT_EQ(entry.Name, expected[k].Name);
    EXPECT_EQ(entry.NParms, expected[k].NParms) << entry.Name;
    EXPECT_EQ(entry.ParmName, expected[k].ParmName) << entry.Name;
    EXPECT_EQ(testing_support::RegistryTypes(entry), expected[k].Types) << entry.Name;
    // The constructor routine makes an uninitialised object with the bare name and the parameter count.
    RandomVariable made;
    entry.DistCons(made);
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->Initialized);
    EXPECT_EQ(made->StringName, entry.Name);
    EXPECT_EQ(made->NDistParms, entry.NParms);
    EXPECT_EQ(made->DefaultParmCodes.size(), static_cast<size_t>(entry.NParms));
  }
}

}  // namespace
}  // namespace quorvel
