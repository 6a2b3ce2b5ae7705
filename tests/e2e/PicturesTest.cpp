// The pictures: the simulation study's histograms count the good data sets of the results file bin by bin,
// the case pictures the experimental sample of each case, with the labels, titles and legends they should
// show; tick labels keep apart; every picture parses as XML and renders to a picture that is not blank.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "common/SvgText.h"
#include "common/TestSupport.h"

namespace quorvel {
namespace {

using testing_support::AttributeOf;
using testing_support::Contains;
using testing_support::CopyExample;
using testing_support::FindElements;
using testing_support::Lines;
using testing_support::RunProgram;
using testing_support::TempDir;

struct Bar {
  double Lo, Hi;
  bool Closed;  // the last bin includes its upper edge
  long Count;
};

// The bars of a histogram, from their tooltips "[lo, hi): count" (or "[lo, hi]: count"), which only bars
// have.
std::vector<Bar> Bars(const std::string& Svg) {
  std::vector<Bar> bars;
  for (const auto& e : FindElements(Svg, "<title>[")) {
    const std::string& t = e.Text;  // [lo, hi): count
    const size_t comma = t.find(", "), close = t.find_first_of(")]");
    bars.push_back({std::stod(t.substr(1, comma - 1)), std::stod(t.substr(comma + 2, close - comma - 2)),
                    t[close] == ']', std::stol(t.substr(close + 3))});
  }
  EXPECT_EQ(bars.size(), FindElements(Svg, "<rect class=\"bar\"").size()) << "each bar has its tooltip";
  return bars;
}

size_t CountOf(const std::string& Text, const std::string& Part) {
  size_t n = 0;
  for (size_t at = Text.find(Part); at != std::string::npos; at = Text.find(Part, at + 1)) ++n;
  return n;
}

// The text of the first element of class Class ("x-label", "y-label"), or of the <title> for "title".
std::string TextOf(const std::string& Svg, const std::string& Class) {
  const auto e =
      FindElements(Svg, Class == "title" ? std::string("<title>") : "<text class=\"" + Class + "\"");
  return e.empty() ? std::string() : e[0].Text;
}

// Each value counted in the bar whose bin holds it, as a reader of the picture expects, by the fewest bars
// that cover the picture's range [Lo, Hi]: the first starts at or below Lo and ends above it, the last
// starts below Hi and ends at or above it (a value at Hi belongs to the last bar, never to one of its own).
void ExpectBarsCount(const std::vector<Bar>& B, const std::vector<double>& Values, double Lo, double Hi,
                     const std::string& What) {
  ASSERT_FALSE(B.empty()) << What;
  EXPECT_TRUE(B.front().Lo <= Lo && Lo < B.front().Hi)
      << What << ": first bar [" << B.front().Lo << ", " << B.front().Hi << ") for a range from " << Lo;
  EXPECT_TRUE(B.back().Lo < Hi && Hi <= B.back().Hi)
      << What << ": last bar [" << B.back().Lo << ", " << B.back().Hi << "] for a range to " << Hi;
  for (size_t k = 0; k < B.size(); ++k) {
    long n = 0;
    for (const double v : Values) n += v >= B[k].Lo && (v < B[k].Hi || (B[k].Closed && v == B[k].Hi));
    EXPECT_EQ(B[k].Count, n) << What << " bar " << k << " [" << B[k].Lo << ", " << B[k].Hi << ")";
    if (k > 0) {
      EXPECT_EQ(B[k].Lo, B[k - 1].Hi) << What;
    }
  }
  EXPECT_TRUE(B.back().Closed);
}

// The x tick labels of a picture keep apart: the distance between neighbouring labels' centres exceeds the
// width of the wider at 0.6 em per character of the 12-pixel font (generous for any sans-serif font).
void ExpectTickLabelsApart(const std::string& Svg, const std::string& What) {
  std::vector<std::pair<double, size_t>> ticks;
  for (const auto& e : FindElements(Svg, "<text class=\"x-tick\""))
    ticks.emplace_back(std::stod(AttributeOf(e.StartTag, "x")), e.Text.size());
  EXPECT_GE(ticks.size(), 3u) << What;
  for (size_t k = 1; k < ticks.size(); ++k)
    EXPECT_GT(ticks[k].first - ticks[k - 1].first, 0.6 * 12 * std::max(ticks[k].second, ticks[k - 1].second))
        << What;
}

std::vector<double> Column(const std::string& Results, size_t Field) {
  std::vector<double> values;
  for (const std::string& line : Lines(Results)) {
    std::istringstream in(line);
    std::string f;
    for (size_t k = 0; k <= Field; ++k) std::getline(in, f, '\t');
    values.push_back(std::stod(f));
  }
  return values;
}

void WriteStudy(const TempDir& Dir) {
  std::filesystem::copy_file(std::string(QUORVEL_SOURCE_DIR) + "/examples/demo.seed", Dir / "demo.seed");
  Dir.Write("s.rsp", "TITLE picture study\nSAMPLESIZES 15\nNSIMULATIONS 60\nSEED START demo.seed\n");
}

TEST(Pictures, SimulationHistogramsCountTheGoodDataSets) {
  TempDir dir;
  WriteStudy(dir);
  ASSERT_EQ(RunProgram(dir, "@s").Status, 0);
  const std::string results = dir.Read("s.Dat"), report = dir.Read("s.txt");
  const std::vector<double> chi = Column(results, 5), p = Column(results, 6);
  ASSERT_EQ(p.size(), 60u);

  const std::string pSvg = dir.Read("s.p.svg");
  const auto pBars = Bars(pSvg);
  ASSERT_EQ(pBars.size(), 20u);
  EXPECT_EQ(pBars.front().Lo, 0);
  EXPECT_EQ(pBars.back().Hi, 1);
  ExpectBarsCount(pBars, p, 0, 1, "p");
  // The first bar is p < .05, the report's rate.
  char rate[64];
  std::snprintf(rate, sizeof rate, "  Pr(ChiSqObs sig .05): %10.5f  [", pBars[0].Count / 60.0);
  EXPECT_TRUE(Contains(report, rate)) << rate << report;
  EXPECT_EQ(TextOf(pSvg, "x-label"), "p-value");
  EXPECT_EQ(TextOf(pSvg, "y-label"), "Data sets per bin");
  EXPECT_EQ(TextOf(pSvg, "title"), "p-values of 60 good data sets");
  EXPECT_TRUE(Contains(pSvg, ">p_bc: boundary-corrected</text>"));

  const std::string chiSvg = dir.Read("s.chisq.svg");
  const auto chiBars = Bars(chiSvg);
  // The axis reaches past the largest statistic and the critical value (chi-square(1) at .95: 3.841459,
  // the tabled value).
  ExpectBarsCount(chiBars, chi, 0, std::max(*std::max_element(chi.begin(), chi.end()), 1.25 * 3.841459),
                  "ChiSqObs");
  EXPECT_EQ(chiBars.front().Lo, 0);
  EXPECT_TRUE(Contains(chiSvg, ">.05 critical value 3.841</text>"));
  EXPECT_TRUE(Contains(chiSvg, ">chi-square(1) density</text>"));
  EXPECT_EQ(TextOf(chiSvg, "x-label"), "ChiSqObs (likelihood-ratio chi-square, df 1)");
  EXPECT_EQ(TextOf(chiSvg, "y-label"), "Data sets per bin");
  const long zeros = std::count(chi.begin(), chi.end(), 0.0);
  EXPECT_EQ(TextOf(chiSvg, "title"),
            "ChiSqObs of 60 good data sets" + (zeros > 0 ? " (" + std::to_string(zeros) + " at 0.000)" : ""));
  EXPECT_EQ(CountOf(chiSvg, "class=\"curve\""), 2u);
  for (const std::string* svg : {&pSvg, &chiSvg}) ExpectTickLabelsApart(*svg, "simulation picture");
  EXPECT_TRUE(Contains(report, "  s.chisq.svg ") && Contains(report, "  s.p.svg ")) << report;

  // NOPICTURES: no pictures, none listed.
  for (const char* f : {"s.p.svg", "s.chisq.svg"}) std::filesystem::remove(dir / f);
  ASSERT_EQ(RunProgram(dir, "@s NOPICTURES").Status, 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "s.p.svg") || std::filesystem::exists(dir / "s.chisq.svg"));
  EXPECT_FALSE(Contains(dir.Read("s.txt"), ".svg"));
}

// The case lines of a data-file report: those that start with a right-aligned case number.
std::vector<std::vector<std::string>> CaseFields(const std::string& Report) {
  std::vector<std::vector<std::string>> cases;
  for (const std::string& line : Lines(Report)) {
    std::vector<std::string> f;
    std::istringstream in(line);
    for (std::string x; std::getline(in, x, '\t');)
      f.push_back(x.substr(std::min(x.find_first_not_of(' '), x.size())));
    if (f.size() > 10 && !f[0].empty() && std::isdigit(static_cast<unsigned char>(f[0].back())))
      cases.push_back(f);
  }
  return cases;
}

TEST(Pictures, CasePicturesShowEachCasesExperimentalSample) {
  TempDir dir;
  CopyExample(dir, "obs.rsp");
  CopyExample(dir, "obs.dat");
  ASSERT_EQ(RunProgram(dir, "@obs").Status, 0);
  const auto cases = CaseFields(dir.Read("obs.txt"));
  ASSERT_EQ(cases.size(), 3u);
  const auto data = Lines(dir.Read("obs.dat"));
  for (size_t c = 0; c < 3; ++c) {
    const std::string svg = dir.Read("obs.case" + std::to_string(c + 1) + ".svg");
    std::vector<double> exptl;
    std::istringstream in(data[2 * c + 1]);
    for (double x; in >> x;) exptl.push_back(x);
    ExpectBarsCount(Bars(svg), exptl, *std::min_element(exptl.begin(), exptl.end()),
                    *std::max_element(exptl.begin(), exptl.end()), "case " + std::to_string(c + 1));
    // Titled with the report's class, ChiSq and p.
    EXPECT_EQ(TextOf(svg, "title"), "Case " + std::to_string(c + 1) + ": " + cases[c][1] +
                                        ", ChiSq = " + cases[c][9] + ", p = " + cases[c][10]);
    EXPECT_EQ(CountOf(svg, "class=\"curve\""), 3u) << "pure, mixture and control densities";
    EXPECT_TRUE(Contains(svg, ">mixture model (P = " + cases[c][8] + ")</text>")) << svg;
    EXPECT_TRUE(Contains(svg, ">pure model (Normal)</text>"));
    EXPECT_EQ(TextOf(svg, "x-label"), "Observation");
    ExpectTickLabelsApart(svg, "case " + std::to_string(c + 1));
  }
  EXPECT_TRUE(Contains(dir.Read("obs.txt"), "  obs.case1.svg to obs.case3.svg "));

  // PICTURECASES chooses how many cases are drawn: 2, ALL, or 0.
  const struct {
    const char* Setting;
    size_t Drawn;
  } settings[] = {{"PICTURECASES_2", 2}, {"PICTURECASES_all", 3}, {"PICTURECASES_0", 0}, {"NOPICTURES", 0}};
  for (const auto& s : settings) {
    for (int c = 1; c <= 3; ++c) std::filesystem::remove(dir / ("obs.case" + std::to_string(c) + ".svg"));
    ASSERT_EQ(RunProgram(dir, std::string("@obs ") + s.Setting).Status, 0) << s.Setting;
    for (size_t c = 1; c <= 3; ++c)
      EXPECT_EQ(std::filesystem::exists(dir / ("obs.case" + std::to_string(c) + ".svg")), c <= s.Drawn)
          << s.Setting << " case " << c;
  }
}

// Values near the top of the double range, a case without spread, and whole numbers whose largest sits on a
// bin edge: the pictures still hold only finite numbers and count every observation, and the edge closes the
// last bar (2 to 10 in bins of 2: four bars, the value 10 in [8, 10]).
TEST(Pictures, ExtremeCasesGiveFinitePictures) {
  TempDir dir;
  dir.Write("d.dat",
            "1e300 2e300 3e300\n1.5e300 2.5e300 4e300\n1 2 3 4\n5 5 5 5 5\n"
            "1 2 3 4 5 6 7 8\n2 3 4 5 6 7 8 10\n");
  dir.Write("d.rsp", "OVERWRITE\n");
  ASSERT_EQ(RunProgram(dir, "@d").Status, 0);
  for (int c = 1; c <= 3; ++c) {
    const std::string svg = dir.Read("d.case" + std::to_string(c) + ".svg");
    ASSERT_FALSE(svg.empty()) << "case " << c;
    EXPECT_FALSE(Contains(svg, "nan") || Contains(svg, "inf")) << svg;
    long total = 0;
    for (const Bar& b : Bars(svg)) total += b.Count;
    EXPECT_EQ(total, c == 1 ? 3 : c == 2 ? 5 : 8);
    ExpectTickLabelsApart(svg, "case " + std::to_string(c));
  }
  const auto onEdge = Bars(dir.Read("d.case3.svg"));
  ExpectBarsCount(onEdge, {2, 3, 4, 5, 6, 7, 8, 10}, 2, 10, "largest value on an edge");
  ASSERT_EQ(onEdge.size(), 4u);
  EXPECT_EQ(onEdge.back().Lo, 8);
  EXPECT_EQ(onEdge.back().Count, 2);
}

bool HasCommand(const std::string& Name) {
  return std::system(("command -v " + Name + " >/dev/null 2>&1").c_str()) == 0;
}

// Each picture parses as XML (Python's ElementTree) and rsvg-convert renders it to a PNG of 800 x 500 of
// which a good part is drawn (tests/e2e/svg_check.py decodes the PNG itself).
TEST(Pictures, EveryPictureParsesAndRendersToAPictureThatIsNotBlank) {
  if (!HasCommand("rsvg-convert"))
    GTEST_SKIP() << "rsvg-convert is missing (Debian: librsvg2-bin, which .ci/run installs): the pictures "
                    "were not rendered";
  if (!HasCommand("python3")) GTEST_SKIP() << "python3 is missing: the pictures were not parsed and checked";
  TempDir dir;
  WriteStudy(dir);
  CopyExample(dir, "obs.rsp");
  CopyExample(dir, "obs.dat");
  ASSERT_EQ(RunProgram(dir, "@s").Status, 0);
  ASSERT_EQ(RunProgram(dir, "@obs").Status, 0);
  ASSERT_EQ(RunProgram(dir, "@s OUTFILE_plan POWERCURVE_N_6_9_12 NSIMULATIONS_4 CLASSICMIXTUREFIT").Status,
            0);
  for (const char* name : {"s.chisq", "s.p", "obs.case1", "obs.case2", "obs.case3", "plan.power"}) {
    const std::string svg = (dir / (std::string(name) + ".svg")).string();
    const std::string png = (dir / (std::string(name) + ".png")).string();
    const std::string out = (dir / "check.txt").string();
    ASSERT_EQ(std::system(("rsvg-convert -o '" + png + "' '" + svg + "'").c_str()), 0) << name;
    const int status =
        std::system(("python3 '" + std::string(QUORVEL_SOURCE_DIR) + "/tests/e2e/svg_check.py' '" + svg +
                     "' '" + png + "' >'" + out + "' 2>&1")
                        .c_str());
    const std::string check = dir.Read("check.txt");
    EXPECT_EQ(status, 0) << name << ": " << check;
    std::istringstream words(check);
    std::string ok;
    int width = 0, height = 0;
    double drawn = 0;
    words >> ok >> width >> height >> drawn;
    EXPECT_EQ(ok, "ok") << check;
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 500);
    EXPECT_GT(drawn, 0.03) << name << ": " << check;
  }
}

}  // namespace
}  // namespace quorvel
