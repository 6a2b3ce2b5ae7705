// What every discrete family shares: its registry entry and place, its settings, the factory's count check,
// the messages of an illegal parameter index, and seeded variates against its distribution function.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "DistTestSupport.h"
#include "VDisFStr.h"
#include "VDisplay.h"
#include "VInfStru.h"
#include "VRandom.h"
#include "common/TestSupport.h"
#include "dgeneric.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;

struct Family {
  std::string Name;
  int16_t NParms;
  std::string ParmName, ParmTypes, Codes, Example;
  std::vector<FunctionType> Known;
};

using enum FunctionType;
const std::vector<Family>& Families() {
  static const std::vector<Family> families = {
      {"Binomial",
       2,
       "N,P",
       "IRUUU",
       "IR",
       "Binomial(12,0.4)",
       {PDFFn, CDFFn, MGFFn, RawMomentFn, CenMomentFn, MeanFn, VarianceFn, RelSkewnessFn, KurtosisFn}},
      {"Poisson",
       1,
       "U",
       "RUUUU",
       "R",
       "Poisson(2.5)",
       {RandomFn, PDFFn, CDFFn, RawMomentFn, CenMomentFn, MeanFn, VarianceFn}},
      {"Geometric",
       1,
       "P",
       "RUUUU",
       "R",
       "Geometric(0.3)",
       {PDFFn, RawMomentFn, CenMomentFn, MeanFn, VarianceFn}},
      {"NegativeBinomial",
       2,
       "N,P",
       "IRUUU",
       "IR",
       "NegativeBinomial(4,0.6)",
       {RandomFn, PDFFn, CDFFn, MGFFn, RawMomentFn, CenMomentFn, MeanFn, VarianceFn, RelSkewnessFn,
        KurtosisFn}},
      {"NeymanA",
       2,
       "Mu1,Mu2",
       "RRUUU",
       "RR",
       "NeymanA(1.5,2)",
       {PDFFn, RawMomentFn, CenMomentFn, MeanFn, VarianceFn}},
      {"UniformInt",
       2,
       "Low,High",
       "IIUUU",
       "II",
       "UniformInt(-2,7)",
       {RandomFn, PDFFn, CDFFn, RawMomentFn, CenMomentFn, MeanFn, VarianceFn}},
      {"Constant",
       1,
       "Value",
       "RUUUU",
       "R",
       "Constant(1.25)",
       {RandomFn, PDFFn, CDFFn, MGFFn, InverseCDFFn, RawMomentFn, CenMomentFn, ConditionalRawMomentFn}},
      {"List", 0, "FileName", "UUUUU", "", "", {PDFFn, CDFFn}},
  };
  return families;
}

class DiscreteFamilies : public ::testing::Test {
 protected:
  void SetUp() override { CalcResult = CalcResultType::OK; }
};

TEST_F(DiscreteFamilies, RegisteredInOrderAfterTheContinuousFamilies) {
  const int16_t first = DistDB.FindMatch("Binomial", true);
  ASSERT_GT(first, 0);
  EXPECT_GT(first, DistDB.FindMatch("Normal", true));
  for (size_t i = 0; i < Families().size(); ++i) {
    const Family& f = Families()[i];
    const InfoRecord& entry = DistDB.Entry(static_cast<int16_t>(first + i));
    EXPECT_EQ(entry.Name, f.Name);
    EXPECT_EQ(entry.NParms, f.NParms) << f.Name;
    EXPECT_EQ(entry.ParmName, f.ParmName) << f.Name;
    EXPECT_EQ(testing_support::RegistryTypes(entry), f.ParmTypes) << f.Name;
    RandomVariable made;
    entry.DistCons(made);
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->Initialized);
    EXPECT_EQ(made->StringName, f.Name);
    EXPECT_EQ(made->DistType, DistributionType::Discrete);
    EXPECT_EQ(made->NDistParms, f.NParms) << f.Name;
    EXPECT_EQ(made->DefaultParmCodes, f.Codes) << f.Name;
    EXPECT_EQ(made->MyParmStore.ParmList, f.Codes) << f.Name;
    for (int fn = 1; fn < static_cast<int>(LastFunction); ++fn) {
      const auto Fn = static_cast<FunctionType>(fn);
      const bool expected = std::find(f.Known.begin(), f.Known.end(), Fn) != f.Known.end() ||
                            Fn == IntegralXtoNxPDFFn || Fn == IntegralX_mutoNxPDFFn;
      EXPECT_EQ(made->KnownFn[Fn], expected) << f.Name << " function " << fn;
    }
  }
}

