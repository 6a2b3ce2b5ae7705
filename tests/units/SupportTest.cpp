// String helpers, number texts, problem reports and the array helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "UDat2Str.h"
#include "UStringH.h"
#include "VArrObjs.h"
#include "VDisplay.h"
#include "VMAlloc.h"
#include "common/TestSupport.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;
using testing_support::CoutCapture;

// Checks number formatting and parsing, word splitting, problem reports, sorting and the bounds
// checks of the array objects, mostly by comparing exact text. Calls that end the run go through
// CatchStop, which hands back the stop, its status and its output. The problem reports live in
// global state, so their fixture calls StartVDisplay before and after each test.
TEST(RealToStr, DecimalsByMagnitudeWithTrailingZerosRemoved) {
  // Fewer decimals are kept as the magnitude grows: 1234.4 keeps none, 0.1234567 keeps four and
  // 0.000125 needs six. Zeros go after rounding, so 99.999 ends as 100 without a decimal point.
  const struct {
    Extended x;
    const char* text;
  } cases[] = {{2.5L, "2.5"},
               {100, "100"},
               {0, "0"},
               {-0.5L, "-0.5"},
               {0.000125L, "0.000125"},
               {1234.4L, "1234"},
               {0.1234567L, "0.1235"},
               {99.999L, "100"},
               {1e-9L, "0"},
               {12.0L, "12"},
               // Up to 1e21 in fixed point; beyond, the digits an Extended holds in scientific notation.
               {1e20L, "100000000000000000000"},
               {-2.5e30L, "-2.5e+30"},
               {1.5e4000L, "1.5e+4000"}};
  for (const auto& c : cases) EXPECT_EQ(RealToStr(c.x), c.text) << static_cast<double>(c.x);
}

TEST(FormatFixed, RightAlignedAndWidenedWhenNeeded) {
  EXPECT_EQ(FormatFixed(3.14159L, 7, 3), "  3.142");
  EXPECT_EQ(FormatFixed(-2, 7, 3), " -2.000");
  // The width is a minimum: 123456.500 takes 10 characters in a field of 7 and is written whole.
  EXPECT_EQ(FormatFixed(123456.5L, 7, 3), "123456.500");
  EXPECT_EQ(FormatFixed(0.05L, 7, 5), "0.05000");
  EXPECT_EQ(FormatInt(42, 14), "            42");
  EXPECT_EQ(FormatInt(123456789012345LL, 14), "123456789012345");
}

TEST(Words, PopFirstWordSplitsAtBlankOrTab) {
  std::string s = "alpha\tbeta gamma", w;
  PopFirstWord(s, w);
  EXPECT_EQ(w, "alpha");
  EXPECT_EQ(s, "beta gamma");
  s = "single";
  PopFirstWord(s, w);
  EXPECT_EQ(w, "single");
  EXPECT_EQ(s, "");
  // The split is at the first blank even when nothing precedes it, so a leading blank gives an
  // empty word and is used up.
  s = " lead";
  PopFirstWord(s, w);
  EXPECT_EQ(w, "");
  EXPECT_EQ(s, "lead");
}

TEST(Words, PopLastWordKeepsTheBlankSoTheLineCanBeRebuilt) {
  std::string s = "NSIMULATIONS 500", w;
  PopLastWord(s, w);
  EXPECT_EQ(w, "500");
  EXPECT_EQ(s, "NSIMULATIONS ");
  EXPECT_EQ(s + w, "NSIMULATIONS 500");
  // A trailing blank gives an empty word and, unlike the blank before a real word, is removed.
  // Here s + w no longer rebuilds the line.
  s = "END ";
  PopLastWord(s, w);
  EXPECT_EQ(w, "");
  EXPECT_EQ(s, "END");
  s = "alone";
  PopLastWord(s, w);
  EXPECT_EQ(w, "alone");
  EXPECT_EQ(s, "");
}

