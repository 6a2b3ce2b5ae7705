// The normal family: AS 66, the AS 241 quantile, polar variates, the parameter plumbing and the registry.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "DistTestSupport.h"
#include "VDisFStr.h"
#include "VDisplay.h"
#include "VInfStru.h"
#include "VRandom.h"
#include "common/TestSupport.h"
#include "dNormal.h"
#include "dUniform.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;

// Runs the normal distribution object through its numerical results, its parameter handling and
// its creation by name, comparing each with reference values or closed forms. Library calls leave
// their status in the global CalcResult, so the fixture resets it before every test, and tests
// that provoke several errors reset it again in between. Expected errors run inside CatchStop,
// whose Output holds the reported message; the status and the object's state are checked
// afterwards. The random tests share CurrentRNG and MTRNG, so each begins with NonRandomStart.
class Normal : public ::testing::Test {
 protected:
  void SetUp() override { CalcResult = CalcResultType::OK; }
};

// The two cut-offs differ: the CDF goes flat just past 7 in either direction, while the density
// stays positive out to the bounds at 20. Between them the CDF is exactly 0 or 1 although the PDF
// is not 0.
TEST_F(Normal, CDFAtTheCentreTheTailLimitAndTheBounds) {
  NormalRV rv;
  rv.Init(0, 1);
  EXPECT_EQ(rv.CDF(0), 0.5L);
  // At 7 itself the tail is still computed. It is about 1.3e-12, far above rounding, so the strict
  // comparisons hold.
  EXPECT_LT(rv.CDF(7), 1);
  EXPECT_GT(rv.CDF(-7), 0);
  EXPECT_EQ(rv.CDF(7.0001L), 1);  // beyond LTONE the tail is 0
  EXPECT_EQ(rv.CDF(-7.0001L), 0);
  EXPECT_EQ(rv.CDF(-20), 0);
  EXPECT_EQ(rv.PDF(20), std::exp(-200.0L) / Sqrt2Pi);  // 20 is the upper bound itself
  EXPECT_EQ(rv.PDF(20.0001L), 0);
  EXPECT_EQ(rv.PDF(-20.0001L), 0);
  EXPECT_EQ(rv.LowerBound, -20);
  EXPECT_EQ(rv.UpperBound, 20);
}

