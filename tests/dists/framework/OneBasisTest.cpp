// What the derived distributions of one basis share: registration, the factory steps, the refusal of an
// uninitialised basis, the parameter list that joins the basis's parameters and the type's own, the display
// names, and the ownership of the basis.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "DistTestSupport.h"
#include "VDisFStr.h"
#include "VDisplay.h"
#include "VInfStru.h"
#include "common/TestSupport.h"
#include "dArcsinTrans.h"
#include "dBounded.h"
#include "dExpTrans.h"
#include "dInverseTrans.h"
#include "dLinearTrans.h"
#include "dLnTrans.h"
#include "dNormal.h"
#include "dPowerTrans.h"
#include "dTruncat.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;
using testing_support::CoutCapture;

// CalcResult is global and many of these tests provoke errors on purpose. Setting it to OK before
// each test keeps one test's failure from showing up as the next one's status.
class OneBasis : public ::testing::Test {
 protected:
  void SetUp() override { CalcResult = CalcResultType::OK; }
  // Builds Text, which must succeed.
  static RandomVariable Make(const std::string& Text) { return testing_support::BuiltFromText(Text); }
};

bool Contains(const std::string& Text, const std::string& Part) {
  return Text.find(Part) != std::string::npos;
}

// NParms counts only the type's own parameters and leaves out the basis: LinearTrans has 2 here,
// although its argument count message asks for 3. As the rows are matched by position from
// LinearTrans on, the order of registration is part of what is checked.
TEST_F(OneBasis, RegisteredInOrderWithTheirParameterLists) {
  const struct {
    const char *Name, *ParmName, *Types;
    int16_t NParms;
  } expected[] = {
      {"LinearTrans", "BasisDistribution(Parms),Multiply,Add", "RRUUU", 2},
      {"ExpTrans", "BasisDistribution(Parms)", "UUUUU", 0},
      {"LnTrans", "BasisDistribution(Parms)", "UUUUU", 0},
      {"PowerTrans", "BasisDistribution(Parms),Power", "RUUUU", 1},
      {"InverseTrans", "BasisDistribution(Parms)", "UUUUU", 0},
      {"ArcsinTrans", "BasisDistribution(Parms)", "UUUUU", 0},
      {"Bounded", "BasisDistribution(Parms),Min,Max", "RRUUU", 2},
      {"BoundedP", "BasisDistribution(Parms),Min,Max", "RRUUU", 2},
      {"Truncated", "BasisDistribution(Parms),Min,Max", "RRUUU", 2},
      {"TruncatedP", "BasisDistribution(Parms),Min,Max", "RRUUU", 2},
  };
  const int16_t first = DistDB.FindMatch("LinearTrans", true);
  // The entries below are addressed relative to this position, so a useless one must end the test
  // before the registry is read.
  ASSERT_GT(first, 0);
  for (int16_t k = 0; k < 10; ++k) {
    ASSERT_LE(first + k, DistDB.NStored);
    const InfoRecord& e = DistDB.Entry(static_cast<int16_t>(first + k));
    EXPECT_EQ(e.Name, expected[k].Name);
    EXPECT_EQ(e.ParmName, expected[k].ParmName);
    EXPECT_EQ(e.NParms, expected[k].NParms);
    EXPECT_EQ(testing_support::RegistryTypes(e), expected[k].Types);
    RandomVariable made;
    e.DistCons(made);
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->Initialized);
  }
  // The P forms make objects of the plain types, named as those.
  EXPECT_EQ(DistDB.Entry(static_cast<int16_t>(first + 7)).DistCons, DistDB.Entry(first + 6).DistCons);
  // FamilyName is compared instead of the whole name, so the check depends on the type word and
  // not on the bounds that the object ends up with.
  EXPECT_EQ(Make("BoundedP(Normal(0,1),0.5,0.975)")->StringName.FamilyName(), "Bounded");
}

