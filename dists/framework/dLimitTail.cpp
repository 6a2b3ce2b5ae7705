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

void LimitTail::Shape(Extended L0, Extended L1, Extended L2, Extended Step) {
  Slope = (3 * L0 - 4 * L1 + L2) / (2 * Step);
  Curve = std::min<Extended>((L0 - 2 * L1 + L2) / (2 * Step * Step), 0);
  if (!(Slope < 0)) return;
  // Out to where Slope t + Curve t^2 falls to -TailReach; the shape's own integral, by which the mass is
  // spread.
  const Extended B = -Slope, C = -Curve;
  Reach = C > 0 ? (std::sqrt(B * B + 4 * C * TailReach) - B) / (2 * C) : TailReach / B;
  ShapeOnly Alone(Slope, Curve);
  KronrodIntegral(Alone, 0, Reach, 0, ShapePrecision, ShapeIntegral);
  Shaped = ShapeIntegral > 0;
}

}  // namespace quorvel