// The 50 points run from -6.86 to 6.86 in steps of 0.28, so they lie inside the cut-off at 7 and
// come in pairs of opposite sign.
TEST_F(Normal, CDFAgainstHighPrecisionValues) {
  // python3 -c "from mpmath import mp, ncdf, mpf; mp.dps = 30;
  //   [print(mp.nstr(mpf(-686 + 28*k)/100, 4), mp.nstr(ncdf(mpf(-686 + 28*k)/100), 22)) for k in range(50)]"
  const struct {
    // The X entries are double literals widened to Extended. At 6.86 that moves x by less than
    // 1e-15, which changes P by a relative amount far below the 1e-10 tested.
    Extended X, P;
  } table[] = {
      {-6.86, 3.443027399236997528398e-12L},   {-6.58, 2.352241344404168732561e-11L},
      {-6.3, 1.48822822176231096132e-10L},     {-6.02, 8.720853539929713172238e-10L},
      {-5.74, 4.733827553845587959035e-9L},    {-5.46, 2.3806729162700366072e-8L},
      {-5.18, 1.109429501263462702828e-7L},    {-4.9, 4.791832765903198532984e-7L},
      {-4.62, 0.000001918700219970898246984L}, {-4.34, 0.000007124135801495338519141L},
      {-4.06, 0.00002453635796640972948327L},  {-3.78, 0.00007841417938358503665197L},
      {-3.5, 0.0002326290790355250363499L},    {-3.22, 0.000640952983660056232338L},
      {-2.94, 0.00164106123415699727334L},     {-2.66, 0.003907032574852778873724L},
      {-2.38, 0.008656319025516547808542L},    {-2.1, 0.01786442056281655678392L},
      {-1.82, 0.03437950244588999695355L},     {-1.54, 0.06178017671181189551559L},
      {-1.26, 0.1038346811213003981571L},      {-0.98, 0.1635430593276923460326L},
      {-0.7, 0.2419636522230730147494L},       {-0.42, 0.3372427268482494942893L},
      {-0.14, 0.4443299951940935709157L},      {0.14, 0.5556700048059064290843L},
      {0.42, 0.6627572731517505057107L},       {0.7, 0.7580363477769269852506L},
      {0.98, 0.8364569406723076539674L},       {1.26, 0.8961653188786996018429L},
      {1.54, 0.9382198232881881044844L},       {1.82, 0.9656204975541100030464L},
      {2.1, 0.9821355794371834432161L},        {2.38, 0.9913436809744834521915L},
      {2.66, 0.9960929674251472211263L},       {2.94, 0.9983589387658430027267L},
      {3.22, 0.9993590470163399437677L},       {3.5, 0.9997673709209644749637L},
      {3.78, 0.9999215858206164149633L},       {4.06, 0.9999754636420335902705L},
      {4.34, 0.9999928758641985046615L},       {4.62, 0.9999980812997800291018L},
      {4.9, 0.9999995208167234096801L},        {5.18, 0.9999998890570498736537L},
      {5.46, 0.9999999761932708372996L},       {5.74, 0.9999999952661724461544L},
      {6.02, 0.999999999127914646007L},        {6.3, 0.9999999998511771778238L},
      {6.58, 0.999999999976477586556L},        {6.86, 0.9999999999965569726008L},
  };
  // AS 66's rational approximations reach about 4e-12 absolute and 4e-11 relative in the lower tail (largest
  // errors over z = -7 (0.01) 7 against erfc); a changed coefficient breaks these bounds.
  NormalRV rv;
  rv.Init(0, 1);
  for (const auto& row : table) {
    const Extended P = rv.CDF(row.X);
    EXPECT_NEAR(P, row.P, 1e-11L) << row.X;
    // The absolute bound says little in the far lower tail: at -6.86 P is 3.4e-12, so even a
    // result of 0 would pass it. The ratio supplies the real check there.
    if (row.X < 0) {
      EXPECT_NEAR(P / row.P, 1, 1e-10L) << row.X;
    }
  }
  // Location and scale enter through z = (x - Mu)/Sigma.
  rv.Init(10, 4);
  // x = 15.04 gives z = (15.04 - 10)/4 = 1.26, so the table's value for 1.26 applies.
  EXPECT_NEAR(rv.CDF(10 + 4 * 1.26L), 0.8961653188786996018429L, 1e-11L);
}

TEST_F(Normal, QuantileToDoublePrecision) {
  NormalRV rv;
  rv.Init(3, 2);
  EXPECT_EQ(rv.InverseCDF(0.5L), 3);
  rv.Init(0, 1);
  // The quantile solves Phi(z) = p; python3 with mpmath, mp.dps = 60:
  //   findroot(lambda x: log(ncdf(x)) - log(p), -sqrt(2)*erfinv(1 - 2*p))  (a start near -37 for 1e-300)
  for (const auto& [p, z] : {std::pair{1e-300L, -37.04709629936119923722L},
                             {1e-20L, -9.262340089798407573717L},
                             {1e-6L, -4.753424308822898948194L},
                             {0.001L, -3.09023230616781354154L},
                             {0.05L, -1.644853626951472714864L},
                             {0.075L, -1.439531470938455915342L},  // near the edge of the central piece
                             {0.3L, -0.5244005127080407840383L},
                             {0.6L, 0.2533471031357997987982L},
                             {0.9L, 1.281551565544600466965L},
                             {0.975L, 1.959963984540054235525L},
                             {1 - 0x1p-20L, 4.763001034267813956989L}})  // 1 - p exact in the type
    EXPECT_NEAR(rv.InverseCDF(p) / z, 1, 2e-16L) << static_cast<double>(p);
  // The exact quantile at 0 or 1 is infinite, so both ends must give the same result as NearlyZero
  // and NearlyOne.
  EXPECT_EQ(rv.InverseCDF(0), rv.InverseCDF(NearlyZero));
  EXPECT_EQ(rv.InverseCDF(1), rv.InverseCDF(NearlyOne));
  // 0.2 and 0.8 are rounded separately and need not add up to exactly 1, hence a tolerance instead
  // of equality.
  EXPECT_NEAR(rv.InverseCDF(0.2L), -rv.InverseCDF(0.8L), 1e-18L);
  // Location and scale: Mu + Sigma z.
  rv.Init(100, 15);
  EXPECT_NEAR(rv.InverseCDF(0.975L), 100 + 15 * 1.959963984540054235525L, 1e-13L);
  // An illegal probability is reported, and the nearer end's replacement is used.
  for (const auto& [p, like] : {std::pair{1.5L, NearlyOne}, {-0.5L, NearlyZero}}) {
    // Without this reset the status left by the first pass would satisfy the check in the second.
    CalcResult = CalcResultType::OK;
    const auto r = CatchStop([&] { EXPECT_EQ(rv.InverseCDF(p), rv.InverseCDF(like)); });
    EXPECT_NE(r.Output.find("Illegal probability requested from Normal.InverseCDF"), std::string::npos);
    EXPECT_EQ(CalcResult, CalcResultType::IllegalProbability);
  }
}

