// Convolution, ConvolutionIID, Difference and MinBound against closed forms: sums and differences of normals,
// the sum of exponentials against the gamma family, discrete and mixed bases, names, factories and draws.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "DistTestSupport.h"
#include "SumsSupport.h"
#include "TestFamilies.h"
#include "VRandom.h"
#include "dConvolu.h"
#include "dDensityTable.h"
#include "dDifference.h"
#include "dGamma.h"
#include "dMinBound.h"
#include "dNormal.h"

namespace quorvel {
namespace {

using sums_testing::Contains;
using sums_testing::Make;
using sums_testing::NormalCDF;
using sums_testing::NormalPDF;
using sums_testing::Refused;
using testing_support::CatchStop;
using testing_support::ExpectDrawsFollowCDF;

// The sum and the difference of independent normals are normal: N(1, 2) + N(-0.5, 1.5) is N(0.5, 2.5) and
// N(1, 2) - N(-0.5, 1.5) is N(1.5, 2.5).
TEST(Sums, NormalSumAndDifferenceAreNormal) {
  const struct {
    const char* Text;
    Extended Mu;
  } cases[] = {{"Convolution(Normal(1,2),Normal(-0.5,1.5))", 0.5L},
               {"Difference(Normal(1,2),Normal(-0.5,1.5))", 1.5L}};
  for (const auto& c : cases) {
    RandomVariable rv = Make(c.Text);
    EXPECT_EQ(rv->DistType, DistributionType::Continuous);
    for (Extended x : {-6.0L, -2.0L, 0.0L, 0.7L, 1.5L, 4.0L, 9.0L}) {
      EXPECT_NEAR(rv->PDF(x), NormalPDF(x, c.Mu, 2.5L), 1e-8L) << c.Text << " x = " << static_cast<double>(x);
      // The bases' CDF is the AS 66 approximation (about 1e-9).
      EXPECT_NEAR(rv->CDF(x), NormalCDF(x, c.Mu, 2.5L), 2e-8L) << c.Text << " x = " << static_cast<double>(x);
    }
    EXPECT_NEAR(rv->Mean(), c.Mu, 1e-15L);
    EXPECT_NEAR(rv->Variance(), 6.25L, 1e-15L);
    EXPECT_EQ(CalcResult, CalcResultType::OK);
  }
  RandomVariable sum = Make("Convolution(Normal(1,2),Normal(-0.5,1.5))");
  EXPECT_NEAR(sum->MGF(0.3L), std::exp(0.3L * 0.5L + 0.09L * 6.25L / 2), 1e-15L);
  EXPECT_EQ(sum->RawSkewness(), 0);
  EXPECT_EQ(sum->LowerBound, 1 - 40 - 0.5L - 30);
  EXPECT_EQ(sum->UpperBound, 1 + 40 - 0.5L + 30);
  RandomVariable difference = Make("Difference(Normal(1,2),Normal(-0.5,1.5))");
  EXPECT_EQ(difference->LowerBound, (1 - 40) - (-0.5L + 30));
  EXPECT_EQ(difference->UpperBound, (1 + 40) - (-0.5L - 30));
  // Difference(Normal(0,1),Normal(0,1)) at 0: 1/(2 sqrt(pi)).
  EXPECT_NEAR(Make("Difference(Normal(0,1),Normal(0,1))")->PDF(0), 0.5L / std::sqrt(std::acos(-1.0L)), 1e-9L);
}

// The sum of N exponentials of rate 2 is the gamma (Erlang) family's Gamma(N, 2), whose density is
// 2^N x^(N-1) e^(-2x)/(N-1)!. The exponential's density jumps at 0, at the end of every integral.
TEST(Sums, SumOfExponentialsIsGamma) {
  for (int n : {2, 3}) {
    RandomVariable sum = Make("ConvolutionIID(" + std::to_string(n) + ",Exponential(2))");
    RandomVariable gamma = Make("Gamma(" + std::to_string(n) + ",2)");
    for (Extended x : {0.05L, 0.4L, 1.0L, 2.5L, 6.0L}) {
      const Extended closed =
          std::pow(2.0L, n) * std::pow(x, n - 1) * std::exp(-2 * x) / std::tgamma(n * 1.0L);
      EXPECT_NEAR(sum->PDF(x), closed, 1e-9L) << n << " " << static_cast<double>(x);
      EXPECT_NEAR(sum->PDF(x), gamma->PDF(x), 1e-9L) << n << " " << static_cast<double>(x);
      EXPECT_NEAR(sum->CDF(x), gamma->CDF(x), 1e-9L) << n << " " << static_cast<double>(x);
    }
    EXPECT_NEAR(sum->Mean(), gamma->Mean(), 1e-15L);
    EXPECT_NEAR(sum->Variance(), gamma->Variance(), 1e-15L);
    // The bases' MGF is the numerical integral up to their upper limit, which leaves out about 3e-5.
    EXPECT_NEAR(sum->MGF(0.5L), gamma->MGF(0.5L), 2e-4L * n);
    EXPECT_EQ(CalcResult, CalcResultType::OK) << n;
  }
}

TEST(Sums, ConvolutionIIDNestsToTheRight) {
  RandomVariable rv = Make("ConvolutionIID(3,Normal(0,1))");
  EXPECT_EQ(rv->StringName.Str(), "Convolution(Normal(0,1),Normal(0,1),Normal(0,1))");
  EXPECT_EQ(rv->DistType, DistributionType::Continuous);
  EXPECT_EQ(rv->Mean(), 0);
  EXPECT_EQ(rv->Variance(), 3);
  auto& sum = dynamic_cast<ConvolutionRV&>(*rv);
  EXPECT_EQ(sum.RV1()->StringName.Str(), "Normal(0,1)");
  ASSERT_NE(dynamic_cast<ConvolutionRV*>(sum.RV2()), nullptr);
  EXPECT_NE(sum.RV2(), nullptr);
  EXPECT_EQ(rv->NDistParms, 6);
  // More than two arguments nest the same way.
  EXPECT_EQ(Make("Convolution(Normal(0,1),Uniform(0,1),Normal(2,1))")->StringName.Str(),
            "Convolution(Normal(0,1),Uniform(0,1),Normal(2,1))");
  EXPECT_NEAR(Make("Convolution(Normal(0,1),Uniform(0,1),Normal(2,1))")->Mean(), 2.5L, 1e-15L);
}

// A sum of many bases nests to the right; each inner sum's density is tabulated once (Chebyshev panels) and
// interpolated, so that a density costs one integral over the table instead of integrals nested as deep as
// the sum (one density of ConvolutionIID(4,Uniform(0,1)) took 14-20 s; the tables' 1e-6 later left CDF errors
// up to 4.5e-7 and quantile errors up to 3.2e-4 relative for n = 2..10, and ConvolutionIID(10,Exponential(2))
// took 2.35 s a density). The closed forms: Gamma(n, 2) for n exponentials of rate 2 (its CDF 1 - e^-2x sum
// over k < n of (2x)^k/k!), the Irwin-Hall density (1/(n-1)!) sum_k (-1)^k C(n,k) (x - k)^(n-1) and CDF
// (1/n!) sum_k (-1)^k C(n,k) (x - k)^n over k <= x, Normal(0, sqrt n) for n normals; the quantiles of 0.001,
// 0.3 and 0.9 by bisection on those CDFs in mpmath (mp.dps = 30; erfinv for the normals). Every point lies
// below the exponentials' limit 7, which cuts their tails.
TEST(Sums, ContinuousSumsAgainstTheirClosedForms) {
  enum Basis { Exponential, Uniform, Normal };
  const struct {
    Basis Kind;
    int N;
    Extended Quantiles[3];  // of 0.001, 0.3, 0.9
  } cases[] = {
      {Exponential, 2, {0.02270100888474477841L, 0.54867460535174582481L, 1.944860084933714529L}},
      {Exponential, 3, {0.095266688784201595303L, 0.95688789706353127242L, 2.6611601689171049522L}},
      {Exponential, 5, {0.36968586595891625841L, 1.8168045414819015666L, 3.9967947930263152188L}},
      {Exponential, 10, {1.480260186371879785L, 4.0664641212531957643L, 7.1029951460764083129L}},
      {Uniform, 2, {0.044721359549995793928L, 0.77459666924148337704L, 1.5527864045000420607L}},
      {Uniform, 4, {0.39359793425308608371L, 1.6863919597392046075L, 2.753421274360165147L}},
      {Uniform, 10, {2.2768444390404139149L, 4.5146113557723850646L, 6.1780941096409176557L}},
      {Normal, 2, {-4.3702484382660085314L, -0.74161431718711585812L, 1.8123876048736464401L}},
      {Normal, 6, {-7.5694923367752648611L, -1.2845136769885855377L, 3.1391474146492226052L}},
  };
  const Extended Ps[3] = {0.001L, 0.3L, 0.9L};
  for (const auto& c : cases) {
    const char* basis = c.Kind == Exponential ? "Exponential(2)"
                        : c.Kind == Uniform   ? "Uniform(0,1)"
                                              : "Normal(0,1)";
    const std::string text = "ConvolutionIID(" + std::to_string(c.N) + "," + basis + ")";
    RandomVariable rv = Make(text);
    const int n = c.N;
    const auto closed = [&](Extended x, bool Density) -> Extended {
      switch (c.Kind) {
        case Exponential: {
          if (Density)
            return std::pow(2.0L, n) * std::pow(x, n - 1) * std::exp(-2 * x) / std::tgamma(n * 1.0L);
          Extended term = 1, sum = 0;
          for (int k = 0; k < n; ++k) {
            sum += term;
            term *= 2 * x / (k + 1);
          }
          return 1 - std::exp(-2 * x) * sum;
        }
        case Uniform: {
          const int power = Density ? n - 1 : n;
          Extended sum = 0;
          for (int k = 0; k <= n && k <= x; ++k) {
            const Extended t = std::tgamma(n + 1.0L) / (std::tgamma(k + 1.0L) * std::tgamma(n - k + 1.0L)) *
                               std::pow(x - k, static_cast<Extended>(power));
            sum += k % 2 == 0 ? t : -t;
          }
          return sum / std::tgamma(power + 1.0L);
        }
        case Normal:
          return Density ? NormalPDF(x, 0, std::sqrt(n * 1.0L)) : NormalCDF(x, 0, std::sqrt(n * 1.0L));
      }
      return 0;
    };
    for (int k = 0; k < 3; ++k) {
      const Extended x = c.Quantiles[k];
      EXPECT_NEAR(rv->CDF(x), Ps[k], 1e-9L) << text << " x = " << static_cast<double>(x);
      EXPECT_NEAR(rv->CDF(x), closed(x, false), 1e-9L) << text << " x = " << static_cast<double>(x);
      EXPECT_NEAR(rv->PDF(x) / closed(x, true), 1, 1e-8L) << text << " x = " << static_cast<double>(x);
      EXPECT_NEAR(rv->InverseCDF(Ps[k]) / x, 1, 1e-8L) << text << " p = " << static_cast<double>(Ps[k]);
    }
    EXPECT_EQ(CalcResult, CalcResultType::OK) << text;
  }
}

// The table alone: a density with kinks (a triangle, interpolated in values near them) and normal tails
// (interpolated in logarithms, which keep a small density's relative precision); 0 outside its range.
TEST(Sums, DensityTableWithinItsPrecision) {
  DensityTable table;
  int calls = 0;
  const std::function<Extended(Extended)> triangle = [&](Extended x) {
    ++calls;
    return x < 0 || x > 2 ? 0 : (x <= 1 ? x : 2 - x);
  };
  table.Build(triangle, 0, 2, 1e-7L, 0);
  EXPECT_LE(calls, DensityTable::MaxEvaluations);
  for (Extended x : {0.001L, 0.3L, 0.999L, 1.0L, 1.0001L, 1.7L, 1.9999L})
    EXPECT_NEAR(table.At(x), triangle(x), 1e-7L * triangle(x) + 1e-15L) << static_cast<double>(x);
  EXPECT_EQ(table.At(-0.1L), 0);
  EXPECT_EQ(table.At(2.1L), 0);
  const std::function<Extended(Extended)> normal = [](Extended x) { return NormalPDF(x, 1, 2); };
  table.Build(normal, -39, 41, 1e-7L, 0);
  for (Extended x : {-30.0L, -3.3L, 0.7L, 1.0L, 12.5L, 40.0L})
    EXPECT_NEAR(table.At(x) / normal(x), 1, 1e-7L) << static_cast<double>(x);
}

// The central moments of order 3 and 4 from the bases' (cumulants add): no integral over a density that is
// itself an integral (the kurtosis of a convolution took 2 s). Two normals: mu4 = 3 var^2. U(0,1) - U(0,2):
// mu4 = 1/80 + 16/80 + 6 (1/12)(4/12) = 0.3791667, which an mpmath integral of (y + 0.5)^4 over the
// trapezoidal density of the difference gives as well.
TEST(Sums, CentralMomentsFromTheBases) {
  RandomVariable normals = Make("Convolution(Normal(0,1),Normal(2,0.5))");
  EXPECT_NEAR(normals->CenMoment(3), 0, 1e-15L);
  EXPECT_NEAR(normals->CenMoment(4), 3 * 1.25L * 1.25L, 1e-12L);
  EXPECT_NEAR(normals->Kurtosis(), 3, 1e-12L);
  RandomVariable difference = Make("Difference(Uniform(0,1),Uniform(0,2))");
  EXPECT_NEAR(difference->CenMoment(3), 0, 1e-15L);
  EXPECT_NEAR(difference->CenMoment(4), 0.37916666666666666667L, 1e-15L);
  EXPECT_NEAR(difference->RawSkewness(), 0, 1e-15L);
  EXPECT_NEAR(difference->Kurtosis(), 0.37916666666666666667L / (25.0L / 144), 1e-12L);
  // A skewed second term enters a difference with its sign: -mu3 of Exponential(2) (2/8), the exponential's
  // own numerical moment over its bounds, which leave out e^-14 of its mass and 3e-4 of this moment.
  RandomVariable skewed = Make("Difference(Uniform(0,1),Exponential(2))");
  EXPECT_NEAR(skewed->CenMoment(3), -0.25L, 5e-4L);
}

TEST(Sums, KillConvInName) {
  const struct {
    const char *Before, *After;
  } cases[] = {{"Convolution(A,B)", "A,B"}, {"Normal(0,1)", "Normal(0,1)"}, {"Convolution", "Convolution"}};
  for (const auto& c : cases) {
    std::string s = c.Before;
    KillConvInName(s);
    EXPECT_EQ(s, c.After);
  }
}

TEST(Sums, FactoryRefusals) {
  const struct {
    const char *Text, *Line;
  } cases[] = {
      {"ConvolutionIID(2.5,Normal(0,1))", "Illegal argument list for ConvolutionIID"},
      {"ConvolutionIID(21,Normal(0,1))", "Illegal argument list for ConvolutionIID"},
      {"ConvolutionIID(Normal(0,1),3)", "Illegal argument list for ConvolutionIID"},
      {"ConvolutionIID(2,Normal(0,1),1)", "Illegal argument list for ConvolutionIID"},
      {"ConvolutionIID(1,Normal(0,1))", "Error initializing Convolution basis distribution."},
      {"Convolution(Normal(0,1))", "Error initializing Convolution basis distribution."},
      {"Convolution(Normal(0,1),Normal(0,-1))", "Error initializing Convolution basis distribution."},
      {"Convolution(Nonsense(1),Normal(0,1))", "Error initializing Convolution basis distribution."},
      {"Difference(Normal(0,1),Normal(0,1),Normal(0,1))",
       "Difference distribution must have exactly 2 basis distributions."},
      {"Difference(Normal(0,1),Uniform(1,0))", "Error initializing Difference basis distribution."},
      {"MinBound(Exponential(1))", "MinBound distribution requires 2 parameters."},
      {"MinBound(Exponential(-1),Exponential(1))", "Error initializing MinBound X distribution."},
      {"MinBound(Exponential(1),Exponential(-1))", "Error initializing MinBound Y distribution."},
  };
  for (const auto& c : cases) {
    const std::string out = Refused(c.Text);
    EXPECT_TRUE(Contains(out, c.Line)) << c.Text << ":\n" << out;
    EXPECT_NE(CalcResult, CalcResultType::OK) << c.Text;
  }
  // A refused part makes the enclosing text fail too, instead of handing it a missing basis.
  EXPECT_TRUE(Contains(Refused("Convolution(ConvolutionIID(2.5,Normal(0,1)),Normal(0,1))"),
                       "Error initializing Convolution basis distribution."));
}

// Sums over the values of a discrete basis. Binomial(3, 0.4) + Binomial(5, 0.4) is Binomial(8, 0.4); with a
// normal second basis the density is the binomial mixture of normal densities.
TEST(Sums, DiscreteBases) {
  using test_families::DiscretePDFOnlyRV;
  ConvolutionRV sum;
  sum.InitFrom2RVs(std::make_unique<DiscretePDFOnlyRV>(3, 0.4L),
                   std::make_unique<DiscretePDFOnlyRV>(5, 0.4L));
  ASSERT_TRUE(sum.Initialized);
  EXPECT_EQ(sum.DistType, DistributionType::Discrete);
  DiscretePDFOnlyRV eight(8, 0.4L);
  Extended cumulative = 0;
  for (int k = 0; k <= 8; ++k) {
    cumulative += eight.PDF(k);
    EXPECT_NEAR(sum.PDF(k), eight.PDF(k), 1e-15L) << k;
    EXPECT_NEAR(sum.CDF(k), cumulative, 1e-15L) << k;
    EXPECT_NEAR(sum.CDF(k + 0.5L), cumulative, 1e-15L) << k;
  }
  EXPECT_EQ(sum.CDF(-0.5L), 0);
  EXPECT_NEAR(sum.Mean(), 3.2L, 1e-15L);
  // The difference of two of them: P(X1 - X2 <= y) counts the second's probability at x1 - y.
  DifferenceRV difference;
  difference.InitFromRVs(std::make_unique<DiscretePDFOnlyRV>(3, 0.4L),
                         std::make_unique<DiscretePDFOnlyRV>(2, 0.5L));
  DiscretePDFOnlyRV b3(3, 0.4L), b2(2, 0.5L);
  for (int y = -2; y <= 3; ++y) {
    Extended at = 0, below = 0;
    for (int a = 0; a <= 3; ++a)
      for (int b = 0; b <= 2; ++b) {
        if (a - b == y) at += b3.PDF(a) * b2.PDF(b);
        if (a - b <= y) below += b3.PDF(a) * b2.PDF(b);
      }
    EXPECT_NEAR(difference.PDF(y), at, 1e-15L) << y;
    EXPECT_NEAR(difference.CDF(y), below, 1e-15L) << y;
  }
  EXPECT_EQ(difference.LowerBound, -2);
  EXPECT_EQ(difference.UpperBound, 3);
  // Continuous and discrete, either way round.
  for (bool discreteFirst : {true, false}) {
    ConvolutionRV mixed;
    RandomVariable binomial = std::make_unique<DiscretePDFOnlyRV>(2, 0.3L), normal = Make("Normal(0,1)");
    if (discreteFirst) {
      mixed.InitFrom2RVs(std::move(binomial), std::move(normal));
    } else {
      mixed.InitFrom2RVs(std::move(normal), std::move(binomial));
    }
    EXPECT_EQ(mixed.DistType, DistributionType::Continuous);
    DiscretePDFOnlyRV weights(2, 0.3L);
    for (Extended x : {-1.0L, 0.5L, 2.2L}) {
      Extended pdf = 0, cdf = 0;
      for (int k = 0; k <= 2; ++k) {
        pdf += weights.PDF(k) * NormalPDF(x - k, 0, 1);
        cdf += weights.PDF(k) * NormalCDF(x - k, 0, 1);
      }
      EXPECT_NEAR(mixed.PDF(x), pdf, 1e-15L) << discreteFirst;
      EXPECT_NEAR(mixed.CDF(x), cdf, 1e-8L) << discreteFirst;
    }
  }
}

// Convolution of two Poissons is discrete, its density at k the sum over the first basis's values: the
// Poisson(5.5) probabilities e^-5.5 5.5^k / k!. (Each Poisson lists its values up to where they hold all but
// 1e-12 of the probability, 19 for Poisson(2) and 24 for Poisson(3.5); up to k = 9 every pair of values is
// present.)
TEST(Sums, SumOfPoissonsIsPoisson) {
  RandomVariable rv = Make("Convolution(Poisson(2),Poisson(3.5))");
  EXPECT_EQ(rv->DistType, DistributionType::Discrete);
  EXPECT_EQ(rv->UpperBound, 43);
  Extended cumulative = 0;
  for (int k = 0; k <= 9; ++k) {
    const Extended p = std::exp(-5.5L + k * std::log(5.5L) - std::lgamma(k + 1.0L));
    cumulative += p;
    EXPECT_NEAR(rv->PDF(k), p, 1e-17L) << k;
    EXPECT_NEAR(rv->CDF(k), cumulative, 1e-17L) << k;
  }
  EXPECT_EQ(rv->PDF(2.5L), 0);
  EXPECT_NEAR(rv->Mean(), 5.5L, 1e-12L);
  EXPECT_NEAR(rv->Variance(), 5.5L, 1e-12L);
}

// A sum of many discrete bases convolves their probability tables, level by level, instead of summing over
// the values of every basis at every level (the density of ConvolutionIID(8,Poisson(1.5)) took 43.8 s, the
// quantile of seven 24 s, nine and ten more than a minute). The sum of n Poisson(1.5) is Poisson(1.5 n):
// e^-m m^k/k!, summed for the CDF (each basis holds all but 1e-12, so the sum holds all but n 1e-12). Twenty
// copies are nested from the parsed arguments: their text would pass the 255 characters a text may have.
TEST(Sums, SumsOfManyPoissonsArePoisson) {
  for (int n : {8, 10, 20}) {
    const std::string text = "ConvolutionIID(" + std::to_string(n) + ",Poisson(1.5))";
    RandomVariable rv = Make(text);
    ASSERT_EQ(rv->DistType, DistributionType::Discrete) << text;
    const Extended m = 1.5L * n;
    Extended cumulative = 0;
    for (int k = 0; k <= 3 * n; ++k) {
      const Extended p = std::exp(k * std::log(m) - m - std::lgamma(k + 1.0L));
      cumulative += p;
      EXPECT_NEAR(rv->PDF(k), p, n * 1e-12L) << text << " " << k;
      EXPECT_NEAR(rv->CDF(k), cumulative, n * 1e-12L) << text << " " << k;
      EXPECT_NEAR(rv->CDF(k + 0.5L), cumulative, n * 1e-12L) << text << " " << k;
    }
    EXPECT_EQ(rv->PDF(2.5L), 0) << text;
    EXPECT_NEAR(rv->Mean(), m, 1e-12L) << text;
    EXPECT_NEAR(rv->Variance(), m, 1e-12L) << text;
  }
  // Poisson(12): P(K <= 9) = 0.2424 and P(K <= 10) = 0.3472, so the quantile of 0.3 is 10.
  RandomVariable eight = Make("ConvolutionIID(8,Poisson(1.5))");
  testing_support::CoutCapture quiet;
  EXPECT_EQ(eight->InverseCDF(0.3L), 10);
  EXPECT_EQ(eight->Median(), 12);  // P(K <= 11) = 0.4616, P(K <= 12) = 0.5760
}

// A discrete sum or difference lists its values in order, so that the operations that walk them work: the
// quantile and the median stopped the run with "Function GenericRV.IthValue not defined.".
TEST(Sums, DiscreteSumAndDifferenceListTheirValues) {
  RandomVariable sum = Make("Convolution(Poisson(2),Poisson(3))");
  // Poisson(5): P(K <= 1) = 0.0404, P(K <= 2) = 0.1247, P(K <= 4) = 0.4405, P(K <= 5) = 0.6160,
  // P(K <= 7) = 0.8666, P(K <= 8) = 0.9319 (e^-5 sum 5^k/k!).
  testing_support::CoutCapture quiet;
  EXPECT_EQ(sum->InverseCDF(0.1L), 2);
  EXPECT_EQ(sum->InverseCDF(0.5L), 5);
  EXPECT_EQ(sum->Median(), 5);
  EXPECT_EQ(sum->InverseCDF(0.9L), 8);
  EXPECT_EQ(sum->IthValue(1), 0);
  for (int32_t i = 2; i <= sum->NValues; ++i) EXPECT_EQ(sum->IthValue(i), sum->IthValue(i - 1) + 1) << i;
  EXPECT_TRUE(sum->LegalValue(7));
  EXPECT_FALSE(sum->LegalValue(7.5L));
  EXPECT_EQ(sum->NearestLegal(6.7L), 7);
  EXPECT_NEAR(sum->CenMoment(2), 5, 5e-3L);  // the Poissons list values holding 0.999 of their mass
  // The difference, Skellam(2, 3): python3 -c "from mpmath import *; p=lambda k,m: exp(-m)*m**k/factorial(k)
  //   if k>=0 else 0; print([nsum(lambda j: p(j,2)*p(j-k,3),[max(0,k),inf]) for k in (-1,0,1)])"; its CDF
  //   at -2 is 0.4023 and at 1 0.8750, at 2 0.9464.
  RandomVariable difference = Make("Difference(Poisson(2),Poisson(3))");
  ASSERT_EQ(difference->DistType, DistributionType::Discrete);
  EXPECT_EQ(difference->IthValue(1), difference->LowerBound);
  EXPECT_EQ(difference->IthValue(difference->NValues), difference->UpperBound);
  EXPECT_NEAR(difference->PDF(-1), 0.18302334445494743419L, 2e-3L);
  EXPECT_NEAR(difference->PDF(0), 0.16772188586190175846L, 2e-3L);
  EXPECT_NEAR(difference->PDF(1), 0.12201556296996495613L, 2e-3L);
  EXPECT_EQ(difference->Median(), -1);
  EXPECT_EQ(difference->InverseCDF(0.9L), 2);
  EXPECT_EQ(difference->NearestLegal(-0.3L), 0);
  CurrentRNG->NonRandomStart();
  for (int i = 0; i < 50; ++i) EXPECT_TRUE(difference->LegalValue(difference->Random()));
  EXPECT_EQ(quiet.Text(), "");
}

TEST(Sums, MixedBasesAreNotComputed) {
  ConvolutionRV sum;
  const auto mixedBasis = [] {
    auto rv = std::make_unique<test_families::MixedRV>();
    rv->Initialized = true;
    return rv;
  };
  sum.InitFrom2RVs(Make("Normal(0,1)"), mixedBasis());
  auto r = CatchStop([&] { EXPECT_EQ(sum.PDF(0.5L), 0); });
  EXPECT_TRUE(Contains(r.Output, "Cannot compute PDF for this type of convolution.")) << r.Output;
  EXPECT_EQ(CalcResult, CalcResultType::NotImplemented);
  r = CatchStop([&] { EXPECT_EQ(sum.CDF(0.5L), 0); });
  EXPECT_TRUE(Contains(r.Output, "Cannot compute CDF for this type of convolution.")) << r.Output;
  DifferenceRV difference;
  difference.InitFromRVs(mixedBasis(), Make("Normal(0,1)"));
  r = CatchStop([&] { EXPECT_EQ(difference.PDF(0.5L), 0); });
  EXPECT_TRUE(Contains(r.Output, "Cannot compute PDF for this type of difference distribution.")) << r.Output;
}

// Third central moments add, also when their sum is negative: the sum of two reflected exponentials has
// RawSkewness -(2 + 2)^(1/3) (an exponential's third central moment is 2).
TEST(Sums, NegativeSkewnessOfASum) {
  RandomVariable rv;
  const auto r = CatchStop(
      [&] { rv = Make("Convolution(LinearTrans(Exponential(1),-1,0),LinearTrans(Exponential(1),-1,0))"); });
  ASSERT_NE(rv, nullptr);
  Extended skew = 0;
  const auto s = CatchStop([&] { skew = rv->RawSkewness(); });
  EXPECT_FALSE(s.Stopped);
  // The reflected exponentials' own RawSkewness is a numerical integral up to their limit (about 4e-4 off).
  EXPECT_NEAR(skew, -std::cbrt(4.0L), 2e-3L);
}

// Draws take the first basis's draw, then the second's.
TEST(Sums, DrawOrderAndDistribution) {
  RandomVariable sum = Make("Convolution(Uniform(0,1),Uniform(10,11))");
  RandomVariable difference = Make("Difference(Uniform(0,1),Uniform(10,11))");
  CurrentRNG->NonRandomStart();
  const Extended u1 = CurrentRNG->RealRNG(), u2 = CurrentRNG->RealRNG();
  CurrentRNG->NonRandomStart();
  EXPECT_EQ(sum->Random(), u1 + (10 + u2));
  CurrentRNG->NonRandomStart();
  EXPECT_EQ(difference->Random(), u1 - (10 + u2));
  for (const char* text :
       {"Convolution(Normal(0,1),Normal(1,0.5))", "Difference(Exponential(1),Uniform(0,2))"}) {
    RandomVariable rv = Make(text);
    ExpectDrawsFollowCDF(*rv, text);
  }
}

// MinBound: min(1, F1 + F2), which for two Exponential(1) racers reaches 1 at ln 2.
TEST(Sums, MinBoundIsTheCappedSumOfTheRacersCDFs) {
  RandomVariable rv = Make("MinBound(Exponential(1),Exponential(1))");
  EXPECT_EQ(rv->StringName.Str(), "MinBound(Exponential(1),Exponential(1))");
  for (Extended x : {0.05L, 0.3L, 0.6L, 0.69L}) {
    EXPECT_NEAR(rv->CDF(x), 2 * -std::expm1(-x), 1e-15L);
    EXPECT_NEAR(rv->PDF(x), 2 * std::exp(-x), 1e-6L);
  }
  for (Extended x : {0.7L, 1.0L, 5.0L}) EXPECT_EQ(rv->CDF(x), 1);
  EXPECT_NEAR(rv->InverseCDF(0.5L), std::log(4.0L / 3), 2e-3L);
  EXPECT_EQ(rv->CDF(rv->UpperBound), 1);
  EXPECT_LT(rv->CDF(std::log(2.0L) - 1e-3L), 1);
  // The mean is the integral of 1 - F: of 2 e^-x - 1 over [0, ln 2], which is 1 - ln 2.
  EXPECT_NEAR(rv->Mean(), 1 - std::log(2.0L), 1e-4L);
  // Racers of different kinds are reported; the bound is still made.
  MinBoundRV mixed;
  mixed.SetBasis(1, Make("Exponential(1)"));
  mixed.SetBasis(2, std::make_unique<test_families::DiscretePDFOnlyRV>(2, 0.5L));
  const auto r = CatchStop([&] { mixed.Init(); });
  EXPECT_TRUE(Contains(r.Output, "MinBound racers must have the same distribution type.")) << r.Output;
  EXPECT_TRUE(mixed.Initialized);
  EXPECT_EQ(mixed.DistType, DistributionType::Continuous);
}

// The upper bound is where min(1, F1 + F2) first reaches 1, so that the moment integrals cover the whole
// probability: for Normal(0,1) and Normal(1,1) that is 1/2 by symmetry (a search for probability 1 stopped at
// 10.13, and the variance came out as 0.4188). References by mpmath quad over [-inf, 0.5] of x^k times the
// density npdf(x) + npdf(x - 1), and over [0, ln 2] of 1 - F and 2 x (1 - F) for two Exponential(1) racers.
TEST(Sums, MinBoundRangeEndsWhereTheBoundReachesOne) {
  RandomVariable rv = Make("MinBound(Normal(0,1),Normal(1,1))");
  EXPECT_NEAR(rv->UpperBound, 0.5L, 1e-11L);
  EXPECT_EQ(rv->CDF(rv->UpperBound), 1);
  EXPECT_LT(rv->CDF(0.5L - 1e-9L), 1);
  EXPECT_NEAR(rv->Mean(), -0.395593114802612059187L, 1e-6L);
  EXPECT_NEAR(rv->Variance(), 0.447912972718155336513L, 1e-6L);
  RandomVariable exponentials = Make("MinBound(Exponential(1),Exponential(1))");
  EXPECT_NEAR(exponentials->UpperBound, std::log(2.0L), 1e-11L);
  EXPECT_NEAR(exponentials->Mean(), 0.306852819440054690583L, 1e-6L);
  EXPECT_NEAR(exponentials->Variance(), 0.0390939721635971506658L, 1e-6L);
}

}  // namespace
}  // namespace quorvel
