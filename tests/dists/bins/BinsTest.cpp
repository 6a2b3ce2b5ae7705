// The bin types: tables read from bins files, approximations to a basis, constructed tables and the container
// use; their densities and distribution functions, bins files written and read back, names, draws, parameter
// routing and fitting, and every refusal.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DistTestSupport.h"
#include "TestFamilies.h"
#include "VDisFStr.h"
#include "VDisplay.h"
#include "VInfStru.h"
#include "VRandom.h"
#include "VSimplex.h"
#include "common/TestSupport.h"
#include "dBins.h"
#include "dNormal.h"
#include "dUniform.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;
using testing_support::CoutCapture;
using testing_support::TempDir;

// The reports of CalcProblem, as written to the console.
bool Warned(const std::string& Output, const std::string& Message) {
  return Output.find("Warning:  " + Message + "\n") != std::string::npos;
}

// Bounds 0 and 2, two bins of weights 1 and 3 (probabilities 0.25 and 0.75).
const char* const TwoBinsFile = "0 2 2\n0.125\n1\n3\n";
// Bounds 0 and 2, lower density 0, weights 0.5 and 0.5: the polygon is the triangle 0, 1, 0.
const char* const TriangleFile = "0 2 2\n0\n0.5\n0.5\n";

class Bins : public ::testing::Test {
 protected:
  void SetUp() override {
    CalcResult = CalcResultType::OK;
    ParmsInName = true;
    BinApproxStarName = false;
  }
  void TearDown() override {
    ParmsInName = true;
    BinApproxStarName = false;
  }
  // The path of a file written into the temporary folder.
  std::string File(const std::string& Name, const std::string& Text) const {
    Dir.Write(Name, Text);
    return (Dir / Name).string();
  }
  // Builds Text, which must succeed.
  static RandomVariable Make(const std::string& Text) {
    RandomVariable rv;
    CoutCapture quiet;
    EXPECT_TRUE(DistributionFromString(rv, Text)) << Text;
    EXPECT_TRUE(rv && rv->Initialized) << Text;
    return rv;
  }
  static BinGenRV& AsBins(RandomVariable& rv) { return dynamic_cast<BinGenRV&>(*rv); }
  // The factory's own result for Text (without the registry's report that follows a failure).
  static bool FromCommand(const std::string& Text, RandomVariable& rv) {
    CalcResult = CalcResultType::OK;
    ParsedCommandType pc;
    std::string text = Text;
    EXPECT_TRUE(CommandParser(text, pc)) << Text;
    return DistributionFromParsedCommand(rv, pc);
  }
  TempDir Dir;
};

TEST_F(Bins, RegisteredAfterTheDerivedDistributionsInOrder) {
  const char* names[] = {"Histogram",     "Polygon",     "FreqPolygon",     "BinCen",
                         "ApprHistogram", "ApprPolygon", "ApprFreqPolygon", "ApprBinCen"};
  const int16_t first = DistDB.FindMatch("Histogram", true);
  ASSERT_GT(first, 1);
  for (const char* derived : {"TruncatedP", "InfMix"})
    EXPECT_LT(DistDB.FindMatch(derived, true), first) << derived;
  for (int k = 0; k < 8; ++k) {
    const InfoRecord& e = DistDB.Entry(static_cast<int16_t>(first + k));
    EXPECT_EQ(e.Name, names[k]);
    EXPECT_EQ(e.NParms, 0);
    EXPECT_EQ(e.ParmName, k < 4 ? "FileName" : "BasisDistribution(Parms),NBins or FileName");
    EXPECT_EQ(testing_support::RegistryTypes(e), "UUUUU");
  }
}

TEST_F(Bins, BinOfPutsTheBoundsInTheEndBinsAndInnerEdgesInTheBinAbove) {
  HistogramRV h;
  h.DefineBins(0, 2, 4);
  EXPECT_EQ(h.BinOf(0), 1);
  EXPECT_EQ(h.BinOf(2), 4);
  EXPECT_EQ(h.BinOf(0.5L), 2);
  EXPECT_EQ(h.BinOf(0.4999L), 1);
  EXPECT_EQ(h.BinOf(1.9999L), 4);
  EXPECT_EQ(h.BinOf(-1e-12L), 0);
  EXPECT_EQ(h.BinOf(2.0001L), 0);
  EXPECT_EQ(h.BinOf(NAN), 0);
  HistogramRV empty;  // no bins yet: every point is outside
  EXPECT_EQ(empty.BinOf(0), 0);
  EXPECT_EQ(empty.PDF(0), 0);
}

TEST_F(Bins, HistogramFromAFile) {
  const std::string path = File("two.bins", TwoBinsFile);
  RandomVariable rv = Make("Histogram(" + path + ")");
  BinGenRV& h = AsBins(rv);
  EXPECT_EQ(h.NBins, 2);
  EXPECT_EQ(h.BinWidth, 1);
  EXPECT_EQ(h.PDF(0), 0.25L);
  EXPECT_EQ(h.PDF(0.99L), 0.25L);
  EXPECT_EQ(h.PDF(1), 0.75L);
  EXPECT_EQ(h.PDF(2), 0.75L);
  EXPECT_EQ(h.PDF(2.000001L), 0);
  EXPECT_EQ(h.PDF(-0.000001L), 0);
  EXPECT_EQ(h.CDF(0), 0);
  EXPECT_EQ(h.CDF(0.5L), 0.125L);
  EXPECT_EQ(h.CDF(1.5L), 0.625L);
  EXPECT_EQ(h.CDF(2), 1);
  EXPECT_EQ(h.PDFVal->Retrieve(0), 0.125L);  // the lower density is kept but not read
  EXPECT_EQ(h.StringName.Str(), "Histogram(" + path + ")");
  EXPECT_EQ(h.FileName, path);
  EXPECT_FALSE(h.UseBasisRandom);
}

