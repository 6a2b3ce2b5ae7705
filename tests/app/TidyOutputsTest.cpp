// The pieces of the tidy tables and pictures: CSV fields, parameter names from the registry, nice bins with
// exact decimal edges, and the picture's layout (legend rows, shortened titles, escaped text).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "CsvText.h"
#include "HistogramBins.h"
#include "ParameterNames.h"
#include "SvgPlot.h"
#include "VDisFStr.h"
#include "common/SvgText.h"
#include "dgeneric.h"

namespace quorvel {
namespace {

TEST(CsvText, NumbersReadBackExactlyAndTextIsQuotedWhereItMustBe) {
  // Every number reads back (strtod, the C library's reader) to the same double, in at most 17
  // significant digits, with "." whatever the value.
  for (const double x : {0.1, 1.0 / 3, -2.5e-300, 6.02214076e23, 0.05, 1e16 + 2, 4.9e-324, -0.0}) {
    const std::string text = CsvNumber(x);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), x) << text;
    EXPECT_EQ(text.find(','), std::string::npos) << text;
    size_t digits = 0;
    for (const char c : text.substr(0, text.find('e')))
      digits += std::isdigit(static_cast<unsigned char>(c)) != 0;
    EXPECT_LE(digits, 17u + (text.find("0.") != std::string::npos)) << text;
  }
  EXPECT_EQ(CsvNumber(0.1L), "0.1");
  EXPECT_EQ(CsvNumber(std::numeric_limits<Extended>::quiet_NaN()), "NA");
  EXPECT_EQ(CsvNumber(std::numeric_limits<Extended>::infinity()), "Inf");
  EXPECT_EQ(CsvNumber(-std::numeric_limits<Extended>::infinity()), "-Inf");
  EXPECT_EQ(CsvInteger(-42), "-42");
  EXPECT_EQ(CsvBool(true), "TRUE");
  const struct {
    const char* Text;
    const char* Field;
  } texts[] = {{"Normal(0,1)", "\"Normal(0,1)\""},   {"Mix", "Mix"},
               {"say \"hi\"", "\"say \"\"hi\"\"\""}, {"two\nlines", "\"two\nlines\""},
               {" padded", "\" padded\""},           {"", ""}};
  for (const auto& t : texts) EXPECT_EQ(CsvText(t.Text), t.Field) << t.Text;
  EXPECT_EQ(CsvRecord({"a", "", "\"b,c\""}), "a,,\"b,c\"\r\n");
}

TEST(ParameterNames, RegisteredNamesInSnakeCaseOrNumberedOnes) {
  const struct {
    const char* Name;
    const char* Snake;
  } names[] = {{"Mu", "mu"},
               {"OneOverRate", "one_over_rate"},
               {"NExponentials", "n_exponentials"},
               {"WaldSD", "wald_sd"},
               {"dfNumer", "df_numer"},
               {"Rate1", "rate1"},
               {"PrFA", "pr_fa"},
               {"T", "t"}};
  for (const auto& n : names) EXPECT_EQ(SnakeCase(n.Name), n.Snake);
  const struct {
    const char* Text;
    std::vector<std::string> Names;
  } families[] = {
      {"Normal(0,1)", {"mu", "sigma"}},
      {"ExGaussMn(400,40,100)", {"mu", "sigma", "one_over_rate"}},
      {"ExWaldMSM(1,1,1)", {"wald_mean", "wald_sd", "exp_mean"}},
      // Derived distributions carry their bases' parameters, which their registered names do not list.
      {"LinearTrans(Normal(0,1),2,1)", {"parm1", "parm2", "parm3", "parm4"}},
      {"Mixture(0.3,Normal(0,1),Normal(2,1))", {"parm1", "parm2", "parm3", "parm4", "parm5"}},
      {"Cosine", {}},
  };
  for (const auto& f : families) {
    RandomVariable rv;
    ASSERT_TRUE(DistributionFromString(rv, f.Text)) << f.Text;
    EXPECT_EQ(ParameterNames(*rv), f.Names) << f.Text;
  }
}

