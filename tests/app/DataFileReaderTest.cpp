// Reading data files: words and line ends as common tools write them, missing values, refused input.
#include <gtest/gtest.h>

#include <sstream>

#include "DataFileReader.h"
#include "ParametersReader.h"
#include "common/TestSupport.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;

// The reader stores its values from index 1, so the copy starts one past begin(): n = 2 gives s[1]
// and s[2].
std::vector<Extended> Values(const RealAr1& s, int32_t n) {
  return {s.begin() + 1, s.begin() + 1 + n};
}

TEST(DataFileReader, NamesGetTheFormatsExtensionUnlessTheyHaveOne) {
  EXPECT_EQ(DataFileName("obs", false), "obs.dat");
  EXPECT_EQ(DataFileName("obs", true), "obs.rpt");
  EXPECT_EQ(DataFileName("obs.txt", true), "obs.txt");
}

TEST(DataFileReader, LinesAsCommonToolsWriteThem) {
  // CRLF ends, trailing blanks and tabs, blank lines between cases, a last line without its line end.
  std::istringstream file("1 2\t3  \r\n\n  \t\n4.5\t-6e1\n\n7 2.5");
  RealAr1 s(10);
  SetReaderDefaults();
  const Extended missing = Generic.MissingValue;
  EXPECT_EQ(Values(s, ReadDataLine(file, s, missing, 9, "Case 1")), (std::vector<Extended>{1, 2, 3}));
  // This read first has to pass the empty line and the one holding only blanks and a tab.
  EXPECT_EQ(Values(s, ReadDataLine(file, s, missing, 9, "Case 1")), (std::vector<Extended>{4.5L, -60}));
  const int32_t n = ReadDataLine(file, s, missing, 9, "Case 2");
  EXPECT_EQ(Values(s, n), (std::vector<Extended>{7, 2.5L}));
  // At the end of the input the count is 0 and nothing stops. A line of missing values alone also
  // gives 0, so 0 by itself does not mean the end.
  EXPECT_EQ(ReadDataLine(file, s, missing, 9, "Case 2"), 0);
}

TEST(DataFileReader, MissingValuesAreSkipped) {
  SetReaderDefaults();
  std::istringstream file("1 2 -999999.9999 3\n-999999.9999\n5 9 6\n");
  RealAr1 s(10);
  EXPECT_EQ(Values(s, ReadDataLine(file, s, Generic.MissingValue, 9, "x")), (std::vector<Extended>{1, 2, 3}));
  EXPECT_EQ(ReadDataLine(file, s, Generic.MissingValue, 9, "x"), 0);
  // The first 9 is the missing value, the second the limit on the count, so 5 9 6 closes up to 5
  // 6.
  EXPECT_EQ(Values(s, ReadDataLine(file, s, 9, 9, "x")), (std::vector<Extended>{5, 6}));
}

TEST(DataFileReader, BadWordsAndOverlongLinesStop) {
  RealAr1 s(4);
  // The word's line is named, counting LF, CRLF and blank lines before it.
  std::istringstream bad("1\r\n\n2\n1 2x 3\n");
  for (int i = 0; i < 2; ++i) ReadDataLine(bad, s, -1, 3, "x");
  const auto r = CatchStop([&] { ReadDataLine(bad, s, -1, 3, "Case 2, control sample"); });
  EXPECT_TRUE(r.Stopped);
  EXPECT_EQ(r.Status, 2);
  EXPECT_EQ(r.Output,
            "Illegal numerical value \"2x\" encountered in data file.\n  (Case 2, control sample, line 4)\n");
  std::istringstream last("5 6\n7 8y");
  ReadDataLine(last, s, -1, 3, "x");
  EXPECT_NE(CatchStop([&] { ReadDataLine(last, s, -1, 3, "c"); }).Output.find("(c, line 2)"),
            std::string::npos);
  std::istringstream longLine("1 2 3 4\n");
  const auto l = CatchStop([&] { ReadDataLine(longLine, s, -1, 3, "Case 7"); });
  EXPECT_EQ(l.Output, "Case 7: a data line holds more than 3 values.\n");
}

TEST(DataFileReader, ReportHeaderSkipsCommentsAndThreeNumbers) {
  std::istringstream file("* comment line\n*another\nHeader 3 4 5 rest of line\nskipped\n1 2\n");
  // The header's whole line has to be consumed here. If its tail stayed behind, SkipDataLine would
  // drop that and the read would meet the word skipped.
  ReadReportHeader(file);
  SkipDataLine(file);
  RealAr1 s(4);
  EXPECT_EQ(Values(s, ReadDataLine(file, s, -1, 3, "x")), (std::vector<Extended>{1, 2}));
}

}  // namespace
}  // namespace quorvel