// The densities are piecewise linear, so their moments are exact sums over the bins (a general quadrature
// meets a kink at every edge). Two bins on [0, 2] with weights 1 and 3: the histogram's densities 0.25 and
// 0.75, the polygon's from 0.125 through 0.375 to 1.125. References: mpmath quad of the same densities. The
// same bins a million to the right give the same central moments.
TEST_F(Bins, MomentsOfThePiecewiseLinearTypesAreExact) {
  const struct {
    const char* Type;
    Extended Mean, RawMoment3, Central[3];  // central moments 2, 3, 4
  } cases[] = {
      {"Histogram", 1.25L, 2.875L, {0.270833333333333333333L, -0.09375L, 0.188281250000000000000L}},
      {"Polygon",
       1.333333333333333333333L,
       3.325L,
       {0.263888888888888888889L, -0.100925925925925925926L, 0.179629629629629629630L}},
  };
  const std::string shifted = File("far.bins", "1000000 1000002 2\n0.125\n1\n3\n");
  for (const auto& c : cases) {
    RandomVariable rv = Make(std::string(c.Type) + "(" + File("two.bins", TwoBinsFile) + ")");
    RandomVariable far = Make(std::string(c.Type) + "(" + shifted + ")");
    EXPECT_NEAR(rv->Mean(), c.Mean, 1e-18L) << c.Type;
    EXPECT_NEAR(rv->RawMoment(3), c.RawMoment3, 1e-17L) << c.Type;
    EXPECT_NEAR(rv->Variance(), c.Central[0], 1e-18L) << c.Type;
    for (int16_t k = 2; k <= 4; ++k) {
      EXPECT_NEAR(rv->CenMoment(k), c.Central[k - 2], 1e-18L) << c.Type << " " << k;
      EXPECT_NEAR(far->CenMoment(k), c.Central[k - 2], 1e-12L) << c.Type << " far " << k;
    }
    EXPECT_NEAR(far->Mean() - 1000000, c.Mean, 1e-12L) << c.Type;
  }
}

TEST_F(Bins, PolygonFromAFileIsTheTriangle) {
  RandomVariable rv = Make("Polygon(" + File("triangle.bins", TriangleFile) + ")");
  GenericRV& p = *rv;
  EXPECT_EQ(p.PDF(0), 0);
  EXPECT_EQ(p.PDF(0.5L), 0.5L);
  EXPECT_EQ(p.PDF(1), 1);
  EXPECT_EQ(p.PDF(1.5L), 0.5L);
  EXPECT_EQ(p.PDF(2), 0);
  EXPECT_EQ(p.CDF(0.5L), 0.125L);
  EXPECT_EQ(p.CDF(1), 0.5L);
  EXPECT_EQ(p.CDF(1.5L), 0.875L);
}

TEST_F(Bins, BinCentresFromTheHistogramFile) {
  RandomVariable rv = Make("BinCen(" + File("two.bins", TwoBinsFile) + ")");
  GenericRV& b = *rv;
  EXPECT_EQ(b.DistType, DistributionType::Discrete);
  EXPECT_EQ(b.NValues, 2);
  EXPECT_EQ(b.IthValue(1), 0.5L);
  EXPECT_EQ(b.IthValue(2), 1.5L);
  EXPECT_EQ(b.PDF(0.2L), 0.25L);
  EXPECT_EQ(b.CDF(0.2L), 0.25L);  // the whole first bin, also below its centre
  EXPECT_EQ(b.CDF(1.2L), 1);
  EXPECT_EQ(b.PDF(1.5L), 0.75L);
  EXPECT_EQ(b.RawMoment(1), 1.25L);                          // 0.5 * 0.25 + 1.5 * 0.75
  EXPECT_EQ(b.RawMoment(2), 0.25L * 0.25L + 2.25L * 0.75L);  // 1.75
  EXPECT_NEAR(b.Variance(), 1.75L - 1.25L * 1.25L, 1e-18L);
  EXPECT_TRUE(b.LegalValue(0));
  EXPECT_FALSE(b.LegalValue(2.1L));
  EXPECT_EQ(b.NearestLegal(-3), 0);
  EXPECT_EQ(b.NearestLegal(1.2L), 1.2L);
  EXPECT_EQ(b.NearestLegal(5), 2);
}

// The frequency polygon from bin weights is the polygon through the bars' midpoints (weight / width),
// starting from the file's lower density half a bin below the lower bound and closing at 0 half a bin above
// the upper bound, scaled within each bin to hold that bin's weight. Weights 1 and 1: midpoint densities 0.5,
// 0.5 with 0 at both ends, bin areas (0 + 6 * 0.5 + 0.5) / 8 = 0.4375 each, so each bin is divided by 0.875.
TEST_F(Bins, FrequencyPolygonFromAFile) {
  RandomVariable rv = Make("FreqPolygon(" + File("flat.bins", "0 2 2\n0\n1\n1\n") + ")");
  GenericRV& f = *rv;
  const Extended mid = 0.5L / 0.875L;
  EXPECT_NEAR(f.PDF(0.5L), mid, 1e-18L);
  EXPECT_NEAR(f.PDF(1.5L), mid, 1e-18L);
  EXPECT_NEAR(f.PDF(0), mid / 2, 1e-18L);
  EXPECT_NEAR(f.PDF(2), mid / 2, 1e-18L);
  EXPECT_NEAR(f.CDF(1), 0.5L, 1e-18L);
  EXPECT_NEAR(f.CDF(0.5L), 0.5L * (0 + 3 * mid) / 4, 1e-18L);  // (x - L)(p0 + 3 p1)/4 at the midpoint
  EXPECT_EQ(f.CDF(2), 1);
}

