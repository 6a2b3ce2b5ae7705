// The parameter table: the slots, the factory and the registration entry that a family's table gives.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

#include "DistTestSupport.h"
#include "StartModules.h"
#include "VDisplay.h"
#include "VInfStru.h"
#include "common/TestSupport.h"
#include "dFamilyTable.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;

ParsedCommandType Parse(std::string Text) {
  ParsedCommandType PC;
  EXPECT_TRUE(CommandParser(Text, PC));
  return PC;
}

bool ShareAtMostOne(const ParsedCommandType& PC, const char* Family) {
  if (PC.Arguments[4].AVal <= 1) return true;
  CalcProblem(CalcResultType::IllegalParms, std::string(Family) + " share above 1.");
  return false;
}

bool Positive(const ParsedCommandType& PC, const char* Family) {
  if (PC.Arguments[1].AVal > 0) return true;
  CalcProblem(CalcResultType::IllegalParms, std::string(Family) + " needs a positive count.");
  return false;
}

// Four parameters of every kind of range and member. Init takes the count first, so the table gives its
// order; the factory refuses a share argument above 1 after making the object.
class TableFamilyRV : public GenericRV {
 public:
  TableFamilyRV() { SetFamily(Table); }
  void Init(int16_t PassCount, Extended PassLow, Extended PassHigh, Extended PassShare) {
    BeginInit();
    ++Inits;
    if (!(PassHigh > PassLow)) {
      CalcProblem(CalcResultType::IllegalParms, "High must exceed Low.");
      return;
    }
    Count = PassCount;
    Low = PassLow;
    High = PassHigh;
    Share = PassShare;
    EndInit({Low, High, Count, Share});
  }
  Extended Low = 0, High = 0, Share = 0;
  int16_t Count = 0;
  int Inits = 0;
  static constexpr FamilyTable<TableFamilyRV> Table{
      {.Name = "TableFamily", .Check = ShareAtMostOne, .InitOrder = {2, 0, 1, 3}},
      {{"Low", &TableFamilyRV::Low},
       {"High", &TableFamilyRV::High, AbovePrevious},
       {"Count", &TableFamilyRV::Count, Above(1)},
       {"Share", &TableFamilyRV::Share, Between(0, 1), 'F'}}};
};

// One parameter, checked before anything is made.
class CheckedFirstRV : public GenericRV {
 public:
  CheckedFirstRV() { SetFamily(Table); }
  void Init(int32_t PassN) {
    BeginInit();
    N = PassN;
    EndInit({N});
  }
  int32_t N = 0;
  static constexpr FamilyTable<CheckedFirstRV> Table{{.Name = "CheckedFirst",
                                                      .Kind = DistributionType::Discrete,
                                                      .CountMessage = "CheckedFirst takes one count.",
                                                      .Check = Positive,
                                                      .CheckBeforeMaking = true},
                                                     {{"N", &CheckedFirstRV::N}}};
};

class FamilyTables : public ::testing::Test {
 protected:
  void SetUp() override {
    StartModules();
    CalcResult = CalcResultType::OK;
  }
};

TEST_F(FamilyTables, ConstructorSettingsComeFromTheTable) {
  TableFamilyRV rv;
  EXPECT_EQ(rv.StringName, "TableFamily");
  EXPECT_EQ(rv.NDistParms, 4);
  EXPECT_EQ(rv.DefaultParmCodes, "RRIF");  // integer members are "I" unless the table says otherwise
  EXPECT_EQ(rv.MyParmStore.ParmList, "RRIF");
  EXPECT_TRUE(rv.MyParmStore.Transform);
  EXPECT_EQ(rv.DistType, DistributionType::Continuous);
  CheckedFirstRV discrete;
  EXPECT_EQ(discrete.DistType, DistributionType::Discrete);
  EXPECT_EQ(discrete.DefaultParmCodes, "I");
}

TEST_F(FamilyTables, SlotsReadAndResetTheMembers) {
  TableFamilyRV rv;
  rv.Init(3, -1, 2, 0.25L);
  EXPECT_EQ(rv.IthParm(1), -1);
  EXPECT_EQ(rv.IthParm(2), 2);
  EXPECT_EQ(rv.IthParm(3), 3);
  EXPECT_EQ(rv.IthParm(4), 0.25L);
  auto r = CatchStop([&] { rv.IthParm(5); });
  EXPECT_NE(r.Output.find("Tried to retrieve illegal parameter in TableFamily"), std::string::npos);
  EXPECT_EQ(CalcResult, CalcResultType::ProgrammerError);

  rv.ResetParm(3, 4.5L);  // an integer parameter: halves round to even
  EXPECT_EQ(rv.Count, 4);
  EXPECT_EQ(rv.StringName, "TableFamily(-1,2,4,0.25)");
  CatchStop([&] {
    rv.ResetParm(2, -3);
  });  // Init refuses: the others keep their values, the object is uninitialised
  EXPECT_EQ(CalcResult, CalcResultType::IllegalParms);
  EXPECT_FALSE(rv.Initialized);
  const int inits = rv.Inits;
  r = CatchStop([&] { rv.ResetParm(0, 1); });
  EXPECT_NE(r.Output.find("Tried to reset illegal parameter of TableFamily"), std::string::npos);
  EXPECT_EQ(rv.Inits, inits);
}

