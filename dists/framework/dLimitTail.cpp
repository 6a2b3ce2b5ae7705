#include "dLimitTail.h"

#include <algorithm>
#include <cmath>

#include "VFuncObj.h"
#include "VGaussKronrod.h"

namespace quorvel {

namespace {

// The shape is read over this fraction of its own scale 1/|slope| inside the limit.
constexpr Extended ShapeReach = 0.05L;
// The tail is integrated out to where its density is e^-TailReach of its value at the limit, the shape alone
// to this precision, and a function over it from this many first pieces (e^-10 apart).
constexpr Extended TailReach = 80;
constexpr Extended ShapePrecision = 1e-15L;
constexpr int16_t WeightedPieces = 8;
constexpr Extended NegligibleMass = 1e-16L;

// e^(Slope t + Curve t^2), times H(Limit + Outward t) unless H is null, for t from 0 outward.
class TailShape final : public RealFunctionObject {
 public:
  TailShape(Extended PassSlope, Extended PassCurve, Extended PassLimit, int PassOutward,
            const std::function<Extended(Extended)>* PassH)
      : Slope(PassSlope), Curve(PassCurve), Limit(PassLimit), Outward(PassOutward), H(PassH) {}
  Extended F(Extended T) override {
    const Extended W = std::exp(T * (Slope + Curve * T));
    return H == nullptr || W == 0 ? W : W * (*H)(Limit + Outward * T);
  }

 private:
  Extended Slope, Curve, Limit;
  int Outward;
  const std::function<Extended(Extended)>* H;
};

}  // namespace

void LimitTail::Fit(Extended PassLimit, int PassOutward, Extended PassMass,
                    const std::function<Extended(Extended)>& LnDensity, Extended Scale) {
  Limit = PassLimit;
  Outward = PassOutward;
  Mass = PassMass >= NegligibleMass ? PassMass : 0;
  Shaped = false;
  if (!(Mass > 0) || !(Scale > 0)) return;
  const Extended L0 = LnDensity(0);
  const Extended Probe = Scale * 1e-6L;
  const Extended FirstSlope = (L0 - LnDensity(Probe)) / Probe;
  if (!std::isfinite(L0) || !(FirstSlope < 0)) return;
  // One-sided differences at the limit over a small part of the scale that the first difference gives.
  const Extended H = std::min(Scale / 4, ShapeReach / -FirstSlope);
  const Extended L1 = LnDensity(H), L2 = LnDensity(2 * H);
  if (!std::isfinite(L1) || !std::isfinite(L2)) return;
  Slope = (3 * L0 - 4 * L1 + L2) / (2 * H);
  Curve = std::min<Extended>((L0 - 2 * L1 + L2) / (2 * H * H), 0);
  if (!(Slope < 0)) return;
  // Out to where Slope t + Curve t^2 falls to -TailReach; the shape's own integral, by which the mass is
  // spread.
  const Extended B = -Slope, C = -Curve;
  Reach = C > 0 ? (std::sqrt(B * B + 4 * C * TailReach) - B) / (2 * C) : TailReach / B;
  TailShape Shape(Slope, Curve, Limit, Outward, nullptr);
  KronrodIntegral(Shape, 0, Reach, 0, ShapePrecision, ShapeIntegral);
  Shaped = ShapeIntegral > 0;
}

Extended LimitTail::Integral(const std::function<Extended(Extended)>& H, Extended Precision) const {
  if (!(Mass > 0)) return 0;
  if (!Shaped) return Mass * H(Limit);
  TailShape Weighted(Slope, Curve, Limit, Outward, &H);
  const Extended Ends[] = {0, Reach};
  Extended Part = 0;
  KronrodIntegralOnPieces(Weighted, Ends, 2, 0, Precision, Part, WeightedPieces);
  return Mass * Part / ShapeIntegral;
}

}  // namespace quorvel