// Unequal weights: the areas under the polygon itself mix each bin with its neighbours, so that a table of
// those areas had the CDF 0.130, 0.338, 0.649 at the edges of bins with the weights 0.1, 0.2, 0.3, 0.4. The
// CDF at every edge is the cumulative normalised weight, and the density stays positive and continuous at
// the midpoints.
TEST_F(Bins, FrequencyPolygonKeepsTheWeightsAtTheBinEdges) {
  RandomVariable rv = Make("FreqPolygon(" + File("rising.bins", "0 4 4\n0.2\n1\n2\n3\n4\n") + ")");
  const Extended edges[] = {0.1L, 0.3L, 0.6L};
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(rv->CDF(i), edges[i - 1], 1e-18L) << i;
  EXPECT_EQ(rv->CDF(4), 1);
  for (Extended mid : {0.5L, 1.5L, 2.5L, 3.5L}) {
    EXPECT_NEAR(rv->CDF(mid - 1e-12L), rv->CDF(mid + 1e-12L), 1e-11L) << static_cast<double>(mid);
    EXPECT_NEAR(rv->PDF(mid - 1e-12L), rv->PDF(mid + 1e-12L), 1e-10L) << static_cast<double>(mid);
  }
  for (Extended x = 0.01L; x < 4; x += 0.05L) EXPECT_GT(rv->PDF(x), 0) << static_cast<double>(x);
  // An empty bin holds nothing.
  RandomVariable gap = Make("FreqPolygon(" + File("gap.bins", "0 3 3\n0\n1\n0\n1\n") + ")");
  EXPECT_NEAR(gap->CDF(1), 0.5L, 1e-18L);
  EXPECT_NEAR(gap->CDF(2), 0.5L, 1e-18L);
  EXPECT_EQ(gap->PDF(1.5L), 0);
}

TEST_F(Bins, ApproximationsOfANormalAgainstHighPrecisionValues) {
  // python3 -c "from mpmath import mp, ncdf, npdf, mpf; mp.dps = 30; a = ncdf(1) - ncdf(0); print(a, ncdf(0)
  // + a/2);
  //   xs = [mpf(-20 + i) for i in range(41)]; T = sum((npdf(xs[i-1]) + npdf(xs[i]))/2 for i in range(1, 41));
  //   t = (npdf(0) + npdf(1))/2/T; print(npdf(0)/T, t, mpf(1)/2 + (npdf(0)/T + t)/4)"
  RandomVariable hist = Make("ApprHistogram(Normal(0,1),40)");  // bins of width 1 over -20..20
  EXPECT_NEAR(hist->PDF(0.5L), 0.341344746068542948585L, 1e-8L);
  EXPECT_NEAR(hist->CDF(0.5L), 0.670672373034271474293L, 1e-8L);
  RandomVariable poly = Make("ApprPolygon(Normal(0,1),40)");
  EXPECT_NEAR(poly->PDF(0), 0.398942278266861705582L, 1e-15L);
  EXPECT_NEAR(poly->PDF(0.5L), 0.320456500745661157656L, 1e-15L);
  EXPECT_NEAR(poly->CDF(0.5L), 0.679849694753130715809L, 1e-15L);
  // A uniform basis is its own frequency polygon: every density, the two beyond the ends included, is 1.
  RandomVariable flat = Make("ApprFreqPolygon(Uniform(0,1),10)");
  for (Extended x : {0.0L, 0.03L, 0.05L, 0.5L, 0.77L, 0.95L, 0.99L}) {
    EXPECT_NEAR(flat->PDF(x), 1, 1e-15L) << static_cast<double>(x);
    EXPECT_NEAR(flat->CDF(x), x, 1e-15L) << static_cast<double>(x);
  }
  // Bin centres of a uniform basis: ten values 0.05 .. 0.95 of probability 0.1.
  RandomVariable centres = Make("ApprBinCen(Uniform(0,1),10)");
  EXPECT_EQ(centres->NValues, 10);
  EXPECT_NEAR(centres->IthValue(3), 0.25L, 1e-18L);
  EXPECT_NEAR(centres->PDF(0.27L), 0.1L, 1e-15L);
  EXPECT_NEAR(centres->Mean(), 0.5L, 1e-15L);
  EXPECT_NEAR(centres->Variance(), 0.0825L, 1e-15L);  // (10^2 - 1) / 12 / 10^2
}

// Without a CDF the bins are the integrals of the basis's density; without either the table stays as it is,
// with a report.
TEST_F(Bins, ApproximationFromADensityOnlyOrFromNeither) {
  auto pdfOnly = std::make_unique<test_families::PDFOnlyRV>(0, 1);  // -10..10
  RandomVariable hist = ApprHist(std::move(pdfOnly), 20);
  ASSERT_TRUE(hist->Initialized);
  // python3 -c "from mpmath import mp, ncdf; mp.dps = 25; print(ncdf(1) - ncdf(0))"; the integral is
  // computed to the basis's IntegralPrecision (1e-7).
  EXPECT_NEAR(hist->PDF(0.5L), 0.3413447460685429485852325L, 2e-7L);

  struct NeitherRV : GenericRV {
    NeitherRV() {
      LowerBound = 0;
      UpperBound = 1;
      Initialized = true;
    }
  };
  CoutCapture out;
  RandomVariable none = ApprHist(std::make_unique<NeitherRV>(), 4);
  EXPECT_TRUE(Warned(out.Text(), "PDF or CDF of basis must be known to compute an approximation."));
}

