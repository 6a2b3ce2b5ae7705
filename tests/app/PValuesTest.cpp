// The boundary-corrected p-value against the equal chi-square mixture's tail from mpmath.
#include <gtest/gtest.h>

#include <cmath>

#include "PValues.h"

namespace quorvel {
namespace {

// (df, ChiSq, p): p = (Q(df - 1, x) + Q(df, x)) / 2 with Q the regularized upper incomplete gamma at
// (df/2, x/2) (mpmath gammainc(df/2, x/2, regularized=True), 30 digits), Q(0, x) = 0 for x > 0.
TEST(PValues, BoundaryCorrectedPIsTheChiBarSquareTail) {
  const struct {
    int DF;
    double X, P;
  } cases[] = {
      {1, 0.1, 0.37591481702292464},       {1, 1, 0.15865525393145705},
      {1, 2.705543, 0.050000014236351455}, {1, 3.841459, 0.024999997326597883},
      {1, 10, 0.00078270112900127484},     {1, 25, 2.8665157187919391e-7},
      {2, 0.1, 0.85152952927328164},       {2, 1, 0.46192058378777376},
      {2, 2.705543, 0.1792613997283895},   {2, 10, 0.0041516746285440084},
      {2, 25, 2.1499781579185294e-6},      {3, 0.1, 0.97153342411629524},
      {3, 3.841459, 0.21280024729799619},  {3, 10, 0.01265204123106435},
      {3, 25, 9.5835757315900179e-6},
  };
  for (const auto& c : cases) {
    const Extended p = BoundaryCorrectedP(c.X, c.DF);
    // 1 - CDF loses relative accuracy only where p is far below 1e-16.
    EXPECT_NEAR(static_cast<double>(p), c.P, 1e-12 * c.P + 1e-16) << "df " << c.DF << " x " << c.X;
  }
  // No gain over the pure model: p is 1 whatever the degrees of freedom; an undefined statistic stays so.
  for (int df : {1, 2, 3}) EXPECT_EQ(BoundaryCorrectedP(0, df), 1);
  EXPECT_TRUE(std::isnan(BoundaryCorrectedP(NAN, 1)));
}

}  // namespace
}  // namespace quorvel
