// A density tabulated on panels, each a Chebyshev interpolant of degree Order through the density (or its
// logarithm) at the panel's Chebyshev-Lobatto points; panels are halved until the interpolant's last
// coefficients are below the precision asked for. It stands in for a density that is itself an integral,
// where that density is wanted at many points.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "VFloats.h"

namespace quorvel {

class DensityTable {
 public:
  static constexpr int Order = 16;
  static constexpr int MaxEvaluations = 2000;

  void Clear();
  bool Built() const { return !Panels.empty(); }
  // Tabulates Density over [Lower, Upper] to the relative precision RelPrecision, or the absolute precision
  // AbsPrecision where that is larger (and never finer than RelPrecision times 1e-2 of the largest density
  // found). Breaks are points where the density may have a kink (panels end there, so that no interpolant
  // spans one). At most MaxEvaluations calls of Density are made.
  void Build(const std::function<Extended(Extended)>& Density, Extended Lower, Extended Upper,
             Extended RelPrecision, Extended AbsPrecision, const std::vector<Extended>& Breaks = {});
  // The interpolated density: 0 outside the tabulated range.
  Extended At(Extended X) const;

 private:
  using NodeValues = std::array<Extended, Order + 1>;
  // The interpolant on [A, B]: the sum of C[k] T_k(t) for t from -1 at A to 1 at B, of the density or of its
  // logarithm.
  struct Panel {
    Extended A, B;
    NodeValues C;
    bool InLogs;
  };
  // Fits [A, B] from the density at its Lobatto points A + (B - A)(1 + cos(pi j/Order))/2 (Values[j]), or
  // halves it and fits the halves; panels are appended from left to right.
  void Refine(Extended A, Extended B, const NodeValues& Values, int Depth);
  // The density at the Lobatto points inside [A, B] (Values[1..Order - 1]); the ends are known.
  void EvaluateInside(Extended A, Extended B, NodeValues& Values);
  static Extended NodeAt(Extended A, Extended B, int J);
  // The Chebyshev coefficients of the interpolant through Values at the Lobatto points.
  static NodeValues Coefficients(const NodeValues& Values);
  // What the last coefficients leave: an estimate of the interpolant's error.
  static Extended TailOf(const NodeValues& C);

  std::vector<Panel> Panels;
  // Build's state, and its first panels (kept, so that a rebuild after each Init of a fit reuses the
  // storage).
  std::vector<Extended> Cuts, AtCuts;
  std::vector<NodeValues> First;
  const std::function<Extended(Extended)>* Fn = nullptr;
  Extended Precision = 0, Floor = 0;
  int Evaluations = 0;
};

}  // namespace quorvel