TEST_F(Bins, FrequencyPolygonIsContinuousAtEveryMidpointAndExactAtTheEdges) {
  RandomVariable rv = Make("ApprFreqPolygon(Normal(1,2),160)");  // bins of width 0.5 over -39..41
  FreqPolygonRV& f = dynamic_cast<FreqPolygonRV&>(*rv);
  for (int i = 1; i <= f.NBins; ++i) {
    const Extended left = f.LowerBound + (i - 1) * f.BinWidth, mid = left + f.BinHalfWidth;
    const Extended fromLeft = f.CDFVal->Retrieve(i - 1) +
                              f.BinHalfWidth * (f.PDFVal->Retrieve(i - 1) + 3 * f.PDFVal->Retrieve(i)) / 4;
    EXPECT_NEAR(f.CDF(mid), fromLeft, 1e-17L) << "bin " << i;
    EXPECT_NEAR(f.CDF(mid - 1e-9L), f.CDF(mid), 1e-9L) << "bin " << i;
    if (i < f.NBins) {
      EXPECT_NEAR(f.CDF(left + f.BinWidth), f.CDFVal->Retrieve(i), 1e-17L) << "bin " << i;
    }
  }
  EXPECT_NEAR(f.CDFVal->Retrieve(f.NBins), 1, 1e-18L);
  // Close to the basis itself: python3 -c "from mpmath import mp, ncdf; mp.dps = 20; print(ncdf(0.3, 1, 2))"
  EXPECT_NEAR(f.CDF(0.3L), 0.36316935030275413794L, 2e-3L);
}

TEST_F(Bins, WrittenAndReadBackTheTablesAreTheSame) {
  RandomVariable normal = Make("ApprHistogram(Normal(0,1),30)");
  // A histogram, a polygon and bin centres from files, and a polygon from a basis written as a plain file.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Histogram", File("a.bins", "-1 4 5\n0.3\n1\n2\n0.5\n0\n4.25\n")},
      {"Polygon", File("b.bins", TriangleFile)},
      {"Polygon", File("c.bins", "0 3 3\n0.2\n0.3\n0.4\n0.3\n")},
      {"BinCen", File("d.bins", "10 20 4\n0\n1\n1\n3\n5\n")}};
  int n = 0;
  for (const auto& [family, path] : cases) {
    RandomVariable first = Make(family + "(" + path + ")");
    const std::string copy = (Dir / ("copy" + std::to_string(++n) + ".bins")).string();
    CoutCapture out;
    first->BinsWrite(copy);
    EXPECT_EQ(out.Text(), "Entered BinsWrite with NBins = " + std::to_string(AsBins(first).NBins) +
                              "\nLeft BinsWrite with NBins = " + std::to_string(AsBins(first).NBins) + "\n");
    RandomVariable second = Make(family + "(" + copy + ")");
    BinGenRV &a = AsBins(first), &b = AsBins(second);
    ASSERT_EQ(a.NBins, b.NBins);
    EXPECT_EQ(a.LowerBound, b.LowerBound);
    EXPECT_EQ(a.UpperBound, b.UpperBound);
    for (int i = 0; i <= a.NBins; ++i) {
      EXPECT_NEAR(a.PDFVal->Retrieve(i), b.PDFVal->Retrieve(i), 1e-17L) << path << " " << i;
      EXPECT_NEAR(a.CDFVal->Retrieve(i), b.CDFVal->Retrieve(i), 1e-17L) << path << " " << i;
    }
  }
  // The layout: bounds with a blank before each value, the lower density, one weight per line.
  RandomVariable two = Make("Histogram(" + File("two.bins", TwoBinsFile) + ")");
  CoutCapture quiet;
  two->BinsWrite((Dir / "two-copy.bins").string());
  EXPECT_EQ(Dir.Read("two-copy.bins"),
            "  0.00000000000000000000E+0000  2.00000000000000000000E+0000 2\n"
            " 1.25000000000000000000E-0001\n"
            "  2.50000000000000000000E-0001\n"
            "  7.50000000000000000000E-0001\n");
  // A bins file that cannot be written stops the run naming it (a study would otherwise go on without it).
  const std::string nowhere = (Dir / "no-folder" / "x.bins").string();
  const auto r = testing_support::CatchStop([&] { two->BinsWrite("!" + nowhere); });
  EXPECT_EQ(r.Status, 2);
  EXPECT_NE(r.Output.find("Could not write file " + nowhere + ": No such file or directory"),
            std::string::npos)
      << r.Output;
}

TEST_F(Bins, AnApproximationWritesItsBasisLineAndIsReadBackWithOneArgument) {
  RandomVariable first = Make("ApprPolygon(Normal(0,1),50)");
  const std::string path = (Dir / "normal.bins").string();
  {
    CoutCapture quiet;
    first->BinsWrite(path);
  }
  EXPECT_EQ(Dir.Read("normal.bins").substr(0, 12), "Normal(0,1)\n");
  RandomVariable second = Make("ApprPolygon(" + path + ")");
  BinGenRV &a = AsBins(first), &b = AsBins(second);
  ASSERT_EQ(b.NBins, 50);
  for (Extended x : {-3.0L, -0.7L, 0.0L, 0.33L, 2.5L}) {
    EXPECT_NEAR(b.PDF(x), a.PDF(x), 1e-17L);
    EXPECT_NEAR(b.CDF(x), a.CDF(x), 1e-17L);
  }
  EXPECT_EQ(b.StringName.Str(), "ApprPolygon(Normal(0,1),50)");
  EXPECT_EQ(b.NDistParms, 2);  // its parameters are the basis's
  EXPECT_EQ(b.IthParm(2), 1);
  // A plain type does not take the basis line for bounds.
  RandomVariable plain;
  CoutCapture out;
  EXPECT_FALSE(DistributionFromString(plain, "Polygon(" + path + ")"));
  EXPECT_NE(out.Text().find("Bins file " + path + " line 1: the bounds line must hold"), std::string::npos);
}

