// The F and noncentral F families: incomplete beta CDF, quantiles and variates through the embedded beta,
// moments with their missing cases, and the Poisson-weighted sum of the noncentral CDF.
#include <gtest/gtest.h>

#include <cmath>

#include "DistTestSupport.h"
#include "UDat2Str.h"
#include "VDisplay.h"
#include "VRandom.h"
#include "common/TestSupport.h"
#include "dBeta.h"
#include "dF.h"
#include "dNoncentralF.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;

class F : public ::testing::Test {
 protected:
  void SetUp() override { CalcResult = CalcResultType::OK; }
};

TEST_F(F, DensityCDFAndQuantilesAgainstHighPrecisionValues) {
  // python3: from mpmath import *; mp.dps = 30; cdf = betainc(d1/2, d2/2, 0, d1*x/(d1*x + d2),
  //   regularized=True); pdf = sqrt((d1*x)**d1*d2**d2/(d1*x + d2)**(d1 + d2))/(x*beta(d1/2, d2/2));
  //   quantiles by 200 bisections of cdf - p on [0, 1000]
  const struct {
    Extended D1, D2, X, PDF, CDF;
  } table[] = {
      {5, 10, 0.3L, 0.59725316723209323985L, 0.098042018368932612751L},
      {5, 10, 1, 0.49547978348663870908L, 0.53488057346219958944L},
      {5, 10, 3.5L, 0.034420505560927946406L, 0.95651495934088936196L},
      {1, 4, 0.05L, 1.6257684296093075243L, 0.16598079561042524005L},
      {1, 4, 2, 0.096225044864937627418L, 0.76980035891950101935L},
      {1, 4, 10, 0.0051744138044603055766L, 0.9658905768325903743L},
      {12.5L, 30, 0.5L, 0.63721091148514114685L, 0.097309591207770778286L},
      {12.5L, 30, 1.2L, 0.63814818299957080136L, 0.67308724946128771461L},
      {12.5L, 30, 2.5L, 0.042970111587076774257L, 0.98027416335703449086L},
  };
  const struct {
    Extended D1, D2, P, Quantile;
  } quantiles[] = {
      {5, 10, 0.05L, 0.21119042878234493219L},     {5, 10, 0.5L, 0.9319331608510479452L},
      {5, 10, 0.99L, 5.6363261876690792279L},      {1, 4, 0.05L, 0.0044526920050289514468L},
      {1, 4, 0.5L, 0.54863217041303045135L},       {1, 4, 0.99L, 21.197689584391310669L},
      {12.5L, 30, 0.05L, 0.41299446905206199366L}, {12.5L, 30, 0.5L, 0.96868728596775616131L},
      {12.5L, 30, 0.99L, 2.8151107270592439272L},
  };
  FRV rv;
  for (const auto& row : table) {
    rv.Init(row.D1, row.D2);
    EXPECT_NEAR(rv.PDF(row.X) / row.PDF, 1, 1e-9L) << row.D1 << "," << row.D2 << " at " << row.X;
    // The CDF is 1 - BetaI: good to the last digits of the larger of CDF and 1 - CDF.
    EXPECT_NEAR(rv.CDF(row.X), row.CDF, 1e-15L * std::min(row.CDF, 1 - row.CDF) + 2e-19L)
        << row.D1 << "," << row.D2;
  }
  for (const auto& row : quantiles) {
    rv.Init(row.D1, row.D2);
    // The beta quantile is bisected to 1e-8 in B; F = B d2/(d1 (1 - B)) stretches that by d2/(d1 (1 - B)^2).
    const Extended B = row.Quantile * row.D1 / (row.Quantile * row.D1 + row.D2);
    const Extended stretch = row.D2 / (row.D1 * (1 - B) * (1 - B));
    EXPECT_NEAR(rv.InverseCDF(row.P), row.Quantile, 1e-8L * stretch)
        << row.D1 << "," << row.D2 << " p " << row.P;
  }
  EXPECT_EQ(CalcResult, CalcResultType::OK);
}