TEST_F(Normal, IllegalStandardDeviation) {
  NormalRV rv;
  rv.Init(1, 2);
  // Zero is rejected just as a negative value is. The failed Init clears Initialized but keeps the
  // earlier Mu and Sigma, so the stored parameters alone don't show whether the object is usable.
  for (Extended sigma : {0.0L, -1.0L}) {
    CalcResult = CalcResultType::OK;
    const auto r = CatchStop([&] { rv.Init(5, sigma); });
    EXPECT_NE(r.Output.find("Trying to initialize Normal distrib. with negative/zero standard deviation."),
              std::string::npos);
    EXPECT_EQ(CalcResult, CalcResultType::IllegalParms);
    EXPECT_FALSE(rv.Initialized);
    EXPECT_EQ(rv.Mu, 1);  // the old values stay
    EXPECT_EQ(rv.Sigma, 2);
  }
  NormalRV fresh;
  CatchStop([&] { fresh.Init(5, 0); });
  ParameterSet fixed;
  fixed.Init("FF", true);
  // The failed Init above already left IllegalParms, so the status is cleared to show that
  // ListToParms reports the error itself.
  CalcResult = CalcResultType::OK;
  // With both parameters coded F nothing is taken from the list, and this object has never had a
  // legal Sigma of its own to fall back on.
  CatchStop([&] { fresh.ListToParms(fixed); });
  EXPECT_EQ(CalcResult, CalcResultType::IllegalParms);
  EXPECT_FALSE(fresh.Initialized);
}

TEST_F(Normal, MomentsOfEveryOrderInClosedForm) {
  NormalRV rv;
  rv.Init(1.5L, 2);
  EXPECT_EQ(rv.RawMoment(0), 1);
  EXPECT_EQ(rv.RawMoment(1), 1.5L);
  // Mu^2 + Sigma^2 = 2.25 + 4.
  EXPECT_EQ(rv.RawMoment(2), 6.25L);
  // E[X^n] = sum over even j of C(n, j) Mu^(n-j) Sigma^j (j-1)!!, n = 3..8; the same values from mpmath's
  // quad of x^n times the density (mp.dps = 40).
  const Extended Raw[] = {21.375L, 107.0625L, 502.59375L, 2895.140625L, 16404.9609375L, 105671.37890625L};
  // For n = 3 the sum is 1.5^3 + 3 * 1.5 * 4 = 3.375 + 18 = 21.375, the first entry of Raw.
  for (int16_t n = 3; n <= 8; ++n) EXPECT_NEAR_EXT(rv.RawMoment(n) / Raw[n - 3], 1, 1e-18L) << n;
  EXPECT_EQ(rv.CenMoment(3), 0);
  EXPECT_EQ(rv.CenMoment(4), 48);
  EXPECT_EQ(rv.CenMoment(5), 0);
  EXPECT_EQ(rv.CenMoment(6), 15 * 64);    // 15 Sigma^6
  EXPECT_EQ(rv.CenMoment(8), 105 * 256);  // 105 Sigma^8
  EXPECT_EQ(rv.Mean(), 1.5L);
  EXPECT_EQ(rv.Variance(), 4);
  EXPECT_EQ(rv.SD(), 2);
  EXPECT_EQ(rv.RawSkewness(), 0);
  EXPECT_EQ(rv.RelSkewness(), 0);
  EXPECT_EQ(rv.Kurtosis(), 3);
  // exp(t Mu + t^2 Sigma^2 / 2) at t = 0.3, that is exp(0.45 + 0.18).
  EXPECT_NEAR(rv.MGF(0.3L), std::exp(0.3L * 1.5L + 0.09L * 4 / 2), 1e-17L);
  EXPECT_EQ(CalcResult, CalcResultType::OK);
}

