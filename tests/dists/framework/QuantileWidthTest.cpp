// The families whose quantile is the base class's search on their CDF stop it at the width 1e-8, unless the
// parameters file's INVERSEPRECISIONX gives another; their quantiles against mpmath.
#include <gtest/gtest.h>

#include <string>

#include "VDisFStr.h"
#include "VDisplay.h"
#include "common/TestSupport.h"
#include "dgeneric.h"

namespace quorvel {
namespace {

const char* const Families[] = {"Wald3(0.3,1,0.2)",
                                "Chi(3)",
                                "t(10)",
                                "rPearson(20)",
                                "NoncentralF(3,12,0.5)",
                                "StudRng(10,3)",
                                "TriangularG(0,1,4)",
                                "Mixture(0.3,Normal(0,1),Normal(3,1))",
                                "InfMix(Normal(0,1),1,Uniform(-1,1))"};

RandomVariable Make(const std::string& Text) {
  testing_support::CoutCapture quiet;
  RandomVariable rv;
  EXPECT_TRUE(DistributionFromString(rv, Text)) << Text;
  return rv;
}

TEST(QuantileWidth, FineUnlessTheParametersFileGivesOne) {
  for (const char* text : Families) EXPECT_EQ(Make(text)->InversePrecisX, 1e-8L) << text;
  // INVERSEPRECISIONX sets the default and marks it given; objects built afterwards take it.
  const Extended saved = DefaultInversePrecisX;
  DefaultInversePrecisX = 1e-4L;
  InversePrecisXGiven = true;
  for (const char* text : Families) EXPECT_EQ(Make(text)->InversePrecisX, 1e-4L) << text;
  DefaultInversePrecisX = saved;
  InversePrecisXGiven = false;
}

// The 97.5% points, python3 with mpmath (mp.dps = 30): the t quantile solves
// 1/2 + (1 - betainc(df/2, 1/2, 0, df/(df + x^2), regularized=True))/2 = p; Chi(3)'s is
// sqrt(2 gammaincinv(3/2, p)); rPearson(20)'s is t/sqrt(18 + t^2) with t the quantile of t(18).
TEST(QuantileWidth, QuantilesToTheWidth) {
  const struct {
    const char* Text;
    Extended P, X;
    double Tolerance;  // the search's width plus what the CDF's own accuracy moves the crossing
  } rows[] = {{"t(10)", 0.975L, 2.2281388519862747484L, 2e-8},
              {"Chi(3)", 0.975L, 3.0575159205629899379L, 2e-8},
              {"rPearson(20)", 0.975L, 0.44376339933778695433L, 2e-8}};
  for (const auto& row : rows) {
    RandomVariable rv = Make(row.Text);
    EXPECT_NEAR(static_cast<double>(rv->InverseCDF(row.P)), static_cast<double>(row.X), row.Tolerance)
        << row.Text;
  }
}

}  // namespace
}  // namespace quorvel
