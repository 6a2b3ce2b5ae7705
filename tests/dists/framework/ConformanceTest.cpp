// Every registered family against the properties any distribution must have: density non-negative, CDF
// non-decreasing from 0 to 1 over the range, quantile inverting the CDF, moments of seeded draws matching
// Mean and Variance, and the parameter list round trip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "Conformance.h"
#include "VDisFStr.h"
#include "VDisplay.h"
#include "VInfStru.h"
#include "VParse.h"
#include "VRandom.h"
#include "common/TestSupport.h"
#include "dgeneric.h"

namespace quorvel::conformance {

// Checks the distributions against a shared table of parameter texts. Rows collect in one
// function-local vector, built on first use because registrars in several files run in unspecified
// order during static initialisation. One test compares the rows with the registry; the fixture
// builds each row's distribution and the parameterised tests probe it.
std::vector<Row>& AllRows() {
  static std::vector<Row> rows;
  return rows;
}

namespace {

CONFORMANCE_ROWS({"Uniform(0,1)"}, {"Uniform(-3,5)"}, {"Normal(0,1)"}, {"Normal(100,15)"},
                 {"Normal(-2,0.1)"});

// Returns the registry's own spelling, so the result compares equal to Entry(i).Name below; text
// matching no entry gives "?".
std::string FamilyOf(const std::string& Text) {
  std::string s = Text;
  ParsedCommandType pc;
  CommandParser(s, pc);
  const int16_t i = DistDB.FindMatch(pc.CommandName, true);
  return i > 0 ? DistDB.Entry(i).Name : "?";
}

TEST(Conformance, EveryRegisteredFamilyHasARow) {
  std::set<std::string> covered;
  for (const Row& r : AllRows()) covered.insert(FamilyOf(r.Text));
  for (int16_t i = 1; i <= DistDB.NStored; ++i)
    EXPECT_TRUE(covered.count(DistDB.Entry(i).Name)) << "no conformance row for " << DistDB.Entry(i).Name;
}

class ConformanceRow : public ::testing::TestWithParam<Row> {
 protected:
  // CalcResult is global, so a failure left by an earlier row is cleared first. A failed ASSERT
  // here keeps the test body from running, which is why the bodies dereference rv_ unchecked.
  void SetUp() override {
    CalcResult = CalcResultType::OK;
    testing_support::CoutCapture quiet;
    ASSERT_TRUE(DistributionFromString(rv_, GetParam().Text)) << GetParam().Text;
    ASSERT_TRUE(rv_ && rv_->Initialized);
  }
  RandomVariable rv_;
};

// Points spread over the body of the distribution: its quantiles, or its values when discrete.
std::vector<Extended> Grid(GenericRV& rv) {
  std::vector<Extended> xs;
  // Steps by 1 from the lower bound, so bounds 0 and 10 give 11 points. Wider discrete ranges use
  // the 49 quantiles from 0.02 to 0.98 instead.
  if (rv.DistType == DistributionType::Discrete && rv.UpperBound - rv.LowerBound <= 2000) {
    for (Extended x = rv.LowerBound; x <= rv.UpperBound; x += 1) xs.push_back(x);
    return xs;
  }
  for (int k = 1; k <= 49; ++k) xs.push_back(rv.InverseCDF(k / 50.0L));
  return xs;
}

TEST_P(ConformanceRow, DensityAndDistributionFunction) {
  GenericRV& rv = *rv_;
  testing_support::CoutCapture quiet;
  EXPECT_LE(rv.LowerBound, rv.UpperBound);
  // One below the bound, since a discrete distribution can have mass on the bound itself.
  EXPECT_NEAR(static_cast<double>(rv.CDF(rv.LowerBound - 1)), 0, 1e-3);
  EXPECT_NEAR(static_cast<double>(rv.CDF(rv.UpperBound)), 1, 1e-3);
  Extended previous = -1;
  for (Extended x : Grid(rv)) {
    EXPECT_GE(rv.PDF(x), 0) << "x = " << static_cast<double>(x);
    const Extended F = rv.CDF(x);
    EXPECT_GE(F, previous - 1e-12L) << "x = " << static_cast<double>(x);
    EXPECT_GE(F, 0);
    EXPECT_LE(F, 1);
    previous = F;
  }
}

TEST_P(ConformanceRow, QuantileInvertsTheDistributionFunction) {
  GenericRV& rv = *rv_;
  if (rv.DistType != DistributionType::Continuous) GTEST_SKIP() << "not continuous";
  testing_support::CoutCapture quiet;
  // For Uniform(-3,5) the quartiles are -1 and 3, so the default tolerance is 4 * 1e-4. The floor
  // keeps a very narrow distribution from shrinking the scale to nothing.
  const Extended scale = std::max<Extended>(rv.InverseCDF(0.75L) - rv.InverseCDF(0.25L), 1e-6L);
  for (int k = 1; k <= 19; ++k) {
    const Extended x = rv.InverseCDF(k / 20.0L);
    const Extended back = rv.InverseCDF(rv.CDF(x));
    EXPECT_NEAR(static_cast<double>(back), static_cast<double>(x),
                std::max(10 * static_cast<double>(rv.InversePrecisX),
                         GetParam().QuantileTolerance * static_cast<double>(scale)))
        << "p = " << k / 20.0;
  }
}

TEST_P(ConformanceRow, SeededDrawsMatchMeanAndVariance) {
  if (!GetParam().CheckMoments) GTEST_SKIP() << "no finite variance: the mean of draws has no standard error";
  GenericRV& rv = *rv_;
  testing_support::CoutCapture quiet;
  // Restarting the generator makes the draws independent of which tests ran before.
  CurrentRNG->NonRandomStart();
  constexpr int n = 20000;
  std::vector<Extended> draws(n);
  Extended sum = 0;
  for (Extended& d : draws) sum += d = rv.Random();
  const Extended mean = sum / n;
  Extended m2 = 0, m4 = 0;
  for (Extended d : draws) {
    const Extended e = (d - mean) * (d - mean);
    m2 += e;
    m4 += e * e;
  }
  m2 /= n;
  m4 /= n;
  const double se = GetParam().StandardErrors;
  const Extended trueMean = rv.Mean(), trueVar = rv.Variance();
  // For Normal(100,15) the standard error is 15 / sqrt(20000), about 0.106, so five of them allow
  // about 0.53.
  EXPECT_NEAR(static_cast<double>(mean), static_cast<double>(trueMean),
              se * std::sqrt(static_cast<double>(trueVar / n)) + 1e-12);
  if (!GetParam().FiniteFourthMoment)
    GTEST_SKIP()
        << "the mean of draws was checked, their variance was not: the fourth moment is infinite, so "
           "the sample variance has no standard error";
  // The variance of a sample variance is about (m4 - m2^2) / n; rounding could push that
  // difference below 0, hence the max before the root.
  EXPECT_NEAR(static_cast<double>(m2 * n / (n - 1)), static_cast<double>(trueVar),
              se * std::sqrt(static_cast<double>(std::max<Extended>(m4 - m2 * m2, 0) / n)) + 1e-12);
}

TEST_P(ConformanceRow, ParameterListRoundTrip) {
  GenericRV& rv = *rv_;
  std::vector<Extended> before;
  for (int16_t k = 1; k <= rv.NDistParms; ++k) before.push_back(rv.IthParm(k));
  for (bool transform : {false, true}) {
    ParameterSet ps;
    ps.Init(rv.DefaultParmCodes, transform);
    rv.ParmsToList(ps);
    // Rewinds the cursor that writing advanced, so reading starts at the first parameter again.
    ps.ReInit();
    rv.ListToParms(ps);
    EXPECT_TRUE(rv.Initialized);
    for (int16_t k = 1; k <= rv.NDistParms; ++k)
      EXPECT_NEAR(static_cast<double>(rv.IthParm(k)), static_cast<double>(before[k - 1]),
                  1e-9 * (1 + std::fabs(static_cast<double>(before[k - 1]))))
          << "parameter " << k << (transform ? " (transformed)" : "");
  }
}

// Test names must be unique and hold only letters, digits and underscores. Uniform(0,1) and
// Uniform(0.1) would both become Uniform_0_1_, so the index is appended.
std::string RowName(const ::testing::TestParamInfo<Row>& Info) {
  std::string name;
  for (char c : Info.param.Text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name + "_" + std::to_string(Info.index);
}

// GoogleTest evaluates AllRows() when it is initialised, not during static initialisation, so rows
// registered by other files are included.
INSTANTIATE_TEST_SUITE_P(AllFamilies, ConformanceRow, ::testing::ValuesIn(AllRows()), RowName);

}  // namespace
}  // namespace quorvel::conformance