TEST_F(Bins, NamesWithParmsInNameAndTheStarForm) {
  RandomVariable poly = Make("ApprPolygon(Normal(0,1),50)");
  EXPECT_EQ(poly->StringName.Str(), "ApprPolygon(Normal(0,1),50)");
  BinApproxStarName = true;
  poly->ResetParm(2, 3);
  EXPECT_EQ(poly->StringName.Str(), "Normal*(0,3)");
  BinApproxStarName = false;  // the form is the one chosen when the name was made
  EXPECT_EQ(poly->StringName.Str(), "Normal*(0,3)");
  ParmsInName = false;
  RandomVariable bare = ApprPoly(Make("Normal(2,1)"), 10);
  EXPECT_EQ(bare->StringName.Str(), "ApprPolygon");
  auto unnamedBasis = std::make_unique<NormalRV>();
  unnamedBasis->Init(0, 1);  // named "Normal", without parameters
  ParmsInName = true;
  BinApproxStarName = true;
  RandomVariable starred = ApprBinCen(std::move(unnamedBasis), 10);
  EXPECT_EQ(starred->StringName.Str(), "Normal*");
}

// The draws of an approximation are the basis's own: the same seed gives the same values.
TEST_F(Bins, AnApproximationDrawsFromItsBasis) {
  RandomVariable basis = Make("Normal(3,2)");
  for (const char* family : {"ApprHistogram", "ApprPolygon", "ApprFreqPolygon", "ApprBinCen"}) {
    RandomVariable rv = Make(std::string(family) + "(Normal(3,2),7)");
    EXPECT_TRUE(AsBins(rv).UseBasisRandom);
    CurrentRNG->NonRandomStart();
    std::vector<Extended> fromBasis(20);
    for (Extended& x : fromBasis) x = basis->Random();
    CurrentRNG->NonRandomStart();
    for (Extended x : fromBasis) EXPECT_EQ(rv->Random(), x) << family;
  }
}

// A table read from a file draws from itself.
TEST_F(Bins, APlainTypeDrawsFromItsTable) {
  for (const char* family : {"Histogram", "Polygon", "FreqPolygon", "BinCen"}) {
    RandomVariable rv = Make(std::string(family) + "(" +
                             File("a.bins", "-1 4 5\n0.1\n0.15\n0.25\n0.25\n0.15\n0.075\n") + ")");
    CurrentRNG->NonRandomStart();
    Extended mean = 0, sd = 0, chiSq = 0;
    int32_t below = 0, above = 0;
    CoutCapture quiet;
    rv->RNGBinsCheck(20000, 5, true, mean, sd, chiSq, below, above, false);
    EXPECT_EQ(below + above, 0) << family;
    // Five bins with at most four degrees of freedom: 20 is beyond the 0.999 point (18.5).
    EXPECT_LT(chiSq, 20) << family;
    EXPECT_NEAR(mean, rv->Mean(), 5 * rv->SD() / std::sqrt(20000.0L)) << family;
    EXPECT_NEAR(sd, rv->SD(), 0.03L * rv->SD()) << family;
  }
}

TEST_F(Bins, AFitOfAnApproximationVariesItsBasisAndRebuildsTheTable) {
  NormalRV generator;
  generator.Init(3, 2);
  CurrentRNG->NonRandomStart();
  constexpr int n = 400;
  RealAr1 obs(n + 1);
  Extended sum = 0, sumSq = 0;
  for (int i = 1; i <= n; ++i) {
    obs[i] = generator.Random();
    sum += obs[i];
    sumSq += obs[i] * obs[i];
  }
  const Extended mean = sum / n, sdN = std::sqrt(sumSq / n - mean * mean);
  RandomVariable rv = Make("ApprPolygon(Normal(0,1),1000)");
  GlobalSearchType = 1;
  CoutCapture quiet;
  rv->EstimatesFromObservations(n, obs, "RR");
  ASSERT_TRUE(rv->Initialized);
  // The maximum-likelihood estimates of the basis, to within what 1000 bins over 40 SDs allow.
  EXPECT_NEAR(rv->IthParm(1), mean, 0.01L);
  EXPECT_NEAR(rv->IthParm(2), sdN, 0.01L);
  EXPECT_NEAR(rv->IthParm(1), 3, 4 * 2 / std::sqrt(static_cast<Extended>(n)));  // sampling error
  // The table follows the basis: its range is the fitted basis's, its density the fitted normal's.
  BinGenRV& b = AsBins(rv);
  EXPECT_EQ(b.LowerBound, b.Basis()->LowerBound);
  EXPECT_NEAR(b.LowerBound, rv->IthParm(1) - 20 * rv->IthParm(2), 1e-12L);
  EXPECT_NEAR(rv->PDF(rv->IthParm(1)), b.Basis()->PDF(rv->IthParm(1)), 1e-3L);
}