// The required counts include the basis as one argument. The P forms are reported under the plain
// names, because they share the factory step of the plain types.
TEST_F(OneBasis, WrongArgumentCounts) {
  const struct {
    const char *Text, *Message;
  } cases[] = {
      {"LinearTrans(Normal(0,1),2)", "LinearTrans distribution requires 3 parameters."},
      {"ExpTrans(Normal(0,1),2)", "ExpTrans distribution requires 1 parameter."},
      {"LnTrans", "LnTrans distribution requires 1 parameters."},
      {"PowerTrans(Normal(0,1))", "PowerTrans distribution requires 2 parameters."},
      {"InverseTrans(Uniform(1,2),1)", "InverseTrans distribution requires 1 parameter."},
      {"ArcsinTrans(Normal(0,1),Normal(0,1))", "ArcsinTrans distribution requires 1 parameter."},
      {"Bounded(Normal(0,1),1)", "Bounded distribution requires 3 parameters."},
      {"BoundedP(Normal(0,1),0.1,0.5,0.9)", "Bounded distribution requires 3 parameters."},
      {"Truncated(Normal(0,1))", "Truncated distribution requires 3 parameters."},
      {"TruncatedP(Normal(0,1),0.1)", "Truncated distribution requires 3 parameters."},
  };
  for (const auto& c : cases) {
    RandomVariable rv;
    CalcResult = CalcResultType::OK;
    // A wrong count must be found before anything is built: the call returns false, the message is
    // written and rv stays null. This differs from a refused basis, where an uninitialised object
    // is left behind.
    const auto r = CatchStop([&] { EXPECT_FALSE(DistributionFromString(rv, c.Text)); });
    EXPECT_TRUE(Contains(r.Output, c.Message)) << c.Text << ":\n" << r.Output;
    EXPECT_EQ(rv, nullptr) << c.Text;
  }
  // The factory step is called directly with a command in which only the argument count is filled
  // in. It must judge the count before it looks at an argument, since there is none to read.
  ParsedCommandType pc;
  pc.NArguments = 2;
  RandomVariable rv;
  CatchStop([&] { LinearTransDF(rv, pc); });
  EXPECT_EQ(CalcResult, CalcResultType::WrongNumberParms);
  EXPECT_EQ(rv, nullptr);
}

// A basis that cannot be built writes the type's line and makes nothing; the status says why.
TEST_F(OneBasis, BasisThatCannotBeBuilt) {
  const struct {
    const char *Text, *Cause, *Line;
    CalcResultType Status;
  } cases[] = {
      {"LinearTrans(Nonsense(1),2,1)", "Unrecognized distribution family: Nonsense",
       "Error initializing pretransformed distribution.", CalcResultType::UnknownFamily},
      {"ExpTrans(Normal(0,-1))",
       "Trying to initialize Normal distrib. with negative/zero standard deviation.",
       "Error initializing pretransformed distribution.", CalcResultType::IllegalParms},
      {"ArcsinTrans(3)", "Unrecognized distribution family: 3",
       "Error initializing pretransformed distribution.", CalcResultType::UnknownFamily},
      {"InverseTrans((3))", "Command cannot start with (", "Error initializing pretransformed distribution.",
       CalcResultType::ParsingError},
      {"Bounded(Normal(0,0),0,1)", "negative/zero standard deviation",
       "Error initializing unBounded distribution.", CalcResultType::IllegalParms},
      {"TruncatedP(Uniform(1,0),0.1,0.2)", "Trying to initialize Uniform distrib. with Min(1) >= Max(0)",
       "Error initializing untruncated distribution.", CalcResultType::IllegalParms},
  };
  for (const auto& c : cases) {
    RandomVariable rv;
    std::string s = c.Text;
    ParsedCommandType pc;
    // The outer text has to parse, so that the failure comes from building the basis.
    // InverseTrans((3)) passes here; its inner text (3) is what causes the ParsingError later.
    ASSERT_TRUE(CommandParser(s, pc));
    CalcResult = CalcResultType::OK;
    const auto r = CatchStop([&] { EXPECT_FALSE(DistributionFromParsedCommand(rv, pc)); });
    // Two messages are expected: the cause, written while the basis is built, and then the line of
    // the derived type. The status must still be that of the cause, so the derived type may add
    // its line but not overwrite CalcResult.
    EXPECT_TRUE(Contains(r.Output, c.Cause)) << c.Text << ":\n" << r.Output;
    EXPECT_TRUE(Contains(r.Output, c.Line)) << c.Text << ":\n" << r.Output;
    EXPECT_EQ(CalcResult, c.Status) << c.Text;
    EXPECT_EQ(rv, nullptr) << c.Text;
  }
}

