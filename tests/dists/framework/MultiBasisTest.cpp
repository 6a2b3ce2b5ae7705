// What the sums, differences, order statistics, the race bound and the continuous mixture share: their
// registration, parameter lists routed to the bases, the refusal of uninitialised bases (also during a fit),
// and the ownership of the bases.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DistTestSupport.h"
#include "SumsSupport.h"
#include "VInfStru.h"
#include "dConvolu.h"
#include "dDifference.h"
#include "dInfMix.h"
#include "dMinBound.h"
#include "dNormal.h"
#include "dOrdBinary.h"
#include "dOrdExp.h"
#include "dOrder.h"
#include "dOrderIID.h"

namespace quorvel {
namespace {

using sums_testing::Contains;
using sums_testing::CountedRV;
using sums_testing::Make;
using testing_support::CatchStop;

// The rows are compared by position: row k must be the registry entry k places after Convolution,
// so a registration inserted, dropped or moved within this run of nine fails here. Constructed is
// the name of an object before any Init. ConvolutionIID has its own registry entry but expects
// "Convolution" there, because both entries name their objects alike.
TEST(MultiBasis, RegisteredInOrderWithTheirParameterLists) {
  const struct {
    const char *Name, *ParmName, *Types, *Constructed;
    int16_t NParms;
  } expected[] = {
      {"Convolution", "Basis1(Parms),Basis2(Parms)", "UUUUU", "Convolution", 0},
      {"ConvolutionIID", "N,Basis(Parms)", "UUUUU", "Convolution", 0},
      {"Difference", "Basis1(Parms),Basis2(Parms)", "UUUUU", "Difference", 0},
      {"MinBound", "Basis1(Parms),Basis2(Parms)", "UUUUU", "MinBound", 0},
      {"Order", "i,BasisDist1(Parms),...,BasisDistN(Parms)", "IUUUU", "Order", 1},
      {"OrderIID", "i,n,BasisDist(Parms)", "IIUUU", "OrderIID", 2},
      {"OrdExp", "i,n,ExponentialRate", "IIRUU", "OrdExp", 3},
      {"OrdBinary", "i,n1,Basis1(Parms),n2,Basis2(Parms)", "IIIUU", "OrdBinary", 3},
      {"InfMix", "RV1,MixParm,RV2(Parms)", "UUUUU", "InfMix", 3},
  };
  const int16_t first = DistDB.FindMatch("Convolution", true);
  ASSERT_GT(first, DistDB.FindMatch("Truncated", true));  // after the one-basis derived distributions
  for (int16_t k = 0; k < 9; ++k) {
    // The index is checked before Entry is called, so a registry that is too short ends the test
    // instead of being read past its end. Equality passes: the entry at NStored is the last stored
    // one.
    ASSERT_LE(first + k, DistDB.NStored);
    const InfoRecord& e = DistDB.Entry(static_cast<int16_t>(first + k));
    EXPECT_EQ(e.Name, expected[k].Name);
    EXPECT_EQ(e.ParmName, expected[k].ParmName);
    EXPECT_EQ(e.NParms, expected[k].NParms);
    EXPECT_EQ(testing_support::RegistryTypes(e), expected[k].Types);
    // The registered function makes a bare object without parameters. It must exist and know its
    // type word, but stay uninitialised until an Init gives it values.
    RandomVariable made;
    e.DistCons(made);
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->Initialized);
    EXPECT_EQ(made->StringName, expected[k].Constructed);
  }
  // The parameter count and the codes of OrdExp are there straight after construction, with no
  // basis set and no Init called.
  RandomVariable ordExp;
  OrdExpCF(ordExp);
  EXPECT_EQ(ordExp->NDistParms, 3);
  EXPECT_EQ(ordExp->DefaultParmCodes, "FFR");
}

// R marks a parameter that a fit varies and F one that stays fixed. The codes stand in the order
// of the parameters, with those of a basis placed where the basis stands:
// OrdBinary(2,2,Normal(0,1),3,Exponential(2)) gives F for i, F for n1, RR for the normal, F for n2
// and R for the rate, hence FFRRFR.
TEST(MultiBasis, ParameterCodesFollowTheParameterOrder) {
  const struct {
    const char *Text, *Codes;
  } cases[] = {
      {"Convolution(Normal(1,2),Uniform(3,4))", "RRRR"},
      {"OrderIID(2,5,Normal(0,1))", "FFRR"},
      {"Order(2,Uniform(0,1),Normal(0,1),Exponential(1))", "FRRRRR"},
      {"OrdBinary(2,2,Normal(0,1),3,Exponential(2))", "FFRRFR"},
      {"OrdExp(1,3,2)", "FFR"},
      // The mixed parameter is set by every evaluation: it is fixed by default.
      {"InfMix(Normal(0,1),1,Normal(0,1))", "FRRR"},
      {"InfMix(Normal(0,1),2,Uniform(1,2))", "RFRR"},
  };
  // MixParm takes no code of its own. The two InfMix rows have four codes for their two bases of
  // two parameters, and MixParm only decides which of the first two is F.
  for (const auto& c : cases) {
    const RandomVariable rv = Make(c.Text);
    EXPECT_EQ(rv->DefaultParmCodes, c.Codes) << c.Text;
    EXPECT_EQ(rv->NDistParms, static_cast<int16_t>(std::string(c.Codes).size())) << c.Text;
    // The object's own parameter store starts out with the default codes, so the two strings must
    // agree before a fit changes anything.
    EXPECT_EQ(rv->MyParmStore.ParmList, c.Codes) << c.Text;
  }
}

// Parameter numbers reach the owner of the parameter; numbers that belong to nobody get the type's message.
TEST(MultiBasis, ParameterNumbersAreRoutedToTheirOwners) {
  // Past is used for both a retrieval and a reset. A null Retrieve means that the retrieval must
  // stay silent; the reset has a message in every row.
  const struct {
    const char* Text;
    std::vector<double> Parms;  // IthParm(1..)
    int16_t Past;               // a number beyond the list (or below 1)
    const char *Retrieve, *Reset;
  } cases[] = {
      {"Convolution(Normal(1,2),Uniform(3,4))",
       {1, 2, 3, 4},
       5,
       "Tried to retrieve illegal parameter in Convolution",
       "Tried to reset illegal parameter of Convolution"},
      {"Difference(Normal(1,2),Uniform(3,4))",
       {1, 2, 3, 4},
       5,
       "Tried to retrieve illegal parameter in Difference",
       "Tried to reset illegal parameter of Difference"},
      {"MinBound(Exponential(1),Exponential(2))",
       {1, 2},
       0,
       "Tried to retrieve illegal parameter in MinBound",
       "Tried to reset illegal parameter of MinBound"},
      {"MinBound(Exponential(1),Exponential(2))",
       {1, 2},
       3,
       "Tried to retrieve illegal parameter in MinBound",
       "Tried to reset illegal parameter of MinBound"},
      {"InfMix(Normal(0,1),1,Uniform(-1,1))",
       {0, 1, -1, 1},
       5,
       "Tried to retrieve illegal parameter in InfMixRV.",
       "Tried to reset illegal parameter of InfMix"},
      // OrderIID hands every number past its own two to its basis.
      {"OrderIID(2,5,Normal(0,1))",
       {2, 5, 0, 1},
       5,
       "Tried to retrieve illegal parameter in Normal",
       "Tried to reset illegal parameter of OrderIID"},
      {"OrderIID(2,5,Normal(0,1))",
       {2, 5, 0, 1},
       0,
       "Tried to retrieve illegal parameter in Normal",
       "Tried to reset illegal parameter of OrderIID"},
      // Order answers 0 for a number past its last basis, without a report.
      {"Order(2,Uniform(0,1),Normal(0,1))",
       {2, 0, 1, 0, 1},
       6,
       nullptr,
       "Tried to reset illegal parameter of Order"},
      {"Order(2,Uniform(0,1),Normal(0,1))",
       {2, 0, 1, 0, 1},
       0,
       nullptr,
       "Tried to reset illegal parameter of Order"},
      {"OrdBinary(2,2,Normal(0,1),3,Uniform(0,1))",
       {2, 2, 0, 1, 3, 0, 1},
       8,
       "Tried to retrieve illegal parameter in OrdBinaryRV.",
       "Tried to reset illegal parameter of OrdBinary"},
      {"OrdBinary(2,2,Normal(0,1),3,Uniform(0,1))",
       {2, 2, 0, 1, 3, 0, 1},
       0,
       "Tried to retrieve illegal parameter in OrdBinaryRV.",
       "Tried to reset illegal parameter of OrdBinary"},
      {"OrdExp(2,3,1.5)",
       {2, 3, 1.5},
       4,
       "Tried to retrieve illegal parameter in Exponential",
       "Tried to reset illegal parameter of OrderIID"},
  };
  for (const auto& c : cases) {
    RandomVariable rv = Make(c.Text);
    for (size_t k = 0; k < c.Parms.size(); ++k)
      EXPECT_EQ(rv->IthParm(static_cast<int16_t>(k + 1)), static_cast<Extended>(c.Parms[k]))
          << c.Text << " " << k;
    // The start value of -1 tells an answer of 0 from a call that never got as far as assigning.
    // CalcResult is shared by the whole program, so it is set to OK before the call; otherwise the
    // check for a silent answer could see the status left by an earlier row.
    Extended past = -1;
    CalcResult = CalcResultType::OK;
    auto r = CatchStop([&] { past = rv->IthParm(c.Past); });
    // A basis that judges the number answers what it answers; the types' own answer is 0.
    const bool basisJudges =
        c.Retrieve != nullptr && (Contains(c.Retrieve, "Normal") || Contains(c.Retrieve, "Exponential"));
    if (!basisJudges) {
      EXPECT_EQ(past, 0) << c.Text;
    }
    // Silence has two sides: nothing is written and the status stays OK. Checking the output alone
    // would miss an error that is only recorded in CalcResult.
    if (c.Retrieve == nullptr) {
      EXPECT_EQ(r.Output, "") << c.Text;
      EXPECT_EQ(CalcResult, CalcResultType::OK) << c.Text;
    } else {
      EXPECT_TRUE(Contains(r.Output, c.Retrieve)) << c.Text << ": " << r.Output;
    }
    // The value 7 occurs in none of the texts, so a reset that reported the bad number but stored
    // the value anyway would show up as a changed name.
    const std::string nameBefore = rv->StringName;
    r = CatchStop([&] { rv->ResetParm(c.Past, 7); });
    EXPECT_TRUE(Contains(r.Output, c.Reset)) << c.Text << ": " << r.Output;
    EXPECT_EQ(rv->StringName.Str(), nameBefore) << c.Text;  // nothing changed
    EXPECT_TRUE(rv->Initialized) << c.Text;
  }
  // Below 1 a sum passes the number to its first basis, which judges it.
  RandomVariable sum = Make("Convolution(Normal(1,2),Uniform(3,4))");
  // Number 0 is treated differently by the types: MinBound above reports it under its own name,
  // while the sum's message names Normal. Number 5, past the end, is reported by the sum itself.
  const auto r = CatchStop([&] { sum->ResetParm(0, 1); });
  EXPECT_TRUE(Contains(r.Output, "Tried to reset illegal parameter of Normal")) << r.Output;
}

// ResetParm re-initialises the object with its own parameters; integers are rounded.
TEST(MultiBasis, ResetParmReinitialises) {
  RandomVariable sum = Make("Convolution(Normal(1,2),Uniform(3,4))");
  // Numbers 1 and 2 belong to the normal, so 3 is the uniform's minimum. The lower bound of the
  // sum is that of Normal(1,2), 1 - 40, plus the new 2.5, which makes -36.5; it shows that the
  // reset recomputes the bounds and not just the name.
  sum->ResetParm(3, 2.5L);
  EXPECT_EQ(sum->StringName.Str(), "Convolution(Normal(1,2),Uniform(2.5,4))");
  EXPECT_EQ(sum->LowerBound, 1 - 40 + 2.5L);
  RandomVariable order = Make("OrderIID(2,5,Normal(0,1))");
  order->ResetParm(1, 3.4L);
  EXPECT_EQ(order->StringName.Str(), "OrderIID(3,5,Normal(0,1))");
  const auto r = CatchStop([&] { order->ResetParm(2, 2.5L); });  // halves to even: n = 2 < i, refused
  EXPECT_TRUE(Contains(r.Output, "Illegal order statistic &/or sample size.")) << r.Output;
  EXPECT_FALSE(order->Initialized);
  // A refused reset is not final. 3.5 halves to the even 4, which is no longer below i = 3, so the
  // same object becomes usable again.
  order->ResetParm(2, 3.5L);
  EXPECT_TRUE(order->Initialized);
  EXPECT_EQ(order->IthParm(2), 4);
  // Going from i = 1 to i = 2 turns the minimum of the two into the maximum. The minimum cannot
  // exceed 1, but the maximum can reach 2, so the upper bound has to follow the new i.
  RandomVariable several = Make("Order(1,Uniform(0,1),Uniform(0,2))");
  several->ResetParm(1, 2);
  EXPECT_EQ(several->StringName.Str(), "Order(2,Uniform(0,1),Uniform(0,2))");
  EXPECT_EQ(several->UpperBound, 2);
}

// A basis that cannot take its new parameters leaves the derived object uninitialised, with the problem in
// CalcResult: a fit sees a bad trial and goes on.
TEST(MultiBasis, IllegalBasisParametersInAFitLeaveTheObjectUninitialised) {
  // Each text ends with a normal, so its last parameter is a sigma with code R. The choice of
  // index below relies on this.
  const char* texts[] = {"Convolution(Normal(0,1),Normal(1,1))",
                         "Difference(Normal(0,1),Normal(1,1))",
                         "MinBound(Normal(0,1),Normal(1,1))",
                         "InfMix(Normal(0,1),1,Normal(1,1))",
                         "OrderIID(1,2,Normal(0,1))",
                         "Order(1,Normal(0,1),Normal(1,1))",
                         "OrdBinary(1,1,Normal(0,1),1,Normal(1,1))"};
  for (const char* text : texts) {
    RandomVariable rv = Make(text);
    ParameterSet list;
    // With false the list carries the values as they are. With true a sigma travels as its square
    // root and is squared on the way back, which would hide the minus sign that this test needs.
    list.Init(rv->DefaultParmCodes, false);
    rv->ParmsToList(list);
    // RealList starts at 1 and holds only the varying values, so the last one sits at the number
    // of R codes and not at the number of parameters. OrdBinary has seven parameters with codes
    // FFRRFRR, and its last sigma is at index 4.
    const int16_t sigma = static_cast<int16_t>(list.NParmsVary());  // the last basis's sigma
    list.RealList[sigma] = -1;
    // ReInit rewinds the list and keeps its values. It is needed after ParmsToList, which has
    // moved the positions to the end, and again before the second ListToParms.
    list.ReInit();
    const auto r = CatchStop([&] { rv->ListToParms(list); });
    EXPECT_FALSE(r.Stopped) << text;
    EXPECT_FALSE(rv->Initialized) << text;
    EXPECT_NE(CalcResult, CalcResultType::OK) << text;
    // The observations start at index 1, so the leading 0 is filler and 0.5 is the one value used.
    // An uninitialised object must answer with LnSmallestPos, which a search can compare like any
    // other likelihood, instead of computing from a bad basis.
    RealAr1 obs{0, 0.5L};
    EXPECT_EQ(rv->LnLikelihood(1, obs), LnSmallestPos) << text;
    list.RealList[sigma] = 1;
    list.ReInit();
    rv->ListToParms(list);
    EXPECT_TRUE(rv->Initialized) << text;
  }
}

// Bases that were never initialised are refused with the type's message; the run goes on.
TEST(MultiBasis, UninitialisedBasesAreRefused) {
  const auto uninitialised = [] { return std::make_unique<NormalRV>(); };
  const auto ready = [] { return Make("Normal(0,1)"); };
  const struct {
    // Each case is a function so that the object is built inside CatchStop, where the message is
    // captured, and after CalcResult has been set to OK.
    std::function<RandomVariable()> Build;
    const char* Message;
  } cases[] = {
      {[&] {
         auto rv = std::make_unique<ConvolutionRV>();
         // Here the second basis is the bad one and in the Difference case the first, so both
         // positions are covered. The MinBound and OrdBinary cases leave the second basis out
         // altogether, which must be refused in the same way.
         rv->InitFrom2RVs(ready(), uninitialised());
         return RandomVariable(std::move(rv));
       },
       "Tried to initialize convolution with uninitialized bases."},
      {[&] {
         auto rv = std::make_unique<DifferenceRV>();
         rv->InitFromRVs(uninitialised(), ready());
         return RandomVariable(std::move(rv));
       },
       "Tried to initialize Difference distribution with uninitialized bases."},
      {[&] {
         auto rv = std::make_unique<MinBoundRV>();
         rv->SetBasis(1, ready());
         rv->Init();
         return RandomVariable(std::move(rv));
       },
       "Tried to initialize MinBound distribution before its racers."},
      {[&] {
         auto rv = std::make_unique<OrderIIDRV>();
         rv->SetBasis(1, uninitialised());
         rv->Init(1, 2);
         return RandomVariable(std::move(rv));
       },
       "Tried to initialize OrderIID distrib. before its basis distribs."},
      {[&] {
         auto rv = std::make_unique<OrderRV>();
         rv->SetSampleSize(2);
         rv->SetBasis(1, ready());
         rv->SetBasis(2, uninitialised());
         rv->Init(1, 2);
         return RandomVariable(std::move(rv));
       },
       "Tried to initialize Order distrib. before its basis distribs."},
      {[&] {
         auto rv = std::make_unique<OrdBinaryRV>();
         rv->SetBasis(1, ready());
         rv->Init(1, 1, 1);
         return RandomVariable(std::move(rv));
       },
       "Tried to initialize OrdBinary distrib. before its basis distribs."},
      {[&] {
         RandomVariable rv;
         InitInfMixDist(rv, uninitialised(), ready(), 1);
         return rv;
       },
       "Tried to initialize InfMix distrib with uninitialized bases."},
      {[&] {
         auto rv = std::make_unique<OrdExpRV>();
         // This basis is initialised; it is refused for being a normal, since OrdExp accepts
         // nothing but an exponential.
         rv->SetBasis(1, ready());
         rv->Init(1, 2, 1);
         return RandomVariable(std::move(rv));
       },
       "Tried to initialize OrdExp distrib. with non-exponential basis."},
  };
  for (const auto& c : cases) {
    RandomVariable rv;
    CalcResult = CalcResultType::OK;
    const auto r = CatchStop([&] { rv = c.Build(); });
    EXPECT_FALSE(r.Stopped) << c.Message;
    EXPECT_TRUE(Contains(r.Output, c.Message)) << r.Output;
    EXPECT_EQ(CalcResult, CalcResultType::IllegalParms) << c.Message;
    // A refusal still hands back an object, only an uninitialised one. The pointer is asserted
    // because the next line reads through it.
    ASSERT_NE(rv, nullptr);
    EXPECT_FALSE(rv->Initialized) << c.Message;
  }
}

// The object destroys its bases with itself, unless DepthDestruct is off.
TEST(MultiBasis, OwnsItsBases) {
  int destroyed = 0;
  {
    ConvolutionRV sum;
    sum.InitFrom2RVs(std::make_unique<CountedRV>(destroyed), std::make_unique<CountedRV>(destroyed));
    ASSERT_TRUE(sum.Initialized);
    OrderRV order;
    order.SetSampleSize(3);
    for (int16_t k = 1; k <= 3; ++k) order.SetBasis(k, std::make_unique<CountedRV>(destroyed));
    order.Init(2, 3);
    ASSERT_TRUE(order.Initialized);
    // Replacing a basis releases the previous one at once, even after Init, so the count is
    // already 1 while the object is still alive.
    order.SetBasis(1, std::make_unique<CountedRV>(destroyed));  // the one held before goes
    EXPECT_EQ(destroyed, 1);
  }
  // Two bases of the sum, the three first given to the order statistic and the one replacement
  // make 6. A higher count would mean a double release, a lower one a leak.
  EXPECT_EQ(destroyed, 6);
  destroyed = 0;
  auto* kept1 = new CountedRV(destroyed);
  auto* kept2 = new CountedRV(destroyed);
  {
    // DepthDestruct has to be off before the object goes out of scope. The bases are handed over
    // as owning pointers, yet the test keeps the raw ones and deletes them itself, so a release by
    // the object would destroy them twice.
    DifferenceRV difference;
    difference.DepthDestruct = false;
    difference.InitFromRVs(RandomVariable(kept1), RandomVariable(kept2));
  }
  EXPECT_EQ(destroyed, 0);
  delete kept1;
  delete kept2;
  EXPECT_EQ(destroyed, 2);
}

// With parameter values in names switched off, the objects carry their type word.
TEST(MultiBasis, BareNamesWithoutParameterValues) {
  // ParmsInName is a global switch that other tests depend on, so it is turned back on at the end.
  // The checks in the loop are the non-fatal kind, so a mismatch does not skip that line.
  ParmsInName = false;
  const struct {
    const char *Text, *Name;
  } cases[] = {{"ConvolutionIID(2,Normal(0,1))", "Convolution"},
               {"Difference(Normal(0,1),Normal(0,1))", "Difference"},
               {"OrdExp(1,2,1)", "OrdExp"},
               {"OrdBinary(1,1,Normal(0,1),1,Normal(0,1))", "OrdBinary"},
               {"InfMix(Normal(0,1),1,Normal(0,1))", "InfMix"}};
  for (const auto& c : cases) EXPECT_EQ(Make(c.Text)->StringName.Str(), c.Name);
  ParmsInName = true;
}

}  // namespace
}  // namespace quorvel
