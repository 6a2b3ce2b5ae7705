// The command parser, the registry's lookups and the dispatch from text to a family's factory.
#include <gtest/gtest.h>

#include "VDisFStr.h"
#include "VDisplay.h"
#include "VInfStru.h"
#include "VParse.h"
#include "common/TestSupport.h"
#include "dgeneric.h"

namespace quorvel {
namespace {

using testing_support::CoutCapture;

// The text is taken by value because CommandParser consumes the string it is given, and the
// capture keeps its error messages off the console.
ParsedCommandType Parse(std::string text, bool expected = true) {
  ParsedCommandType pc;
  CoutCapture quiet;
  EXPECT_EQ(CommandParser(text, pc), expected) << text;
  return pc;
}

TEST(CommandParser, BlanksAndUnderscoresAreIgnored) {
  for (const char* text : {"Normal ( 0 , 1 )", "Normal_(_0_,_1_)", "  Normal(0,1)"}) {
    const auto pc = Parse(text);
    EXPECT_EQ(pc.CommandName, "Normal");
    ASSERT_EQ(pc.NArguments, 2);
    EXPECT_EQ(pc.Arguments[1].ATyp, ArgumentType::IntegerArg);
    // Arguments are numbered from 1, so index 2 is the second argument, the 1 in Normal(0,1).
    EXPECT_EQ(pc.Arguments[2].AVal, 1);
  }
}

TEST(CommandParser, NestedArgumentsStayWhole) {
  const auto pc = Parse("Mixture(0.3,Normal(0,1),Normal(2, 1))");
  ASSERT_EQ(pc.NArguments, 3);
  EXPECT_EQ(pc.Arguments[1].ATyp, ArgumentType::RealArg);
  // The expected value is the double 0.3 converted to Extended; a long double literal could differ
  // in its last bits and fail this exact comparison.
  EXPECT_EQ(pc.Arguments[1].AVal, static_cast<Extended>(0.3));
  EXPECT_EQ(pc.Arguments[2].AStr, "Normal(0,1)");
  // Blanks go inside nested arguments too: "Normal(2, 1)" is stored without its space.
  EXPECT_EQ(pc.Arguments[3].AStr, "Normal(2,1)");
  EXPECT_EQ(pc.Arguments[3].ATyp, ArgumentType::StringArg);
}

TEST(CommandParser, ArgumentTyping) {
  // IntegerArg covers -32767 to 32767, so -32768 already counts as LongIntArg, like 40000. An
  // exponent makes a number real even when its value is whole, as with 1e3.
  const auto pc = Parse("F(40000,32767,-32767,1e3,abc,-32768)");
  const ArgumentType expected[] = {ArgumentType::LongIntArg, ArgumentType::IntegerArg,
                                   ArgumentType::IntegerArg, ArgumentType::RealArg,
                                   ArgumentType::StringArg,  ArgumentType::LongIntArg};
  ASSERT_EQ(pc.NArguments, 6);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(pc.Arguments[i].ATyp, expected[i - 1]) << i;
  EXPECT_EQ(pc.Arguments[4].AVal, 1000);
}

TEST(CommandParser, NoParenthesisTrailingTextAndLongNames) {
  std::string s = "Uniform";
  ParsedCommandType pc;
  EXPECT_TRUE(CommandParser(s, pc));
  EXPECT_EQ(pc.NArguments, 0);
  // The parser takes the command it has read off the front of the string and leaves the rest for
  // the next call.
  EXPECT_EQ(s, "");
  s = "Normal(0,1) more words";
  EXPECT_TRUE(CommandParser(s, pc));
  EXPECT_EQ(s, "more words");
  s = "ABCDEFGHIJKLMNOPQRSTUVWXYZ(1)";
  EXPECT_TRUE(CommandParser(s, pc));
  // Names are cut to 20 characters, so the 26 letters end at T, and the command is still accepted.
  EXPECT_EQ(pc.CommandName, "ABCDEFGHIJKLMNOPQRST");
  s = "   ";
  EXPECT_FALSE(CommandParser(s, pc));
}

TEST(CommandParser, MalformedTextIsReportedAndConsumed) {
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"Normal(0,1", "   Command Parser Error: Missing ) in argument list.\n   Discarding: 0,1\n"},
      {"(0,1)",
       "      Command Parse Error: Command cannot start with (, _, or space.\n   Discarding: (0,1)\n"},
      {"Mixture(1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1)", "More than 20 arguments"},
      {"Normal(" + std::string(300, '1') + ")", "Text longer than 255 characters."},
  };
  for (const auto& c : cases) {
    std::string s = c.text;
    ParsedCommandType pc;
    CoutCapture out;
    EXPECT_FALSE(CommandParser(s, pc)) << c.text;
    // A refused text is emptied as well, so a caller that parses until nothing is left cannot meet
    // the same bad command again.
    EXPECT_EQ(s, "");
    EXPECT_NE(out.Text().find(c.message), std::string::npos) << out.Text();
  }
}

