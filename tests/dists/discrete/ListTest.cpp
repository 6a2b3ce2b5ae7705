// The list family: reading the probability file, sorting and merging its values, the lookups, and every
// fault of the file reported without making a distribution.
#include <gtest/gtest.h>

#include <string>

#include "DistTestSupport.h"
#include "VDisplay.h"
#include "common/TestSupport.h"
#include "dList.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;
using testing_support::TempDir;

class List : public ::testing::Test {
 protected:
  void SetUp() override { CalcResult = CalcResultType::OK; }
  // Runs the factory on a file holding Text, as the parser hands it the file name.
  testing_support::StopResult Make(const std::string& Text) {
    dir_.Write("probs.txt", Text);
    return MakeFrom((dir_ / "probs.txt").string());
  }
  testing_support::StopResult MakeFrom(const std::string& Name) {
    rv_.reset();
    ParsedCommandType pc;
    pc.CommandName = "List";
    pc.NArguments = 1;
    pc.Arguments[1].AStr = Name;
    return CatchStop([&] { ListDF(rv_, pc); });
  }
  ListRV& Made() { return static_cast<ListRV&>(*rv_); }
  TempDir dir_;
  RandomVariable rv_;
};

TEST_F(List, NearbyValuesAreMerged) {
  // 1.005 lies within the tolerance 0.01 of 1 and joins it.
  Make("3\n1 0.2\n1.005 0.3\n2 0.5\n");
  ASSERT_NE(rv_, nullptr);
  EXPECT_EQ(CalcResult, CalcResultType::OK);
  ListRV& rv = Made();
  EXPECT_TRUE(rv.Initialized);
  EXPECT_EQ(rv.StringName, "List");
  EXPECT_EQ(rv.NValues, 2);
  EXPECT_EQ(rv.IthValue(1), 1);
  EXPECT_EQ(rv.IthValue(2), 2);
  EXPECT_NEAR_EXT(rv.PDF(1), 0.5L, 1e-18L);
  EXPECT_NEAR_EXT(rv.PDF(2), 0.5L, 1e-18L);
  EXPECT_EQ(rv.LowerBound, 1);
  EXPECT_EQ(rv.UpperBound, 2);
  // Between the values the probability is the nearest one's, though the point is not a value.
  EXPECT_EQ(rv.PDF(1.4L), rv.PDF(1));
  EXPECT_FALSE(rv.LegalValue(1.4L));
  EXPECT_TRUE(rv.LegalValue(1.005L));
  EXPECT_TRUE(rv.LegalValue(2.01L));
  EXPECT_EQ(rv.PDF(0.99L), 0);  // outside the bounds
  EXPECT_EQ(rv.PDF(2.01L), 0);
  EXPECT_EQ(rv.CDF(0.99L), 0);
  EXPECT_NEAR_EXT(rv.CDF(1.7L), 0.5L, 1e-18L);
  EXPECT_NEAR_EXT(rv.CDF(2), 1, 1e-18L);
  EXPECT_NEAR_EXT(rv.CDF(50), 1, 1e-18L);
  EXPECT_NEAR_EXT(rv.Mean(), 1.5L, 1e-18L);
  EXPECT_NEAR_EXT(rv.RawMoment(2), 2.5L, 1e-18L);
}

TEST_F(List, ValuesInAnyOrderAreSorted) {
  // Values 0..99 in a scrambled order (37 k mod 100), probability 0.01 each, with 40 given twice.
  std::string text = "101\n";
  for (int k = 0; k < 100; ++k) text += std::to_string(37 * k % 100) + " 0.0099\n";
  text += "40 0.01\n";
  Make(text);
  ASSERT_NE(rv_, nullptr);
  ListRV& rv = Made();
  EXPECT_EQ(rv.NValues, 100);
  for (int32_t i = 1; i <= 100; ++i) EXPECT_EQ(rv.XVal[i], i - 1);
  EXPECT_NEAR_EXT(rv.PDF(40), 0.0199L, 1e-15L);
  EXPECT_NEAR_EXT(rv.CDF(49.5L), 50 * 0.0099L + 0.01L, 1e-15L);  // values 0..49
  // The lookups: the largest value at or below, the nearest (the lower on a tie), the value within tolerance.
  EXPECT_EQ(rv.NearestBelow(-1), 0);
  EXPECT_EQ(rv.NearestBelow(0), 1);
  EXPECT_EQ(rv.NearestBelow(41.99L), 42);
  EXPECT_EQ(rv.NearestBelow(99), 100);
  EXPECT_EQ(rv.NearestBelow(1e9), 100);
  EXPECT_EQ(rv.Nearest(41.5L), 42);
  EXPECT_EQ(rv.Nearest(41.51L), 43);
  EXPECT_EQ(rv.Nearest(-5), 1);
  EXPECT_EQ(rv.PositionOf(41.995L), 43);
  EXPECT_EQ(rv.PositionOf(42.005L), 43);
  EXPECT_EQ(rv.PositionOf(42.5L), 0);
  EXPECT_EQ(rv.NearestLegal(42.6L), 43);
  EXPECT_EQ(rv.NearestLegal(-3), 0);
}

