// OrderIID, OrdExp, Order and OrdBinary against the order-statistic formula, closed forms, brute-force
// enumeration and each other; their refusals, draws, value lists and parameter lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "DistTestSupport.h"
#include "SumsSupport.h"
#include "VRandom.h"
#include "dOrdBinary.h"
#include "dOrdExp.h"
#include "dOrder.h"
#include "dOrderIID.h"

namespace quorvel {
namespace {

using sums_testing::Contains;
using sums_testing::EqualCountsRV;
using sums_testing::Make;
using sums_testing::NaNCDFRV;
using testing_support::CatchStop;
using testing_support::CoutCapture;
using testing_support::ExpectDrawsFollowCDF;

// P(at least I of the variables with distribution functions F lie at or below x), by visiting all 2^N
// subsets.
Extended BruteForceOrderCDF(int I, const std::vector<Extended>& F) {
  const int n = static_cast<int>(F.size());
  Extended sum = 0;
  for (unsigned mask = 0; mask < (1u << n); ++mask) {
    if (std::popcount(mask) < I) continue;
    Extended product = 1;
    for (int k = 0; k < n; ++k) product *= (mask >> k & 1) ? F[k] : 1 - F[k];
    sum += product;
  }
  return sum;
}

// The i-th of n exponentials of rate 1: CDF = betainc(i, n-i+1, F) and density
// n!/((i-1)!(n-i)!) F^(i-1) (1-F)^(n-i) f with F = 1 - e^-x. From mpmath (mp.dps = 30):
//   F = 1 - mp.e**(-x); f = mp.e**(-x)
//   cdf = mp.betainc(i, n-i+1, 0, F, regularized=True)
//   pdf = mp.factorial(n)/(mp.factorial(i-1)*mp.factorial(n-i))*F**(i-1)*(1-F)**(n-i)*f
TEST(OrderStatistics, OrderIIDFollowsTheOrderStatisticFormula) {
  const struct {
    int I, N;
    double X, CDF, PDF;
    bool BigOrder;
  } table[] = {
      {1, 5, 0.1, 0.3934693402873665764, 3.032653298563167118, false},
      {1, 5, 0.7, 0.96980261657768149926, 0.1509869171115925037, false},
      {1, 5, 2.0, 0.99995460007023751515, 0.00022699964881242425768, false},
      {3, 5, 0.1, 0.007434525441610308875, 0.20126364969218064545, true},
      {3, 5, 0.7, 0.50640235631453936831, 0.93101059274593442902, true},
      {3, 5, 2.0, 0.97997201807329918424, 0.055596805518714587908, true},
      {5, 5, 0.1, 7.8042484051403277371e-6, 0.00037102692207777755909, true},
      {5, 5, 0.7, 0.032331767632969417926, 0.15946575232160854507, true},
      {5, 5, 2.0, 0.48332436414736483358, 0.37824395079913279377, true},
      {7, 12, 0.1, 0.000036289401059723873662, 0.0022596638280901249233, true},
      {7, 12, 0.7, 0.39648156279482142409, 1.3531368964711638529, true},
      {7, 12, 2.0, 0.9972756880084585398, 0.014235602892187370639, true},
  };
  for (const auto& t : table) {
    RandomVariable rv =
        Make("OrderIID(" + std::to_string(t.I) + "," + std::to_string(t.N) + ",Exponential(1))");
    auto& order = dynamic_cast<OrderIIDRV&>(*rv);
    EXPECT_EQ(order.BigOrder, t.BigOrder) << t.I << " " << t.N;
    EXPECT_NEAR(rv->CDF(t.X), t.CDF, 1e-14 + 1e-13 * t.CDF) << t.I << " " << t.N << " " << t.X;
    // The density is the base class's forward difference of the CDF over 1e-8.
    EXPECT_NEAR(rv->PDF(t.X), t.PDF, 1e-6 * (1 + t.PDF)) << t.I << " " << t.N << " " << t.X;
  }
  // OrderIID(1,2,Uniform(0,1)): the shorter tail is j = 0, so CDF = 1 - (1 - x)^2 = 2x - x^2.
  RandomVariable two = Make("OrderIID(1,2,Uniform(0,1))");
  auto& order = dynamic_cast<OrderIIDRV&>(*two);
  EXPECT_TRUE(order.BigOrder);
  EXPECT_EQ(order.CDFLoop1, 1);
  EXPECT_EQ(order.CDFLoop2, 2);
  for (Extended x : {0.1L, 0.5L, 0.9L}) EXPECT_NEAR(two->CDF(x), 2 * x - x * x, 1e-18L);
  EXPECT_EQ(two->StringName.Str(), "OrderIID(1,2,Uniform(0,1))");
  // Its limits are where the CDF leaves 1e-6 and reaches 1 - 1e-6, within the quantile precision.
  EXPECT_NEAR(two->LowerBound, 5e-7L, 1e-3L);
  EXPECT_NEAR(two->UpperBound, 0.999L, 1e-3L);
}

// With n = 30000 the binomial coefficients exceed the extended range (C(30000, 15000) ~ 1e9029); the sum
// carries their logarithms. P(at least 15000 of 30000 uniforms <= 0.5) = 1/2 + C(30000, 15000)/2^30001, from
// mpmath: mp.mpf(1)/2 + mp.binomial(30000,15000)/mp.mpf(2)**30001.
TEST(OrderStatistics, LargeSamples) {
  CurrentRNG->NonRandomStart();
  RandomVariable rv = Make("OrderIID(15000,30000,Uniform(0,1))");
  EXPECT_NEAR(rv->CDF(0.5L), 0.50230327513576946695L, 1e-10L);
  EXPECT_TRUE(std::isfinite(rv->Random()));
}

// OrdExp's closed forms: OrdExp(1,3,2) has mean 1/6 and variance 1/36, OrdExp(2,3,1) mean 5/6 and variance
// 13/36; OrderIID of an exponential gets the same from its numerical moments.
TEST(OrderStatistics, OrdExpMomentsAreClosedForms) {
  const struct {
    const char *Text, *Same;
    Extended Mean, Variance;
  } cases[] = {{"OrdExp(1,3,2)", "OrderIID(1,3,Exponential(2))", 1.0L / 6, 1.0L / 36},
               {"OrdExp(2,3,1)", "OrderIID(2,3,Exponential(1))", 5.0L / 6, 13.0L / 36}};
  for (const auto& c : cases) {
    RandomVariable closed = Make(c.Text), numerical = Make(c.Same);
    EXPECT_EQ(closed->StringName.Str(), c.Text);
    EXPECT_NEAR(closed->Mean(), c.Mean, 1e-18L);
    EXPECT_NEAR(closed->Variance(), c.Variance, 1e-18L);
    EXPECT_NEAR(numerical->Mean(), c.Mean, 1e-5L) << c.Same;
    EXPECT_NEAR(numerical->Variance(), c.Variance, 1e-5L) << c.Same;
    for (Extended x : {0.1L, 0.8L, 2.0L}) EXPECT_EQ(closed->CDF(x), numerical->CDF(x));
  }
  // A new rate, by ResetParm or by the parameter list, reaches the basis and the closed forms alike.
  RandomVariable rv = Make("OrdExp(2,3,1)");
  rv->ResetParm(3, 4);
  EXPECT_EQ(dynamic_cast<OrdExpRV&>(*rv).Exponential()->Rate, 4);
  EXPECT_NEAR(rv->Mean(), 5.0L / 24, 1e-18L);
  EXPECT_EQ(rv->StringName.Str(), "OrdExp(2,3,4)");
  ParameterSet list;
  list.Init(rv->DefaultParmCodes, false);
  list.RealList[1] = 0.5L;
  rv->ListToParms(list);
  EXPECT_NEAR(rv->Mean(), 5.0L / 3, 1e-18L);
  EXPECT_NEAR(rv->CDF(1), Make("OrderIID(2,3,Exponential(0.5))")->CDF(1), 1e-18L);
  // An illegal rate is the exponential's to report.
  const auto r = CatchStop([&] { rv->ResetParm(3, -1); });
  EXPECT_TRUE(Contains(r.Output, "Exponential")) << r.Output;
  EXPECT_FALSE(rv->Initialized);
}

TEST(OrderStatistics, FactoryAndInitRefusals) {
  const struct {
    const char *Text, *Line;
  } cases[] = {
      {"OrderIID(1,2)", "OrderIID distribution requires 3 parameters."},
      {"OrdExp(1,2)", "OrdExp distribution requires 3 parameters."},
      {"OrdBinary(1,1,Uniform(0,1),1)", "OrdBinary distribution requires 5 parameters."},
      {"OrderIID(1,2,Nonsense(1))", "Error initializing OrderIID Basis distribution."},
      {"OrdBinary(1,1,Uniform(0,1),1,Uniform(1,0))", "Error initializing OrdBinary Basis distribution."},
      {"Order(1,Uniform(0,1),Uniform(1,0))", "Error initializing Order Basis distribution."},
      {"OrderIID(3,2,Uniform(0,1))", "Illegal order statistic &/or sample size."},
      {"OrderIID(0,2,Uniform(0,1))", "Illegal order statistic &/or sample size."},
      {"OrderIID(1,40000,Uniform(0,1))", "Illegal order statistic &/or sample size."},  // beyond 16 bits
      {"OrdExp(3,2,1)", "Illegal order statistic &/or sample size."},
      {"Order(3,Uniform(0,1),Uniform(0,2))", "Illegal order statistic &/or sample size."},
      {"Order(1)", "Illegal order statistic &/or sample size."},
      {"OrdBinary(4,1,Uniform(0,1),2,Uniform(0,1))", "Illegal for OrdBinary statistic &/or sample size."},
      {"OrdBinary(1,0,Uniform(0,1),2,Uniform(0,1))", "Illegal for OrdBinary statistic &/or sample size."},
      {"OrdExp(1,2,-1)", "Trying to initialize Exponential distrib. with negative rate."},
  };
  for (const auto& c : cases) {
    RandomVariable rv;
    CalcResult = CalcResultType::OK;
    const auto r = CatchStop([&] { EXPECT_FALSE(DistributionFromString(rv, c.Text)) << c.Text; });
    EXPECT_TRUE(Contains(r.Output, c.Line)) << c.Text << ":\n" << r.Output;
    EXPECT_TRUE(rv == nullptr || !rv->Initialized) << c.Text;
  }
}

// Order(2,Uniform(0,1),Uniform(0,2),Uniform(0,3)): limits 0 and 2, CDF(0.5) = 5/24.
TEST(OrderStatistics, OrderOfDifferentBases) {
  RandomVariable rv = Make("Order(2,Uniform(0,1),Uniform(0,2),Uniform(0,3))");
  EXPECT_EQ(rv->LowerBound, 0);
  EXPECT_EQ(rv->UpperBound, 2);
  EXPECT_NEAR(rv->CDF(0.5L), 5.0L / 24, 1e-18L);
  for (Extended x : {0.2L, 0.9L, 1.5L})
    EXPECT_NEAR(rv->CDF(x), BruteForceOrderCDF(2, {std::min<Extended>(x, 1), x / 2, x / 3}), 1e-18L);
  EXPECT_EQ(rv->StringName.Str(), "Order(2,Uniform(0,1),Uniform(0,2),Uniform(0,3))");
  // Equal bases make the OrderIID distribution.
  RandomVariable same = Make("Order(2,Exponential(1),Exponential(1),Exponential(1),Exponential(1))");
  RandomVariable iid = Make("OrderIID(2,4,Exponential(1))");
  for (Extended x : {0.05L, 0.4L, 1.3L, 4.0L}) EXPECT_NEAR(same->CDF(x), iid->CDF(x), 1e-17L);
}

// Subsets are enumerated while that is cheap; beyond, the count distribution gives the same sum.
TEST(OrderStatistics, EnumeratedAndCountedSumsAgree) {
  for (int n : {6, 14}) {
    OrderRV order;
    order.SetSampleSize(static_cast<int16_t>(n));
    std::vector<Extended> widths;
    for (int k = 1; k <= n; ++k) {
      widths.push_back(0.5L + 0.25L * k);
      order.SetBasis(static_cast<int16_t>(k), Make("Uniform(0," + RealToStr(widths.back()) + ")"));
    }
    order.Init(n / 2, n);
    ASSERT_TRUE(order.Initialized);
    EXPECT_EQ(order.Enumerates(), n == 6);
    for (Extended x : {0.3L, 1.0L, 1.7L}) {
      std::vector<Extended> F;
      for (Extended w : widths) F.push_back(std::min<Extended>(x / w, 1));
      EXPECT_NEAR(order.CDF(x), BruteForceOrderCDF(n / 2, F), 1e-17L) << n << " " << static_cast<double>(x);
    }
  }
  // Far more bases than the subset indicator holds.
  OrderRV many;
  many.SetSampleSize(400);
  for (int16_t k = 1; k <= 400; ++k) many.SetBasis(k, Make("Exponential(1)"));
  many.Init(100, 400);
  RandomVariable iid = Make("OrderIID(100,400,Exponential(1))");
  EXPECT_FALSE(many.Enumerates());
  EXPECT_NEAR(many.CDF(0.3L), iid->CDF(0.3L), 1e-15L);
}

// Draws: each basis once (in order), sorted, the i-th; OrderIID draws its basis n times.
TEST(OrderStatistics, DrawOrder) {
  RandomVariable order = Make("Order(2,Uniform(0,1),Uniform(10,11),Uniform(5,6))");
  RandomVariable iid = Make("OrderIID(2,3,Uniform(0,1))");
  CurrentRNG->NonRandomStart();
  const Extended u1 = CurrentRNG->RealRNG(), u2 = CurrentRNG->RealRNG(), u3 = CurrentRNG->RealRNG();
  CurrentRNG->NonRandomStart();
  EXPECT_EQ(order->Random(), 5 + u3);
  CurrentRNG->NonRandomStart();
  EXPECT_EQ(iid->Random(), std::max(std::min(u1, u2), std::min(std::max(u1, u2), u3)));
  for (const char* text : {"OrderIID(2,5,Normal(0,1))", "Order(2,Uniform(0,1),Exponential(1),Normal(1,1))",
                           "OrdExp(3,4,2)", "OrdBinary(2,2,Uniform(0,1),1,Exponential(1))"}) {
    RandomVariable rv = Make(text);
    ExpectDrawsFollowCDF(*rv, text);
  }
}

// The value list of a discrete Order: every value of every basis, once; rebuilt when a basis changes.
TEST(OrderStatistics, DiscreteOrderValues) {
  OrderRV order;
  order.SetSampleSize(2);
  order.SetBasis(1, std::make_unique<EqualCountsRV>(2));
  order.SetBasis(2, std::make_unique<EqualCountsRV>(4));
  order.Init(1, 2);
  ASSERT_TRUE(order.Initialized);
  EXPECT_EQ(order.DistType, DistributionType::Discrete);
  EXPECT_EQ(order.NValues, 5);
  EXPECT_TRUE(order.LegalValue(3));
  EXPECT_FALSE(order.LegalValue(2.5L));
  EXPECT_EQ(order.NearestLegal(2.6L), 3);
  EXPECT_EQ(order.IthValue(5), 4);
  // The smaller of the two: 1 - (1 - 2/3)(1 - 2/5) at 1, and its probability there from the CDF.
  EXPECT_NEAR(order.CDF(1), 0.8L, 1e-18L);
  EXPECT_NEAR(order.PDF(1), 0.8L - (1 - (2.0L / 3) * (4.0L / 5)), 1e-15L);
  // E[min] = sum over k >= 1 of P(min >= k) = (2/3)(4/5) + (1/3)(3/5) = 11/15.
  EXPECT_NEAR(order.Mean(), 11.0L / 15, 1e-15L);
  order.ResetParm(3, 6);  // the second basis's K
  EXPECT_EQ(order.NValues, 7);
  EXPECT_TRUE(order.LegalValue(6));
  EXPECT_EQ(order.IthValue(7), 6);
  // A continuous Order answers as any continuous distribution.
  RandomVariable continuous = Make("Order(1,Uniform(0,1),Uniform(0,2))");
  EXPECT_TRUE(continuous->LegalValue(0.5L));
  EXPECT_FALSE(continuous->LegalValue(1.5L));
}

// OrdBinary(1,1,U,1,U) is the smaller of two uniforms: 1 - (1 - x)^2; with one basis it is OrderIID of n1 +
// n2 draws (both regions of its sum); with two, the Order distribution of n1 and n2 copies.
TEST(OrderStatistics, OrdBinaryAgainstOrderIIDAndOrder) {
  RandomVariable smaller = Make("OrdBinary(1,1,Uniform(0,1),1,Uniform(0,1))");
  for (Extended x : {0.1L, 0.5L, 0.9L}) EXPECT_NEAR(smaller->CDF(x), 1 - (1 - x) * (1 - x), 1e-18L);
  const struct {
    int I, N1, N2;
    bool BigOrder;
  } cases[] = {{1, 2, 3, false}, {3, 2, 3, false}, {4, 2, 3, true}, {5, 2, 3, true}, {4, 4, 1, true}};
  for (const auto& c : cases) {
    const std::string n1 = std::to_string(c.N1), n2 = std::to_string(c.N2);
    RandomVariable binary =
        Make("OrdBinary(" + std::to_string(c.I) + "," + n1 + ",Exponential(1)," + n2 + ",Exponential(1))");
    RandomVariable iid =
        Make("OrderIID(" + std::to_string(c.I) + "," + std::to_string(c.N1 + c.N2) + ",Exponential(1))");
    EXPECT_EQ(dynamic_cast<OrdBinaryRV&>(*binary).BigOrder, c.BigOrder) << c.I << " " << c.N1 << " " << c.N2;
    for (Extended x : {0.05L, 0.6L, 2.0L, 5.0L})
      EXPECT_NEAR(binary->CDF(x), iid->CDF(x), 1e-15L) << c.I << " " << c.N1 << " " << c.N2;
  }
  RandomVariable binary = Make("OrdBinary(2,2,Uniform(0,1),1,Exponential(1))");
  RandomVariable order = Make("Order(2,Uniform(0,1),Uniform(0,1),Exponential(1))");
  for (Extended x : {0.1L, 0.5L, 0.9L}) EXPECT_NEAR(binary->CDF(x), order->CDF(x), 1e-15L);
  EXPECT_EQ(binary->StringName.Str(), "OrdBinary(2,2,Uniform(0,1),1,Exponential(1))");
}

TEST(OrderStatistics, OrdBinaryDiscreteBasesAndLimits) {
  const struct {
    int I, N1, N2;
    Extended Lower, Upper;
  } cases[] = {{1, 1, 1, 0, 2}, {2, 2, 1, 0, 2}, {2, 1, 2, 0, 4}, {2, 1, 1, 0, 4}};
  for (const auto& c : cases) {
    OrdBinaryRV binary;
    binary.SetBasis(1, std::make_unique<EqualCountsRV>(2));
    binary.SetBasis(2, std::make_unique<EqualCountsRV>(4));
    binary.Init(c.I, c.N1, c.N2);
    ASSERT_TRUE(binary.Initialized);
    EXPECT_EQ(binary.DistType, DistributionType::Discrete);
    EXPECT_EQ(binary.LowerBound, c.Lower) << c.I << " " << c.N1 << " " << c.N2;
    EXPECT_EQ(binary.UpperBound, c.Upper) << c.I << " " << c.N1 << " " << c.N2;
    EXPECT_EQ(binary.NValues, 5);
    EXPECT_EQ(binary.IthValue(5), 4);
    EXPECT_TRUE(binary.LegalValue(3));
    EXPECT_EQ(binary.NearestLegal(3.4L), 3);
  }
  // i above n1 + n2 from a parameter list is held at n1 + n2.
  OrdBinaryRV binary;
  binary.SetBasis(1, std::make_unique<EqualCountsRV>(2));
  binary.SetBasis(2, std::make_unique<EqualCountsRV>(4));
  binary.Init(1, 1, 1);
  ParameterSet list;
  list.Init("RRFRF", false);
  list.RealList[1] = 9;
  list.RealList[2] = 2;
  list.RealList[3] = 3;
  binary.ListToParms(list);
  EXPECT_TRUE(binary.Initialized);
  EXPECT_EQ(binary.Order, 5);
  EXPECT_EQ(binary.N1, 2);
  EXPECT_EQ(binary.N2, 3);
}

// A term outside [0, 1] cannot come from probabilities: the diagnostic lines, and the run ends.
TEST(OrderStatistics, OrdBinaryHaltsOnAnImpossibleTerm) {
  OrdBinaryRV binary;
  binary.SetBasis(1, std::make_unique<NaNCDFRV>());
  binary.SetBasis(2, Make("Uniform(0,1)"));
  // Init's search of the limits evaluates the CDF.
  const auto r = CatchStop([&] { binary.Init(1, 1, 1); });
  EXPECT_TRUE(r.Stopped);
  EXPECT_EQ(r.Status, 1);
  for (const char* line :
       {"K1,K2,LnCoeff1,LnCoeff2=", "Pr1,Pr2,OMPr1,OMPr2=", "LnPr1,LnPr2,LnOMPr1,LnOMPr2=", "PIncr,LnPIncr="})
    EXPECT_TRUE(Contains(r.Output, line)) << r.Output;
}

}  // namespace
}  // namespace quorvel