TEST_F(F, MomentsAndTheirMissingCases) {
  // python3: mpmath quad of x^k times the density above over [0, 1, 10, inf]: E[X], E[X^2], E[X^3]
  FRV rv;
  rv.Init(5, 10);
  EXPECT_EQ(rv.Mean(), 1.25L);
  EXPECT_NEAR(rv.RawMoment(2), 2.9166666666666666667L, 1e-17L);
  EXPECT_NEAR(rv.RawMoment(3), 13.125L, 1e-16L);
  EXPECT_NEAR(rv.Variance(), 2.9166666666666666667L - 1.5625L, 1e-17L);
  rv.Init(12.5L, 30);
  EXPECT_NEAR(rv.RawMoment(1), 1.0714285714285714286L, 1e-18L);
  EXPECT_NEAR(rv.RawMoment(2), 1.4340659340659340659L, 1e-17L);
  EXPECT_NEAR(rv.RawMoment(3), 2.3662087912087912088L, 1e-17L);
  EXPECT_EQ(rv.RawMoment(0), 1);
  EXPECT_EQ(CalcResult, CalcResultType::OK);

  const struct {
    Extended D2;
    Extended (*Moment)(FRV&);
    const char* Message;
  } missing[] = {
      {2, [](FRV& f) { return f.Mean(); }, "Requested infinite mean of F distribution."},
      {4, [](FRV& f) { return f.Variance(); }, "Requested infinite variance of F distribution."},
      {6, [](FRV& f) { return f.RawMoment(3); }, "Requested infinite raw moment of F distribution."},
      {1.5L, [](FRV& f) { return f.RawMoment(1); }, "Requested infinite mean of F distribution."},
  };
  for (const auto& m : missing) {
    rv.Init(3, m.D2);
    CalcResult = CalcResultType::OK;
    Extended value = -1;
    const auto r = CatchStop([&] { value = m.Moment(rv); });
    EXPECT_EQ(value, 0) << m.Message;
    EXPECT_NE(r.Output.find(m.Message), std::string::npos) << r.Output;
    EXPECT_EQ(CalcResult, CalcResultType::NoSuchNumber);
  }
  rv.Init(3, 6.5L);  // 3 < 6.5/2 still exists
  EXPECT_GT(rv.RawMoment(3), 0);
}

TEST_F(F, NonPositiveDFAreReportedInFixedPoint) {
  FRV rv;
  rv.Init(5, 10);
  for (const auto& [d1, d2] : {std::pair{0.0L, 5.0L}, {3.0L, -2.5L}}) {
    CalcResult = CalcResultType::OK;
    const auto r = CatchStop([&] { rv.Init(d1, d2); });
    EXPECT_NE(r.Output.find("Non-positive degrees of freedom in F distribution: " + FormatFixed(d1, 10, 2) +
                            " " + FormatFixed(d2, 10, 2)),
              std::string::npos)
        << r.Output;
    EXPECT_EQ(CalcResult, CalcResultType::IllegalParms);
    EXPECT_FALSE(rv.Initialized);
  }
  const auto r = CatchStop([&] { rv.Init(3, -2.5L); });
  EXPECT_NE(r.Output.find("F distribution:       3.00      -2.50"), std::string::npos) << r.Output;
}

TEST_F(F, BoundsHoldAllButAMillionthAtEachEnd) {
  FRV rv;
  rv.Init(5, 10);
  EXPECT_NEAR(rv.CDF(rv.LowerBound * (1 + 1e-9L)), 1e-6L, 1e-8L);
  EXPECT_NEAR(rv.CDF(rv.UpperBound * (1 - 1e-9L)), 1 - 1e-6L, 1e-8L);
  EXPECT_EQ(rv.CDF(rv.UpperBound), 1);
  EXPECT_EQ(rv.CDF(rv.LowerBound), 0);
  EXPECT_EQ(rv.MyNearlyZero, 1e-6L);
  EXPECT_EQ(rv.BetaGenerator.A, 2.5L);
  EXPECT_EQ(rv.BetaGenerator.B, 5);
}

// Variates and quantiles are beta values B mapped to B d2/(d1 (1 - B)).
TEST_F(F, RandomTransformsTheBetaVariate) {
  CurrentRNG->NonRandomStart();
  FRV rv;
  rv.Init(4, 7);
  BetaRV beta;
  beta.Init(2, 3.5L);
  for (int i = 0; i < 20; ++i) {
    MTRNG->BufferSaveState(1);
    const Extended b = beta.Random();
    MTRNG->BufferRetrieveState(1);
    EXPECT_NEAR(rv.Random(), b * 7 / (4 * (1 - b)), 1e-17L);
  }
  const Extended b = beta.InverseCDF(0.3L);
  EXPECT_NEAR(rv.InverseCDF(0.3L), b * 7 / (4 * (1 - b)), 1e-17L);
  CurrentRNG->NonRandomStart();
  Extended mean = 0, sd = 0, chiSq = 0;
  int32_t below = 0, above = 0;
  rv.Init(6, 20);
  rv.RNGBinsCheck(20000, 20, true, mean, sd, chiSq, below, above, false);
  EXPECT_LT(chiSq, 43.8L);  // chi-square(19) at .999
}

class NoncentralF : public ::testing::Test {
 protected:
  void SetUp() override { CalcResult = CalcResultType::OK; }
};