TEST(Words, BlanksCommentsAndCase) {
  std::string s = "a * b * c";
  // The cut is at the first marker, and the blank before it stays.
  KillTrailComment(s, "*");
  EXPECT_EQ(s, "a ");
  // An empty marker means no comments, so the text is left whole.
  s = "a * b";
  KillTrailComment(s, "");
  EXPECT_EQ(s, "a * b");
  // A text of blanks shrinks to one blank, not to an empty string.
  s = "   ";
  NoTrailBlanks(s);
  EXPECT_EQ(s, " ");
  s = "  x  ";
  NoLeadBlanks(s);
  NoTrailBlanks(s);
  EXPECT_EQ(s, "x");
  EXPECT_TRUE(CIEq("Normal", "nORMAL"));
  EXPECT_FALSE(CIEq("Norma", "Normal"));
  // Positions count from 1, which leaves 0 free to mean not found.
  EXPECT_EQ(CIPos("mal", "NORMAL"), 4);
  EXPECT_EQ(CIPos("x", "NORMAL"), 0);
  EXPECT_EQ(UpperCased("ab1-z"), "AB1-Z");
}

TEST(StrToBool, TrueAnywhereIgnoringCase) {
  EXPECT_TRUE(StrToBool("true"));
  EXPECT_TRUE(StrToBool("TRUE"));
  EXPECT_TRUE(StrToBool("untrue"));
  EXPECT_FALSE(StrToBool("yes"));
  // Unlike StrToBool, this variant does not accept lower-case text.
  EXPECT_FALSE(UCStrToBool("true"));
}

TEST(NumberText, ConversionsAcceptPlainDecimalNotation) {
  EXPECT_EQ(StrToInt("-42"), -42);
  EXPECT_EQ(StrToInt("+7"), 7);
  EXPECT_EQ(StrToReal("1e3"), 1000);
  EXPECT_EQ(StrToReal("-.5"), -0.5L);
  // Converted at double precision: 0.1 is the double nearest 0.1, not the extended one.
  EXPECT_EQ(StrToReal("0.1"), static_cast<Extended>(0.1));
}

TEST(NumberText, MalformedTextStopsWithTheConversionMessage) {
  const auto r = CatchStop([] { StrToInt("12a"); });
  EXPECT_TRUE(r.Stopped);
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(
      r.Output,
      "Halted by URunAbor because:\nError converting string \"12a\" to integer in UDat2Str.StrToInt: 12a\n");
  // Both parsers must use up the whole text, so a trailing blank or an unfinished exponent is
  // refused, and so are nan, inf and hexadecimal, which the C library's strtod would take.
  for (const char* bad : {"", "1.5.2", "1e", "nan", "inf", "0x10", "3 ", "--1", "99999999999"}) {
    int32_t i = 0;
    Extended x = 0;
    EXPECT_FALSE(TryStrToInt(bad, i)) << bad;
    // This one is too large for 32 bits but is a valid real, so only the integer parser must
    // refuse it.
    if (std::string(bad) != "99999999999") {
      EXPECT_FALSE(TryStrToReal(bad, x)) << bad;
    }
  }
  const auto real = CatchStop([] { StrToReal("2,5"); });
  EXPECT_EQ(real.Status, 1);
  EXPECT_NE(real.Output.find("to real in UDat2Str.StrToReal: 2,5"), std::string::npos);
}

class ProblemReports : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes first because it also returns reporting to printing at once, which would
    // undo the hold.
    StartVDisplay();
    HoldProblemReports = true;
  }
  // Drops the held messages and the flags, as later tests count problems from zero.
  void TearDown() override { StartVDisplay(); }
};

TEST_F(ProblemReports, HeldMessagesAreCountedAndSummarised) {
  // Equal texts share one entry and raise its count. The comparison heeds case, so "Same" below
  // gets its own entry, while CalcResult keeps just the latest status.
  for (int i = 0; i < 1000; ++i) CalcProblem(CalcResultType::PrecisionProblem, "same");
  CalcProblem(CalcResultType::DivideByZero, "Same");
  EXPECT_EQ(CalcResult, CalcResultType::DivideByZero);
  CoutCapture out;
  DumpProblemReports();
  EXPECT_EQ(out.Text(),
            "   !!! Report of numerical problems encountered:\n"
            "    N occurrences   Problem\n"
            "             1000   same\n"
            "                1   Same\n");
}

