// The probability a distribution holds beyond one of its practical limits, where its density is 0 by
// definition: what derived distributions that integrate over the limits (a transform's moments, a mixture
// over a parameter) would otherwise lose.
#pragma once

#include <functional>

#include "VFloats.h"

namespace quorvel {

// Mass beyond Limit (above it when Outward is +1, below when -1), spread as the density continues past the
// limit: its logarithm goes on with the slope and the curvature (held at or below 0) that it has at the
// limit, read from the density at the limit and two points inside. An exponential or a normal tail continues
// exactly. Without a falling slope (or without a density) the mass sits at the limit itself; a mass below
// 1e-16 counts as none.
class LimitTail {
 public:
  // LnDensity(t) is ln of the density at Limit - Outward t (inside the limit for t > 0; -infinity where it is
  // 0); Scale is a length over which the density may change (the width of the range, say).
  void Fit(Extended PassLimit, int PassOutward, Extended PassMass,
           const std::function<Extended(Extended)>& LnDensity, Extended Scale);
  void Clear() { Mass = 0; }
  // The tail's mass moved onto the limit (for a tail that would reach values its user cannot take).
  void KeepAtLimit() { Shaped = false; }
  // The farthest point the tail's integrals reach (the limit itself when its mass sits there).
  Extended FarEnd() const { return Shaped ? Limit + Outward * Reach : Limit; }

  // The integral of H over the tail's mass: Mass E[H(Y) | Y beyond the limit].
  Extended Integral(const std::function<Extended(Extended)>& H, Extended Precision) const;
  Extended MassBeyond() const { return Mass; }
  Extended LimitValue() const { return Limit; }

 private:
  Extended Limit = 0;
  int Outward = 1;
  Extended Mass = 0;
  Extended Slope = 0;  // d ln f / dt at the limit, t the distance outward (below 0 when shaped)
  Extended Curve = 0;  // half the second derivative (at most 0)
  Extended Reach = 0;  // how far out the shape is integrated
  Extended ShapeIntegral = 0;
  bool Shaped = false;
};

}  // namespace quorvel