TEST_F(List, ReadsBlanksTabsAndWindowsLineEnds) {
  Make("\n 2 \r\n\t-1.5\t0.25\r\n\n  3e0   .75 \r\n");
  ASSERT_NE(rv_, nullptr);
  EXPECT_EQ(Made().NValues, 2);
  EXPECT_EQ(Made().IthValue(1), -1.5L);
  EXPECT_EQ(Made().IthValue(2), 3);
}

TEST_F(List, FaultsOfTheFileAreReportedAndNothingIsMade) {
  const std::string name = (dir_ / "probs.txt").string();
  const struct {
    const char* Text;
    CalcResultType Status;
    std::string Message;
  } cases[] = {
      {"", CalcResultType::ParsingError,
       "The first line of probability file " + name + " must give the number of values (1 to 32767)."},
      {"three\n1 1\n", CalcResultType::ParsingError,
       "The first line of probability file " + name + " must give the number of values (1 to 32767)."},
      {"0\n", CalcResultType::ParsingError,
       "The first line of probability file " + name + " must give the number of values (1 to 32767)."},
      {"40000\n1 1\n", CalcResultType::ParsingError,
       "The first line of probability file " + name + " must give the number of values (1 to 32767)."},
      {"3\n1 0.5\n2 0.5\n", CalcResultType::ParsingError,
       "The first line of probability file " + name + " gives 3 values, but 2 follow."},
      {"1\n1 0.5\n2 0.5\n", CalcResultType::ParsingError,
       "The first line of probability file " + name + " gives 1 values, but 2 follow."},
      {"2\n1 0.5\n2 O.5\n", CalcResultType::ParsingError,
       "Line 3 of probability file " + name + " must hold a value and its probability."},
      {"2\n1 0.5\n2\n", CalcResultType::ParsingError,
       "Line 3 of probability file " + name + " must hold a value and its probability."},
      {"2\n1 0.5 7\n2 0.5\n", CalcResultType::ParsingError,
       "Line 2 of probability file " + name + " must hold a value and its probability."},
      {"2\n1 1.5\n2 -0.5\n", CalcResultType::IllegalParms,
       "Line 3 of probability file " + name + " holds a negative probability."},
      {"2\n1 0.5\n2 0.4\n", CalcResultType::IllegalParms,
       "The probabilities of probability file " + name + " add up to 0.9, not 1."},
  };
  for (const auto& c : cases) {
    CalcResult = CalcResultType::OK;
    const auto r = Make(c.Text);
    EXPECT_EQ(rv_, nullptr) << c.Text;
    EXPECT_EQ(CalcResult, c.Status) << c.Text;
    EXPECT_NE(r.Output.find(c.Message), std::string::npos) << c.Text << "\n" << r.Output;
  }
}

TEST_F(List, MissingFileAndWrongArgumentCount) {
  const std::string name = (dir_ / "nothere.txt").string();
  auto r = MakeFrom(name);
  EXPECT_EQ(rv_, nullptr);
  EXPECT_EQ(CalcResult, CalcResultType::FileNotFound);
  EXPECT_NE(r.Output.find("Cannot find probability file " + name), std::string::npos);
  CalcResult = CalcResultType::OK;
  r = MakeFrom(dir_.Path().string());  // a folder is no probability file
  EXPECT_EQ(rv_, nullptr);
  EXPECT_EQ(CalcResult, CalcResultType::FileNotFound);
  // Two arguments: the line is written and nothing is made; the status keeps the text from passing as a
  // distribution.
  CalcResult = CalcResultType::OK;
  ParsedCommandType pc;
  pc.CommandName = "List";
  pc.NArguments = 2;
  r = CatchStop([&] { ListDF(rv_, pc); });
  EXPECT_EQ(rv_, nullptr);
  EXPECT_NE(r.Output.find("Illegal argument list for List"), std::string::npos);
  EXPECT_EQ(CalcResult, CalcResultType::WrongNumberParms);
}

TEST_F(List, UninitialisedAndReinitialised) {
  ListRV rv;
  EXPECT_FALSE(rv.SpaceAllocated);
  EXPECT_EQ(rv.PDF(1), 0);
  EXPECT_EQ(rv.CDF(1), 0);
  EXPECT_EQ(rv.NearestBelow(1), 0);
  rv.Init(2);
  EXPECT_TRUE(rv.SpaceAllocated);
  rv.XVal[1] = 5;
  rv.PDFVal[1] = 1;
  rv.Summarize(1);
  EXPECT_EQ(rv.PDF(5), 1);
  const auto r = CatchStop([&] { rv.Summarize(3); });  // more than the room made
  EXPECT_EQ(CalcResult, CalcResultType::ProgrammerError);
  CalcResult = CalcResultType::OK;
  CatchStop([&] { EXPECT_EQ(rv.IthValue(2), 0); });
  EXPECT_EQ(CalcResult, CalcResultType::ProgrammerError);
  rv.Init(1);  // frees what the earlier Init held
  EXPECT_EQ(rv.NValues, 0);
  EXPECT_EQ(rv.MaxNeeded, 1);
  EXPECT_EQ(rv.XVal.size(), 2u);
}

}  // namespace
}  // namespace quorvel