// Each attempt draws U1, U2, U3, U4; X1 = -U2 if U1 < 0.5 else U2, X2 likewise from U3, U4; accepted when
// 0 < X1^2 + X2^2 < 1, and the variate is Mu + Sigma sqrt(-2 ln S/S) X2.
TEST_F(Normal, RandomDrawsFourUniformsPerAttemptInTheStatedOrder) {
  CurrentRNG->NonRandomStart();
  NormalRV rv;
  rv.Init(1, 3);
  int rejected = 0;
  for (int variate = 0; variate < 50; ++variate) {
    // Saving the generator state lets the test read the coming uniforms, rewind, and have Random
    // consume the very same ones. The 64 values cover 16 attempts.
    MTRNG->BufferSaveState(1);
    std::vector<Extended> u(64);
    for (Extended& x : u) x = CurrentRNG->RealRNG();
    MTRNG->BufferRetrieveState(1);
    const Extended drawn = rv.Random();
    size_t used = 0;
    Extended expected = 0;
    for (; used + 4 <= u.size(); used += 4) {
      // Uniforms 0.3, 0.6, 0.7, 0.2 give x1 = -0.6, x2 = 0.2 and s = 0.4. The root is about 2.140,
      // so the variate is 1 + 3 * 2.140 * 0.2, about 2.284.
      const Extended x1 = u[used] < 0.5L ? -u[used + 1] : u[used + 1];
      const Extended x2 = u[used + 2] < 0.5L ? -u[used + 3] : u[used + 3];
      const Extended s = x1 * x1 + x2 * x2;
      // s < 1 keeps the logarithm negative and the root real; s > 0 avoids log(0) and a division
      // by zero.
      if (s < 1 && s > 0) {
        expected = 1 + 3 * std::sqrt(-2 * std::log(s) / s) * x2;
        break;
      }
      ++rejected;
    }
    EXPECT_EQ(drawn, expected) << variate;
    EXPECT_EQ(CurrentRNG->RealRNG(), u[used + 4]);  // nothing more was drawn
    // The check above drew one extra uniform. Rewinding and repeating Random leaves the stream
    // directly after this variate, where the next pass starts.
    MTRNG->BufferRetrieveState(1);
    rv.Random();
  }
  // Makes sure the retry path was exercised and not only first-attempt acceptances.
  EXPECT_GT(rejected, 0);
}

TEST_F(Normal, RandomSampleMoments) {
  CurrentRNG->NonRandomStart();
  NormalRV rv;
  rv.Init(-2, 0.5L);
  constexpr int n = 20000;
  Extended sum = 0, sumSq = 0;
  for (int i = 0; i < n; ++i) {
    const Extended x = rv.Random();
    sum += x;
    sumSq += x * x;
  }
  const Extended mean = sum / n, variance = (sumSq - n * mean * mean) / (n - 1);
  // Both tolerances are five standard errors: about 0.0177 for the mean and 0.0125 for the
  // variance.
  EXPECT_NEAR(mean, -2, 5 * 0.5L / std::sqrt(n));
  EXPECT_NEAR(variance, 0.25L, 5 * 0.25L * std::sqrt(2.0L / n));
}

TEST_F(Normal, ParameterListsVaryTheCodedParameters) {
  NormalRV rv;
  rv.Init(1.5L, 4);
  ParameterSet both;
  both.Init(rv.DefaultParmCodes, true);
  rv.ParmsToList(both);
  // RealPtr is the next free slot of a list that starts at 1, so two stored parameters leave it at
  // 3 and a single one at 2.
  EXPECT_EQ(both.RealPtr, 3);
  EXPECT_EQ(both.RealList[1], 1.5L);
  EXPECT_EQ(both.RealList[2], 2);  // Sigma searched as its square-root distance from 0
  ParameterSet sigmaOnly;
  sigmaOnly.Init("FR", true);
  rv.ParmsToList(sigmaOnly);
  EXPECT_EQ(sigmaOnly.RealPtr, 2);
  EXPECT_EQ(sigmaOnly.RealList[1], 2);
  // ParmsToList left the pointer past the stored value; it has to be rewound so that ListToParms
  // reads slot 1.
  sigmaOnly.ReInit();
  // The search value is squared on the way back, so -3 becomes Sigma = 9, while Mu, coded F, keeps
  // 1.5.
  sigmaOnly.RealList[1] = -3;  // any search value maps to a legal Sigma
  rv.ListToParms(sigmaOnly);
  EXPECT_EQ(sigmaOnly.RealPtr, 2);
  EXPECT_EQ(rv.Mu, 1.5L);
  EXPECT_EQ(rv.Sigma, 9);
  EXPECT_TRUE(rv.Initialized);
  EXPECT_EQ(rv.IthParm(1), 1.5L);
  EXPECT_EQ(rv.IthParm(2), 9);
  rv.ResetParm(1, -1);
  EXPECT_EQ(rv.Mu, -1);
  auto r = CatchStop([&] { rv.IthParm(3); });
  EXPECT_NE(r.Output.find("Tried to retrieve illegal parameter in Normal"), std::string::npos);
  // Parameters are numbered from 1, Mu then Sigma, so 0 and 3 are both out of range. A rejected
  // index changes nothing.
  r = CatchStop([&] { rv.ResetParm(0, 1); });
  EXPECT_NE(r.Output.find("Tried to reset illegal parameter of Normal"), std::string::npos);
  EXPECT_EQ(CalcResult, CalcResultType::ProgrammerError);
  EXPECT_EQ(rv.Mu, -1);
}