TEST_F(DiscreteFamilies, WrongArgumentCount) {
  for (const Family& f : Families()) {
    if (f.Name == "List") continue;  // its own message, in the list tests
    const int16_t i = DistDB.FindMatch(f.Name, true);
    ParsedCommandType pc;
    pc.CommandName = f.Name;
    pc.NArguments = static_cast<int16_t>(f.NParms + 1);
    RandomVariable rv;
    CalcResult = CalcResultType::OK;
    const auto r = CatchStop([&] { DistDB.Entry(i).DistFactory(rv, pc); });
    const std::string message = f.Name + " distribution requires " + std::to_string(f.NParms) +
                                (f.NParms == 1 ? " parameter." : " parameters.");
    EXPECT_NE(r.Output.find(message), std::string::npos) << r.Output;
    EXPECT_EQ(CalcResult, CalcResultType::WrongNumberParms);
    EXPECT_EQ(rv, nullptr);
  }
}

TEST_F(DiscreteFamilies, IllegalParameterIndex) {
  for (const Family& f : Families()) {
    if (f.Example.empty()) continue;
    RandomVariable rv;
    ASSERT_TRUE(DistributionFromString(rv, f.Example)) << f.Example;
    const std::string before = rv->StringName;
    for (int16_t index : {int16_t{0}, static_cast<int16_t>(f.NParms + 1)}) {
      CalcResult = CalcResultType::OK;
      auto r = CatchStop([&] { rv->IthParm(index); });
      EXPECT_NE(r.Output.find("Tried to retrieve illegal parameter in " + f.Name), std::string::npos)
          << r.Output;
      EXPECT_EQ(CalcResult, CalcResultType::ProgrammerError);
      r = CatchStop([&] { rv->ResetParm(index, 1); });
      EXPECT_NE(r.Output.find("Tried to reset illegal parameter of " + f.Name), std::string::npos)
          << r.Output;
    }
    EXPECT_EQ(rv->StringName, before);
    EXPECT_TRUE(rv->Initialized);
  }
}

// Seeded draws fall within the bounds and in each stretch of values as often as the CDF says.
TEST_F(DiscreteFamilies, SeededDrawsFollowTheDistributionFunction) {
  for (const char* text :
       {"Binomial(12,0.4)", "Binomial(200,0.5)", "Binomial(400,0.004)", "Binomial(300,0.99)", "Poisson(2.5)",
        "Poisson(40)", "Geometric(0.3)", "NegativeBinomial(4,0.6)", "NeymanA(1.5,2)", "UniformInt(-2,7)",
        "Constant(1.25)"}) {
    RandomVariable rv;
    ASSERT_TRUE(DistributionFromString(rv, text)) << text;
    CurrentRNG->NonRandomStart();
    Extended mean = 0, sd = 0, chi = 0;
    int32_t below = 0, above = 0;
    rv->RNGBinsCheck(20000, 10, false, mean, sd, chi, below, above, false);
    EXPECT_EQ(below, 0) << text;
    EXPECT_EQ(above, 0) << text;
    EXPECT_LT(chi, 30) << text;  // at most 9 degrees of freedom: p below 0.0005
  }
}

