// The family-module contract of the location, scale and shape families: registration, the messages of Init,
// of the factories and of illegal parameter indices, and the search coordinates of the parameter lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LocScaleTestSupport.h"
#include "VInfStru.h"
#include "VMiscFns.h"
#include "dCosine.h"
#include "dQuantal.h"
#include "dUniGap.h"

namespace quorvel {
namespace {

using locscale_testing::Make;
using testing_support::CatchStop;

// The one line CalcProblem shows for a report.
std::string ReportLine(const std::string& Message) {
  // Tests compare a whole captured output with this line, so the two spaces after the colon and
  // the final newline count, and a second report from the same call would fail the comparison too.
  return RespCue + "Warning:  " + Message + "\n";
}

// The family's own factory on a parsed text, without the registry's report of a failed build.
testing_support::StopResult RunFactory(const std::string& Text, RandomVariable& RV) {
  // The parser works on this copy; Text stays as given for the failure messages.
  std::string text = Text;
  ParsedCommandType pc;
  EXPECT_TRUE(CommandParser(text, pc)) << Text;
  const int16_t i = DistDB.FindMatch(pc.CommandName, true);
  // These checks are EXPECT because gtest's ASSERT macros return without a value and so cannot
  // stand in a function that returns one.
  EXPECT_GT(i, 0) << Text;
  // CalcResult is shared by the whole program. Setting it to OK just before the call ensures that
  // an error code the caller finds afterwards came from this factory and not from an earlier test.
  CalcResult = CalcResultType::OK;
  // What happened comes back in three places: the returned Output, the shared CalcResult, and RV,
  // which shows whether the factory made an object.
  return CatchStop([&] { DistDB.Entry(i).DistFactory(RV, pc); });
}

// The order of the rows is itself under test: each family must have a higher registry index than
// the row before it, so a new family's row belongs at its place in the registration order.
TEST(LocScaleContract, RegisteredInOrderWithTheirParameters) {
  const struct {
    // ParmName joins the names with commas and is empty for a family without parameters. Types has
    // one letter for each of five slots, with U in those beyond NParms: TriangularG has three
    // parameters and so RRRUU.
    const char *Name, *ParmName, *Types;
    int16_t NParms;
  } families[] = {
      {"Cauchy", "Location,Scale", "RRUUU", 2},
      {"Cosine", "", "UUUUU", 0},
      {"ExpoNo", "Mu,Sigma", "RRUUU", 2},
      {"ExtremeVal", "Alpha,Beta", "RRUUU", 2},
      {"GenErr", "Mu,Scale,Shape", "RRRUU", 3},
      {"HyperTan", "Scale", "RUUUU", 1},
      {"LaPlace", "Location,Scale", "RRUUU", 2},
      {"Logistic", "Mu,Beta", "RRUUU", 2},
      {"LogNormal", "Mu,Sigma", "RRUUU", 2},
      {"NakaRushton", "Scale", "RUUUU", 1},
      {"Pareto1", "K,A", "RRUUU", 2},
      {"Quantal", "Threshold", "IUUUU", 1},
      {"Quick", "Scale,Shape", "RRUUU", 2},
      {"Rayleigh", "Sigma", "RUUUU", 1},
      {"Triangular", "Min,Max", "RRUUU", 2},
      {"TriangularG", "Min,Peak,Max", "RRRUU", 3},
      {"UniGap", "T", "RUUUU", 1},
      {"Weibull", "Scale,Power,Origin", "RRRUU", 3},
  };
  // Normal's index is the starting point, so Cauchy, the first row, must be registered after it.
  // The families may have others between them, as only a rising index is required.
  int16_t previous = DistDB.FindMatch("Normal", true);
  ASSERT_GT(previous, 0);
  for (const auto& f : families) {
    const int16_t i = DistDB.FindMatch(f.Name, true);
    ASSERT_GT(i, 0) << f.Name;
    EXPECT_GT(i, previous) << f.Name << " out of order";
    previous = i;
    const InfoRecord& entry = DistDB.Entry(i);
    EXPECT_EQ(entry.Name, f.Name);
    EXPECT_EQ(entry.NParms, f.NParms) << f.Name;
    EXPECT_EQ(entry.ParmName, f.ParmName) << f.Name;
    // ParmTypes is read from index 1, in step with the 1-based parameter numbers, and exactly five
    // characters are taken, so no terminator is relied on.
    EXPECT_EQ(std::string(&entry.ParmTypes[1], 5), f.Types) << f.Name;
    RandomVariable made;
    entry.DistCons(made);  // the constructor routine: constructed, not initialised
    ASSERT_TRUE(made) << f.Name;
    EXPECT_FALSE(made->Initialized);
    // Before Init the name is the bare family name; the parameters in brackets appear only on an
    // initialised object, as in Cauchy(-3,0.5). The parameter count is already set at this stage.
    EXPECT_EQ(made->StringName, f.Name);
    EXPECT_EQ(made->NDistParms, f.NParms);
  }
}

TEST(LocScaleContract, DisplayNamesCarryTheParameters) {
  // Only the first row spells out std::pair: it fixes the element type of the list, and the plain
  // braced rows convert to it, so whichever row stands first must name it. The rows show that the
  // registered capitalisation replaces the typed one, and that Quantal rounds to the nearest
  // integer: 2.6 becomes 3, where cutting off the fraction would give 2.
  for (const auto& [text, name] : {std::pair{"Cauchy(-3,0.5)", "Cauchy(-3,0.5)"},
                                   {"Cosine", "Cosine"},
                                   {"cosine", "Cosine"},
                                   {"Quantal(2.6)", "Quantal(3)"},
                                   {"TriangularG(0,1,4)", "TriangularG(0,1,4)"},
                                   {"unigap(0.25)", "UniGap(0.25)"}})
    EXPECT_EQ(Make(text)->StringName, name) << text;
}

// Each check of Init reports its message and leaves the object uninitialised, whether it is reached from the
// factory or from ResetParm on a working object; the parameters stay as they were.
TEST(LocScaleContract, InitChecksReportAndLeaveTheObjectUninitialised) {
  // Each row starts from a legal object and spoils one parameter, so the others keep the values in
  // Good. For Triangular(0,1), setting parameter 1 to 2 leaves Max at 1 and trips Min >= Max from
  // the other side.
  const struct {
    const char* Good;
    int16_t Parm;
    Extended Bad;
    const char* Message;
  } table[] = {
      {"Cauchy(0,1)", 2, 0, "Trying to initialize Cauchy distrib. with negative/zero scale."},
      {"ExpoNo(0,1)", 2, -1, "Trying to initialize ExpoNo distrib. with negative standard deviation."},
      {"ExtremeVal(0,1)", 2, 0, "Trying to initialize ExtremeVal distrib. with Beta <= 0."},
      {"ExtremeVal(0,1)", 2, -2, "Trying to initialize ExtremeVal distrib. with Beta <= 0."},
      {"GenErr(0,1,2)", 2, 0, "Tried to initialize GenErr distrib. with Scale <= 0"},
      {"GenErr(0,1,2)", 3, -1, "Tried to initialize GenErr distrib. with Shape <= 0"},
      {"HyperTan(1)", 1, 0, "Trying to initialize HyperTan distrib. with nonpositive scale"},
      {"LaPlace(0,1)", 2, -0.5L, "Trying to initialize Laplace distrib. with negative/zero scale."},
      {"Logistic(0,1)", 2, 0, "Trying to initialize Logistic distrib. with negative/zero beta."},
      {"LogNormal(0,1)", 2, 0, "Tried to initialize LogNormal distrib. with Sigma <= 0"},
      {"NakaRushton(1)", 1, -1, "Trying to initialize Naka-Rushton distrib. with Scale <= 0."},
      {"Pareto1(1,2)", 1, 0, "Tried to initialize Pareto1 distrib. with K <= 0"},
      {"Pareto1(1,2)", 2, -1, "Tried to initialize Pareto1 distrib. with A <= 0"},
      {"Quick(1,2)", 1, 0, "Trying to initialize Quick distrib. with nonpositive scale"},
      {"Quick(1,2)", 2, 0, "Trying to initialize Quick distrib. with nonpositive Shape"},
      {"Rayleigh(1)", 1, 0, "Trying to initialize Rayleigh distrib. with negative Sigma."},
      {"Triangular(0,1)", 2, 0, "Trying to initialize Triangular distrib. with Min >= Max."},
      {"Triangular(0,1)", 1, 2, "Trying to initialize Triangular distrib. with Min >= Max."},
      {"TriangularG(0,1,2)", 2, 3, "Trying to initialize TriangularG distrib. without Min <= Peak <= Max."},
      {"TriangularG(0,1,2)", 2, -1, "Trying to initialize TriangularG distrib. without Min <= Peak <= Max."},
      {"TriangularG(0,0,2)", 3, 0, "Trying to initialize TriangularG distrib. without Min <= Peak <= Max."},
      {"UniGap(1)", 1, 0, "Trying to initialize UniGap distrib. with T <= 0"},
      {"Weibull(1,2,0)", 1, 0, "Tried to initialize Weibull with Scale &/or Power <= 0."},
      {"Weibull(1,2,0)", 2, -3, "Tried to initialize Weibull with Scale &/or Power <= 0."},
  };
  for (const auto& row : table) {
    RandomVariable rv = Make(row.Good);
    ASSERT_TRUE(rv);
    std::vector<Extended> before;
    // IthParm counts from 1 and the vector from 0, hence before[k - 1] in the comparison below.
    for (int16_t k = 1; k <= rv->NDistParms; ++k) before.push_back(rv->IthParm(k));
    // Cleared after Make, so that the IllegalParms expected below can only come from ResetParm.
    CalcResult = CalcResultType::OK;
    const auto r = CatchStop([&] { rv->ResetParm(row.Parm, row.Bad); });
    EXPECT_EQ(r.Output, ReportLine(row.Message)) << row.Good;
    EXPECT_EQ(CalcResult, CalcResultType::IllegalParms) << row.Good;
    EXPECT_FALSE(rv->Initialized) << row.Good;
    // A refused value must not be stored: after Cauchy(0,1) is offered Scale 0, IthParm(2) still
    // gives 1. The parameters therefore look legal on an object that is unusable, and only
    // Initialized tells the two states apart.
    for (int16_t k = 1; k <= rv->NDistParms; ++k) EXPECT_EQ(rv->IthParm(k), before[k - 1]) << row.Good;
  }
  // From text: the factory hands back the uninitialised object.
  for (const auto& [text, message] :
       {std::pair{"Pareto1(0,0)", "Tried to initialize Pareto1 distrib. with K <= 0"},
        {"Quick(0,0)", "Trying to initialize Quick distrib. with nonpositive scale"},
        {"TriangularG(1,1,1)", "Trying to initialize TriangularG distrib. without Min <= Peak <= Max."},
        {"ExtremeVal(3,-1)", "Trying to initialize ExtremeVal distrib. with Beta <= 0."}}) {
    RandomVariable rv;
    const auto r = RunFactory(text, rv);
    // Init stops at its first failing check: Pareto1(0,0) breaks the rules for both K and A, yet
    // only the message about K appears.
    EXPECT_EQ(r.Output, ReportLine(message)) << text;
    EXPECT_EQ(CalcResult, CalcResultType::IllegalParms) << text;
    // Here an object does come back, unlike after a wrong argument count or a value the factory
    // itself refuses, where rv stays empty.
    ASSERT_TRUE(rv) << text;
    EXPECT_FALSE(rv->Initialized) << text;
  }
  // The ends of TriangularG's check are legal.
  EXPECT_TRUE(Make("TriangularG(0,0,1)")->Initialized);
  // Peak may coincide with Min or with Max, but not with both at once: TriangularG(1,1,1) is
  // refused in the loop above.
  EXPECT_TRUE(Make("TriangularG(0,1,1)")->Initialized);
}

// This case stands apart from the table because its report has a second line. It calls Init
// directly, since the factory turns down a threshold of 0 with a message of its own before Init is
// reached.
TEST(LocScaleContract, QuantalThresholdBelowOneWritesTheRequestedValue) {
  QuantalRV rv;
  // A legal Init first gives the object a known state, so that the refused one can be seen to
  // clear Initialized while leaving Threshold at 3.
  rv.Init(3);
  const auto r = CatchStop([&] { rv.Init(0); });
  EXPECT_EQ(r.Output, ReportLine("Tried to initialize Quantal distrib. with Threshold < 1") + RespCue +
                          "Requested threshold was 0\n");
  EXPECT_FALSE(rv.Initialized);
  EXPECT_EQ(rv.Threshold, 3);
}

TEST(LocScaleContract, FactoriesCountTheirArguments) {
  // Both directions are covered: the one-parameter families get two arguments, the three-parameter
  // families get two, Cosine gets one where it takes none, and ExpoNo gets three where it takes
  // two.
  for (const auto& [text, message] : {std::pair{"Cauchy(1)", "Cauchy distribution requires 2 parameters."},
                                      {"Cosine(1)", "Cosine distribution requires 0 parameters."},
                                      {"ExpoNo(1,2,3)", "ExpoNo distribution requires 2 parameters."},
                                      {"ExtremeVal(1)", "ExtremeVal distribution requires 2 parameters."},
                                      {"GenErr(0,1)", "GenErr distribution requires 3 parameters."},
                                      {"HyperTan(1,2)", "HyperTan distribution requires 1 parameter."},
                                      {"LaPlace(1)", "LaPlace distribution requires 2 parameters."},
                                      {"Logistic(1)", "Logistic distribution requires 2 parameters."},
                                      {"LogNormal(1)", "LogNormal distribution requires 2 parameters."},
                                      {"NakaRushton(1,2)", "NakaRushton distribution requires 1 parameter."},
                                      {"Pareto1(1)", "Pareto1 distribution requires 2 parameters."},
                                      {"Quantal(1,2)", "Quantal distribution requires 1 parameter."},
                                      {"Quick(1)", "Quick distribution requires 2 parameters."},
                                      {"Rayleigh(1,2)", "Rayleigh distribution requires 1 parameter."},
                                      {"Triangular(1)", "Triangular distribution requires 2 parameters."},
                                      {"TriangularG(0,1)", "TriangularG distribution requires 3 parameters."},
                                      {"UniGap(1,2)", "UniGap distribution requires 1 parameters."},
                                      {"Weibull(1,2)", "Weibull distribution requires 3 parameters."}}) {
    RandomVariable rv;
    const auto r = RunFactory(text, rv);
    EXPECT_EQ(r.Output, ReportLine(message)) << text;
    EXPECT_EQ(CalcResult, CalcResultType::WrongNumberParms) << text;
    // The count is checked before anything is made, so the caller's variable stays empty.
    EXPECT_FALSE(rv) << text;
  }
}

// Two factories refuse a value before making anything.
TEST(LocScaleContract, QuantalAndUniGapFactoriesCheckTheValue) {
  // Quantal(0.9) shows that the factory does not judge the rounded value: to the nearest integer
  // 0.9 would be 1, a legal threshold, yet it is refused.
  for (const auto& [text, message] :
       {std::pair{"Quantal(0)", "Quantal distribution requires a positive integer parameter."},
        {"Quantal(0.9)", "Quantal distribution requires a positive integer parameter."},
        {"Quantal(-3)", "Quantal distribution requires a positive integer parameter."},
        {"UniGap(0)", "UniGap distribution requires a positive parameter."},
        {"UniGap(-1)", "UniGap distribution requires a positive parameter."}}) {
    RandomVariable rv;
    const auto r = RunFactory(text, rv);
    // These are the factories' own texts. The same bad value given to ResetParm on a working
    // UniGap object brings Init's message instead, as the table of Init checks shows.
    EXPECT_EQ(r.Output, ReportLine(message)) << text;
    EXPECT_EQ(CalcResult, CalcResultType::IllegalParms) << text;
    EXPECT_FALSE(rv) << text;
  }
}

TEST(LocScaleContract, IllegalParameterIndices) {
  for (const auto& [text, family] : {std::pair{"Cauchy(0,1)", "Cauchy"},
                                     {"Cosine", "Cosine"},
                                     {"ExpoNo(0,1)", "ExpoNo"},
                                     {"ExtremeVal(0,1)", "ExtremeVal"},
                                     {"HyperTan(1)", "HyperTan"},
                                     {"LaPlace(0,1)", "LaPlace"},
                                     {"Logistic(0,1)", "Logistic"},
                                     {"LogNormal(0,1)", "LogNormal"},
                                     {"NakaRushton(1)", "NakaRushton"},
                                     {"Pareto1(1,2)", "Pareto1"},
                                     {"Quantal(2)", "Quantal"},
                                     {"Quick(1,2)", "Quick"},
                                     {"Rayleigh(1)", "Rayleigh"},
                                     {"Triangular(0,1)", "Triangular"},
                                     {"TriangularG(0,1,2)", "TriangularG"},
                                     {"UniGap(1)", "UniGap"},
                                     {"Weibull(1,2,0)", "Weibull"}}) {
    RandomVariable rv = Make(text);
    ASSERT_TRUE(rv);
    // The legal indices run from 1 to NDistParms, so 0 and this value are the nearest ones
    // outside: 0 and 3 for Cauchy, 0 and 1 for Cosine. The sum is an int, and the cast is needed
    // because both elements of the braced list below must have the same type.
    const int16_t beyond = static_cast<int16_t>(rv->NDistParms + 1);
    for (int16_t index : {int16_t{0}, beyond}) {
      auto r = CatchStop([&] { rv->IthParm(index); });
      // These messages use the registered spelling of the family, such as LaPlace and NakaRushton,
      // whereas the Init messages write Laplace and Naka-Rushton.
      EXPECT_EQ(r.Output, ReportLine(std::string("Tried to retrieve illegal parameter in ") + family))
          << text;
      EXPECT_EQ(CalcResult, CalcResultType::ProgrammerError);
      r = CatchStop([&] { rv->ResetParm(index, 1); });
      EXPECT_EQ(r.Output, ReportLine(std::string("Tried to reset illegal parameter of ") + family)) << text;
    }
    // A bad index, unlike a bad value, leaves the object usable: it is turned away before any
    // parameter or the Initialized flag is touched.
    EXPECT_TRUE(rv->Initialized) << text;
    EXPECT_EQ(rv->StringName, Make(text)->StringName) << text;  // nothing changed
  }
}

// The search coordinates: a real parameter as it is, one that must exceed a bound as the square root of its
// distance from that bound.
TEST(LocScaleContract, ParameterListsUseEachParametersConstraint) {
  // The distance may be from the parameter before rather than from a constant: TriangularG(0,1,5)
  // gives 0, sqrt(1 - 0) = 1 and sqrt(5 - 1) = 2. Quantal measures from 1, its lowest threshold,
  // so 5 gives sqrt(4) = 2.
  const struct {
    const char* Text;
    std::vector<Extended> List;
  } table[] = {
      {"Cauchy(-3,4)", {-3, 2}},
      {"Cosine", {}},
      {"ExpoNo(1,0.25)", {1, 0.5}},
      {"ExtremeVal(10,2.25)", {10, 2.25}},
      {"GenErr(-1,4,0.25)", {-1, 2, 0.5}},
      {"HyperTan(0.25)", {0.5}},
      {"LaPlace(5,0.0625)", {5, 0.25}},
      {"Logistic(-2,4)", {-2, 2}},
      {"LogNormal(2,0.25)", {2, 0.5}},
      {"NakaRushton(0.0625)", {0.25}},
      {"Pareto1(2.25,9)", {1.5, 3}},
      {"Quantal(5)", {2}},
      {"Quick(16,6.25)", {4, 2.5}},
      {"Rayleigh(9)", {3}},
      {"Triangular(-2,2)", {-2, 2}},
      {"TriangularG(0,1,5)", {0, 1, 2}},
      {"UniGap(0.25)", {0.5}},
      {"Weibull(4,2.25,-3)", {2, 1.5, -3}},
  };
  for (const auto& row : table) {
    RandomVariable rv = Make(row.Text);
    ASSERT_TRUE(rv);
    ParameterSet list;
    list.Init(rv->DefaultParmCodes, true);
    rv->ParmsToList(list);
    // RealPtr ends one past the last value written, and filling starts at 1, so two parameters
    // leave it at 3 and Cosine, with none, at 1.
    ASSERT_EQ(list.RealPtr, static_cast<int16_t>(row.List.size() + 1)) << row.Text;
    // Exact comparison works because the parameters in the table and their square roots have exact
    // binary forms; a new row needs values of the same kind, such as 2.25 or 0.0625.
    for (size_t k = 0; k < row.List.size(); ++k) EXPECT_EQ(list.RealList[k + 1], row.List[k]) << row.Text;
  }
  // The threshold comes back from the search rounded to an integer: 1 + 1.5^2 = 3.25 gives 3.
  RandomVariable quantal = Make("Quantal(5)");
  ParameterSet list;
  list.Init("I", true);
  list.RealList[1] = 1.5L;
  quantal->ListToParms(list);
  EXPECT_EQ(quantal->IthParm(1), 3);
  // The display name must be rebuilt along with the parameter, or it would still read Quantal(5).
  EXPECT_EQ(quantal->StringName, "Quantal(3)");
  // A fixed Min moves Peak and Max with it: they are searched relative to the parameter before them.
  RandomVariable tg = Make("TriangularG(0,1,5)");
  list.Init("RRR", true);
  // The three coordinates are undone in order, each from the result before it: Min = 2, Peak = 2 +
  // 1^2 = 3, Max = 3 + 2^2 = 7. The gaps of 1 and 4 are those of the starting TriangularG(0,1,5).
  list.RealList[1] = 2;
  list.RealList[2] = 1;
  list.RealList[3] = 2;
  tg->ListToParms(list);
  EXPECT_EQ(tg->StringName, "TriangularG(2,3,7)");
}

TEST(LocScaleContract, CosineHasNothingToSearch) {
  CosineRV rv;
  rv.Init();
  EXPECT_EQ(rv.LowerBound, 0);
  // The density cos x integrates to exactly 1 between 0 and HalfPi, so the bounds are fixed and
  // leave no parameter to vary.
  EXPECT_EQ(rv.UpperBound, HalfPi);
  ParameterSet list;
  list.Init(rv.DefaultParmCodes, true);
  rv.ParmsToList(list);
  EXPECT_EQ(list.NParmsVary(), 0);
  // With no parameters to carry over, being initialised again is the visible effect of
  // ListToParms. The flag is cleared by hand so that the check below cannot pass on what Init left
  // behind.
  rv.Initialized = false;
  rv.ListToParms(list);
  EXPECT_TRUE(rv.Initialized);
  EXPECT_EQ(CalcResult, CalcResultType::OK);
}

}  // namespace
}  // namespace quorvel
