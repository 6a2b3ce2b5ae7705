#include "dDensityTable.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorvel {

namespace {
// The first panels: the range cut at the breaks, then the widest halved until there are at least
// FirstPanels, then the end panels halved EndHalvings times (where the densities of long-tailed and skewed
// distributions gather their mass within a tiny part of the range).
constexpr int FirstPanels = 16;
constexpr int EndHalvings = 8;
// Halvings of a first panel before its interpolant is taken as it stands (a panel narrower than about 1e-9
// of the range, at a kink or a singularity of the density, holds too little to matter).
constexpr int MaxDepth = 24;
// The absolute floor of the precision, relative to the largest density found.
constexpr Extended FloorFraction = 1e-2L;

// cos(pi j k / Order) for j, k = 0..Order.
const std::array<std::array<Extended, DensityTable::Order + 1>, DensityTable::Order + 1>& CosTable() {
  static const auto Table = [] {
    std::array<std::array<Extended, DensityTable::Order + 1>, DensityTable::Order + 1> T{};
    for (int J = 0; J <= DensityTable::Order; ++J)
      for (int K = 0; K <= DensityTable::Order; ++K)
        T[J][K] = std::cos(std::numbers::pi_v<Extended> * ((J * K) % (2 * DensityTable::Order)) /
                           DensityTable::Order);
    return T;
  }();
  return Table;
}
}  // namespace

void DensityTable::Clear() {
  Panels.clear();  // storage kept for the next build
}

Extended DensityTable::NodeAt(Extended A, Extended B, int J) {
  if (J == 0) return B;
  if (J == Order) return A;
  return (A + B) / 2 + (B - A) / 2 * CosTable()[J][1];
}

void DensityTable::EvaluateInside(Extended A, Extended B, NodeValues& Values) {
  for (int J = 1; J < Order; ++J) Values[J] = std::max<Extended>((*Fn)(NodeAt(A, B, J)), 0);
  Evaluations += Order - 1;
}

// The interpolant through f_j at t_j = cos(pi j/Order): c_k = (2/Order) sum'' f_j cos(pi j k/Order), the
// first and last terms of the sum halved, and c_0 and c_Order halved once more.
DensityTable::NodeValues DensityTable::Coefficients(const NodeValues& Values) {
  const auto& Cos = CosTable();
  NodeValues C{};
  for (int K = 0; K <= Order; ++K) {
    Extended Sum = (Values[0] * Cos[0][K] + Values[Order] * Cos[Order][K]) / 2;
    for (int J = 1; J < Order; ++J) Sum += Values[J] * Cos[J][K];
    C[K] = 2 * Sum / Order;
  }
  C[0] /= 2;
  C[Order] /= 2;
  return C;
}

// The last three coefficients: both parities, so that a panel symmetric about its centre is judged too.
Extended DensityTable::TailOf(const NodeValues& C) {
  return std::fabs(C[Order - 2]) + std::fabs(C[Order - 1]) + std::fabs(C[Order]);
}

void DensityTable::Refine(Extended A, Extended B, const NodeValues& Values, int Depth) {
  // Logarithms first: the logarithm of a normal or exponential tail is a polynomial of low degree, and they
  // keep a small density's relative precision.
  const bool Positive = std::all_of(Values.begin(), Values.end(), [](Extended V) { return V > 0; });
  NodeValues LnC{};
  bool InLogs = false;
  if (Positive) {
    NodeValues Logs;
    for (int J = 0; J <= Order; ++J) Logs[J] = std::log(Values[J]);
    LnC = Coefficients(Logs);
    InLogs = TailOf(LnC) <= Precision;
  }
  const NodeValues C = InLogs ? NodeValues{} : Coefficients(Values);
  const Extended Largest = *std::max_element(Values.begin(), Values.end());
  const bool InValues = !InLogs && TailOf(C) <= Precision * Largest + Floor;
  const Extended Mid = (A + B) / 2;
  if (InLogs || InValues || Depth >= MaxDepth || Evaluations >= MaxEvaluations || !(Mid > A && Mid < B)) {
    Panels.push_back({A, B, InLogs ? LnC : C, InLogs});
    return;
  }
  // The halves share the panel's ends and midpoint (its node Order/2).
  NodeValues Left, Right;
  Left[0] = Right[Order] = Values[Order / 2];
  Left[Order] = Values[Order];
  Right[0] = Values[0];
  EvaluateInside(A, Mid, Left);
  EvaluateInside(Mid, B, Right);
  Refine(A, Mid, Left, Depth + 1);
  Refine(Mid, B, Right, Depth + 1);
}

