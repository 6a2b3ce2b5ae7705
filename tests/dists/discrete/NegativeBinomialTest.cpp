// The negative binomial family: probabilities from the binomial coefficient or, where the products leave the
// range, from logarithms; bounds widened from the mean; Bernoulli-trial variates; N = 0.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "DistTestSupport.h"
#include "VDisplay.h"
#include "VRandom.h"
#include "common/TestSupport.h"
#include "dNegativeBinomial.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;

class NegativeBinomial : public ::testing::Test {
 protected:
  void SetUp() override { CalcResult = CalcResultType::OK; }
};

TEST_F(NegativeBinomial, ProbabilitiesAgainstHighPrecisionValues) {
  // python3 -c "from mpmath import *; mp.dps = 30
  //   nb = lambda k, n, p: exp(loggamma(k+n) - loggamma(n) - loggamma(k+1) + n*log(p) + k*log(1-p))
  //   [print(n, k, nstr(nb(k, n, mpf(p)), 22), nstr(nsum(lambda j: nb(j, n, mpf(p)), [0, k]), 22)) for n, p,
  //   ks in
  //    [(3, 0.5, [0,2,5,20]), (10, 0.2, [5,40,100]), (20000, 0.5, [19000,20000,21000]),
  //     (2, 0.0005, [1000,40000])] for k in ks]"  (for N = 20000, fsum of the terms from 0)
  // The CDF sums from the lower bound, below which less than 1e-12 lies.
  const struct {
    int N;
    double P;
    Extended K, PDF, CDF;
  } table[] = {
      {3, 0.5, 0, 0.125L, 0.125L},
      {3, 0.5, 2, 0.1875L, 0.5L},
      {3, 0.5, 5, 0.08203125L, 0.85546875L},
      {3, 0.5, 20, 0.00002753734588623046875L, 0.9999669790267944335938L},
      {10, 0.2, 5, 0.00006717597286400003262889L, 0.0001132256624640000559352L},
      {10, 0.2, 40, 0.02796380103486309035319L, 0.5562595867082494185249L},
      {10, 0.2, 100, 0.00008893176832755061175718L, 0.9994187266942334359412L},
      // 0.5^20000 underflows: from logarithms.
      {20000, 0.5, 19000, 5.597897319973293035252e-9L, 2.108420723686719852203e-7L},
      {20000, 0.5, 20000, 0.001994698935099861269466L, 0.5019946989350998612695L},
      {20000, 0.5, 21000, 9.707813663607519595534e-9L, 0.9999996169721166707475L},
      // K + N - 1 beyond the 16-bit binomial coefficient at K = 40000: from logarithms.
      {2, 0.0005, 1000, 0.0001517653194157254111803L, 0.09046953105932338226523L},
      {2, 0.0005, 40000, 2.050921428211393187768e-11L, 0.999999956952235928675L},
  };
  NegativeBinomialRV rv;
  for (const auto& row : table) {
    rv.Init(row.N, row.P);
    ASSERT_TRUE(rv.Initialized) << row.N << " " << row.P;
    // Direct products are good to a few units in the last place; the logarithms cancel terms of up to 1.4e5
    // (N = 20000) and lose about 1e-14.
    const Extended relative = row.N < 100 && row.K < 1000 ? 1e-17L : 1e-13L;
    EXPECT_NEAR_EXT(rv.PDF(row.K), row.PDF, relative * row.PDF) << row.N << " " << row.K;
    EXPECT_NEAR_EXT(rv.CDF(row.K + 0.3L), row.CDF, row.N < 100 ? 1e-16L : 1e-12L) << row.N << " " << row.K;
  }
  EXPECT_EQ(CalcResult, CalcResultType::OK);
}

TEST_F(NegativeBinomial, BoundsHoldAllButMyNearlyZero) {
  // Mean 3: the bounds start at 3 and 4 and widen until 1 - 1e-12 is held; the lower side closes at 0 and the
  // first h with CDF(h) >= 1 - 1e-12 is 48 (mpmath, the sums above).
  NegativeBinomialRV rv;
  rv.Init(3, 0.5L);
  EXPECT_EQ(rv.MyNearlyOne, 1 - 1e-12L);
  EXPECT_EQ(rv.Mean(), 3);
  EXPECT_EQ(rv.LowerBound, 0);
  EXPECT_EQ(rv.UpperBound, 48);
  EXPECT_EQ(rv.NValues, 49);
  EXPECT_EQ(rv.IthValue(49), 48);
  EXPECT_GE(rv.CDF(48), rv.MyNearlyOne);
  EXPECT_LT(rv.CDF(47), rv.MyNearlyOne);
  EXPECT_EQ(rv.PDF(49), 0);  // beyond the bound
  EXPECT_TRUE(rv.LegalValue(2.5L));
  EXPECT_EQ(rv.PDF(2.5L), rv.PDF(2));
  EXPECT_EQ(rv.NearestLegal(-1), 0);
  EXPECT_EQ(rv.NearestLegal(50), 48);
  // A large N: both sides close on the probability held, far from 0.
  rv.Init(20000, 0.5L);
  EXPECT_GT(rv.LowerBound, 18000);
  EXPECT_LT(rv.UpperBound, 22000);
  EXPECT_GE(rv.CDF(rv.UpperBound), rv.MyNearlyOne);
}

