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

// The sum of K boundary statistics: sum over j of binomial(K, j) / 2^K times Q(K (df - 1) + j, x), from
// mpmath (gammainc regularized, 30 digits); its .05 critical values from mpmath's findroot of that sum.
TEST(PValues, BoundarySummedPIsTheBinomialMixtureOfChiSquares) {
  const struct {
    Extended Sum;
    int K, DF;
    double P;
  } cases[] = {{3, 1, 1, 0.0416322583317752},     {5, 2, 1, 0.0331949089947088},
               {10, 5, 1, 0.0168200466259492},    {20, 10, 1, 0.00231028276729312},
               {30, 10, 2, 0.0141887136691309},   {0.5, 3, 1, 0.586724265928719},
               {150, 200, 1, 0.00227800575411582}};
  for (const auto& c : cases)
    EXPECT_NEAR(static_cast<double>(BoundarySummedP(c.Sum, c.K, c.DF)), c.P, 1e-12 * c.P)
        << "sum " << static_cast<double>(c.Sum) << " k " << c.K;
  // One statistic: the single boundary p.
  EXPECT_NEAR(static_cast<double>(BoundarySummedP(3.841459L, 1, 1)), 0.024999997326597883, 1e-15);
  EXPECT_EQ(BoundarySummedP(0, 5, 1), 1);
  const struct {
    int K;
    double Critical;
  } critical[] = {{2, 4.2305991778315}, {5, 7.47966486501719}, {10, 11.7988299543534}};
  for (const auto& c : critical)
    EXPECT_NEAR(static_cast<double>(BoundarySummedCritical(0.05L, c.K, 1)), c.Critical, 1e-10) << c.K;
}

}  // namespace
}  // namespace quorvel