TEST(HistogramBins, NiceStepsAndExactDecimalEdges) {
  const struct {
    double Raw;
    bool Integer;
    const char* Step;
  } steps[] = {{0.96, false, "1"}, {0.51, false, "0.5"}, {0.3, false, "0.25"},
               {7, false, "5"},    {8, false, "10"},     {0.0013, false, "0.001"},
               {0.3, true, "1"},   {3.4, true, "5"},     {2.4, true, "2"}};
  for (const auto& s : steps) EXPECT_EQ(NiceStep(s.Raw, s.Integer).MultipleText(1), s.Step) << s.Raw;
  // Multiples are the doubles nearest their decimal values, and print as such.
  const DecimalStep twentieth{5, -2};
  for (int q = 0; q <= 20; ++q) {
    EXPECT_EQ(twentieth.Multiple(q), std::strtod(twentieth.MultipleText(q).c_str(), nullptr)) << q;
    EXPECT_EQ(twentieth.MultipleBelow(twentieth.Multiple(q)), q);
  }
  EXPECT_EQ(twentieth.MultipleText(3), "0.15");
  EXPECT_EQ(twentieth.MultipleText(-3), "-0.15");
  EXPECT_EQ(twentieth.MultipleText(0), "0");
  EXPECT_EQ((DecimalStep{25, -1}).MultipleText(3), "7.5");
  EXPECT_EQ((DecimalStep{2, 2}).MultipleText(3), "600");
  EXPECT_EQ((DecimalStep{5, -12}).MultipleText(3), "1.5e-11");
  EXPECT_EQ((DecimalStep{25, -13}).MultipleText(4), "1e-11");
  EXPECT_EQ((DecimalStep{2, 299}).MultipleText(-4), "-8e299");
  EXPECT_NEAR((DecimalStep{2, 299}).Multiple(-4) / -8e299, 1, 1e-13);

  // Twenty bins of 0.05: an edge value opens its bin, 1 closes the last, nan is left out, values outside go
  // to the end bins.
  Histogram h;
  h.Step = twentieth;
  h.Counts.assign(20, 0);
  CountValues(h, {0.0, 0.05, 0.0499999, 0.15, 0.95, 1.0, std::nan(""), -0.2, 1.7});
  EXPECT_EQ(h.Total(), 8);
  EXPECT_EQ(h.Counts[0], 3);   // 0, 0.0499999, -0.2
  EXPECT_EQ(h.Counts[1], 1);   // 0.05
  EXPECT_EQ(h.Counts[3], 1);   // 0.15
  EXPECT_EQ(h.Counts[19], 3);  // 0.95, 1, 1.7
  EXPECT_EQ(h.EdgeText(20), "1");

  // Bins over a range: edges are multiples of the width around it, and a bound on an edge ends the bins
  // there (no bin of its own for the top value); whole-number bins are centred.
  const struct {
    double Lo, Hi;
    int Target;
    const char* Step;
    double First, Last;
    size_t NBins;
  } bins[] = {{-2.09, 5.62, 8, "1", -3, 6, 9}, {0, 10, 10, "1", 0, 10, 10}, {2, 10, 5, "2", 2, 10, 4}};
  for (const auto& b : bins) {
    const Histogram over = BinsOver(b.Lo, b.Hi, b.Target);
    EXPECT_EQ(over.Step.MultipleText(1), b.Step) << b.Lo << " " << b.Hi;
    EXPECT_EQ(over.NBins(), b.NBins) << b.Lo << " " << b.Hi;
    EXPECT_EQ(over.Edge(0), b.First) << b.Lo << " " << b.Hi;
    EXPECT_EQ(over.Edge(over.NBins()), b.Last) << b.Lo << " " << b.Hi;
  }
  Histogram tens = BinsOver(0, 10, 10);
  CountValues(tens, {0, 9.5, 10});
  EXPECT_EQ(tens.Counts.back(), 2);  // 9.5 and the closing edge 10
  const Histogram whole = BinsOver(0, 10, 5, true);
  EXPECT_EQ(whole.Step.MultipleText(1), "2");
  EXPECT_EQ(whole.Edge(0), -0.5);
  EXPECT_GE(whole.Edge(whole.NBins()), 10);
  // Ranges without spread, or too narrow or too wide for the doubles, still give a few finite bins around
  // the values.
  const struct {
    double Lo, Hi;
  } ranges[] = {{400, 400},         {0, 0},
                {4.9e-324, 1e-320}, {1e10, 1e10 + 1e-6},
                {-1e308, 1.7e308},  {-HUGE_VAL, HUGE_VAL},
                {2, std::nan("")}};
  for (const auto& r : ranges) {
    const Histogram b = BinsOver(r.Lo, r.Hi, 10);
    EXPECT_GE(b.NBins(), 1u) << r.Lo << " " << r.Hi;
    EXPECT_LE(b.NBins(), 40u) << r.Lo << " " << r.Hi;
    EXPECT_TRUE(std::isfinite(b.Edge(0)) && std::isfinite(b.Edge(b.NBins()))) << r.Lo << " " << r.Hi;
    EXPECT_LT(b.Edge(0), b.Edge(b.NBins()));
    if (std::isfinite(r.Lo) && std::isfinite(r.Hi) && r.Hi < 1e306) {
      EXPECT_LE(b.Edge(0), r.Lo);
      EXPECT_GE(b.Edge(b.NBins()), r.Hi);
    }
  }
}

