// A plot written as an SVG picture of 800 x 500 pixels: title and subtitle, a legend above the plot area,
// axes with ticks, tick labels and axis labels, and bars, outlines, curves and reference lines in data
// coordinates. Text never overlaps: the legend wraps into rows, ticks are spaced by their labels' widths and
// long titles are shortened.
#pragma once

#include <string>
#include <vector>

#include "HistogramBins.h"

namespace quorvel {

struct LineStyle {
  std::string Colour = "#000000";
  double Width = 2;
  std::string Dash;  // an SVG dash array ("6 4"); empty for a solid line
};

// The width in pixels that Text takes at font size Size, estimated for a common sans-serif font on the safe
// side (0.6 em per character).
double EstimatedTextWidth(const std::string& Text, double Size);

class SvgPlot {
 public:
  static constexpr int Width = 800;
  static constexpr int Height = 500;

  SvgPlot(std::string Title, std::string Subtitle);
  void SetXRange(double Lo, double Hi);
  // The y axis runs from 0 to Hi; with Counts its ticks are whole numbers.
  void SetYRange(double Hi, bool Counts);
  void SetAxisLabels(std::string X, std::string Y);

  // One rectangle per bin (class "bar", with the bin and its count as tooltip).
  void AddBars(const Histogram& H, const std::string& Fill, const std::string& Stroke,
               const std::string& Legend);
  // The bins' outline as a step line.
  void AddOutline(const Histogram& H, const LineStyle& Style, const std::string& Legend);
  // A polyline through (X[i], Y[i]); points whose Y is not finite break it.
  void AddCurve(const std::vector<double>& X, const std::vector<double>& Y, const LineStyle& Style,
                const std::string& Legend);
  // The area between Lo[i] and Hi[i] over X[i] (an interval band), filled; points that are not finite break
  // it.
  void AddBand(const std::vector<double>& X, const std::vector<double>& Lo, const std::vector<double>& Hi,
               const std::string& Fill, const std::string& Legend);
  // A circle at each (X[i], Y[i]) (class "point", with the point's Label[i] as tooltip when given).
  void AddPoints(const std::vector<double>& X, const std::vector<double>& Y, const std::string& Fill,
                 const std::vector<std::string>& Labels, const std::string& Legend);
  void AddVerticalLine(double X, const LineStyle& Style, const std::string& Legend);
  void AddHorizontalLine(double Y, const LineStyle& Style, const std::string& Legend);

  std::string Text() const;

 private:
  enum class Kind { Bars, Outline, Curve, Band, Points, VerticalLine, HorizontalLine };
  struct Element {
    Kind What;
    Histogram Bins;
    std::vector<double> X, Y;
    std::string Fill;
    LineStyle Style;
    std::string Legend;
    std::vector<double> Y2;           // a band's upper edge
    std::vector<std::string> Labels;  // the points' tooltips
  };

  std::string title_, subtitle_;
  std::string xLabel_, yLabel_;
  double xLo_ = 0, xHi_ = 1, yHi_ = 1;
  bool yCounts_ = false;
  std::vector<Element> elements_;
};

}  // namespace quorvel
