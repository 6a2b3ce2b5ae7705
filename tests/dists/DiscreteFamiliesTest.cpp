// What every discrete family shares: its registry entry and place, its settings, the factory's count check,
// the messages of an illegal parameter index, and seeded variates against its distribution function.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "DiscreteTestSupport.h"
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
       {PDFFn, CDFFn, MGFFn, MeanFn, VarianceFn, RelSkewnessFn, KurtosisFn}},
      {"Poisson", 1, "U", "RUUUU", "R", "Poisson(2.5)", {PDFFn, CDFFn, MeanFn, VarianceFn}},
      {"Geometric", 1, "P", "RUUUU", "R", "Geometric(0.3)", {PDFFn, MeanFn}},
      {"NegativeBinomial",
       2,
       "N,P",
       "IRUUU",
       "IR",
       "NegativeBinomial(4,0.6)",
       {RandomFn, PDFFn, CDFFn, MGFFn, MeanFn, VarianceFn, RelSkewnessFn, KurtosisFn}},
      {"NeymanA", 2, "Mu1,Mu2", "RRUUU", "RR", "NeymanA(1.5,2)", {PDFFn, MeanFn, VarianceFn}},
      {"UniformInt",
       2,
       "Low,High",
       "IIUUU",
       "II",
       "UniformInt(-2,7)",
       {RandomFn, PDFFn, CDFFn, RawMomentFn, MeanFn}},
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
    EXPECT_EQ(std::string(entry.ParmTypes.begin() + 1, entry.ParmTypes.begin() + 6), f.ParmTypes) << f.Name;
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

// A normal and a Poisson basis make a mixed mixture: its own sums over the components still give its PDF, CDF
// and moments, while the base class's operations that dispatch on the kind refuse it.
TEST_F(DiscreteFamilies, MixtureWithAPoissonBasisIsMixed) {
  RandomVariable mix;
  ASSERT_TRUE(DistributionFromString(mix, "Mixture(0.5,Normal(0,1),0.5,Poisson(3))"));
  EXPECT_EQ(mix->DistType, DistributionType::Mixed);
  EXPECT_EQ(mix->LowerBound, -20);
  EXPECT_EQ(mix->UpperBound, 20);
  // python3 -c "from mpmath import *; mp.dps = 30; pois = lambda k, u: exp(-u)*u**k/factorial(k); h =
  // mpf(0.5)
  //   print(h*npdf(2) + h*pois(2, 3), h*npdf(2.5), h*ncdf(2.5) + h*sum(pois(k, 3) for k in range(3)))"
  EXPECT_NEAR_EXT(mix->PDF(2), 0.1390163870842878976788L, 1e-18L);
  EXPECT_NEAR_EXT(mix->PDF(2.5L), 0.008764150246784268681079L, 1e-18L);  // no Poisson probability there
  EXPECT_NEAR_EXT(mix->CDF(2.5L), 0.7084902079005336900787L, 1e-12L);    // AS 66
  EXPECT_TRUE(mix->LegalValue(2.5L));                                    // the normal takes it
  EXPECT_TRUE(mix->LegalValue(25));  // beyond the normal's bound: the Poisson takes it
  EXPECT_EQ(mix->NearestLegal(25.3L), 25);
  // The Poisson's moments are sums over its values up to its bound 11, where the total first passes 0.999:
  // 0.5 * sum(k*pois(k, 3) for k in range(12)) in mpmath.
  EXPECT_NEAR_EXT(mix->RawMoment(1), 1.499561494574028995156L, 1e-17L);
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
