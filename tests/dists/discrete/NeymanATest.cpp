// Neyman's type A family: the table built by the recurrence against the compound Poisson sum, its end, the
// refused parameters and the reports of probability that cannot be gathered.
#include <gtest/gtest.h>

#include <cmath>

#include "DistTestSupport.h"
#include "VDisplay.h"
#include "common/TestSupport.h"
#include "dNeymanA.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;

class NeymanA : public ::testing::Test {
 protected:
  void SetUp() override { CalcResult = CalcResultType::OK; }
};

TEST_F(NeymanA, TableAgainstTheCompoundPoissonSum) {
  // P(X = k) = sum over j of Poisson(j; Mu1) Poisson(k; j Mu2), independent of the recurrence:
  // python3 -c "from mpmath import *; mp.dps = 30; pois = lambda k, u: exp(k*log(u) - u - loggamma(k+1))
  //   ney = lambda k, m1, m2: nsum(lambda j: pois(int(j), m1)*pois(k, j*m2) if j > 0 else
  //                                (pois(0, m1) if k == 0 else 0), [0, inf])
  //   [print(m1, m2, k, nstr(ney(k, mpf(m1), mpf(m2)), 22)) for m1, m2, ks in
  //    [(2, 3, [0,1,2,6,15,40]), (0.5, 1.5, [0,1,4,10])] for k in ks]"
  const struct {
    Extended Mu1, Mu2, K, PDF;
  } table[] = {
      {2, 3, 0, 0.1495049370031416112581L},        {2, 3, 1, 0.04466047511945161940515L},
      {2, 3, 2, 0.07366125506351770222015L},       {2, 3, 6, 0.07603991642885703410994L},
      {2, 3, 15, 0.01507021345506123570241L},      {2, 3, 40, 0.000002540399749963543268206L},
      {0.5L, 1.5L, 0, 0.6781173523714784559291L},  {0.5L, 1.5L, 1, 0.1134813250755579074379L},
      {0.5L, 1.5L, 4, 0.02963497972491318587075L}, {0.5L, 1.5L, 10, 0.0002746959375222762697627L},
  };
  NeymanARV rv;
  for (const auto& row : table) {
    rv.Init(row.Mu1, row.Mu2);
    ASSERT_TRUE(rv.Initialized);
    // Each value sums K products of earlier ones: the rounding grows slowly along the table.
    EXPECT_NEAR_EXT(rv.PDF(row.K), row.PDF, 1e-16L * row.PDF) << row.Mu1 << " " << row.Mu2 << " " << row.K;
  }
  EXPECT_EQ(CalcResult, CalcResultType::OK);
  rv.Init(2, 3);
  EXPECT_EQ(rv.PDF(6.4L), rv.PDF(6));
  EXPECT_EQ(rv.Mean(), 6);
  EXPECT_EQ(rv.Variance(), 24);
  EXPECT_EQ(rv.StringName, "NeymanA(2,3)");
}

TEST_F(NeymanA, TableEndsOnceTheProbabilityIsHeld) {
  NeymanARV rv;
  rv.Init(2, 3);
  EXPECT_EQ(rv.LowerBound, 0);
  EXPECT_EQ(rv.MaxNeeded, 496);  // Round(100 SD + Mean) with SD = sqrt(24) = 4.899
  const int32_t last = static_cast<int32_t>(rv.UpperBound);
  Extended total = 0;
  for (int32_t k = 0; k <= last; ++k) total += rv.PDF(k);
  EXPECT_GE(total, rv.MyNearlyOne);
  EXPECT_LT(total - rv.PDF(last), rv.MyNearlyOne);
  EXPECT_EQ(rv.NValues, last + 1);
  EXPECT_EQ(rv.PDF(last + 1), 0);
  EXPECT_EQ(rv.NearestLegal(last + 7), last);
  EXPECT_EQ(rv.IthValue(3), 2);
  // Over a spread of parameters the total never passes 1 and always reaches MyNearlyOne.
  for (Extended mu1 : {0.01L, 0.3L, 1.0L, 8.0L, 40.0L})
    for (Extended mu2 : {1e-6L, 0.05L, 1.0L, 6.0L, 30.0L}) {
      CalcResult = CalcResultType::OK;
      const auto r = CatchStop([&] { rv.Init(mu1, mu2); });
      EXPECT_EQ(CalcResult, CalcResultType::OK) << mu1 << " " << mu2 << r.Output;
    }
}

TEST_F(NeymanA, RefusedParameters) {
  NeymanARV rv;
  rv.Init(1, 1);
  for (const auto& [mu1, mu2, message] :
       {std::tuple{0.0L, 1.0L, "Tried to initialize NeymanA with Mu1<=0."},
        {Extended(NAN), 1.0L, "Tried to initialize NeymanA with Mu1<=0."},
        {1.0L, -2.0L, "Tried to initialize NeymanA with Mu2<=0."},
        {100.0L, 100.0L,
         "Tried to initialize NeymanA with Mu1, Mu2 needing a table of more than 100000 values."}}) {
    CalcResult = CalcResultType::OK;
    const auto r = CatchStop([&] { rv.Init(mu1, mu2); });
    EXPECT_NE(r.Output.find(message), std::string::npos) << r.Output;
    EXPECT_EQ(CalcResult, CalcResultType::IllegalParms);
    EXPECT_FALSE(rv.Initialized);
    EXPECT_EQ(rv.MaxNeeded, -1);  // no table
    EXPECT_EQ(rv.PDF(0), 0);
  }
}

// exp(-20000 (1 - e^-1)) underflows: the table holds nothing and the shortfall is reported, the object kept.
TEST_F(NeymanA, ProbabilityThatCannotBeGathered) {
  NeymanARV rv;
  const auto r = CatchStop([&] { rv.Init(20000, 1); });
  EXPECT_NE(r.Output.find("Total PDF did not reach zero for NeymanA"), std::string::npos) << r.Output;
  EXPECT_EQ(r.Output.find("Not enough room"), std::string::npos);
  EXPECT_EQ(CalcResult, CalcResultType::PrecisionProblem);
  EXPECT_TRUE(rv.Initialized);
  EXPECT_EQ(rv.UpperBound, 0);
  EXPECT_EQ(rv.PDF(0), 0);
}

}  // namespace
}  // namespace quorvel