// Each parameter goes to the list with the transform of its range: Low as it is, High as the root of its
// distance from Low, Count from 1, the share fixed by its default code.
TEST_F(FamilyTables, ListsTransformByRange) {
  TableFamilyRV rv;
  rv.Init(5, 1, 10, 0.5L);
  ParameterSet list;
  list.Init(rv.DefaultParmCodes, true);
  rv.ParmsToList(list);
  ASSERT_EQ(list.RealPtr, 4);
  EXPECT_EQ(list.RealList[1], 1);
  EXPECT_EQ(list.RealList[2], 3);  // sqrt(10 - 1)
  EXPECT_EQ(list.RealList[3], 2);  // sqrt(5 - 1)

  // Back: Low becomes 2, and High is measured from the new Low; Count 1 + 1.6^2 = 3.56 rounds to 4.
  list.RealList[1] = 2;
  list.RealList[2] = 3;
  list.RealList[3] = 1.6L;
  list.ReInit();
  CalcResult = CalcResultType::IllegalParms;
  rv.ListToParms(list);
  EXPECT_EQ(CalcResult, CalcResultType::OK);
  EXPECT_EQ(rv.Low, 2);
  EXPECT_EQ(rv.High, 11);
  EXPECT_EQ(rv.Count, 4);
  EXPECT_EQ(rv.Share, 0.5L);

  // The share's logistic transform with slope 0.5: 2 ln(0.5/0.5) = 0.
  list.Init("FFFR", true);
  rv.ParmsToList(list);
  ASSERT_EQ(list.RealPtr, 2);
  EXPECT_NEAR(static_cast<double>(list.RealList[1]), 0, 1e-18);
}

TEST_F(FamilyTables, FactoryChecksCountsArgumentsAndInitOrder) {
  RandomVariable rv;
  auto r = CatchStop([&] {
    auto pc = Parse("TableFamily(1,2)");
    FamilyTable<TableFamilyRV>::Build(rv, pc);
  });
  EXPECT_NE(r.Output.find("TableFamily distribution requires 4 parameters."), std::string::npos);
  EXPECT_EQ(CalcResult, CalcResultType::WrongNumberParms);
  EXPECT_FALSE(rv);

  CalcResult = CalcResultType::OK;
  auto pc = Parse("TableFamily(-1,2,2.5,0.25)");
  FamilyTable<TableFamilyRV>::Build(rv, pc);
  ASSERT_TRUE(rv);
  EXPECT_EQ(CalcResult, CalcResultType::OK);
  EXPECT_EQ(rv->StringName, "TableFamily(-1,2,2,0.25)");

  // A check after making: the object comes back uninitialised, Init not called.
  r = CatchStop([&] {
    auto refused = Parse("TableFamily(-1,2,3,1.5)");
    FamilyTable<TableFamilyRV>::Build(rv, refused);
  });
  EXPECT_NE(r.Output.find("TableFamily share above 1."), std::string::npos);
  ASSERT_TRUE(rv);
  EXPECT_FALSE(rv->Initialized);
  EXPECT_EQ(static_cast<TableFamilyRV&>(*rv).Inits, 0);
}

TEST_F(FamilyTables, ChecksBeforeMakingLeaveNoObject) {
  RandomVariable rv;
  auto r = CatchStop([&] {
    auto pc = Parse("CheckedFirst(0)");
    FamilyTable<CheckedFirstRV>::Build(rv, pc);
  });
  EXPECT_NE(r.Output.find("CheckedFirst needs a positive count."), std::string::npos);
  EXPECT_FALSE(rv);
  r = CatchStop([&] {
    auto pc = Parse("CheckedFirst(1,2)");
    FamilyTable<CheckedFirstRV>::Build(rv, pc);
  });
  EXPECT_NE(r.Output.find("CheckedFirst takes one count."), std::string::npos);
  EXPECT_EQ(CalcResult, CalcResultType::WrongNumberParms);
  EXPECT_FALSE(rv);
  auto pc = Parse("CheckedFirst(2.5)");
  CalcResult = CalcResultType::OK;
  FamilyTable<CheckedFirstRV>::Build(rv, pc);
  ASSERT_TRUE(rv);
  EXPECT_EQ(rv->IthParm(1), 2);
}

// The registration entries the tables give, against the catalogue's registration strings.
TEST_F(FamilyTables, RegistrationEntriesFollowTheCodes) {
  for (const auto& [name, count, names, types] : {std::tuple{"Normal", 2, "Mu,Sigma", "RRUUU"},
                                                  {"Gamma", 2, "NExponentials,Rate", "IRUUU"},
                                                  {"LaPlace", 2, "Location,Scale", "RRUUU"}}) {
    const int16_t i = DistDB.FindMatch(name, true);
    ASSERT_GT(i, 0) << name;
    const InfoRecord& e = DistDB.Entry(i);
    EXPECT_EQ(e.NParms, count) << name;
    EXPECT_EQ(e.ParmName, names) << name;
    EXPECT_EQ(testing_support::RegistryTypes(e), types) << name;
  }
}

}  // namespace
}  // namespace quorvel
