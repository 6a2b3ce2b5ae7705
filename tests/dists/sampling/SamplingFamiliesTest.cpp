// What every sampling-distribution family shares: its registry entry and place in the order, the factory's
// argument count, the illegal parameter indices, rounding and refusal of integer arguments, and the
// parameter search routines.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "DistTestSupport.h"
#include "VDisFStr.h"
#include "VDisplay.h"
#include "VInfStru.h"
#include "VParse.h"
#include "common/TestSupport.h"
#include "dBeta.h"
#include "dChi.h"
#include "dF.h"
#include "dNoncentralF.h"
#include "dT.h"
#include "dgeneric.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;

// One expected registry entry, which the first three tests run through in turn. Names, types and
// codes are compared as exact text, so a change to a family's registration needs the same change
// in its row.
struct FamilyRow {
  const char* Name;
  int16_t NParms;
  const char* ParmNames;
  // One letter for each of five parameter slots, with U in the slots past NParms. In these rows
  // Codes is the same text without the trailing U's: StudRng has IIUUU here and II there.
  const char* Types;
  const char* Codes;
  const char* Example;  // a legal text, for the parameter-index checks
};

// The registration table, in registration order.
const FamilyRow Families[] = {
    {"Beta", 2, "A,B", "RRUUU", "RR", "Beta(2,3)"},
    {"Chi", 1, "df", "RUUUU", "R", "Chi(3)"},
    {"F", 2, "dfNumer,dfDenom", "IIUUU", "II", "F(5,10)"},
    {"Geary", 1, "SampleSize", "IUUUU", "I", "Geary(20)"},
    {"Lilliefors", 1, "SampleSize", "IUUUU", "I", "Lilliefors(20)"},
    {"NoncentralF", 3, "dfnum,dfdenom,noncen", "RRRUU", "RRR", "NoncentralF(3,12,2)"},
    {"rPearson", 1, "SampleSize", "IUUUU", "I", "rPearson(10)"},
    {"StudRng", 2, "df,NSamples", "IIUUU", "II", "StudRng(10,3)"},
    {"t", 1, "df", "IUUUU", "I", "t(10)"},
};

// CalcResult is a global status that outlives a test, so it is put back to OK before each one.
// Loops that check it for several cases reset it again themselves, or one case's error would be
// read as the next one's.
class SamplingFamilies : public ::testing::Test {
 protected:
  void SetUp() override { CalcResult = CalcResultType::OK; }
};

TEST_F(SamplingFamilies, RegisteredInOrderWithTheirParameters) {
  int16_t previous = 0;
  for (const FamilyRow& f : Families) {
    // A found family has an index above 0, so 0 can also serve in previous as the mark for "no
    // family seen yet".
    const int16_t i = DistDB.FindMatch(f.Name, true);
    ASSERT_GT(i, 0) << f.Name;
    const InfoRecord& e = DistDB.Entry(i);
    EXPECT_EQ(e.Name, f.Name);
    EXPECT_EQ(e.NParms, f.NParms) << f.Name;
    EXPECT_EQ(e.ParmName, f.ParmNames) << f.Name;
    EXPECT_EQ(testing_support::RegistryTypes(e), f.Types) << f.Name;
    // The families must sit at consecutive indices, not merely in rising order. A family
    // registered between two of these fails here until it gets its own row at that place in the
    // table.
    if (previous > 0) {
      EXPECT_EQ(i, previous + 1) << f.Name << " follows the family before it";
    }
    previous = i;
    // DistCons builds the object without parameters: it carries the bare family name and is not
    // initialized, yet already knows its parameter count and default codes.
    RandomVariable made;
    e.DistCons(made);
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->Initialized);
    EXPECT_EQ(made->StringName, f.Name);
    EXPECT_EQ(made->NDistParms, f.NParms);
    EXPECT_EQ(made->DefaultParmCodes, f.Codes);
    EXPECT_EQ(made->DistType, DistributionType::Continuous);
  }
}