// Moments in closed form, against direct sums over each probability function in mpmath (mp.dps = 40, the
// parameters the doubles a text gives; NeymanA's probabilities as the compound sum over the cluster count):
//   raw = [sum(p(k)*k**j for k in support) for j in 1..4]; cen = [sum(p(k)*(k - raw[1])**j ...) for j
//   in 2..5]
// with the supports taken wide enough for 40 digits. Binomial(100,0.3), (1000,0.002) and (500,0.995) use the
// normal and Poisson approximations for their probabilities; their moments are still the binomial's.
TEST_F(DiscreteFamilies, MomentsInClosedForm) {
  const struct {
    const char* Text;
    std::array<Extended, 8> M;  // raw moments 1..4, then central moments 2..5
  } table[] = {
      {"Poisson(3)", {3.0L, 12.0L, 57.0L, 309.0L, 3.0L, 3.0L, 30.0L, 93.0L}},
      {"Poisson(250)", {250.0L, 62750.0L, 15812750.0L, 4000437750.0L, 250.0L, 250.0L, 187750.0L, 625250.0L}},
      {"Poisson(0.01)",
       {0.0100000000000000002082L, 0.0101000000000000002123L, 0.0103010000000000002207L,
        0.0107060100000000002377L, 0.0100000000000000002082L, 0.0100000000000000002082L,
        0.0103000000000000002207L, 0.0110000000000000002498L}},
      {"Binomial(10,0.5)", {5.0L, 27.5L, 162.5L, 1017.5L, 2.5L, 0.0L, 17.5L, 0.0L}},
      {"Binomial(100,0.3)",
       {29.9999999999999988898L, 920.999999999999932943L, 28898.3999999999968928L, 925725.539999999869247L,
        20.9999999999999995559L, 8.40000000000000028866L, 1317.53999999999994472L, 1751.23200000000002332L}},
      {"Binomial(1000,0.002)",
       {2.00000000000000004163L, 5.996000000000000208L, 21.9640160000000010388L, 93.7322719040000055191L,
        1.99600000000000004147L, 1.98801600000000004113L, 13.9241439040000005371L, 41.6211984007680016846L}},
      {"Binomial(500,0.995)",
       {497.49999999999999778L, 247508.737499999997793L, 123138069.506124998355L, 61263032940.1962157846L,
        2.48750000000000219824L, -2.46262500000000215417L, 20.9762168750000348758L, -63.573403162500109615L}},
      {"Geometric(0.3)",
       {3.33333333333333345669L, 18.8888888888888904103L, 158.88888888888890875L, 1781.85185185185215382L,
        7.77777777777777847681L, 44.0740740740740799541L, 552.222222222222320785L, 7585.63786008230621657L}},
      {"Geometric(0.01)",
       {99.9999999999999979183L, 19899.9999999999991694L, 5940099.9999999996278L, 2364139899.9999998024L,
        9899.99999999999958575L, 1970099.99999999987635L, 882099899.99999992618L, 429089750099.999955114L}},
      {"NegativeBinomial(3,0.5)", {3.0L, 15.0L, 99.0L, 807.0L, 6.0L, 18.0L, 186.0L, 1530.0L}},
      {"NegativeBinomial(10,0.2)",
       {39.9999999999999972244L, 1799.99999999999975298L, 89799.9999999999816785L, 4912199.99999999867348L,
        199.99999999999997502L, 1799.99999999999966416L, 144199.999999999964004L, 4033799.99999999874378L}},
      {"NeymanA(2,3)", {6.0L, 60.0L, 762.0L, 11562.0L, 24.0L, 114.0L, 2346.0L, 31092.0L}},
      {"NeymanA(0.5,1.5)",
       {0.75L, 2.4375L, 10.453125L, 55.91015625L, 1.875L, 5.8125L, 31.828125L, 197.90625L}},
      {"UniformInt(-3,12)", {4.5L, 41.5L, 378.0L, 3800.5L, 21.25L, 0.0L, 808.5625L, 0.0L}},
      // Far from 0: the central moments of raw moments near 1e18 would cancel to nothing.
      {"UniformInt(30000,30010)",
       {30005.0L, 900300035.0L, 27013503150275.0L, 810540189033002303.0L, 10.0L, 0.0L, 178.0L, 0.0L}},
  };
  for (const auto& row : table) {
    RandomVariable rv;
    ASSERT_TRUE(DistributionFromString(rv, row.Text)) << row.Text;
    const Extended sd = std::sqrt(row.M[4]);
    for (int16_t j = 1; j <= 4; ++j)
      EXPECT_NEAR_EXT(rv->RawMoment(j), row.M[j - 1], 1e-16L * std::fabs(row.M[j - 1]))
          << row.Text << " " << j;
    for (int16_t j = 2; j <= 5; ++j)
      EXPECT_NEAR_EXT(rv->CenMoment(j), row.M[j + 2], 1e-16L * std::pow(sd, j)) << row.Text << " " << j;
    EXPECT_EQ(rv->RawMoment(0), 1) << row.Text;
    EXPECT_EQ(rv->CenMoment(0), 1) << row.Text;
    EXPECT_NEAR_EXT(rv->Mean(), row.M[0], 1e-16L * std::fabs(row.M[0])) << row.Text;
    EXPECT_NEAR_EXT(rv->Variance(), row.M[4], 1e-16L * row.M[4]) << row.Text;
  }
  // A mixture's moments are its components': 0.4 (2 + 4) + 0.6 (6 + 36) - 4.4^2 = 8.24 (to the rounding of
  // the double 0.4).
  RandomVariable mix;
  ASSERT_TRUE(DistributionFromString(mix, "Mixture(0.4,Poisson(2),Poisson(6))"));
  EXPECT_NEAR_EXT(mix->Mean(), 4.4L, 1e-15L);
  EXPECT_NEAR_EXT(mix->Variance(), 8.24L, 1e-14L);
}

