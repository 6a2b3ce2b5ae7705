#include "dDensityTable.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {
// The first grid: equal intervals, and steps halving toward both ends (where densities of long-tailed and
// skewed distributions gather their mass within a tiny part of the range).
constexpr int EvenIntervals = 64;
constexpr int EndHalvings = 40;
// Halvings of a first interval before its panels are taken as they stand.
constexpr int MaxDepth = 40;
// Differences below this fraction of the largest density are within any precision asked for.
constexpr Extended NegligibleDensity = 1e-16L;
}  // namespace

void DensityTable::Clear() {
  Ends.clear();  // storage kept for the next build
  Panels.clear();
}

DensityTable::Panel DensityTable::Quadratic(Extended F0, Extended FM, Extended F1, bool InLogs) {
  if (InLogs) {
    F0 = std::log(F0);
    FM = std::log(FM);
    F1 = std::log(F1);
  }
  return {F0, 4 * FM - 3 * F0 - F1, 2 * (F0 + F1) - 4 * FM, InLogs};
}

Extended DensityTable::Value(const Panel& P, Extended T) {
  const Extended Q = P.C0 + T * (P.C1 + T * P.C2);
  return P.InLogs ? std::exp(Q) : std::max<Extended>(Q, 0);
}

void DensityTable::Refine(Extended A, Extended FA, Extended B, Extended FB, Extended FM, int Depth) {
  const Extended M = (A + B) / 2;
  const Extended Q1 = (A + M) / 2, Q3 = (M + B) / 2;
  const Extended F1 = (*Fn)(Q1), F3 = (*Fn)(Q3);
  Evaluations += 2;
  // The quadratic through the ends and the midpoint, in the values or (all positive) in their logarithms,
  // against the density at the quarter points.
  const auto Fits = [&](bool InLogs) {
    const Panel Whole = Quadratic(FA, FM, FB, InLogs);
    for (const auto& [T, Want] : {std::pair{0.25L, F1}, std::pair{0.75L, F3}}) {
      const Extended Got = Value(Whole, T);
      if (!(std::fabs(Got - Want) <= Precision * std::max(Got, Want) + Floor)) return false;
    }
    return true;
  };
  // Logarithms first: they are exact for normal and exponential tails, and keep a small density's relative
  // precision.
  const bool Positive = FA > 0 && FM > 0 && FB > 0 && F1 > 0 && F3 > 0;
  const bool InLogs = Positive && Fits(true), InValues = !InLogs && Fits(false);
  if (InValues || InLogs || Depth >= MaxDepth || Evaluations >= MaxEvaluations) {
    // Two panels with the quarter points as their midpoints: the check passed with one level to spare.
    const bool Logs = InLogs || (!InValues && Positive);
    Ends.push_back(A);
    Panels.push_back(Quadratic(FA, F1, FM, Logs));
    Ends.push_back(M);
    Panels.push_back(Quadratic(FM, F3, FB, Logs));
    return;
  }
  Refine(A, FA, M, FM, F1, Depth + 1);
  Refine(M, FM, B, FB, F3, Depth + 1);
}

void DensityTable::Build(const std::function<Extended(Extended)>& Density, Extended Lower, Extended Upper,
                         Extended RelPrecision, Extended AbsPrecision) {
  Clear();
  if (!(Lower < Upper)) return;
  Grid.clear();
  const Extended Width = Upper - Lower;
  for (int I = 0; I <= EvenIntervals; ++I) Grid.push_back(Lower + Width * I / EvenIntervals);
  for (int J = 1; J <= EndHalvings; ++J) {
    const Extended Step = std::ldexp(Width / EvenIntervals, -J);
    Grid.push_back(Lower + Step);
    Grid.push_back(Upper - Step);
  }
  std::sort(Grid.begin(), Grid.end());
  Grid.erase(std::unique(Grid.begin(), Grid.end()), Grid.end());
  Grid.back() = Upper;
  Values.resize(Grid.size());
  Mids.resize(Grid.size() - 1);
  Extended Largest = 0;
  for (size_t I = 0; I < Grid.size(); ++I) Largest = std::max(Largest, Values[I] = Density(Grid[I]));
  for (size_t I = 0; I + 1 < Grid.size(); ++I)
    Largest = std::max(Largest, Mids[I] = Density((Grid[I] + Grid[I + 1]) / 2));
  Fn = &Density;
  Precision = RelPrecision;
  Floor = std::max(AbsPrecision, NegligibleDensity * Largest);
  Evaluations = static_cast<int>(Values.size() + Mids.size());
  for (size_t I = 0; I + 1 < Grid.size(); ++I)
    Refine(Grid[I], Values[I], Grid[I + 1], Values[I + 1], Mids[I], 0);
  Ends.push_back(Upper);
  Fn = nullptr;
}

Extended DensityTable::At(Extended X) const {
  if (Ends.empty() || !(X >= Ends.front() && X <= Ends.back())) return 0;
  const size_t I =
      std::min<size_t>(static_cast<size_t>(std::upper_bound(Ends.begin(), Ends.end(), X) - Ends.begin()),
                       Ends.size() - 1) -
      1;
  return Value(Panels[I], (X - Ends[I]) / (Ends[I + 1] - Ends[I]));
}

}  // namespace quorvel
