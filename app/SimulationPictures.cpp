/*
 * Draws the two histograms of a simulation study as SVG text and writes no file itself:
 * SimulationPictures pairs each text with its file name and description for the caller to store.
 * Both pictures count values into bins first and then scale their reference lines to data sets per
 * bin, so that bars, curves and the vertical axis share one unit.
 */
#include "SimulationPictures.h"

#include <algorithm>
#include <cmath>

#include "HistogramBins.h"
#include "PValues.h"
#include "ParametersReader.h"
#include "StudySettings.h"
#include "SvgPlot.h"
#include "UDat2Str.h"
#include "dChiSq.h"

namespace quorvel {

namespace {

const char* const BarFill = "#a6cee3";
const char* const BarStroke = "#1f78b4";

std::string Count(size_t N, const char* One, const char* Many) {
  return std::to_string(N) + " " + (N == 1 ? One : Many);
}

// The density of chi-square(DF) at X, or 0 for DF = 0 (the point mass at 0 has no density beside it).
double ChiSquareDensity(ChiSquareRV& RV, int DF, double X) {
  return DF > 0 ? static_cast<double>(RV.PDF(X)) : 0;
}

}  // namespace

std::string ChiSqPicture(const std::vector<double>& ChiSq, int DF, const std::string& Subtitle) {
  const size_t n = ChiSq.size();
  ChiSquareRV full, lower;
  full.Init(DF);
  // With DF = 1 lower is left without Init; ChiSquareDensity is then given DF - 1 = 0 and returns
  // 0 before it touches the variable.
  if (DF > 1) lower.Init(DF - 1);
  const double critical = static_cast<double>(full.InverseCDF(0.95L));
  const double largest = n > 0 ? *std::max_element(ChiSq.begin(), ChiSq.end()) : 0;
  // The axis reaches at least a quarter past the critical value, so that its line stays inside the
  // plot when all the statistics are small: for DF = 1 that is 1.25 * 3.84 = 4.80.
  const double hi = std::max(largest, 1.25 * critical);
  // The number of bins aimed at is the square root of n, rounded up and held between 10 and 40: 50
  // data sets give 8 and so 10, 400 give 20, and 2500 give 50 and so 40.
  const int target = std::clamp(static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n)))), 10, 40);
  Histogram bins = BinsOver(0, hi, target);
  CountValues(bins, ChiSq);
  const double width = bins.Step.Value();
  const auto zeros = static_cast<size_t>(std::count(ChiSq.begin(), ChiSq.end(), 0.0));

  // The densities as expected counts per bin: N times the bin width times the density.
  std::vector<double> x, chiSquare, boundary;
  const double right = bins.Edge(bins.NBins());
  constexpr int Points = 400;
  // The points start at i = 1, just right of 0, because the chi-square density with 1 degree of
  // freedom grows without bound at 0.
  for (int i = 1; i <= Points; ++i) {
    const double v = right * i / Points;
    const double f = ChiSquareDensity(full, DF, v);
    x.push_back(v);
    // With 400 data sets, bins 0.5 wide and a density of 0.1, the curve stands at 400 * 0.5 * 0.1
    // = 20 data sets.
    chiSquare.push_back(static_cast<double>(n) * width * f);
    // For DF = 1 the other half of the mixture is the point mass at 0, so this curve is just half
    // the chi-square curve.
    boundary.push_back(static_cast<double>(n) * width * 0.5 * (f + ChiSquareDensity(lower, DF - 1, v)));
  }
  const std::string df = std::to_string(DF);
  SvgPlot plot(
      "ChiSqObs of " + Count(n, "good data set", "good data sets") +
          (zeros > 0 ? " (" + std::to_string(zeros) + " at " + FormatFixed(0, 0, StudySettings.DecPlace) + ")"
                     : ""),
      Subtitle);
  plot.SetXRange(bins.Edge(0), right);
  // The floor of 1 keeps the axis from having no height when there is no data set to count.
  plot.SetYRange(1.1 * static_cast<double>(std::max<int64_t>(bins.Largest(), 1)), true);
  plot.SetAxisLabels("ChiSqObs (likelihood-ratio chi-square, df " + df + ")", "Data sets per bin");
  plot.AddBars(bins, BarFill, BarStroke, "ChiSqObs (bin width " + bins.Step.MultipleText(1) + ")");
  plot.AddCurve(x, chiSquare, {"#d55e00", 2.5, ""}, "chi-square(" + df + ") density");
  plot.AddCurve(
      x, boundary, {"#009e73", 2, "7 4"},
      "boundary mixture: 0.5 chi-square(" + std::to_string(DF - 1) + ") + 0.5 chi-square(" + df + ")");
  plot.AddVerticalLine(critical, {"#cc79a7", 2, "3 3"},
                       ".05 critical value " + FormatFixed(critical, 0, StudySettings.DecPlace));
  return plot.Text();
}

std::string PValuePicture(const std::vector<double>& P, const std::vector<double>& ChiSq, int DF,
                          const std::string& Subtitle) {
  Histogram p;
  p.Step = {5, -2};
  p.Counts.assign(20, 0);
  // The copy is taken while the counts are still 0, so both histograms have the same bins but
  // tallies of their own.
  Histogram boundary = p;
  CountValues(p, P);
  std::vector<double> corrected;
  for (const double x : ChiSq) corrected.push_back(static_cast<double>(BoundaryCorrectedP(x, DF)));
  CountValues(boundary, corrected);
  // Evenly spread p-values put a twentieth of the data sets in each of the 20 bins: 200 data sets
  // give a line at 10.
  const double flat = static_cast<double>(P.size()) / 20;
  SvgPlot plot("p-values of " + Count(P.size(), "good data set", "good data sets"), Subtitle);
  plot.SetXRange(0, 1);
  // Both histograms and the flat line must fit under the top, since the corrected p-values can
  // pile up higher than the plain ones.
  plot.SetYRange(
      1.1 * std::max({static_cast<double>(p.Largest()), static_cast<double>(boundary.Largest()), flat, 1.0}),
      true);
  plot.SetAxisLabels("p-value", "Data sets per bin");
  plot.AddBars(p, BarFill, BarStroke, "p: chi-square(" + std::to_string(DF) + ") tail");
  plot.AddOutline(boundary, {"#d55e00", 2, ""}, "p_bc: boundary-corrected");
  plot.AddHorizontalLine(flat, {"#444444", 1.5, "6 4"}, "flat: a calibrated test under its null");
  return plot.Text();
}

std::vector<FileText> SimulationPictures(const std::vector<double>& ChiSq, const std::vector<double>& P,
                                         int DF) {
  const std::string base = Generic.OutBase;
  return {{{base + ".chisq.svg", "histogram of ChiSqObs with the chi-square(" + std::to_string(DF) +
                                     ") density and the .05 critical value"},
           ChiSqPicture(ChiSq, DF, StudyTitle())},
          {{base + ".p.svg", "histogram of the p-values (p and the boundary-corrected p_bc)"},
           PValuePicture(P, ChiSq, DF, StudyTitle())}};
}

}  // namespace quorvel