TEST_F(ProblemReports, FiftyEntriesThenTheLastIsReplaced) {
  // Slots count from 1. Messages 1 to 50 fill them, then message 51 takes slot 50 from message 50
  // with a fresh count, which the repeat below raises to 2.
  for (int i = 1; i <= 51; ++i) CalcProblem(CalcResultType::IllegalParms, "message " + std::to_string(i));
  CalcProblem(CalcResultType::IllegalParms, "message 51");
  EXPECT_EQ(NProblemsFound, 50);
  EXPECT_EQ(ProblemString[49], "message 49");
  EXPECT_EQ(ProblemString[50], "message 51");
  EXPECT_EQ(ProblemCount[50], 2);
}

TEST_F(ProblemReports, SilentOnlyRecordsTheStatusAndUnheldPrintsAtOnce) {
  // Silence outranks the hold set by the fixture: nothing is printed or counted, but CalcResult is
  // still set.
  HiddenSilent = true;
  {
    CoutCapture out;
    CalcProblem(CalcResultType::Undefined, "hidden");
    EXPECT_EQ(out.Text(), "");
  }
  EXPECT_EQ(CalcResult, CalcResultType::Undefined);
  EXPECT_EQ(NProblemsFound, 0);
  HiddenSilent = false;
  HoldProblemReports = false;
  CoutCapture out;
  // A message printed at once is not stored, so the summary that follows finds nothing. Even the
  // status OK prints a warning.
  CalcProblem(CalcResultType::OK, "shown");
  DumpProblemReports();
  EXPECT_EQ(out.Text(), "   Warning:  shown\n   No numerical problems encountered :)\n");
}

TEST(RealAr1Sort, SortsShortAndLongTablesLikeStdSort) {
  for (int len : {1, 2, 3, 7, 8, 9, 100, 1025}) {
    // Seeding with the length makes each table repeatable. Only 101 values are possible, so the
    // table of 1025 must contain duplicates.
    std::mt19937 gen(len);
    std::uniform_int_distribution<int> value(-50, 50);
    RealAr1 a;
    ASSERT_TRUE(RealAr1Alloc(a, len));
    for (int i = 1; i <= len; ++i) a[i] = value(gen);
    a[0] = 999;  // index 0 is not part of the sort
    // Copied after 999 is stored, so comparing whole arrays also shows that index 0 was left
    // alone.
    RealAr1 expected = a;
    std::sort(expected.begin() + 1, expected.end());
    RealAr1Sort(a, len);
    EXPECT_EQ(a, expected) << "length " << len;
  }
}

TEST(VArrObjs, IndicesAreCheckedAgainstTheAllocatedSize) {
  RealNumArObj a(10, "test");
  a.Store(10, 1.5L);
  EXPECT_EQ(a.Retrieve(10), 1.5L);
  auto high = CatchStop([&] { a.Store(11, 0); });
  EXPECT_EQ(high.Status, 1);
  EXPECT_EQ(high.Output,
            "Halting in VArrObjs due to the following fatal error:\n"
            "Index too large addressing array for the RealNumArAlloc Object called: test\n");
  auto low = CatchStop([&] { a.Retrieve(-1); });
  EXPECT_NE(low.Output.find("Index too small addressing array for the RealNumArAlloc Object called: test"),
            std::string::npos);
  // The largest size allowed is 2021: 2022 stops the run here, and 2021 is accepted below.
  auto big = CatchStop([] { PreciseNumArObj p(2022, "bins"); });
  EXPECT_NE(
      big.Output.find("Requested an impossibly large array for the PreciseNumArAlloc Object called: bins"),
      std::string::npos);
  PreciseNumArObj ok(2021, "bins");
  // Sort takes no length, so NStored is set by hand to the three entries filled below.
  ok.NStored = 3;
  ok.Store(1, 3);
  ok.Store(2, 1);
  ok.Store(3, 2);
  ok.Sort();
  EXPECT_EQ(ok.Retrieve(1), 1);
  EXPECT_EQ(ok.Retrieve(3), 3);
}

}  // namespace
}  // namespace quorvel