TEST_F(NegativeBinomial, Moments) {
  // The closed forms against the base class's sums over the values within the bounds, which leave out a tail
  // of 1e-12.
  NegativeBinomialRV rv;
  rv.Init(4, 0.3L);
  EXPECT_NEAR_EXT(rv.Mean(), 4 * 0.7L / 0.3L, 1e-17L);
  EXPECT_NEAR_EXT(rv.Variance(), rv.IntegralX_muToNxPDF(rv.LowerBound, rv.UpperBound, rv.Mean(), 2), 1e-6L);
  EXPECT_NEAR_EXT(
      rv.RelSkewness(),
      rv.IntegralX_muToNxPDF(rv.LowerBound, rv.UpperBound, rv.Mean(), 3) / std::pow(rv.Variance(), 1.5L),
      1e-6L);
  EXPECT_NEAR_EXT(
      rv.Kurtosis(),
      rv.IntegralX_muToNxPDF(rv.LowerBound, rv.UpperBound, rv.Mean(), 4) / std::pow(rv.Variance(), 2), 1e-6L);
  // mpmath: nsum(lambda k: exp(mpf('0.2')*k)*nb(k, 4, mpf('0.3')), [0, inf]) with nb as above.
  EXPECT_NEAR_EXT(rv.MGF(0.2L), 18.31456228869702915344L, 1e-16L);
  EXPECT_EQ(CalcResult, CalcResultType::OK);
  // No MGF where Q e^Theta reaches 1.
  const auto r = CatchStop([&] { EXPECT_EQ(rv.MGF(-std::log(0.7L)), LargestPos); });
  EXPECT_NE(r.Output.find("NegativeBinomial MGF is infinite for Theta >= -ln(Q)."), std::string::npos);
  EXPECT_EQ(CalcResult, CalcResultType::Undefined);
}

// Each uniform at or below P is a success; the variate is the number of failures when the N-th success comes.
TEST_F(NegativeBinomial, RandomCountsFailuresOfBernoulliTrials) {
  CurrentRNG->NonRandomStart();
  NegativeBinomialRV rv;
  rv.Init(3, 0.4L);
  for (int variate = 0; variate < 20; ++variate) {
    MTRNG->BufferSaveState(1);
    std::vector<Extended> u(400);
    for (Extended& x : u) x = CurrentRNG->RealRNG();
    MTRNG->BufferRetrieveState(1);
    size_t used = 0;
    int successes = 0, failures = 0;
    while (successes < 3) u[used++] <= 0.4L ? ++successes : ++failures;
    EXPECT_EQ(rv.Random(), failures) << variate;
    EXPECT_EQ(CurrentRNG->RealRNG(), u[used]);  // nothing more was drawn
  }
}

// N = 0 is the single value 0: its variate needs no trial at all.
TEST_F(NegativeBinomial, NoSuccessesNeeded) {
  NegativeBinomialRV rv;
  rv.Init(0, 0.6L);
  ASSERT_TRUE(rv.Initialized);
  EXPECT_EQ(rv.PDF(0), 1);
  EXPECT_EQ(rv.PDF(1), 0);
  EXPECT_EQ(rv.CDF(0), 1);
  EXPECT_EQ(rv.LowerBound, 0);
  EXPECT_EQ(rv.UpperBound, 1);
  EXPECT_EQ(rv.Mean(), 0);
  EXPECT_EQ(rv.MGF(0.5L), 1);
  MTRNG->BufferSaveState(1);
  EXPECT_EQ(rv.Random(), 0);
  EXPECT_TRUE(MTRNG->BufferMatch(1));
  EXPECT_EQ(rv.RelSkewness(), 0);
  CatchStop([&] { EXPECT_EQ(rv.Kurtosis(), 0); });
  EXPECT_EQ(CalcResult, CalcResultType::PrecisionProblem);
}

TEST_F(NegativeBinomial, RefusedParameters) {
  NegativeBinomialRV rv;
  rv.Init(2, 0.5L);
  for (const auto& [n, p, message] :
       {std::tuple{-1, 0.5L, "Tried to initialize NegativeBinomial with N<0."},
        {2, 0, "Tried to initialize NegativeBinomial with P<0 or P>1."},
        {2, 1, "Tried to initialize NegativeBinomial with P<0 or P>1."},
        {2, Extended(NAN), "Tried to initialize NegativeBinomial with P<0 or P>1."},
        {1000, 1e-7L, "Tried to initialize NegativeBinomial with N*Q/P>1E9."}}) {
    CalcResult = CalcResultType::OK;
    const auto r = CatchStop([&] { rv.Init(n, p); });
    EXPECT_NE(r.Output.find(message), std::string::npos) << r.Output;
    EXPECT_EQ(CalcResult, CalcResultType::IllegalParms);
    EXPECT_FALSE(rv.Initialized);
    EXPECT_EQ(rv.N, 2);
  }
}

// A mean of 1e5 with N = 1 needs 2.8 million values to hold 1 - 1e-12: the widening stops at a million and
// reports the shortfall, keeping what it holds.
TEST_F(NegativeBinomial, WideningStopsAtAMillionValues) {
  NegativeBinomialRV rv;
  const auto r = CatchStop([&] { rv.Init(1, 1e-5L); });
  EXPECT_NE(r.Output.find("Total probability does not approach 1 for NegativeBinomial"), std::string::npos);
  EXPECT_EQ(CalcResult, CalcResultType::PrecisionProblem);
  EXPECT_TRUE(rv.Initialized);
  EXPECT_EQ(rv.UpperBound - rv.LowerBound + 1, MaxNegativeBinomialValues);
  EXPECT_GT(rv.CDF(rv.UpperBound), 0.99L);
}

}  // namespace
}  // namespace quorvel