// A registry of test-only entries with a factory that records its calls.
int FactoryCalls = 0;
// The call is counted before the arguments are checked, so a refused call counts too. The factory
// returns nothing and reports a wrong argument count through CalcProblem.
void CountingFactory(RandomVariable&, ParsedCommandType& PC) {
  ++FactoryCalls;
  if (PC.NArguments != 1)
    CalcProblem(CalcResultType::WrongNumberParms, "Wrong number of parms for test family");
}

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::move(DistDB);
    // A moved-from registry need not be empty, so a new one is assigned; the tests rely on Normal,
    // ExGauss, ExWald and Nested taking positions 1 to 4.
    DistDB = DistBase();
    for (const char* name : {"Normal", "ExGauss", "ExWald", "Nested"})
      DistDB.AddOneD(name, 1, "X", "R", CountingFactory, nullptr);
    FactoryCalls = 0;
  }
  void TearDown() override {
    DistDB = std::move(saved_);
    // Some tests end with an error in this global, which must not carry over into later tests.
    CalcResult = CalcResultType::OK;
  }
  DistBase saved_;
};

// With true as second argument the whole name must match, apart from case; with false a unique
// beginning is enough. "Ex" fits both ExGauss and ExWald and gives -1, while "exw" gives 3.
TEST_F(RegistryTest, ExactMatchIgnoresCaseAndUniqueAbbreviationsMatch) {
  EXPECT_EQ(DistDB.FindMatch("NORMAL", true), 1);
  EXPECT_EQ(DistDB.FindMatch("norm", false), 1);
  EXPECT_EQ(DistDB.FindMatch("norm", true), -1);
  EXPECT_EQ(DistDB.FindMatch("Ex", false), -1);
  EXPECT_EQ(DistDB.FindMatch("exw", false), 3);
  EXPECT_EQ(DistDB.FindMatch("", false), -1);
  const InfoRecord& e = DistDB.Entry(2);
  // Slot 0 is skipped because parameters count from 1. The single registered R is followed by U in
  // the nine unused slots.
  EXPECT_EQ(std::string(e.ParmTypes.begin() + 1, e.ParmTypes.end()), "RUUUUUUUUU");
}

TEST_F(RegistryTest, TooLongRegistrationIsRefusedAndListsShowEntries) {
  CoutCapture out;
  // Eleven parameters exceed the ten slots of an entry, so nothing is stored and the count stays
  // at the four entries from SetUp.
  EXPECT_FALSE(DistDB.AddOneD("Bad", 11, "A", "RRRRRRRRRRR", CountingFactory, nullptr));
  EXPECT_EQ(DistDB.NStored, 4);
  EXPECT_EQ(CalcResult, CalcResultType::ProgrammerError);
  DistDB.InfoList("-", 1, 2);
  DistDB.ParseError(1, "bad arguments");
  EXPECT_NE(out.Text().find("   -Normal(X)\n   -ExGauss(X)\n"), std::string::npos);
  EXPECT_NE(out.Text().find(
                "   Error parsing user input:\n      bad arguments\n      Correct syntax is: Normal(X)\n"),
            std::string::npos);
}

// Sorting renumbers the entries: Normal moves from position 1 to 4, so a position found before a
// sort must be looked up again.
TEST_F(RegistryTest, SortOrdersByName) {
  DistDB.Sort(false);
  EXPECT_EQ(DistDB.Entry(1).Name, "ExGauss");
  EXPECT_EQ(DistDB.Entry(2).Name, "ExWald");
  EXPECT_EQ(DistDB.Entry(3).Name, "Nested");
  EXPECT_EQ(DistDB.Entry(4).Name, "Normal");
}

TEST_F(RegistryTest, TextsReachTheFactoryOrAreReported) {
  RandomVariable d;
  CoutCapture out;
  EXPECT_TRUE(DistributionFromString(d, "norm(1)"));
  EXPECT_EQ(FactoryCalls, 1);
  EXPECT_FALSE(DistributionFromString(d, "Normal(1,2)"));
  // The factory's complaint about the two arguments is replaced by the dispatcher's own result,
  // UnknownFamily.
  EXPECT_EQ(CalcResult, CalcResultType::UnknownFamily);
  EXPECT_FALSE(DistributionFromString(d, "Gumbel(1)"));
  EXPECT_FALSE(DistributionFromString(d, "Normal(1"));
  EXPECT_EQ(CalcResult, CalcResultType::ParsingError);
  // Only norm(1) and Normal(1,2) got as far as the factory; Gumbel found no entry, and the
  // unclosed parenthesis failed in the parser.
  EXPECT_EQ(FactoryCalls, 2);
  const std::string text = out.Text();
  EXPECT_NE(text.find("Warning:  Unrecognized distribution family: Gumbel"), std::string::npos);
  EXPECT_NE(text.find("Warning:  Unrecognized or improperly specified distribution family: Normal(1,2)"),
            std::string::npos);
  EXPECT_NE(text.find("Warning:  Could not parse Normal(1"), std::string::npos);
}

}  // namespace
}  // namespace quorvel