TEST_F(Bins, ParameterChangesGoThroughTheBasis) {
  RandomVariable rv = Make("ApprHistogram(Normal(0,1),100)");
  EXPECT_EQ(rv->NDistParms, 2);
  EXPECT_EQ(rv->DefaultParmCodes, "RR");
  rv->ResetParm(1, 5);
  EXPECT_TRUE(rv->Initialized);
  EXPECT_EQ(rv->IthParm(1), 5);
  EXPECT_EQ(rv->LowerBound, -15);
  EXPECT_NEAR(rv->CDF(5), 0.5L, 1e-12L);
  ParameterSet list;
  list.Init("FR", false);
  list.RealList[1] = 0.5L;
  rv->ListToParms(list);
  EXPECT_EQ(rv->IthParm(2), 0.5L);
  EXPECT_EQ(rv->UpperBound, 15);
  EXPECT_EQ(rv->StringName.Str(), "ApprHistogram(Normal(5,0.5),100)");
  // A rejected basis leaves the approximation uninitialised.
  CoutCapture quiet;
  rv->ResetParm(2, -1);
  EXPECT_FALSE(rv->Initialized);
  EXPECT_EQ(CalcResult, CalcResultType::IllegalParms);
  EXPECT_EQ(rv->StringName.Str(), "Unknown!");
}

TEST_F(Bins, IllegalParameterNumbers) {
  RandomVariable approx = Make("ApprHistogram(Normal(0,1),10)");
  RandomVariable plain = Make("Histogram(" + File("two.bins", TwoBinsFile) + ")");
  for (GenericRV* rv : {approx.get(), plain.get()}) {
    CoutCapture out;
    CalcResult = CalcResultType::OK;
    rv->ResetParm(rv == approx.get() ? 3 : 1, 2);
    EXPECT_EQ(CalcResult, CalcResultType::ProgrammerError);
    EXPECT_TRUE(Warned(out.Text(), "Tried to reset illegal parameter of bins-type RV."));
  }
  CoutCapture out;
  EXPECT_EQ(plain->IthParm(1), 0);
  EXPECT_TRUE(Warned(out.Text(), "Tried to retrieve illegal parameter in bins-type RV."));
  EXPECT_TRUE(approx->Initialized);  // an illegal number changes nothing
}

// Other modules fill a histogram bin by bin; a value outside the bounds lands in bin 0, which is not counted.
TEST_F(Bins, TheHistogramAsAContainer) {
  HistogramRV h;
  h.DefineBins(0, 10, 5);
  h.ZeroPDFs();
  for (Extended x : {0.5L, 1.0L, 3.0L, 3.5L, 9.99L, 10.0L, -4.0L, 12.0L})
    h.PDFVal->Store(h.BinOf(x), h.PDFVal->Retrieve(h.BinOf(x)) + 0.125L);
  h.InitFromBinProbs();
  ASSERT_TRUE(h.Initialized);
  EXPECT_EQ(h.StringName.Str(), "Histogram()");
  EXPECT_EQ(h.PDF(1), 2 / 6.0L / 2);        // two of the six values inside, over a width of 2
  EXPECT_EQ(h.PDF(5), 0);                   // the empty middle bin
  EXPECT_EQ(h.CDF(4), 4 / 6.0L);            // bins 1 and 2
  EXPECT_EQ(h.PDF(9), 2 / 6.0L / 2);        // 9.99 and the upper bound itself
  EXPECT_EQ(h.PDFVal->Retrieve(0), 0.25L);  // bin 0 holds what fell outside
}

// The constructed types take their values from Random, which a derived type supplies.
template <class Base>
struct Fixed : Base {
  std::vector<Extended> Values;
  size_t Next = 0;
  Extended Random() override { return Values[Next++ % Values.size()]; }
};

TEST_F(Bins, ConstructedTypesBinTheirDrawsAndKeepTheirMoments) {
  Fixed<ConsHistogramRV> h;
  h.Values = {0.5L, 1.5L, 1.5L, 3.5L, 7.0L};  // 7 lies outside 0..4
  CoutCapture out;
  h.Init(0, 4, 4, 5);
  ASSERT_TRUE(h.Initialized);
  EXPECT_EQ(out.Text(), RespCue + "Warning: Random value 7 out of range 0 to 4 in constructing histogram\n");
  EXPECT_EQ(h.Mean(), 14 / 5.0L);  // every value counts in the moments
  EXPECT_NEAR(h.Variance(), (0.25L + 2.25L + 2.25L + 12.25L + 49 - 5 * 2.8L * 2.8L) / 4, 1e-17L);
  EXPECT_EQ(h.PDF(1.2L), 0.5L);  // two of the four values binned
  EXPECT_EQ(h.CDF(3), 0.75L);
  EXPECT_EQ(h.StringName.Str(), "ConsHistogram(Constructed)");
  EXPECT_EQ(h.FileName, "Constructed");

  Fixed<ConsBinCenRV> b;
  b.Values = {-1.0L, 0.2L, 0.9L};
  b.Init(0, 1, 2, 3);
  EXPECT_EQ(b.PDF(0.25L), 0.5L);
  EXPECT_NE(out.Text().find("in constructing BinCen"), std::string::npos);
  Fixed<ConsFreqPolygonRV> f;
  f.Values = {0.5L, 1.5L};
  f.Init(0, 2, 2, 2);
  EXPECT_NEAR(f.CDF(1), 0.5L, 1e-18L);
  EXPECT_EQ(f.Mean(), 1);

  f.Init(0, 2, 2, 1);  // the variance needs two values
  EXPECT_FALSE(f.Initialized);
  EXPECT_TRUE(Warned(out.Text(), "ConsFreqPolygon needs at least 2 samples, not 1."));
  b.Init(1, 1, 2, 3);
  EXPECT_FALSE(b.Initialized);
  EXPECT_TRUE(Warned(out.Text(),
                     "ConsBinCen needs 1 to 2020 bins between a lower and a higher upper bound, not 2 "
                     "bins from 1 to 1."));
}

