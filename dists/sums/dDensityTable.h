// A density tabulated on panels that are halved until a quadratic through each panel's ends and midpoint (in
// the density or in its logarithm) matches the density at the quarter points; looked up by bisection. It
// stands in for a density that is itself an integral, where that density is wanted at many points.
#pragma once

#include <functional>
#include <vector>

#include "VFloats.h"

namespace quorvel {

class DensityTable {
 public:
  void Clear();
  bool Built() const { return !Ends.empty(); }
  // Tabulates Density over [Lower, Upper] to the relative precision RelPrecision or the absolute precision
  // AbsPrecision, whichever is the larger (and never finer than 1e-16 of the largest density found). At most
  // MaxEvaluations calls of Density are made.
  void Build(const std::function<Extended(Extended)>& Density, Extended Lower, Extended Upper,
             Extended RelPrecision, Extended AbsPrecision);
  // The interpolated density: 0 outside the tabulated range.
  Extended At(Extended X) const;

  static constexpr int MaxEvaluations = 200000;

 private:
  // The quadratic C0 + C1 t + C2 t^2 in the panel's variable t from 0 to 1: the density, or its logarithm.
  struct Panel {
    Extended C0, C1, C2;
    bool InLogs;
  };
  // Refines [A, B] with the density FA, FM, FB at its ends and midpoint, appending its panels.
  void Refine(Extended A, Extended FA, Extended B, Extended FB, Extended FM, int Depth);
  // The quadratic through the values at 0, 1/2 and 1 of a panel, in the values or their logarithms.
  static Panel Quadratic(Extended F0, Extended FM, Extended F1, bool InLogs);
  static Extended Value(const Panel& P, Extended T);

  // Panel i spans Ends[i]..Ends[i + 1].
  std::vector<Extended> Ends;
  std::vector<Panel> Panels;
  // Build's state, and its first grid with the density at its points and midpoints (kept, so that a rebuild
  // after each Init of a fit reuses the storage).
  std::vector<Extended> Grid, Values, Mids;
  const std::function<Extended(Extended)>* Fn = nullptr;
  Extended Precision = 0, Floor = 0;
  int Evaluations = 0;
};

}  // namespace quorvel