// The reference is the whole Poisson mixture, summed far past convergence:
// python3: from mpmath import *; mp.dps = 30; y = d1*x/(d1*x + d2);
//   sum(exp(-lam/2)*(lam/2)**j/factorial(j)*betainc(d1/2 + j, d2/2, 0, y, regularized=True) for j in
//   range(400))
TEST_F(NoncentralF, CDFAgainstTheFullPoissonMixture) {
  const struct {
    Extended D1, D2, Nonc, X, CDF;
  } table[] = {
      {3, 12, 4, 0.5L, 0.076062207274574309279L},      {3, 12, 4, 2, 0.47046162142039703201L},
      {3, 12, 4, 6, 0.91105343739987209653L},          {5.5L, 20, 0.3L, 0.4L, 0.12855277274627020732L},
      {5.5L, 20, 0.3L, 1.1L, 0.57574746165962723193L}, {5.5L, 20, 0.3L, 3, 0.96105966793015601214L},
      {2, 8, 25, 2, 0.0022225292313656195013L},        {2, 8, 25, 6, 0.092433852112254071818L},
      {2, 8, 25, 15, 0.54021624200281591044L},
  };
  NoncentralFRV rv;
  for (const auto& row : table) {
    testing_support::CoutCapture quiet;
    rv.Init(row.D1, row.D2, row.Nonc);
    // The sums stop where the Poisson weight left out is below 1e-16 on each side; BetaI is good to about
    // 1e-9.
    EXPECT_NEAR(rv.CDF(row.X), row.CDF, 1e-8L)
        << row.D1 << "," << row.D2 << "," << row.Nonc << " at " << row.X;
  }
}

TEST_F(NoncentralF, ZeroNoncentralityIsTheCentralF) {
  NoncentralFRV rv;
  rv.Init(5, 10, 0);
  EXPECT_TRUE(rv.UseCentral);
  EXPECT_EQ(rv.StringName, "NoncentralF(5,10,0)");
  FRV central;
  central.Init(5, 10);
  EXPECT_EQ(rv.LowerBound, central.LowerBound);
  EXPECT_EQ(rv.UpperBound, central.UpperBound);
  EXPECT_EQ(rv.CDF(1), central.CDF(1));
  EXPECT_NEAR(rv.CDF(1), 0.53488057346219958944L, 1e-6L);
  rv.Init(5, 10, 1e-11L);
  EXPECT_TRUE(rv.UseCentral);
  rv.Init(5, 10, 1e-9L);
  EXPECT_FALSE(rv.UseCentral);
  EXPECT_NEAR(rv.CDF(1), 0.53488057346219958944L, 1e-6L);
  EXPECT_EQ(rv.Mean(), central.Mean() * (1 + 1e-9L / 5));
}

TEST_F(NoncentralF, MomentsInClosedFormAndTheirMissingCases) {
  NoncentralFRV rv;
  testing_support::CoutCapture quiet;
  rv.Init(3, 12, 4);
  EXPECT_NEAR(rv.Mean(), 2.8L, 1e-18L);  // (4 + 3) 12/((12 - 2) 3)
  EXPECT_NEAR(rv.Variance(), 6.36L,
              1e-17L);  // 2 (12/3)^2 ((3 + 4)^2 + (3 + 8)(12 - 2))/((12 - 2)^2 (12 - 4))
  rv.Init(3, 4, 4);
  CalcResult = CalcResultType::OK;
  EXPECT_EQ(rv.Variance(), 0);
  EXPECT_EQ(CalcResult, CalcResultType::NoSuchNumber);
  EXPECT_NE(quiet.Text().find("Requested infinite variance of NoncentralF distribution."), std::string::npos);
  EXPECT_EQ(rv.Mean(), 7 * 4 / (2 * 3.0L));
  rv.Init(3, 2, 4);
  CalcResult = CalcResultType::OK;
  EXPECT_EQ(rv.Mean(), 0);
  EXPECT_EQ(CalcResult, CalcResultType::NoSuchNumber);
  EXPECT_NE(quiet.Text().find("Requested infinite mean of NoncentralF distribution."), std::string::npos);
}

// The raw moments in closed form, against the Poisson mixture of scaled central F moments: python3 -c "from
//   mpmath import *; mp.dps=30; m=lambda d1,d2,l,N: nsum(lambda j:
//   exp(-l/2)*(l/2)**j/factorial(j)*(d2/d1)**N*
//   2**N*gamma((d1+2*j)/2+N)/gamma((d1+2*j)/2)*gamma(d2/2-N)/(2**N*gamma(d2/2)),[0,inf])". They were
// integrals of the CDF's numerical derivative (RawSkewness of NoncentralF(5,20,3) took 9 s).
TEST_F(NoncentralF, RawMomentsInClosedForm) {
  NoncentralFRV rv;
  const struct {
    Extended D1, D2, Nonc, Moments[4];
  } table[] = {{5,
                20,
                3,
                {1.777777777777777777777778L, 4.777777777777777777777778L, 18.28571428571428571428571L,
                 97.33333333333333333333333L}},
               {3, 12, 0.5L, {1.4L, 4.05L, 21.71666666666666666666667L, 223.2083333333333333333333L}}};
  for (const auto& row : table) {
    rv.Init(row.D1, row.D2, row.Nonc);
    for (int16_t n = 1; n <= 4; ++n)
      EXPECT_NEAR(rv.RawMoment(n) / row.Moments[n - 1], 1, 1e-9L) << row.D1 << " " << n;  // LnGammaFn
    const Extended m1 = row.Moments[0], m2 = row.Moments[1], m3 = row.Moments[2];
    EXPECT_NEAR(rv.RawSkewness(), std::cbrt(m3 - 3 * m1 * m2 + 2 * m1 * m1 * m1), 1e-8L);
  }
}