TEST_F(Bins, FactoryArgumentCounts) {
  const std::string path = File("two.bins", TwoBinsFile);
  const struct {
    std::string Text, Message;
  } cases[] = {
      {"Histogram(" + path + ",2)", "Wrong number of parameters for Histogram distribution."},
      {"Polygon", "Wrong number of parameters for Polygon distribution."},
      {"FreqPolygon(a,b)", "Wrong number of parameters for FreqPolygon distribution."},
      {"BinCen(a,b,c)", "Wrong number of parameters for BinCen distribution."},
      {"ApprHistogram(Normal(0,1),10,3)", "Need 1 or 2 parameters to initialize bin approximation."},
      {"ApprBinCen", "Need 1 or 2 parameters to initialize bin approximation."},
  };
  for (const auto& c : cases) {
    RandomVariable rv;
    CoutCapture quiet;
    EXPECT_FALSE(FromCommand(c.Text, rv)) << c.Text;
    EXPECT_EQ(CalcResult, CalcResultType::WrongNumberParms) << c.Text;
    EXPECT_TRUE(Warned(quiet.Text(), c.Message)) << c.Text;
    ASSERT_TRUE(rv) << c.Text;  // the object comes back, uninitialised
    EXPECT_FALSE(rv->Initialized) << c.Text;
  }
}

TEST_F(Bins, ApproximationArgumentsThatAreRefused) {
  const struct {
    const char* Text;
    CalcResultType Status;
    std::string Line;  // written through OutString or reported
  } cases[] = {
      {"ApprHistogram(Normal(0,1),2.5)", CalcResultType::IllegalParms, "Illegal parameter number 2.5"},
      {"ApprPolygon(Normal(0,1),40000)", CalcResultType::IllegalParms, "Illegal parameter number 40000"},
      {"ApprHistogram(Nonsense(1),10)", CalcResultType::UnknownFamily,
       "Error initializing ApprHistogram parent distribution Nonsense(1)"},
      {"ApprFreqPolygon(Normal(0,-1),10)", CalcResultType::UnknownFamily,
       "Error initializing ApprFreqPolygon parent distribution Normal(0,-1)"},
      {"ApprBinCen(Normal(0,1),0)", CalcResultType::IllegalParms,
       "A bin approximation needs at least 1 bin, not 0."},
      {"ApprHistogram(Normal(0,1),-3)", CalcResultType::IllegalParms,
       "A bin approximation needs at least 1 bin, not -3."},
      {"ApprHistogram(Normal(0,1),2021)", CalcResultType::IllegalParms,
       "A bin approximation holds at most 2020 bins, not 2021."},
      {"ApprHistogram(Constant(2),10)", CalcResultType::IllegalParms,
       "Cannot approximate Constant(2) by bins: its range from 2 to 2 has no finite width."},
  };
  for (const auto& c : cases) {
    RandomVariable rv;
    CoutCapture out;
    EXPECT_FALSE(FromCommand(c.Text, rv)) << c.Text;
    EXPECT_EQ(CalcResult, c.Status) << c.Text;
    EXPECT_NE(out.Text().find(c.Line), std::string::npos) << c.Text << "\n" << out.Text();
    EXPECT_FALSE(rv && rv->Initialized) << c.Text;
  }
  RandomVariable most = Make("ApprHistogram(Normal(0,1),2020)");
  EXPECT_EQ(AsBins(most).NBins, 2020);
}

