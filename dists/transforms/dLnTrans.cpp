/*
 * Turns a basis above 0 into the variable of its logarithm, with std::log and std::exp as the pair
 * the base class works through. Init places the limits and then, for a continuous basis, fits a
 * tail at each from the basis's CDF and the density inside the range. The moment integrals add
 * those tails to the generic quadrature, so they rely on Init having run.
 */
#include "dLnTrans.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvel {

namespace {
// The moment integrals' precision: the body's quadrature reaches it within a few hundred evaluations.
constexpr Extended LnMomentPrecision = 1e-11L;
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

// Calls GenericRV directly, since TransformRV's override would integrate over the basis's x.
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
  // The negated test refuses a NaN limit as well as 0 and below.
  if (!(PreTransRV()->LowerBound > 0)) {
    Refuse(CalcResultType::IllegalParms,
           "Tried to initialize LnTrans with PreTransRV basis having values <= 0.");
    return;
  }
  // Cleared first because the fit below is skipped for a discrete basis or an empty range, and
  // tails of an earlier Init must not remain.
  for (LimitTail& Tail : Tails) Tail.Clear();
  if (!PlaceDiscreteBounds()) {
    PlaceSteppedBounds();
    if (DistType == DistributionType::Continuous && UpperBound > LowerBound) {
      // FitTail reads both limits, so both are placed by now; TailsWithin expects the lower tail
      // at index 0.
      FitTail(Tails[0], LowerBound, -1);
      FitTail(Tails[1], UpperBound, 1);
    }
  }
  EndBasisInit();
}

// The mass beyond the limit is what the basis's distribution function leaves at the limit's inverse image
// (one step inside the basis's own limit, where its CDF is 0 or 1 by definition).
void LnTransRV::FitTail(LimitTail& Tail, Extended Limit, int Outward) {
  GenericRV& B = *PreTransRV();
  const CalcResultType Held = CalcResult;
  Extended X = PreImage(Limit);
  if (Outward < 0 && X <= B.LowerBound) X = std::nextafter(B.LowerBound, B.UpperBound);
  if (Outward > 0 && X >= B.UpperBound) X = std::nextafter(B.UpperBound, B.LowerBound);
  const Extended F = B.CDF(X);
  Tail.Fit(
      Limit, Outward, Outward > 0 ? 1 - F : F,
      [&](Extended T) {
        // T is the distance inward: 0.5 from a lower limit of 2 gives 2.5, from an upper limit of
        // 5 gives 4.5.
        const Extended Y = Limit - Outward * T;
        const Extended G = Y >= LowerBound && Y <= UpperBound ? ContinuousPDF(Y, PreImage(Y)) : 0;
        return G > 0 ? std::log(G) : -std::numeric_limits<Extended>::infinity();
      },
      UpperBound - LowerBound);
  CalcResult = Held;
}

Extended LnTransRV::TailsWithin(Extended FromY, Extended ToY, Extended Mu, int16_t N) {
  if (DistType != DistributionType::Continuous || !(ToY > FromY)) return 0;
  const auto Power = [Mu, N](Extended Y) { return IntPower(Y - Mu, N); };
  Extended Sum = 0;
  // An interval that starts exactly at the limit takes in the whole tail.
  if (FromY <= LowerBound) Sum += Tails[0].Integral(Power, LnMomentPrecision);
  if (ToY >= UpperBound) Sum += Tails[1].Integral(Power, LnMomentPrecision);
  return Sum;
}

// With x = e^y, dx/dy is x itself: a basis density of 0.5 at x = 2 gives 1 at ln 2.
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
