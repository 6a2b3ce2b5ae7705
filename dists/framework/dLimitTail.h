// The probability a distribution holds beyond one of its practical limits, where its density is 0 by
// definition: what derived distributions that integrate over the limits (a transform's moments, a mixture
// over a parameter) would otherwise lose.
#pragma once

#include <cmath>
#include <cstdint>

#include "VFloats.h"
#include "VFuncObj.h"
#include "VGaussKronrod.h"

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
  template <class LnDensityFn>
  void Fit(Extended PassLimit, int PassOutward, Extended PassMass, LnDensityFn LnDensity, Extended Scale);
  void Clear() { Mass = 0; }
  // The tail's mass moved onto the limit (for a tail that would reach values its user cannot take).
  void KeepAtLimit() { Shaped = false; }
  // The farthest point the tail's integrals reach (the limit itself when its mass sits there).
  Extended FarEnd() const { return Shaped ? Limit + Outward * Reach : Limit; }

  // The integral of H over the tail's mass: Mass E[H(Y) | Y beyond the limit].
  template <class Fn>
  Extended Integral(Fn H, Extended Precision) const;

 private:
  // The first-difference slope from ln f at the limit and at Probe inside; the step of the final differences.
  static Extended ProbeFor(Extended Scale) { return Scale * 1e-6L; }
  Extended StepFor(Extended Scale, Extended FirstSlope) const;
  // The shape from ln f at the limit and at Step and 2 Step inside.
  void Shape(Extended L0, Extended L1, Extended L2, Extended Step);
  static Extended ReachOf(Extended PassSlope, Extended PassCurve);
  Extended Weight(Extended T) const { return std::exp(T * (Slope + Curve * T)); }

  Extended Limit = 0;
  int Outward = 1;
  Extended Mass = 0;
  Extended Slope = 0;  // d ln f / dt at the limit, t the distance outward (below 0 when shaped)
  Extended Curve = 0;  // the coefficient of t^2 (at most 0)
  Extended Reach = 0;  // how far out the shape is integrated
  Extended ShapeIntegral = 0;
  bool Shaped = false;
};

inline constexpr Extended NegligibleTailMass = 1e-16L;
// A function over a tail is integrated from this many first pieces (e^-10 of the weight apart).
inline constexpr int16_t TailPieces = 8;

template <class LnDensityFn>
void LimitTail::Fit(Extended PassLimit, int PassOutward, Extended PassMass, LnDensityFn LnDensity,
                    Extended Scale) {
  Limit = PassLimit;
  Outward = PassOutward;
  Mass = PassMass >= NegligibleTailMass ? PassMass : 0;
  Shaped = false;
  if (!(Mass > 0) || !(Scale > 0)) return;
  const Extended L0 = LnDensity(0);
  const Extended Probe = ProbeFor(Scale);
  const Extended FirstSlope = (L0 - LnDensity(Probe)) / Probe;
  if (!std::isfinite(L0) || !(FirstSlope < 0)) return;
  const Extended Step = StepFor(Scale, FirstSlope);
  const Extended L1 = LnDensity(Step), L2 = LnDensity(2 * Step);
  if (std::isfinite(L1) && std::isfinite(L2)) Shape(L0, L1, L2, Step);
}

template <class Fn>
Extended LimitTail::Integral(Fn H, Extended Precision) const {
  if (!(Mass > 0)) return 0;
  if (!Shaped) return Mass * H(Limit);
  class Weighted final : public RealFunctionObject {
   public:
    Weighted(const LimitTail& PassTail, Fn& PassH) : Tail(PassTail), Of(PassH) {}
    Extended F(Extended T) override {
      const Extended W = Tail.Weight(T);
      return W == 0 ? 0 : W * Of(Tail.Limit + Tail.Outward * T);
    }

   private:
    const LimitTail& Tail;
    Fn& Of;
  } Integrand(*this, H);
  const Extended Ends[] = {0, Reach};
  Extended Part = 0;
  KronrodIntegralOnPieces(Integrand, Ends, 2, 0, Precision, Part, TailPieces);
  return Mass * Part / ShapeIntegral;
}

}  // namespace quorvel
