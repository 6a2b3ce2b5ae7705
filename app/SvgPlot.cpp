/*
 * Collects plot elements and turns them into one SVG document. The Set and Add methods only record
 * ranges, labels and copies of the data; drawing happens in Text(), which measures first and
 * writes afterwards. The legend rows fix the top of the plot area, the widths of the y tick labels
 * fix its left edge, and the x ticks are then chosen for the width that remains. From there two
 * maps turn data values into pixels, and elements are written in the order they were added, so a
 * later one covers an earlier one. The helpers ahead of the class estimate widths, shorten and
 * escape text, and pick ticks.
 */
#include "SvgPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace quorvel {

namespace {

// Sizes and gaps are in pixels. The right edge of the plot is fixed at 800 - 24 = 776, while the
// left edge depends on the y labels and is worked out in Text().
constexpr double TitleSize = 18, SubtitleSize = 13, LegendSize = 13, TickSize = 12, LabelSize = 14;
constexpr double LegendRowHeight = 20, LegendSwatch = 26, LegendGap = 22;
constexpr double Right = SvgPlot::Width - 24;
const char* const FontFamily = "DejaVu Sans, Verdana, Arial, Helvetica, sans-serif";

// A coordinate to a tenth of a pixel.
std::string Px(double V) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", V);
  return text;
}

// Covers element content and the double-quoted attributes written here, so a single quote can pass
// as it is. Apply it after Fitted(): cutting escaped text could split an entity such as &amp; and
// break the XML.
std::string Escaped(const std::string& Text) {
  std::string out;
  for (const char c : Text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A byte of the form 10xxxxxx continues a character and adds 0, so a two-byte letter counts once
// and the width estimate does not grow with the encoding.
size_t Characters(const std::string& Text) {
  size_t n = 0;
  for (const char c : Text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;  // UTF-8 lead bytes
  return n;
}

// Text cut with "..." to fit Width pixels at Size.
std::string Fitted(const std::string& Text, double Size, double Width) {
  if (EstimatedTextWidth(Text, Size) <= Width) return Text;
  // Three characters are held back for the dots: at size 13 a character takes 7.8 pixels, so a
  // width of 674 keeps 86.4 - 3, that is 83. The maximum with 0 matters because converting a
  // negative double to size_t is undefined.
  const auto keep = static_cast<size_t>(std::max(0.0, Width / (0.6 * Size) - 3));
  // The cut counts bytes and may fall inside a UTF-8 character. Trailing continuation bytes are
  // dropped, then the lead byte they belonged to, so no partial sequence reaches the XML; a
  // complete multi-byte character at the end goes too.
  std::string cut = Text.substr(0, keep);
  while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80) cut.pop_back();
  if (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0x80) != 0) cut.pop_back();
  return cut + "...";
}

// Starts with a space so that it can follow another attribute directly. Colour and Dash are
// written unescaped and must be plain SVG values.
std::string StrokeAttributes(const LineStyle& S) {
  std::string a = " stroke=\"" + S.Colour + "\" stroke-width=\"" + Px(S.Width) + "\"";
  if (!S.Dash.empty()) a += " stroke-dasharray=\"" + S.Dash + "\"";
  return a;
}

struct Tick {
  double Value;
  std::string Text;
};

// The multiples of a nice step in [Lo, Hi], about Target of them.
std::vector<Tick> Ticks(double Lo, double Hi, int Target, bool Whole) {
  const DecimalStep step = NiceStep((Hi - Lo) / std::max(Target, 1), Whole);
  std::vector<Tick> ticks;
  // Ticks are computed from the whole-number index q, not by adding the step repeatedly, so
  // rounding errors do not build up. The tolerance of 1e-9 of the range keeps a tick on either
  // end: with an upper end of 0.3, a multiple that comes out as 0.30000000000000004 is still
  // accepted.
  int64_t q = step.MultipleBelow(Lo);
  if (step.Multiple(q) < Lo - 1e-9 * (Hi - Lo)) ++q;
  for (; step.Multiple(q) <= Hi + 1e-9 * (Hi - Lo); ++q)
    ticks.push_back({step.Multiple(q), step.MultipleText(q)});
  return ticks;
}

// Measures at TickSize, the size Text() writes tick labels in; the two must stay the same. Without
// ticks the result is 0.
double WidestLabel(const std::vector<Tick>& T) {
  double w = 0;
  for (const Tick& t : T) w = std::max(w, EstimatedTextWidth(t.Text, TickSize));
  return w;
}

}  // namespace

