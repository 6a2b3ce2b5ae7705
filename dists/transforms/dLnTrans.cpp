#include "dLnTrans.h"

#include <algorithm>
#include <cmath>

#include "VFuncObj.h"
#include "VGaussKronrod.h"

namespace quorvel {

namespace {

// The moment integrals' precision: the body's quadrature reaches it within a few hundred evaluations.
constexpr Extended LnMomentPrecision = 1e-11L;
// The tail's shape is read over this fraction of its own scale 1/|slope| inside the limit.
constexpr Extended ShapeReach = 0.05L;
// The tail is integrated out to where its density is this far below its value at the limit.
constexpr Extended TailReach = 80;  // e^-80

// The shape e^(Slope t + Curve t^2) of a tail, times (Limit + Outward t - Mu)^N, for t from 0 outward.
class TailIntegrand : public RealFunctionObject {
 public:
  TailIntegrand(Extended PassSlope, Extended PassCurve, Extended PassShift, int PassOutward, int16_t PassN)
      : Slope(PassSlope), Curve(PassCurve), Shift(PassShift), Outward(PassOutward), N(PassN) {}
  Extended F(Extended T) override {
    return std::exp(T * (Slope + Curve * T)) * IntPower(Shift + Outward * T, N);
  }

 private:
  Extended Slope, Curve, Shift;
  int Outward;
  int16_t N;
};

}  // namespace

LnTransRV::LnTransRV() : TransformRV(Table, nullptr, nullptr) {
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::InverseCDFFn});
  IntegralPrecisAbs = IntegralPrecisRel = LnMomentPrecision;
}

Extended LnTransRV::Image(Extended X) const {
  return std::log(X);
}

Extended LnTransRV::PreImage(Extended Y) const {
  return std::exp(Y);
}

Extended LnTransRV::IntegralXToNxPDF(Extended FromX, Extended ToX, int16_t N) {
  const Extended Body = GenericRV::IntegralXToNxPDF(FromX, ToX, N);
  return Body + TailsWithin(FromX, ToX, 0, N);
}

Extended LnTransRV::IntegralX_muToNxPDF(Extended FromX, Extended ToX, Extended Mu, int16_t N) {
  const Extended Body = GenericRV::IntegralX_muToNxPDF(FromX, ToX, Mu, N);
  return Body + TailsWithin(FromX, ToX, Mu, N);
}

void LnTransRV::Init() {
  if (!BeginBasisInit("Tried to initialize LnTrans distrib. before its PreTransRV basis.")) return;
  if (!(PreTransRV()->LowerBound > 0)) {
    Refuse(CalcResultType::IllegalParms,
           "Tried to initialize LnTrans with PreTransRV basis having values <= 0.");
    return;
  }
  Tails = {};
  if (!PlaceDiscreteBounds()) {
    PlaceSteppedBounds();
    if (DistType == DistributionType::Continuous && UpperBound > LowerBound) {
      FitTail(Tails[0], LowerBound, -1);
      FitTail(Tails[1], UpperBound, 1);
    }
  }
  EndBasisInit();
}

// The mass beyond the limit is what the basis's distribution function leaves at the limit's inverse image
// (one step inside the basis's own limit, where its CDF is 0 or 1 by definition). The slope and the
// curvature come from one-sided differences of ln g at the limit and two points inside, spaced at a small
// part of the scale that a first difference gives.
void LnTransRV::FitTail(LogTail& Tail, Extended Limit, int Outward) {
  GenericRV& B = *PreTransRV();
  Tail.Limit = Limit;
  Tail.Outward = Outward;
  const CalcResultType Held = CalcResult;
  Extended X = PreImage(Limit);
  if (Outward < 0 && X <= B.LowerBound) X = std::nextafter(B.LowerBound, B.UpperBound);
  if (Outward > 0 && X >= B.UpperBound) X = std::nextafter(B.UpperBound, B.LowerBound);
  const Extended F = B.CDF(X);
  Tail.Mass = std::max<Extended>(Outward > 0 ? 1 - F : F, 0);
  Tail.Shaped = false;
  const Extended Range = UpperBound - LowerBound;
  const auto LnDensity = [&](Extended T) {
    const Extended Y = Limit - Outward * T;
    const Extended G = Y >= LowerBound && Y <= UpperBound ? ContinuousPDF(Y, PreImage(Y)) : 0;
    return G > 0 ? std::log(G) : -LargestPos;
  };
  const Extended L0 = LnDensity(0);
  const Extended Probe = Range * 1e-6L;
  const Extended FirstSlope = (L0 - LnDensity(Probe)) / Probe;
  if (Tail.Mass > 0 && L0 > -LargestPos && FirstSlope < 0) {
    const Extended H = std::min(Range / 4, ShapeReach / -FirstSlope);
    const Extended L1 = LnDensity(H), L2 = LnDensity(2 * H);
    if (L1 > -LargestPos && L2 > -LargestPos) {
      Tail.Slope = (3 * L0 - 4 * L1 + L2) / (2 * H);
      Tail.Curve = std::min<Extended>((L0 - 2 * L1 + L2) / (2 * H * H), 0);
      Tail.Shaped = Tail.Slope < 0;
    }
  }
  CalcResult = Held;
}

Extended LnTransRV::TailMoment(const LogTail& Tail, Extended Mu, int16_t N) {
  if (!(Tail.Mass > 0)) return 0;
  const Extended Shift = Tail.Limit - Mu;
  if (!Tail.Shaped) return Tail.Mass * IntPower(Shift, N);
  // Out to where Slope t + Curve t^2 falls to -TailReach.
  const Extended B = -Tail.Slope, C = -Tail.Curve;
  const Extended Reach = C > 0 ? (std::sqrt(B * B + 4 * C * TailReach) - B) / (2 * C) : TailReach / B;
  TailIntegrand Shape(Tail.Slope, Tail.Curve, 0, 1, 0);
  TailIntegrand Moment(Tail.Slope, Tail.Curve, Shift, Tail.Outward, N);
  Extended Total = 0, Part = 0;
  KronrodIntegral(Shape, 0, Reach, 0, LnMomentPrecision, Total);
  KronrodIntegral(Moment, 0, Reach, 0, LnMomentPrecision, Part);
  return Total > 0 ? Tail.Mass * Part / Total : Tail.Mass * IntPower(Shift, N);
}

Extended LnTransRV::TailsWithin(Extended FromY, Extended ToY, Extended Mu, int16_t N) {
  if (DistType != DistributionType::Continuous || !(ToY > FromY)) return 0;
  Extended Sum = 0;
  if (FromY <= LowerBound) Sum += TailMoment(Tails[0], Mu, N);
  if (ToY >= UpperBound) Sum += TailMoment(Tails[1], Mu, N);
  return Sum;
}

Extended LnTransRV::ContinuousPDF(Extended, Extended X) {
  return PreTransRV()->PDF(X) * X;
}

void InitLnTransDist(RandomVariable& NewDist, RandomVariable OldDist) {
  InitWithBasis<LnTransRV>(NewDist, std::move(OldDist));
}

void StartDLnTrans() {
  RegisterWithBasis<LnTransRV>();
}

}  // namespace quorvel