TEST_F(NoncentralF, EachCheckReportsTheOffendingValue) {
  const struct {
    Extended D1, D2, Nonc;
    const char* Message;
  } cases[] = {
      {1, 10, 2, "Trying to initialize NonCentralF distribution with dfnum=1"},
      {0.5L, 10, 2, "Trying to initialize NonCentralF distribution with dfnum=0.5"},
      {3, 1, 2, "Trying to initialize NonCentralF distribution with dfdenom=1"},
      {3, 10, -0.5L, "Trying to initialize NonCentralF distribution with noncentrality parameter=-0.5"},
  };
  NoncentralFRV rv;
  for (const auto& c : cases) {
    CalcResult = CalcResultType::OK;
    const auto r = CatchStop([&] { rv.Init(c.D1, c.D2, c.Nonc); });
    EXPECT_NE(r.Output.find(c.Message), std::string::npos) << r.Output;
    EXPECT_EQ(CalcResult, CalcResultType::IllegalParms);
    EXPECT_FALSE(rv.Initialized);
  }
  EXPECT_EQ(rv.DFSearchMax, 5000);
  EXPECT_EQ(rv.IntMinSteps, 6);
}

// The upper tail of a large noncentrality: a sum that stopped at a term below 1e-4 of the running sum left
// out 1.3e-4 at 25 (CDF 0.99987), so that the CDF levelled off below NearlyOne and InverseCDF(0.9999) was
// 32.0. Summed until the Poisson weight left out is negligible, the CDF reaches NearlyOne at the quantile.
TEST_F(NoncentralF, UpperTailOfALargeNoncentrality) {
  NoncentralFRV rv;
  const auto r = CatchStop([&] { rv.Init(10, 100, 50); });
  EXPECT_EQ(r.Output.find("asymptoted"), std::string::npos);
  ASSERT_TRUE(rv.Initialized);
  // The Poisson mixture as above, and findroot on it for the quantiles of 0.9999 and 1 - 1e-6.
  const struct {
    Extended X, CDF;
  } table[] = {{2, 0.0006312335384705950234050994L}, {5, 0.2796918430553002638398438L},
               {8, 0.8588341511309833667558369L},    {12, 0.9958233242226556918698441L},
               {15, 0.9997950560180725509519232L},   {20, 0.9999987688613737580764868L}};
  // (BetaI and the recursions between its neighbours are good to about 1e-7 at these parameters.)
  for (const auto& row : table) EXPECT_NEAR(rv.CDF(row.X), row.CDF, 2e-7L) << static_cast<double>(row.X);
  // The quantile search stops within InversePrecisP in probability, which is wider in x where the density is
  // small (about 1e-6 at the upper bound, 7e-4 at the 0.9999 point).
  EXPECT_NEAR(rv.UpperBound, 20.205899695915152779L, 1e-6L * 20.2L);
  EXPECT_NEAR(rv.InverseCDF(0.9999L), 15.69996086533486678L, 1e-7L * 15.7L);
  // Noncentrality 4 used to level off 8e-6 short of 1 as well.
  const auto small = CatchStop([&] { rv.Init(3, 12, 4); });
  EXPECT_EQ(small.Output.find("asymptoted"), std::string::npos);
  EXPECT_NEAR(rv.CDF(rv.UpperBound * (1 - 1e-9L)), NearlyOne, 1e-3L * (1 - NearlyOne) + 1e-8L);
  EXPECT_LT(rv.CDF(rv.LowerBound * (1 + 1e-9L)), 2e-6L);  // LowerBound near the 1e-6 quantile
}

TEST_F(NoncentralF, DrawsInvertTheCDF) {
  NoncentralFRV rv;
  rv.Init(4, 20, 1.5L);
  constexpr int32_t n = 3000;
  auto [mean, sd, chiSq, below, above] = testing_support::DrawBins(rv, n, 10);
  EXPECT_LT(chiSq, 27.9L);  // chi-square(9) at .999
  EXPECT_NEAR(mean, rv.Mean(), 5 * std::sqrt(rv.Variance() / n));
}

}  // namespace
}  // namespace quorvel
