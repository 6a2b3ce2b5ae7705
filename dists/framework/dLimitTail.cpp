#include "dLimitTail.h"

#include <algorithm>

namespace quorvel {

namespace {

// The shape is read over this fraction of its own scale 1/|slope| inside the limit.
constexpr Extended ShapeReach = 0.05L;
// The tail is integrated out to where its density is e^-TailReach of its value at the limit, the shape alone
// to this precision.
constexpr Extended TailReach = 80;
constexpr Extended ShapePrecision = 1e-15L;

class ShapeOnly final : public RealFunctionObject {
 public:
  ShapeOnly(Extended PassSlope, Extended PassCurve) : Slope(PassSlope), Curve(PassCurve) {}
  Extended F(Extended T) override { return std::exp(T * (Slope + Curve * T)); }

 private:
  Extended Slope, Curve;
};

}  // namespace

// One-sided differences at the limit over a small part of the scale that the first difference gives.
Extended LimitTail::StepFor(Extended Scale, Extended FirstSlope) const {
  return std::min(Scale / 4, ShapeReach / -FirstSlope);
}

// The slope is a one-sided difference at the limit. The curvature is the one for which the tail holds the
// mass beyond the limit, given the density and slope there: exact for exponential and normal tails, and for
// others (whose log density bends less far out than at the limit, like F's) a curvature that is right on
// average over the tail rather than at its start. A tail that falls no faster than an exponential keeps Curve
// = 0.
void LimitTail::Shape(Extended L0, Extended L1, Extended L2, Extended Step) {
  Slope = (3 * L0 - 4 * L1 + L2) / (2 * Step);
  Curve = 0;
  if (!(Slope < 0)) return;
  const Extended Density = std::exp(L0);
  const auto MassWith = [&](Extended C) {
    const Extended Far = ReachOf(Slope, C);
    ShapeOnly Alone(Slope, C);
    Extended Integral = 0;
    KronrodIntegral(Alone, 0, Far, 0, ShapePrecision, Integral);
    return Density * Integral;
  };
  if (MassWith(0) > Mass) {
    // Bracket by doubling from the local curvature (or from Slope^2, the scale of a curvature that matters),
    // then bisect.
    Extended Low = std::min<Extended>((L0 - 2 * L1 + L2) / (2 * Step * Step), -Slope * Slope * 1e-3L);
    Extended High = 0;
    for (int K = 0; K < 200 && MassWith(Low) > Mass; ++K) {
      High = Low;
      Low *= 2;
    }
    for (int K = 0; K < 100 && High - Low > 1e-14L * -Low; ++K) {
      const Extended Mid = (Low + High) / 2;
      (MassWith(Mid) > Mass ? High : Low) = Mid;
    }
    Curve = (Low + High) / 2;
  }
  Reach = ReachOf(Slope, Curve);
  ShapeOnly Alone(Slope, Curve);
  KronrodIntegral(Alone, 0, Reach, 0, ShapePrecision, ShapeIntegral);
  Shaped = ShapeIntegral > 0;
}

// Out to where Slope t + Curve t^2 falls to -TailReach.
Extended LimitTail::ReachOf(Extended PassSlope, Extended PassCurve) {
  const Extended B = -PassSlope, C = -PassCurve;
  return C > 0 ? (std::sqrt(B * B + 4 * C * TailReach) - B) / (2 * C) : TailReach / B;
}

}  // namespace quorvel