// Four characters at size 12 count as 4 * 0.6 * 12 = 28.8 pixels.
double EstimatedTextWidth(const std::string& Text, double Size) {
  return static_cast<double>(Characters(Text)) * 0.6 * Size;
}

SvgPlot::SvgPlot(std::string Title, std::string Subtitle)
    : title_(std::move(Title)), subtitle_(std::move(Subtitle)) {}

// An empty or reversed range becomes one unit wide, 3..3 turning into 3..4, because Text() divides
// by xHi_ - xLo_.
void SvgPlot::SetXRange(double Lo, double Hi) {
  xLo_ = Lo;
  xHi_ = Hi > Lo ? Hi : Lo + 1;
}

// Y values are divided by yHi_, so a Hi that is zero, negative, infinite or NaN is replaced by 1.
void SvgPlot::SetYRange(double Hi, bool Counts) {
  yHi_ = Hi > 0 && std::isfinite(Hi) ? Hi : 1;
  yCounts_ = Counts;
}

void SvgPlot::SetAxisLabels(std::string X, std::string Y) {
  xLabel_ = std::move(X);
  yLabel_ = std::move(Y);
}

void SvgPlot::AddBars(const Histogram& H, const std::string& Fill, const std::string& Stroke,
                      const std::string& Legend) {
  // Elements are filled by position, here and in the methods below, so the values must follow the
  // member order of Element: kind, bins, X, Y, fill, style, legend, Y2, labels.
  Element e{Kind::Bars, H, {}, {}, Fill, LineStyle{Stroke, 1, ""}, Legend, {}, {}};
  elements_.push_back(std::move(e));
}

void SvgPlot::AddOutline(const Histogram& H, const LineStyle& Style, const std::string& Legend) {
  elements_.push_back({Kind::Outline, H, {}, {}, "", Style, Legend, {}, {}});
}

// The lengths of X and Y are not compared here; Text() stops at the shorter one.
void SvgPlot::AddCurve(const std::vector<double>& X, const std::vector<double>& Y, const LineStyle& Style,
                       const std::string& Legend) {
  elements_.push_back({Kind::Curve, {}, X, Y, "", Style, Legend, {}, {}});
}

// The lower edge goes into Y and the upper one into Y2. The fill doubles as stroke colour, which
// only the legend swatch uses, since the polygon is drawn without a stroke.
void SvgPlot::AddBand(const std::vector<double>& X, const std::vector<double>& Lo,
                      const std::vector<double>& Hi, const std::string& Fill, const std::string& Legend) {
  Element e{Kind::Band, {}, X, Lo, Fill, LineStyle{Fill, 0, ""}, Legend, Hi, {}};
  elements_.push_back(std::move(e));
}

void SvgPlot::AddPoints(const std::vector<double>& X, const std::vector<double>& Y, const std::string& Fill,
                        const std::vector<std::string>& Labels, const std::string& Legend) {
  Element e{Kind::Points, {}, X, Y, Fill, LineStyle{"#000000", 1, ""}, Legend, {}, Labels};
  elements_.push_back(std::move(e));
}