TEST_F(Bins, BinsFilesThatAreRefused) {
  const struct {
    const char *Name, *Text;
    CalcResultType Status;
    const char* Message;  // after "Bins file <path>"
  } cases[] = {
      {"upper.bins", "2 2 2\n0\n1\n1\n", CalcResultType::IllegalParms,
       " line 1: the upper bound 2 must exceed the lower bound 2 (by a finite amount)."},
      {"crossed.bins", "3 1 2\n0\n1\n1\n", CalcResultType::IllegalParms,
       " line 1: the upper bound 1 must exceed the lower bound 3 (by a finite amount)."},
      {"one.bins", "0 1 1\n0\n1\n", CalcResultType::IllegalParms,
       " line 1: a bins file holds 2 to 2020 bins, not 1."},
      {"many.bins", "0 1 2021\n0\n1\n", CalcResultType::IllegalParms,
       " line 1: a bins file holds 2 to 2020 bins, not 2021."},
      {"wrapped.bins", "0 1 65538\n0\n1\n1\n", CalcResultType::IllegalParms,
       " line 1: a bins file holds 2 to 2020 bins, not 65538."},
      {"short.bins", "0 1\n0\n1\n1\n", CalcResultType::ParsingError,
       " line 1: the bounds line must hold the lower bound, the upper bound and the whole number of bins, "
       "not: 0 1"},
      {"fraction.bins", "0 1 2.5\n0\n1\n1\n", CalcResultType::ParsingError,
       " line 1: the bounds line must hold the lower bound, the upper bound and the whole number of bins, "
       "not: 0 1 "
       "2.5"},
      {"empty.bins", "", CalcResultType::ParsingError, " ends before its bounds line."},
      {"word.bins", "0 1 2\n0\n1\nabc\n", CalcResultType::ParsingError,
       " line 4: the weight of bin 2 must be a number, not: abc"},
      {"blank.bins", "0 1 2\n\n1\n1\n", CalcResultType::ParsingError,
       " line 2: the density at the lower bound must be a number, not: "},
      {"nan.bins", "0 1 2\n0\nnan\n1\n", CalcResultType::ParsingError,
       " line 3: the weight of bin 1 must be a number, not: nan"},
      {"truncated.bins", "0 1 3\n0\n1\n1\n", CalcResultType::ParsingError,
       " ends before the weight of bin 3."},
      {"negative.bins", "0 1 2\n0\n-0.5\n1\n", CalcResultType::IllegalParms,
       " line 3: the weight of bin 1 cannot be negative: -0.5"},
  };
  for (const auto& c : cases) {
    const std::string path = File(c.Name, c.Text);
    for (const char* family : {"Histogram", "BinCen"}) {
      RandomVariable rv;
      CoutCapture quiet;
      EXPECT_FALSE(DistributionFromString(rv, std::string(family) + "(" + path + ")")) << c.Name;
      EXPECT_EQ(CalcResult, CalcResultType::UnknownFamily) << c.Name;  // the registry's own report comes last
      EXPECT_TRUE(Warned(quiet.Text(), "Bins file " + path + c.Message)) << c.Name << "\n" << quiet.Text();
      ASSERT_TRUE(rv);
      EXPECT_FALSE(rv->Initialized) << c.Name;
    }
    HistogramRV direct;
    CoutCapture quiet;
    CalcResult = CalcResultType::OK;
    direct.InitFromFile(path);
    EXPECT_EQ(CalcResult, c.Status) << c.Name;
  }
  // The rest of a line is skipped, and a weight sum of exactly 0 is reported but not refused.
  RandomVariable rv = Make("Histogram(" + File("extra.bins", "0 2 2 comment\n0 x\n1 one\n3 three\n") + ")");
  EXPECT_EQ(rv->PDF(1.5L), 0.75L);
  HistogramRV zero;
  CoutCapture quiet;
  CalcResult = CalcResultType::OK;
  zero.InitFromFile(File("zero.bins", "0 2 2\n0\n0\n0\n"));
  EXPECT_EQ(CalcResult, CalcResultType::ProgrammerError);
  EXPECT_TRUE(Warned(quiet.Text(), "Cannot normalize PDF values with negative sum."));
  const std::string missing = (Dir / "missing.bins").string();
  zero.InitFromFile(missing);
  EXPECT_EQ(CalcResult, CalcResultType::FileNotFound);
  EXPECT_TRUE(Warned(quiet.Text(), "Could not find bins file: " + missing));
  EXPECT_FALSE(zero.Initialized);
  // An approximation's file whose basis line cannot be built.
  RandomVariable approx;
  EXPECT_FALSE(DistributionFromString(
      approx, "ApprHistogram(" + File("basis.bins", "Nonsense(2)\n0 1 2\n0\n1\n1\n") + ")"));
  EXPECT_NE(quiet.Text().find("Error initializing ApprHistogram parent distribution Nonsense(2)"),
            std::string::npos);
  EXPECT_FALSE(approx->Initialized);
}

TEST_F(Bins, APolygonThatWouldNeedANegativeDensityIsRefused) {
  // Lower density 0 and weights 0.5, 0.1: the first edge must reach 1 and the second -0.8.
  PolygonRV p;
  CoutCapture out;
  p.InitFromFile(File("steep.bins", "0 2 2\n0\n0.5\n0.1\n"));
  EXPECT_FALSE(p.Initialized);
  EXPECT_EQ(CalcResult, CalcResultType::IllegalParms);
  EXPECT_TRUE(Warned(
      out.Text(),
      "A polygon from the lower density 0 cannot hold these bin weights without a negative density at the "
      "upper edge of bin 2."));
}

TEST_F(Bins, UninitialisedBasesAndProgrammingErrors) {
  auto uninitialised = [] { return std::make_unique<NormalRV>(); };
  const struct {
    RandomVariable (*Build)(RandomVariable, int16_t);
    CalcResultType Status;
    const char* Message;
  } cases[] = {
      {ApprHist, CalcResultType::IllegalParms,
       "Tried to initialize approximation to uninitialized basis distribution."},
      {ApprFreqPoly, CalcResultType::IllegalParms,
       "Tried to initialize approximation to uninitialized basis distribution."},
      {ApprBinCen, CalcResultType::IllegalParms,
       "Tried to initialize approximation to uninitialized basis distribution."},
      {ApprPoly, CalcResultType::ProgrammerError,
       "Tried to initialize approximation distribution before its basis."},
  };
  for (const auto& c : cases) {
    CoutCapture out;
    CalcResult = CalcResultType::OK;
    RandomVariable rv = c.Build(uninitialised(), 10);
    EXPECT_FALSE(rv->Initialized);
    EXPECT_EQ(CalcResult, c.Status);
    EXPECT_TRUE(Warned(out.Text(), c.Message)) << c.Message;
    EXPECT_EQ(rv->StringName.Str(), "Unknown!");
  }
  CoutCapture out;
  BinGenRV base;
  base.InitFromBinProbs();
  EXPECT_TRUE(
      Warned(out.Text(), "BinGenRV.InitFromBinProbs is a virtual function that should never be called."));
  HistogramRV never;
  never.BinsWrite((Dir / "never.bins").string());
  EXPECT_EQ(CalcResult, CalcResultType::ProgrammerError);
  EXPECT_FALSE(std::filesystem::exists(Dir / "never.bins"));
  // More bins than the tables can hold stop the run, as every array beyond its limit does.
  const auto r = CatchStop([] {
    HistogramRV h;
    h.Allocate(2021);
  });
  EXPECT_TRUE(r.Stopped);
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Output.find("Requested an impossibly large array for the PreciseNumArAlloc Object called: "
                          "Histogram.PDFVal"),
            std::string::npos);
}

}  // namespace
}  // namespace quorvel