TEST_F(OneBasis, NumbersAreRequiredAfterTheBasis) {
  RandomVariable rv;
  const auto r =
      CatchStop([&] { EXPECT_FALSE(DistributionFromString(rv, "LinearTrans(Normal(0,1),two,1)")); });
  // The message counts the basis as parameter 1, so the multiplier, the first number after it, is
  // parameter 2.
  EXPECT_TRUE(Contains(r.Output, "LinearTrans parameter 2 must be a number, not two.")) << r.Output;
  EXPECT_EQ(rv, nullptr);
}

// Every type refuses a basis that is missing or not initialised, with its own message.
TEST_F(OneBasis, UninitialisedBasisIsRefused) {
  using Builder = std::function<void(RandomVariable&, RandomVariable)>;
  const struct {
    // The wrappers give the differing factory calls one signature. The basis is taken by value and
    // moved on, so the new object receives it whether or not it is accepted.
    Builder Build;
    const char* Message;
  } cases[] = {
      {[](RandomVariable& N, RandomVariable O) { InitLinearTransDist(N, std::move(O), 2, 1); },
       "Tried to initialize LinearTrans distrib. before its PreTransRV basis."},
      {[](RandomVariable& N, RandomVariable O) { InitExpTransDist(N, std::move(O)); },
       "Tried to initialize ExpTrans distribution of uninitialized basis."},
      {[](RandomVariable& N, RandomVariable O) { InitLnTransDist(N, std::move(O)); },
       "Tried to initialize LnTrans distrib. before its PreTransRV basis."},
      {[](RandomVariable& N, RandomVariable O) { InitPowerTransDist(N, std::move(O), 2); },
       "Tried to initialize PowerTrans distrib. before its PreTransRV basis."},
      {[](RandomVariable& N, RandomVariable O) { InitInverseTransDist(N, std::move(O)); },
       "Tried to initialize InverseTrans distrib. before its PreTransRV basis."},
      {[](RandomVariable& N, RandomVariable O) { InitArcsinTransDist(N, std::move(O)); },
       "Tried to initialize ArcsinTrans with uninitialized PreTransRV basis."},
      {[](RandomVariable& N, RandomVariable O) { InitBoundedDist(N, std::move(O), -1, 1); },
       "Tried to initialize bounded version of uninitialized basis distribution."},
      {[](RandomVariable& N, RandomVariable O) { InitTruncDist(N, std::move(O), -1, 1); },
       "Tried to initialize truncated distrib. before its untruncated basis."},
  };
  for (const auto& c : cases) {
    // Both ways of lacking a basis are tried: an object that never had its Init, and a null
    // pointer. They must end in the same message and status, so the types have to test for null
    // before asking whether the basis is initialised.
    for (bool withBasis : {true, false}) {
      RandomVariable made;
      CalcResult = CalcResultType::OK;
      const auto r = CatchStop([&] {
        c.Build(made, withBasis ? std::make_unique<NormalRV>() : nullptr);  // constructed, never initialised
      });
      EXPECT_TRUE(Contains(r.Output, c.Message)) << c.Message << ":\n" << r.Output;
      EXPECT_EQ(CalcResult, CalcResultType::IllegalParms);
      // These calls leave an object behind even when they refuse the basis. It stays uninitialised
      // and is called UNKNOWN, as there are no parameters to make a name from.
      ASSERT_NE(made, nullptr);
      EXPECT_FALSE(made->Initialized);
      EXPECT_EQ(made->StringName, "UNKNOWN");
    }
  }
}