TEST_F(SamplingFamilies, FactoriesCountTheirArguments) {
  for (const FamilyRow& f : Families) {
    const int16_t i = DistDB.FindMatch(f.Name, true);
    ASSERT_GT(i, 0);
    ParsedCommandType pc;
    pc.CommandName = f.Name;
    // One argument too many, with only the count set and no argument values supplied. The factory
    // has to refuse on the count alone and leave rv null.
    pc.NArguments = static_cast<int16_t>(f.NParms + 1);
    RandomVariable rv;
    CalcResult = CalcResultType::OK;
    const auto r = CatchStop([&] { DistDB.Entry(i).DistFactory(rv, pc); });
    const std::string count = std::to_string(f.NParms);
    // Lilliefors keeps the plural of its stored text.
    const std::string expected =
        std::string(f.Name) + " distribution requires " + count +
        (f.NParms == 1 && std::string(f.Name) != "Lilliefors" ? " parameter." : " parameters.");
    EXPECT_NE(r.Output.find(expected), std::string::npos) << r.Output;
    EXPECT_EQ(CalcResult, CalcResultType::WrongNumberParms) << f.Name;
    EXPECT_EQ(rv, nullptr) << f.Name;
  }
}

TEST_F(SamplingFamilies, IllegalParameterIndicesAreReported) {
  for (const FamilyRow& f : Families) {
    RandomVariable rv;
    {
      testing_support::CoutCapture quiet;
      ASSERT_TRUE(DistributionFromString(rv, f.Example)) << f.Example;
    }
    const std::string name = rv->StringName;
    // Parameters are numbered from 1, so these are the nearest illegal indices on either side: 0
    // and 3 for F, 0 and 2 for Chi.
    for (int16_t bad : {int16_t{0}, static_cast<int16_t>(f.NParms + 1)}) {
      CalcResult = CalcResultType::OK;
      auto r = CatchStop([&] { rv->IthParm(bad); });
      EXPECT_NE(r.Output.find(std::string("Tried to retrieve illegal parameter in ") + f.Name),
                std::string::npos)
          << r.Output;
      EXPECT_EQ(CalcResult, CalcResultType::ProgrammerError);
      r = CatchStop([&] { rv->ResetParm(bad, 7); });
      EXPECT_NE(r.Output.find(std::string("Tried to reset illegal parameter of ") + f.Name),
                std::string::npos)
          << r.Output;
    }
    // StringName includes the parameter values, so an equal name shows that the refused ResetParm
    // did not store its 7.
    EXPECT_TRUE(rv->Initialized) << f.Name;
    EXPECT_EQ(rv->StringName, name) << "nothing changed";
  }
}

// Init takes 16-bit sample sizes and df: the factories round the real argument and refuse what does not fit.
TEST_F(SamplingFamilies, IntegerArgumentsAreRoundedOrRefused) {
  RandomVariable rv;
  testing_support::CoutCapture quiet;
  ASSERT_TRUE(DistributionFromString(rv, "Geary(19.6)"));
  EXPECT_EQ(rv->StringName, "Geary(20)");
  EXPECT_EQ(rv->IthParm(1), 20);
  ASSERT_TRUE(DistributionFromString(rv, "StudRng(10.4,2.5)"));
  EXPECT_EQ(rv->StringName, "StudRng(10,2)");  // halves round to even
  // Values beyond both ends of the 16-bit range, and one in second place after a legal first
  // argument. At the start of the loop rv still holds the initialized StudRng(10,2), so the checks
  // below also show that a refusal does not leave that usable distribution in place. Unlike a
  // wrong argument count, it yields an object, but an uninitialized one.
  for (const char* text : {"Lilliefors(40000)", "rPearson(1e6)", "StudRng(10,70000)", "Geary(-40000)"}) {
    CalcResult = CalcResultType::OK;
    const auto r = CatchStop([&] { DistributionFromString(rv, text); });
    EXPECT_NE(r.Output.find("lies outside the integer range -32768 to 32767."), std::string::npos) << text;
    ASSERT_NE(rv, nullptr) << text;
    EXPECT_FALSE(rv->Initialized) << text;
  }
  // The real-valued df of F and t are not rounded.
  ASSERT_TRUE(DistributionFromString(rv, "t(4.5)"));
  // The registry lists this parameter as type I, yet the fraction survives: the type letter alone
  // does not decide whether a factory rounds.
  EXPECT_EQ(rv->IthParm(1), 4.5L);
  ASSERT_TRUE(DistributionFromString(rv, "F(2.5,7.5)"));
  EXPECT_EQ(rv->StringName, "F(2.5,7.5)");
}