void DensityTable::Build(const std::function<Extended(Extended)>& Density, Extended Lower, Extended Upper,
                         Extended RelPrecision, Extended AbsPrecision, const std::vector<Extended>& Breaks) {
  Clear();
  if (!(Lower < Upper)) return;
  Cuts.assign({Lower, Upper});
  for (Extended X : Breaks)
    if (X > Lower && X < Upper) Cuts.push_back(X);
  std::sort(Cuts.begin(), Cuts.end());
  Cuts.erase(std::unique(Cuts.begin(), Cuts.end()), Cuts.end());
  while (static_cast<int>(Cuts.size()) <= FirstPanels) {
    size_t Widest = 0;
    for (size_t I = 1; I + 1 < Cuts.size(); ++I)
      if (Cuts[I + 1] - Cuts[I] > Cuts[Widest + 1] - Cuts[Widest]) Widest = I;
    Cuts.insert(Cuts.begin() + static_cast<std::ptrdiff_t>(Widest) + 1,
                (Cuts[Widest] + Cuts[Widest + 1]) / 2);
  }
  const Extended FirstWidth = Cuts[1] - Cuts[0], LastWidth = Upper - Cuts[Cuts.size() - 2];
  for (int J = 1; J <= EndHalvings; ++J) {
    Cuts.push_back(Lower + std::ldexp(FirstWidth, -J));
    Cuts.push_back(Upper - std::ldexp(LastWidth, -J));
  }
  std::sort(Cuts.begin(), Cuts.end());
  Cuts.erase(std::unique(Cuts.begin(), Cuts.end()), Cuts.end());
  Fn = &Density;
  First.resize(Cuts.size() - 1);
  AtCuts.resize(Cuts.size());
  for (size_t I = 0; I < Cuts.size(); ++I) AtCuts[I] = std::max<Extended>(Density(Cuts[I]), 0);
  Evaluations = static_cast<int>(Cuts.size());
  Extended Largest = 0;
  for (size_t I = 0; I + 1 < Cuts.size(); ++I) {
    First[I][Order] = AtCuts[I];
    First[I][0] = AtCuts[I + 1];
    EvaluateInside(Cuts[I], Cuts[I + 1], First[I]);
    Largest = std::max(Largest, *std::max_element(First[I].begin(), First[I].end()));
  }
  Precision = RelPrecision;
  Floor = std::max(AbsPrecision, RelPrecision * FloorFraction * Largest);
  for (size_t I = 0; I + 1 < Cuts.size(); ++I) Refine(Cuts[I], Cuts[I + 1], First[I], 0);
  Fn = nullptr;
}

Extended DensityTable::At(Extended X) const {
  if (Panels.empty() || !(X >= Panels.front().A && X <= Panels.back().B)) return 0;
  const auto After =
      std::upper_bound(Panels.begin(), Panels.end(), X, [](Extended V, const Panel& P) { return V < P.A; });
  const Panel& P = *(After == Panels.begin() ? After : After - 1);
  // Clenshaw's recurrence for the sum of C[k] T_k(t).
  const Extended T = std::clamp<Extended>((2 * X - (P.A + P.B)) / (P.B - P.A), -1, 1);
  Extended B1 = 0, B2 = 0;
  for (int K = Order; K >= 1; --K) {
    const Extended B0 = P.C[K] + 2 * T * B1 - B2;
    B2 = B1;
    B1 = B0;
  }
  const Extended Q = P.C[0] + T * B1 - B2;
  return P.InLogs ? std::exp(Q) : std::max<Extended>(Q, 0);
}

}  // namespace quorvel
