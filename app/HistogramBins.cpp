#include "HistogramBins.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace quorvel {

namespace {

// 10^N for 0 <= N <= 22, exact in a double.
double PowerOfTen(int N) {
  double p = 1;
  for (int i = 0; i < N; ++i) p *= 10;
  return p;
}

}  // namespace

double DecimalStep::Multiple(int64_t Q) const {
  const double units = static_cast<double>(Q * Mantissa);
  if (Exponent >= 0) return units * PowerOfTen(Exponent);
  // One correctly rounded division of two exact values: the double nearest the decimal value.
  return units / PowerOfTen(-Exponent);
}

std::string DecimalStep::MultipleText(int64_t Q) const {
  const int64_t units = Q * Mantissa;
  if (units == 0) return "0";
  // Far from 1 in exponent form with one digit before the point: 1.5e-11, 2e300.
  if (Exponent > 9 || Exponent < -9) {
    std::string digits = std::to_string(units < 0 ? -units : units);
    const int exponent = Exponent + static_cast<int>(digits.size()) - 1;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const std::string mantissa = digits.size() > 1 ? digits.substr(0, 1) + "." + digits.substr(1) : digits;
    return (units < 0 ? "-" : "") + mantissa + "e" + std::to_string(exponent);
  }
  if (Exponent >= 0) return std::to_string(units) + std::string(static_cast<size_t>(Exponent), '0');
  const size_t decimals = static_cast<size_t>(-Exponent);
  std::string digits = std::to_string(units < 0 ? -units : units);
  if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
  std::string text =
      digits.substr(0, digits.size() - decimals) + "." + digits.substr(digits.size() - decimals);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return (units < 0 ? "-" : "") + text;
}

int64_t DecimalStep::MultipleBelow(double X) const {
  auto q = static_cast<int64_t>(std::floor(X / Value()));
  while (Multiple(q) > X) --q;
  while (Multiple(q + 1) <= X) ++q;
  return q;
}

DecimalStep NiceStep(double Raw, bool IntegerSteps) {
  if (!(Raw > 0) || !std::isfinite(Raw)) return {};
  if (IntegerSteps && Raw < 1) Raw = 1;
  const int decade = static_cast<int>(std::floor(std::log10(Raw)));
  DecimalStep best{1, decade};
  double bestDistance = HUGE_VAL;
  for (int e = decade - 1; e <= decade + 1; ++e) {
    for (const DecimalStep& c :
         {DecimalStep{1, e}, DecimalStep{2, e}, DecimalStep{25, e - 1}, DecimalStep{5, e}}) {
      if (IntegerSteps && (c.Mantissa == 25 || c.Exponent < 0)) continue;
      // Nearest by ratio; of two as near, the larger.
      const double distance = std::fabs(std::log(c.Value() / Raw));
      if (distance <= bestDistance + 1e-12) {
        best = c;
        bestDistance = std::min(distance, bestDistance);
      }
    }
  }
  return best;
}

double Histogram::Edge(size_t K) const {
  return Origin + Step.Multiple(First + static_cast<int64_t>(K));
}

std::string Histogram::EdgeText(size_t K) const {
  if (Origin == 0) return Step.MultipleText(First + static_cast<int64_t>(K));
  char text[32];
  const auto r = std::to_chars(text, text + sizeof text, Edge(K));
  return std::string(text, r.ptr);
}

int64_t Histogram::Total() const {
  int64_t total = 0;
  for (const int64_t c : Counts) total += c;
  return total;
}

int64_t Histogram::Largest() const {
  return Counts.empty() ? 0 : *std::max_element(Counts.begin(), Counts.end());
}

void CountValues(Histogram& H, const std::vector<double>& Values) {
  const size_t n = H.NBins();
  if (n == 0) return;
  for (const double x : Values) {
    if (std::isnan(x)) continue;
    size_t k = 0;
    if (x >= H.Edge(n - 1)) {
      k = n - 1;
    } else if (x >= H.Edge(1)) {
      // An estimate from the width, then the exact edges decide.
      const double at = std::floor((x - H.Edge(0)) / H.Step.Value());
      k = static_cast<size_t>(std::clamp(at, 0.0, static_cast<double>(n - 1)));
      while (k > 0 && x < H.Edge(k)) --k;
      while (k + 1 < n && x >= H.Edge(k + 1)) ++k;
    }
    ++H.Counts[k];
  }
}

Histogram BinsOver(double Lo, double Hi, int Target, bool WholeNumbers) {
  // Beyond these bounds a value goes to an end bin; they keep every edge and its multiple finite.
  constexpr double Largest = 1e306, Smallest = 1e-200;
  Lo = std::isnan(Lo) ? 0 : std::clamp(Lo, -Largest, Largest);
  Hi = std::isnan(Hi) ? Lo : std::clamp(Hi, Lo, Largest);
  // A range without spread, or with too little beside the values' size to count multiples of its width,
  // is widened around its values.
  const double size = std::max(std::fabs(Lo), std::fabs(Hi));
  if (Hi - Lo < Smallest || Hi - Lo < 1e-9 * size) {
    const double half = size < Smallest ? 0.5 : std::max(0.05 * size, WholeNumbers ? 0.5 : 0.0);
    Lo -= half;
    Hi += half;
  }
  Histogram h;
  h.Step = NiceStep((Hi - Lo) / std::max(Target, 1), WholeNumbers);
  h.Origin = WholeNumbers ? -0.5 : 0;
  h.First = h.Step.MultipleBelow(Lo - h.Origin);
  size_t n = 1;
  while (h.Origin + h.Step.Multiple(h.First + static_cast<int64_t>(n)) < Hi) ++n;
  h.Counts.assign(n, 0);
  return h;
}

}  // namespace quorvel