TEST_F(Normal, DisplayNameCarriesTheParameters) {
  NormalRV rv;
  EXPECT_EQ(rv.StringName, "Normal");
  rv.Init(1.5L, 2);
  EXPECT_EQ(rv.StringName, "Normal(1.5,2)");
  rv.Init(-0.5L, 0.000125L);
  EXPECT_EQ(rv.StringName, "Normal(-0.5,0.000125)");
  // The flag is global and takes effect when Init builds the name. It is restored before the
  // assertion so that later tests see names with parameters again.
  ParmsInName = false;
  NormalRV bare;
  bare.Init(1, 2);
  ParmsInName = true;
  EXPECT_EQ(bare.StringName, "Normal");
}

TEST_F(Normal, FactoryAndRegistry) {
  RandomVariable rv;
  ParsedCommandType pc;
  pc.CommandName = "Normal";
  pc.NArguments = 1;
  auto r = CatchStop([&] { NormalDF(rv, pc); });
  EXPECT_NE(r.Output.find("Normal distribution requires 2 parameters."), std::string::npos);
  EXPECT_EQ(CalcResult, CalcResultType::WrongNumberParms);
  EXPECT_EQ(rv, nullptr);

  const int16_t entry = DistDB.FindMatch("Normal", true);
  // An ASSERT, because entry is used as an index below. Uniform holds entry 1, so Normal can come
  // no earlier than 2.
  ASSERT_GE(entry, 2);
  EXPECT_EQ(DistDB.Entry(1).Name, "Uniform");
  EXPECT_EQ(DistDB.Entry(entry).Name, "Normal");
  EXPECT_EQ(DistDB.Entry(entry).ParmName, "Mu,Sigma");
  EXPECT_TRUE(DistributionFromString(rv, "Normal(0,1)"));
  ASSERT_NE(rv, nullptr);
  EXPECT_EQ(rv->StringName, "Normal(0,1)");
  // The lookup accepts a shortened name in lower case, with spaces around the brackets and the
  // comma.
  EXPECT_TRUE(DistributionFromString(rv, "norm ( 2 , 3 )"));
  EXPECT_EQ(rv->Mean(), 2);
  // A false return doesn't mean a null pointer, so callers must test the result or Initialized
  // before using the object.
  r = CatchStop([&] { EXPECT_FALSE(DistributionFromString(rv, "Normal(0,-1)")); });
  ASSERT_NE(rv, nullptr);
  EXPECT_FALSE(rv->Initialized);  // the object comes back, uninitialised
  RandomVariable made;
  // DistCons builds the object without parameters, so it needs an Init before use and its name
  // carries no values.
  DistDB.Entry(entry).DistCons(made);
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(made->Initialized);
  EXPECT_EQ(made->StringName, "Normal");
}

// Nothing here initialises Standard_Normal; it must already be built when the test body runs.
// ZExtreme matches the bounds of 20 on either side of the standard normal.
TEST_F(Normal, StandardNormalIsReadyFromStartUp) {
  ASSERT_NE(Standard_Normal, nullptr);
  EXPECT_TRUE(Standard_Normal->Initialized);
  EXPECT_EQ(Standard_Normal->Mu, 0);
  EXPECT_EQ(Standard_Normal->Sigma, 1);
  EXPECT_EQ(Standard_Normal->StringName, "Normal(0,1)");
  EXPECT_EQ(ZExtreme, 20);
}

}  // namespace
}  // namespace quorvel