// Each parameter's search routine, read back from the transformed list: Gt b stores sqrt(x - b), Bnd a..b
// stores 2 ln((x - a)/(b - x)).
TEST_F(SamplingFamilies, SearchCoordinatesFollowEachParametersConstraint) {
  struct Case {
    const char* Text;
    std::vector<Extended> Stored;
  };
  // The parameters are picked to give whole roots: F(5,10) stores sqrt(5 - 1) = 2 and sqrt(10 - 1)
  // = 3, rPearson(12) stores sqrt(12 - 3) = 3, and StudRng(10,6) stores sqrt(10 - 1) = 3 and
  // sqrt(6 - 2) = 2. NoncentralF is bounded on both sides, 1..5000 for the two df and 0..5000 for
  // the noncentrality, so 11 gives 2 ln((11 - 1)/(5000 - 11)) = 2 ln(10/4989).
  const Case cases[] = {
      {"Chi(4)", {2}},
      {"F(5,10)", {2, 3}},
      {"t(10)", {3}},
      {"rPearson(12)", {3}},
      {"Geary(10)", {3}},
      {"Lilliefors(10)", {3}},
      {"StudRng(10,6)", {3, 2}},
      {"NoncentralF(11,41,50)",
       {2 * std::log(10.0L / 4989), 2 * std::log(40.0L / 4959), 2 * std::log(50.0L / 4950)}},
  };
  for (const Case& c : cases) {
    RandomVariable rv;
    testing_support::CoutCapture quiet;
    ASSERT_TRUE(DistributionFromString(rv, c.Text)) << c.Text;
    ParameterSet list;
    list.Init(rv->DefaultParmCodes, true);
    rv->ParmsToList(list);
    ASSERT_EQ(list.RealPtr, static_cast<int16_t>(c.Stored.size() + 1)) << c.Text;
    for (size_t k = 0; k < c.Stored.size(); ++k)
      EXPECT_NEAR(list.RealList[k + 1], c.Stored[k], 1e-15L) << c.Text << " parameter " << k + 1;
  }
}

// Undefined and infinite values never reach the special functions: the checks refuse them (t takes infinite
// df as the standard normal).
TEST_F(SamplingFamilies, UndefinedAndInfiniteValuesAreRefused) {
  const Extended nan = std::nan(""), inf = INFINITY;
  const struct {
    const char* Name;
    // Init differs in its arguments from family to family, so each case casts to the concrete
    // class. The cast is unchecked: Name must be the family whose class the lambda uses, since
    // DistCons for that name creates the object.
    std::function<void(RandomVariable&)> Make;
  } cases[] = {
      {"Beta", [&](RandomVariable& rv) { static_cast<BetaRV&>(*rv).Init(nan, 2); }},
      {"Beta", [&](RandomVariable& rv) { static_cast<BetaRV&>(*rv).Init(2, inf); }},
      {"Chi", [&](RandomVariable& rv) { static_cast<ChiRV&>(*rv).Init(inf); }},
      {"F", [&](RandomVariable& rv) { static_cast<FRV&>(*rv).Init(inf, 3); }},
      {"NoncentralF", [&](RandomVariable& rv) { static_cast<NoncentralFRV&>(*rv).Init(3, 5, nan); }},
      {"NoncentralF", [&](RandomVariable& rv) { static_cast<NoncentralFRV&>(*rv).Init(3, inf, 1); }},
      {"t", [&](RandomVariable& rv) { static_cast<TRV&>(*rv).Init(nan); }},
  };
  for (const auto& c : cases) {
    RandomVariable rv;
    // Building through DistCons and calling Init directly hands NaN and infinity to the family's
    // own checks, without going through the text parser or the factory.
    DistDB.Entry(DistDB.FindMatch(c.Name, true)).DistCons(rv);
    CalcResult = CalcResultType::OK;
    const auto r = CatchStop([&] { c.Make(rv); });
    EXPECT_FALSE(r.Stopped) << c.Name;
    EXPECT_EQ(CalcResult, CalcResultType::IllegalParms) << c.Name;
    EXPECT_FALSE(rv->Initialized) << c.Name;
  }
  TRV t;
  t.Init(inf);
  // As df grows, the variance df/(df - 2) of t tends to 1, hence the unit Sigma of the normal that
  // stands in for it.
  EXPECT_TRUE(t.UsingNormalApprox);
  EXPECT_EQ(t.NormalApprox->Sigma, 1);
}

}  // namespace
}  // namespace quorvel