// The position is the single entry of X and Y stays empty; Text() reads X[0] without a check. A
// horizontal line does the reverse with Y[0].
void SvgPlot::AddVerticalLine(double X, const LineStyle& Style, const std::string& Legend) {
  elements_.push_back({Kind::VerticalLine, {}, {X}, {}, "", Style, Legend, {}, {}});
}

void SvgPlot::AddHorizontalLine(double Y, const LineStyle& Style, const std::string& Legend) {
  elements_.push_back({Kind::HorizontalLine, {}, {}, {Y}, "", Style, Legend, {}, {}});
}

std::string SvgPlot::Text() const {
  // Layout from the top: title, subtitle, legend rows, the plot area, tick labels, the x axis label.
  const double titleBase = 28;
  const double subtitleBase = titleBase + 21;
  // Without a subtitle the legend moves up into its place: its first baseline is 53 instead of 74.
  const double legendBase = (subtitle_.empty() ? titleBase : subtitleBase) + 25;
  // E points into elements_, which cannot change during this const method.
  struct Placed {
    const Element* E;
    std::string Text;
    double X, Base;
  };
  std::vector<Placed> legend;
  const double legendLeft = 70;
  double x = legendLeft, base = legendBase;
  for (const Element& e : elements_) {
    if (e.Legend.empty()) continue;
    // The limit is 776 - 70 - 26 - 6 = 674 pixels, so even the longest entry fits on a row of its
    // own.
    std::string text = Fitted(e.Legend, LegendSize, Right - legendLeft - LegendSwatch - 6);
    const double w = LegendSwatch + 6 + EstimatedTextWidth(text, LegendSize);
    // The first test keeps an entry that already starts a row from opening another, empty one.
    if (x > legendLeft && x + w > Right) {
      x = legendLeft;
      base += LegendRowHeight;
    }
    legend.push_back({&e, std::move(text), x, base});
    x += w + LegendGap;
  }
  // With a subtitle the plot area starts at 90 below one legend row, 20 lower for each further
  // row, and at 70 when there is no legend.
  const double top = (legend.empty() ? legendBase - LegendRowHeight : base) + 16;
  const double bottom = Height - 58;

  // About one tick per 45 pixels: an area from 90 to 442 gives 352 / 45, cut to 7.
  const int yTarget = std::clamp(static_cast<int>((bottom - top) / 45), 2, 8);
  const std::vector<Tick> yTicks = Ticks(0, yHi_, yTarget, yCounts_);
  // Keeps 36 pixels for the rotated axis label and 10 for the tick mark and its gap. Labels of two
  // characters need 60.4 and stay at the minimum of 64; four characters move the edge to 74.8.
  const double left = std::max(64.0, 36 + WidestLabel(yTicks) + 10);
  const double plotWidth = Right - left, plotHeight = bottom - top;
  // The most x ticks whose labels keep 14 pixels apart.
  std::vector<Tick> xTicks;
  // Starts with the densest set and stops at the first whose labels fit. Ticks are evenly spaced,
  // so the first gap stands for the others. If no set fits, the sparsest one tried is kept.
  for (int target = 10; target >= 2; --target) {
    xTicks = Ticks(xLo_, xHi_, target, false);
    if (xTicks.size() < 2) break;
    const double spacing = plotWidth * (xTicks[1].Value - xTicks[0].Value) / (xHi_ - xLo_);
    if (spacing >= WidestLabel(xTicks) + 14) break;
  }
  const auto X = [&](double V) { return left + (V - xLo_) / (xHi_ - xLo_) * plotWidth; };
  // SVG y grows downwards, hence the subtraction from bottom. Clamping keeps a huge or infinite
  // value from producing an unusable coordinate, yet 3 plot heights up is still well outside the
  // clip area, so the line visibly leaves the plot.
  const auto Y = [&](double V) { return bottom - std::clamp(V / yHi_, -1.0, 3.0) * plotHeight; };

  std::string s;
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(Width) + "\" height=\"" +
       std::to_string(Height) + "\" viewBox=\"0 0 " + std::to_string(Width) + " " + std::to_string(Height) +
       "\" font-family=\"" + FontFamily + "\">\n";
  // Holds the full title, while the heading drawn below may be shortened.
  s += "<title>" + Escaped(title_) + "</title>\n";
  s += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  s += "<defs><clipPath id=\"plot-area\"><rect x=\"" + Px(left) + "\" y=\"" + Px(top) + "\" width=\"" +
       Px(plotWidth) + "\" height=\"" + Px(plotHeight) + "\"/></clipPath></defs>\n";
  s += "<text x=\"" + Px(Width / 2.0) + "\" y=\"" + Px(titleBase) + "\" font-size=\"" + Px(TitleSize) +
       "\" font-weight=\"bold\" text-anchor=\"middle\">" + Escaped(Fitted(title_, TitleSize, Width - 30)) +
       "</text>\n";
  if (!subtitle_.empty())
    s += "<text x=\"" + Px(Width / 2.0) + "\" y=\"" + Px(subtitleBase) + "\" font-size=\"" +
         Px(SubtitleSize) + "\" fill=\"#444444\" text-anchor=\"middle\">" +
         Escaped(Fitted(subtitle_, SubtitleSize, Width - 30)) + "</text>\n";

  // Grid lines at the y ticks, under everything else.
  s += "<g class=\"grid\" stroke=\"#e4e4e4\" stroke-width=\"1\">\n";
  for (const Tick& t : yTicks)
    s += "<line x1=\"" + Px(left) + "\" y1=\"" + Px(Y(t.Value)) + "\" x2=\"" + Px(Right) + "\" y2=\"" +
         Px(Y(t.Value)) + "\"/>\n";
  s += "</g>\n";

  // X() does not clamp, so this clip is what hides the parts of elements outside the ranges. Axes
  // and labels are written after the group and are not cut.
  s += "<g clip-path=\"url(#plot-area)\">\n";
  for (const Element& e : elements_) {
    switch (e.What) {
      case Kind::Bars:
        for (size_t k = 0; k < e.Bins.NBins(); ++k) {
          const double x0 = X(e.Bins.Edge(k)), x1 = X(e.Bins.Edge(k + 1));
          const double y0 = Y(static_cast<double>(e.Bins.Counts[k]));
          // Bins are half-open except the last, which includes its upper edge; the tooltip's
          // closing bracket shows this.
          const bool last = k + 1 == e.Bins.NBins();
          s += "<rect class=\"bar\" x=\"" + Px(x0) + "\" y=\"" + Px(y0) + "\" width=\"" + Px(x1 - x0) +
               "\" height=\"" + Px(bottom - y0) + "\" fill=\"" + e.Fill + "\" stroke=\"" + e.Style.Colour +
               "\" stroke-width=\"1\"><title>[" + e.Bins.EdgeText(k) + ", " + e.Bins.EdgeText(k + 1) +
               (last ? "]" : ")") + ": " + std::to_string(e.Bins.Counts[k]) + "</title></rect>\n";
        }
        break;
      case Kind::Outline: {
        // Each bin adds two points at its own height. Neighbours share an edge, so the jump
        // between them draws itself as a vertical step.
        std::string points;
        for (size_t k = 0; k < e.Bins.NBins(); ++k) {
          const std::string y = Px(Y(static_cast<double>(e.Bins.Counts[k])));
          points += Px(X(e.Bins.Edge(k))) + "," + y + " " + Px(X(e.Bins.Edge(k + 1))) + "," + y + " ";
        }
        s += "<polyline class=\"outline\" fill=\"none\"" + StrokeAttributes(e.Style) + " points=\"" + points +
             "\"/>\n";
        break;
      }
      case Kind::Curve: {
        // One polyline per run of finite points.
        std::string points;
        // Each point ends with a space, so a single point has its first and last space in the same
        // place and an empty run has none. Both are dropped, as neither makes a line.
        const auto flush = [&] {
          if (points.find(' ') != points.rfind(' '))  // at least two points
            s += "<polyline class=\"curve\" fill=\"none\" stroke-linejoin=\"round\"" +
                 StrokeAttributes(e.Style) + " points=\"" + points + "\"/>\n";
          points.clear();
        };
        for (size_t i = 0; i < e.X.size() && i < e.Y.size(); ++i) {
          if (!std::isfinite(e.Y[i]) || !std::isfinite(e.X[i])) {
            flush();
            continue;
          }
          points += Px(X(e.X[i])) + "," + Px(Y(e.Y[i])) + " ";
        }
        flush();
        break;
      }
      case Kind::Band: {
        // One polygon per run of finite points: along the lower edge, back along the upper one.
        std::vector<size_t> run;
        const auto flush = [&] {
          if (run.size() >= 2) {
            std::string points;
            for (const size_t i : run) points += Px(X(e.X[i])) + "," + Px(Y(e.Y[i])) + " ";
            for (auto i = run.rbegin(); i != run.rend(); ++i)
              points += Px(X(e.X[*i])) + "," + Px(Y(e.Y2[*i])) + " ";
            s += "<polygon class=\"band\" fill=\"" + e.Fill + "\" stroke=\"none\" points=\"" + points +
                 "\"/>\n";
          }
          run.clear();
        };
        for (size_t i = 0; i < e.X.size() && i < e.Y.size() && i < e.Y2.size(); ++i) {
          if (!std::isfinite(e.X[i]) || !std::isfinite(e.Y[i]) || !std::isfinite(e.Y2[i])) {
            flush();
            continue;
          }
          run.push_back(i);
        }
        flush();
        break;
      }
      case Kind::Points:
        for (size_t i = 0; i < e.X.size() && i < e.Y.size(); ++i) {
          if (!std::isfinite(e.X[i]) || !std::isfinite(e.Y[i])) continue;
          s += "<circle class=\"point\" cx=\"" + Px(X(e.X[i])) + "\" cy=\"" + Px(Y(e.Y[i])) +
               "\" r=\"3.5\" fill=\"" + e.Fill + "\" stroke=\"" + e.Style.Colour + "\" stroke-width=\"1\">";
          // Labels are looked up by the point's own index, so skipped points do not shift the
          // tooltips of later ones.
          if (i < e.Labels.size()) s += "<title>" + Escaped(e.Labels[i]) + "</title>";
          s += "</circle>\n";
        }
        break;
      case Kind::VerticalLine:
        s += "<line x1=\"" + Px(X(e.X[0])) + "\" y1=\"" + Px(top) + "\" x2=\"" + Px(X(e.X[0])) + "\" y2=\"" +
             Px(bottom) + "\"" + StrokeAttributes(e.Style) + "/>\n";
        break;
      case Kind::HorizontalLine:
        s += "<line x1=\"" + Px(left) + "\" y1=\"" + Px(Y(e.Y[0])) + "\" x2=\"" + Px(Right) + "\" y2=\"" +
             Px(Y(e.Y[0])) + "\"" + StrokeAttributes(e.Style) + "/>\n";
        break;
    }
  }
  s += "</g>\n";

  // Axes, ticks and their labels.
  s += "<g class=\"axes\" stroke=\"#000000\" stroke-width=\"1\">\n";
  // Drawn after the elements so that bars and bands do not cover the axes.
  s += "<line x1=\"" + Px(left) + "\" y1=\"" + Px(bottom) + "\" x2=\"" + Px(Right) + "\" y2=\"" + Px(bottom) +
       "\"/>\n";
  s += "<line x1=\"" + Px(left) + "\" y1=\"" + Px(top) + "\" x2=\"" + Px(left) + "\" y2=\"" + Px(bottom) +
       "\"/>\n";
  for (const Tick& t : xTicks)
    s += "<line x1=\"" + Px(X(t.Value)) + "\" y1=\"" + Px(bottom) + "\" x2=\"" + Px(X(t.Value)) + "\" y2=\"" +
         Px(bottom + 5) + "\"/>\n";
  for (const Tick& t : yTicks)
    s += "<line x1=\"" + Px(left - 5) + "\" y1=\"" + Px(Y(t.Value)) + "\" x2=\"" + Px(left) + "\" y2=\"" +
         Px(Y(t.Value)) + "\"/>\n";
  s += "</g>\n";
  s += "<g class=\"tick-labels\" font-size=\"" + Px(TickSize) + "\" fill=\"#000000\">\n";
  for (const Tick& t : xTicks)
    s += "<text class=\"x-tick\" x=\"" + Px(X(t.Value)) + "\" y=\"" + Px(bottom + 19) +
         "\" text-anchor=\"middle\">" + Escaped(t.Text) + "</text>\n";
  // The 4 pixels lower the baseline so that the digits sit level with the tick mark.
  for (const Tick& t : yTicks)
    s += "<text class=\"y-tick\" x=\"" + Px(left - 8) + "\" y=\"" + Px(Y(t.Value) + 4) +
         "\" text-anchor=\"end\">" + Escaped(t.Text) + "</text>\n";
  s += "</g>\n";
  s += "<text class=\"x-label\" x=\"" + Px((left + Right) / 2) + "\" y=\"" + Px(Height - 14.0) +
       "\" font-size=\"" + Px(LabelSize) + "\" text-anchor=\"middle\">" +
       Escaped(Fitted(xLabel_, LabelSize, plotWidth)) + "</text>\n";
  // Rotating by -90 degrees takes (x, y) to (y, -x). With a plot area from 90 to 442, x is -266,
  // which lands 266 pixels down, the middle of the area, and y = 20 becomes the distance from the
  // left edge.
  s += "<text class=\"y-label\" transform=\"rotate(-90)\" x=\"" + Px(-(top + bottom) / 2) +
       "\" y=\"20\" font-size=\"" + Px(LabelSize) + "\" text-anchor=\"middle\">" +
       Escaped(Fitted(yLabel_, LabelSize, plotHeight)) + "</text>\n";

  // The legend: a swatch and a text per entry.
  s += "<g class=\"legend\" font-size=\"" + Px(LegendSize) + "\">\n";
  for (const Placed& p : legend) {
    const Element& e = *p.E;
    // Baselines lie under the text, so swatches are centred 4.5 pixels higher, about the middle of
    // the letters.
    const double mid = p.Base - 4.5;
    if (e.What == Kind::Points)
      s += "<circle cx=\"" + Px(p.X + LegendSwatch / 2) + "\" cy=\"" + Px(mid) + "\" r=\"3.5\" fill=\"" +
           e.Fill + "\" stroke=\"" + e.Style.Colour + "\" stroke-width=\"1\"/>\n";
    else if (e.What == Kind::Bars || e.What == Kind::Band)
      s += "<rect x=\"" + Px(p.X) + "\" y=\"" + Px(mid - 6) + "\" width=\"" + Px(LegendSwatch) +
           "\" height=\"12\" fill=\"" + e.Fill + "\" stroke=\"" + e.Style.Colour +
           "\" stroke-width=\"1\"/>\n";
    else
      s += "<line x1=\"" + Px(p.X) + "\" y1=\"" + Px(mid) + "\" x2=\"" + Px(p.X + LegendSwatch) + "\" y2=\"" +
           Px(mid) + "\"" + StrokeAttributes(e.Style) + "/>\n";
    s += "<text x=\"" + Px(p.X + LegendSwatch + 6) + "\" y=\"" + Px(p.Base) + "\">" + Escaped(p.Text) +
         "</text>\n";
  }
  s += "</g>\n</svg>\n";
  return s;
}

}  // namespace quorvel