// A normal and a Poisson basis make a mixed mixture: its own sums over the components still give its PDF, CDF
// and moments, while the base class's operations that dispatch on the kind refuse it.
TEST_F(DiscreteFamilies, MixtureWithAPoissonBasisIsMixed) {
  RandomVariable mix;
  ASSERT_TRUE(DistributionFromString(mix, "Mixture(0.5,Normal(0,1),0.5,Poisson(3))"));
  EXPECT_EQ(mix->DistType, DistributionType::Mixed);
  EXPECT_EQ(mix->LowerBound, -20);
  EXPECT_EQ(mix->UpperBound, 23);  // the Poisson's, where all but 1e-12 is held
  // python3 -c "from mpmath import *; mp.dps = 30; pois = lambda k, u: exp(-u)*u**k/factorial(k); h =
  // mpf(0.5)
  //   print(h*npdf(2) + h*pois(2, 3), h*npdf(2.5), h*ncdf(2.5) + h*sum(pois(k, 3) for k in range(3)))"
  EXPECT_NEAR_EXT(mix->PDF(2), 0.1390163870842878976788L, 1e-18L);
  EXPECT_NEAR_EXT(mix->PDF(2.5L), 0.008764150246784268681079L, 1e-18L);  // no Poisson probability there
  EXPECT_NEAR_EXT(mix->CDF(2.5L), 0.7084902079005336900787L, 1e-12L);    // AS 66
  EXPECT_TRUE(mix->LegalValue(2.5L));                                    // the normal takes it
  EXPECT_TRUE(mix->LegalValue(25));  // beyond the normal's bound: the Poisson takes it
  EXPECT_EQ(mix->NearestLegal(25.3L), 25);
  // The moments are the components' closed forms: 0.5 * 0 + 0.5 * 3.
  EXPECT_EQ(mix->RawMoment(1), 1.5L);
  EXPECT_EQ(CalcResult, CalcResultType::OK);
  const std::pair<const char*, std::function<Extended()>> refused[] = {
      {"Random", [&] { return mix->GenericRV::Random(); }},
      {"PDF", [&] { return mix->GenericRV::PDF(1); }},
      {"CDF", [&] { return mix->GenericRV::CDF(1); }},
      {"MGF", [&] { return mix->GenericRV::MGF(0.1L); }},
      {"InverseCDF", [&] { return mix->GenericRV::InverseCDF(0.5L); }},
      {"IntegralXToNxPDF", [&] { return mix->GenericRV::IntegralXToNxPDF(0, 1, 1); }},
      {"IntegralX_muToNxPDF", [&] { return mix->GenericRV::IntegralX_muToNxPDF(0, 1, 0, 2); }},
  };
  for (const auto& [operation, call] : refused) {
    CalcResult = CalcResultType::OK;
    Extended result = -1;
    const auto r = CatchStop([&] { result = call(); });
    EXPECT_EQ(result, 0) << operation;
    EXPECT_EQ(CalcResult, CalcResultType::NotImplemented) << operation;
    EXPECT_NE(r.Output.find(std::string("Cannot compute ") + operation + " for a Mixed RV."),
              std::string::npos)
        << r.Output;
  }
}

}  // namespace
}  // namespace quorvel