// The words of the illegal-index messages, and which types leave every index to the basis.
TEST_F(OneBasis, ParameterNumbersRouteToTheBasisOrTheTypeItself) {
  // A null ResetWord or RetrieveWord means that the type passes every index on, so the message
  // names the basis. ArcsinTrans has only the first of them: it reports a bad reset itself but
  // leaves a bad retrieval to its basis.
  const struct {
    const char* Text;
    std::vector<Extended> Parms;  // the basis's two, then the type's own
    const char *Codes, *ResetWord, *RetrieveWord, *BasisWord, *NameAfterReset;
  } cases[] = {
      {"LinearTrans(Normal(1,2),3,-4)",
       {1, 2, 3, -4},
       "RRFF",
       "LinearTrans",
       "LinearTransRV.",
       "Normal",
       "LinearTrans(Normal(1,1.5),3,-4)"},
      {"ExpTrans(Normal(1,2))", {1, 2}, "RR", nullptr, nullptr, "Normal", "ExpTrans(Normal(1,1.5))"},
      {"LnTrans(Uniform(1,2))", {1, 2}, "RR", nullptr, nullptr, "Uniform", "LnTrans(Uniform(1,1.5))"},
      {"PowerTrans(Uniform(1,2),0.5)",
       {1, 2, 0.5L},
       "RRF",
       "PowerTrans",
       "PowerTransRV.",
       "Uniform",
       "PowerTrans(Uniform(1,1.5),0.5)"},
      {"InverseTrans(Uniform(1,2))",
       {1, 2},
       "RR",
       nullptr,
       nullptr,
       "Uniform",
       "InverseTrans(Uniform(1,1.5))"},
      {"ArcsinTrans(Normal(1,2))",
       {1, 2},
       "RR",
       "ArcsinTrans",
       nullptr,
       "Normal",
       "ArcsinTrans(Normal(1,1.5))"},
      {"Bounded(Normal(1,2),-1,3)",
       {1, 2, -1, 3},
       "RRFF",
       "Bounded",
       "BoundedRV.",
       "Normal",
       "Bounded(Normal(1,1.5),-1,3)"},
      {"Truncated(Normal(1,2),-1,3)",
       {1, 2, -1, 3},
       "RRFF",
       "Truncated",
       "TruncatedRV.",
       "Normal",
       "Truncated(Normal(1,1.5),-1,3)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    RandomVariable rv = Make(c.Text);
    ASSERT_TRUE(rv && rv->Initialized);
    const auto n = static_cast<int16_t>(c.Parms.size());
    EXPECT_EQ(rv->NDistParms, n);
    // The basis's parameters come first and are free by default; the type's own follow and are
    // fixed. For LinearTrans(Normal(1,2),3,-4) that gives RR and then FF.
    EXPECT_EQ(rv->DefaultParmCodes, c.Codes);
    EXPECT_EQ(rv->MyParmStore.ParmList, c.Codes);
    for (int16_t k = 1; k <= n; ++k) EXPECT_EQ(rv->IthParm(k), c.Parms[k - 1]) << k;
    // Beyond the list: the type's own message, or the basis's when the type passes every index on.
    for (const int16_t beyond : {static_cast<int16_t>(n + 1), int16_t{0}}) {
      if (beyond == 0 && c.RetrieveWord == nullptr) continue;  // the basis answers for 0 as it likes
      // The status is cleared in every round, because the first bad index has already left
      // ProgrammerError there and would let the second one pass unnoticed.
      CalcResult = CalcResultType::OK;
      auto r = CatchStop([&] {
        const Extended v = rv->IthParm(beyond);
        // Only a type that reports the bad index itself has a defined answer, namely 0. What a
        // basis returns for such an index is left open.
        if (c.RetrieveWord != nullptr) {
          EXPECT_EQ(v, 0);
        }
      });
      EXPECT_TRUE(Contains(r.Output, std::string("Tried to retrieve illegal parameter in ") +
                                         (c.RetrieveWord ? c.RetrieveWord : c.BasisWord)))
          << r.Output;
      EXPECT_EQ(CalcResult, CalcResultType::ProgrammerError);
    }
    const auto r = CatchStop([&] { rv->ResetParm(static_cast<int16_t>(n + 1), 5); });
    EXPECT_TRUE(Contains(r.Output, std::string("Tried to reset illegal parameter of ") +
                                       (c.ResetWord ? c.ResetWord : c.BasisWord)))
        << r.Output;
    // A rejected reset must not touch any value, so the whole list is read again.
    for (int16_t k = 1; k <= n; ++k) EXPECT_EQ(rv->IthParm(k), c.Parms[k - 1]) << "unchanged " << k;
    // A basis parameter goes to the basis, and the object is initialised again.
    rv->ResetParm(2, 1.5L);
    // Parameter 2 is the sigma of a normal or the maximum of a uniform. 1.5 is legal for both,
    // since it is positive and above the uniforms' minimum of 1, so one value serves all the rows.
    EXPECT_EQ(rv->IthParm(2), 1.5L);
    EXPECT_TRUE(rv->Initialized);
    EXPECT_EQ(rv->StringName, c.NameAfterReset);
  }
}

TEST_F(OneBasis, OwnParametersResetAndFitThroughTheList) {
  RandomVariable rv = Make("LinearTrans(Normal(1,2),3,-4)");
  // The cast gives access to the stored A and B. The sign flag PositiveA is derived from A, so a
  // reset from 3 to -0.5 has to turn it as well.
  auto& linear = dynamic_cast<LinearTransRV&>(*rv);
  rv->ResetParm(3, -0.5L);
  EXPECT_EQ(linear.A, -0.5L);
  EXPECT_FALSE(linear.PositiveA);
  EXPECT_EQ(rv->StringName, "LinearTrans(Normal(1,2),-0.5,-4)");
  rv->ResetParm(4, 7);
  EXPECT_EQ(linear.B, 7);
  // The mean is A times the basis mean plus B, here -0.5 * 1 + 7 = 6.5. It would be wrong if a
  // value from before the resets were still in use.
  EXPECT_EQ(rv->Mean(), -0.5L * 1 + 7);

  // Codes "FRRF": the basis's Sigma (searched as its square root) and the multiplier vary.
  ParameterSet list;
  list.Init("FRRF", true);
  rv->ParmsToList(list);
  // Two values were written, at 1 and 2, so the next free position is 3. The fixed parameters take
  // no place in RealList.
  EXPECT_EQ(list.RealPtr, 3);
  EXPECT_EQ(list.RealList[1], std::sqrt(2.0L));
  EXPECT_EQ(list.RealList[2], -0.5L);
  list.ReInit();
  list.RealList[1] = 3;  // Sigma 9
  list.RealList[2] = 2;
  rv->ListToParms(list);
  // The basis reads its two codes first and the type then reads its own two from where the basis
  // stopped. After four codes the position is 5; a type that skipped or repeated a code would
  // shift every parameter that follows in a larger list.
  EXPECT_EQ(list.ParmPtr, 5);
  EXPECT_TRUE(rv->Initialized);
  // The F parameters, the mean 1 and the shift 7, keep their values. The varied ones come from the
  // list: 3 squared gives the sigma 9, and the multiplier 2 is taken as it stands.
  EXPECT_EQ(rv->IthParm(1), 1);
  EXPECT_EQ(rv->IthParm(2), 9);
  EXPECT_EQ(rv->IthParm(3), 2);
  EXPECT_EQ(rv->IthParm(4), 7);
  EXPECT_EQ(rv->StringName, "LinearTrans(Normal(1,9),2,7)");

  // A trial the basis refuses leaves the derived object uninitialised as well, with the problem reported.
  ParameterSet raw;
  // With false the sigma is passed on unsquared, so -1 reaches the normal as an illegal value. The
  // basis fails first, and the derived type then finds it uninitialised and refuses in turn.
  raw.Init("FRFF", false);
  raw.RealList[1] = -1;
  const auto r = CatchStop([&] { rv->ListToParms(raw); });
  EXPECT_TRUE(Contains(r.Output, "Tried to initialize LinearTrans distrib. before its PreTransRV basis."));
  EXPECT_EQ(CalcResult, CalcResultType::IllegalParms);
  EXPECT_FALSE(rv->Initialized);
  rv->ResetParm(2, 1);  // and recovers when the basis is legal again
  EXPECT_TRUE(rv->Initialized);
  // The multiplier 2 and the shift 7 have survived the refused trial; only the sigma had to be
  // given again.
  EXPECT_EQ(rv->StringName, "LinearTrans(Normal(1,1),2,7)");
}

TEST_F(OneBasis, DisplayNames) {
  EXPECT_EQ(Make("LinearTrans(Normal(0,1),2,3)")->StringName, "LinearTrans(Normal(0,1),2,3)");
  EXPECT_EQ(Make("Bounded(Normal(0,1),-1,1)")->StringName, "Bounded(Normal(0,1),-1,1)");
  EXPECT_EQ(Make("ExpTrans(LinearTrans(Uniform(0,1),-2,0.5))")->StringName,
            "ExpTrans(LinearTrans(Uniform(0,1),-2,0.5))");
  EXPECT_EQ(Make("Truncated(Normal(0,1),0,100)")->StringName, "Truncated(Normal(0,1),0,100)");
  ParmsInName = false;
  RandomVariable bare = Make("PowerTrans(Uniform(0,1),2)");
  ParmsInName = true;
  // The name is read after the switch is back on and is still bare, so the setting that counts is
  // the one in force when the object was built.
  EXPECT_EQ(bare->StringName, "PowerTrans");
  // Names are made with the values of the last Init, when they are read.
  RandomVariable rv = Make("ArcsinTrans(Normal(0,1))");
  rv->ResetParm(1, 0.25L);
  EXPECT_EQ(rv->StringName, "ArcsinTrans(Normal(0.25,1))");
}

// A normal basis that counts its destruction.
class CountedNormalRV : public NormalRV {
 public:
  // The object initialises itself so that it can serve as a basis at once. Count refers to the
  // test's own variable, which therefore has to outlive the object, as the destructor writes to
  // it.
  explicit CountedNormalRV(int& PassCount) : Count(PassCount) { Init(0, 1); }
  ~CountedNormalRV() override { ++Count; }
  int& Count;
};

TEST_F(OneBasis, TheBasisIsReleasedWithTheDerivedObject) {
  int destroyed = 0;
  {
    RandomVariable outer;
    RandomVariable inner;
    // The normal is handed to the linear transformation and that one to the truncation, which
    // makes a chain of owners. The count of 0 shows that handing over destroys nothing, and the
    // later 1 that releasing the outermost object frees the innermost exactly once.
    InitLinearTransDist(inner, std::make_unique<CountedNormalRV>(destroyed), 2, 1);
    InitTruncDist(outer, std::move(inner), 0, 5);
    ASSERT_TRUE(outer->Initialized);
    EXPECT_EQ(outer->StringName, "Truncated(LinearTrans(Normal(0,1),2,1),0,5)");
    EXPECT_EQ(destroyed, 0);
  }
  EXPECT_EQ(destroyed, 1);

  // A new basis replaces the old one, which goes at once.
  auto bounded = std::make_unique<BoundedRV>();
  bounded->SetBasis(std::make_unique<CountedNormalRV>(destroyed));
  bounded->SetBasis(std::make_unique<CountedNormalRV>(destroyed));
  EXPECT_EQ(destroyed, 2);
  bounded->Init(-1, 1);
  EXPECT_TRUE(bounded->Initialized);
  bounded.reset();
  EXPECT_EQ(destroyed, 3);

  // Without DepthDestruct the basis outlives the object that used it.
  auto kept = std::make_unique<CountedNormalRV>(destroyed);
  auto exp = std::make_unique<ExpTransRV>();
  exp->DepthDestruct = false;
  exp->SetBasis(RandomVariable(kept.get()));
  exp->Init();
  EXPECT_TRUE(exp->Initialized);
  exp.reset();
  EXPECT_EQ(destroyed, 3);
  EXPECT_TRUE(kept->Initialized);
  kept.reset();
  EXPECT_EQ(destroyed, 4);
}

// A nested text builds, computes and is released (the sanitizer build checks that nothing leaks).
TEST_F(OneBasis, NestedTextsToAnyDepth) {
  RandomVariable rv = Make("Truncated(LinearTrans(Normal(0,1),2,1),0,5)");
  ASSERT_TRUE(rv->Initialized);
  EXPECT_EQ(rv->LowerBound, 0);
  EXPECT_EQ(rv->UpperBound, 5);
  // Two parameters each from the normal, the linear transformation and the truncation make 6. Only
  // the normal's two are free by default.
  EXPECT_EQ(rv->NDistParms, 6);
  EXPECT_EQ(rv->DefaultParmCodes, "RRFFFF");
  // Y = 2X + 1 on [0, 5]: X on [-0.5, 2].
  const Extended kept = Standard_Normal->CDF(2) - Standard_Normal->CDF(-0.5L);
  // Y = 3 corresponds to X = (3 - 1) / 2 = 1, so the CDF is the mass from -0.5 to 1 over the kept
  // mass. The density also carries a division by the multiplier 2.
  EXPECT_NEAR(rv->CDF(3), (Standard_Normal->CDF(1) - Standard_Normal->CDF(-0.5L)) / kept, 1e-15L);
  EXPECT_NEAR(rv->PDF(3), Standard_Normal->PDF(1) / 2 / kept, 1e-15L);

  // Twelve shifts by 1 make Normal(12.5,2), truncated to [0, 20] and exponentiated.
  std::string text = "Normal(0.5,2)";
  // The text grows from the inside out, with the previous one as the basis of the next. It also
  // serves as the expected name, so the numbers must be written back just as they stand in it.
  for (int depth = 1; depth <= 12; ++depth) text = "LinearTrans(" + text + ",1,1)";
  text = "ExpTrans(Truncated(" + text + ",0,20))";
  RandomVariable deep = Make(text);
  ASSERT_TRUE(deep->Initialized);
  EXPECT_EQ(deep->StringName, text);
  // The normal has 2 parameters, the twelve shifts have 2 each and the truncation has 2, which
  // makes 28; ExpTrans adds none.
  EXPECT_EQ(deep->NDistParms, 2 + 12 * 2 + 2);
  // The truncation limits in standard units are (0 - 12.5) / 2 = -6.25 and (20 - 12.5) / 2 = 3.75.
  // Taking the logarithm undoes ExpTrans: exp(12.5) lies at the centre of the normal, where its
  // CDF is 0.5, and exp(14.5) one standard deviation above it.
  const Extended below = Standard_Normal->CDF(-6.25L), kept12 = Standard_Normal->CDF(3.75L) - below;
  EXPECT_NEAR(deep->CDF(std::exp(12.5L)), (0.5L - below) / kept12, 1e-12L);
  EXPECT_NEAR(deep->CDF(std::exp(14.5L)), (Standard_Normal->CDF(1) - below) / kept12, 1e-12L);
}

}  // namespace
}  // namespace quorvel