// The boxes of the legend's texts, at the estimated width: none overlaps another or leaves the picture.
TEST(SvgPlot, LegendWrapsTitlesAreShortenedAndTextIsEscaped) {
  SvgPlot plot("A title that goes on and on " + std::string(120, 'x') + " & <more>", "sub");
  Histogram h = BinsOver(0, 10, 10);
  CountValues(h, {1, 2, 2, 3, 9.5});
  plot.SetXRange(h.Edge(0), h.Edge(h.NBins()));
  plot.SetYRange(4, true);
  plot.SetAxisLabels("x <value>", "count");
  plot.AddBars(h, "#ccc", "#000", "the bars of a histogram with a long legend text");
  for (int k = 0; k < 5; ++k)
    plot.AddCurve({0, 5, 10}, {1, 2, 1}, {}, "curve number " + std::to_string(k) + " with its own words");
  const std::string svg = plot.Text();
  EXPECT_EQ(std::count(svg.begin(), svg.end(), '<') - std::count(svg.begin(), svg.end(), '>'), 0);
  EXPECT_NE(svg.find("<text class=\"x-label\""), std::string::npos);
  EXPECT_NE(svg.find(">x &lt;value&gt;</text>"), std::string::npos) << svg;
  EXPECT_EQ(svg.find("<more>"), std::string::npos);
  size_t bars = 0;
  for (size_t at = svg.find("class=\"bar\""); at != std::string::npos; at = svg.find("class=\"bar\"", at + 1))
    ++bars;
  EXPECT_EQ(bars, h.NBins());

  const auto legend = svg.substr(svg.find("<g class=\"legend\""));
  struct Box {
    double X0, X1, Y;
  };
  std::vector<Box> boxes;
  for (const auto& e : testing_support::FindElements(legend, "<text x=")) {
    const double x = std::stod(testing_support::AttributeOf(e.StartTag, "x"));
    boxes.push_back({x - 32, x + EstimatedTextWidth(e.Text, 13),  // with the swatch
                     std::stod(testing_support::AttributeOf(e.StartTag, "y"))});
  }
  ASSERT_EQ(boxes.size(), 6u);
  EXPECT_GT(boxes.back().Y, boxes.front().Y) << "the legend wraps into rows";
  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_GE(boxes[i].X0, 0);
    EXPECT_LE(boxes[i].X1, SvgPlot::Width);
    for (size_t j = i + 1; j < boxes.size(); ++j)
      if (boxes[i].Y == boxes[j].Y) {
        EXPECT_TRUE(boxes[i].X1 <= boxes[j].X0 || boxes[j].X1 <= boxes[i].X0);
      }
  }
  // The title is cut to the picture's width.
  const auto title = testing_support::FindElements(svg, "<text x=\"400.0\" y=\"28.0\"");
  ASSERT_EQ(title.size(), 1u);
  EXPECT_LE(EstimatedTextWidth(title[0].Text, 18), SvgPlot::Width - 30);
  EXPECT_NE(title[0].Text.find("..."), std::string::npos);
}

}  // namespace
}  // namespace quorvel
