#include "dTransform.h"

#include <algorithm>
#include <cmath>

#include "UDat2Str.h"
#include "VDisplay.h"
#include "VFuncObj.h"

namespace quorvel {

namespace {

// Steps that double from one unit in the last place reach any limit whose inverse image misses the basis's
// range by rounding or by an approximate inverse long before this many.
constexpr int32_t MaxBoundSteps = 20000;

// X moved by Distance in direction Sign (+1 or -1), and at least to the next representable value.
Extended StepInside(Extended X, int Sign, Extended Distance) {
  const Extended Moved = X + Sign * Distance;
  if (Moved != X) return Moved;
  return std::nextafter(X, Sign > 0 ? LargestPos : LargestNeg);
}

// (g(x) - Mu)^N f(x) for the transform g of the basis with density f; N factors, 1 for N <= 0.
class ImageToNxBasisPDF : public RealFunctionObject {
 public:
  ImageToNxBasisPDF(const TransformRV& PassOwner, GenericRV& PassBasis, int16_t PassN, Extended PassMu)
      : Owner(PassOwner), Basis(PassBasis), N(PassN), Mu(PassMu) {}
  Extended F(Extended X) override {
    const Extended Density = Basis.PDF(X);
    return Density == 0 ? 0 : IntPower(Owner.Image(X) - Mu, N) * Density;
  }

 private:
  const TransformRV& Owner;
  GenericRV& Basis;
  int16_t N;
  Extended Mu;
};

}  // namespace

bool TransformRV::BasisScaleIntegral(Extended FromY, Extended ToY, Extended Mu, int16_t N, Extended& Result) {
  // Outside the range the density is 0; inside it every image has an inverse image in the basis's range.
  FromY = std::max(FromY, LowerBound);
  ToY = std::min(ToY, UpperBound);
  Result = 0;
  if (ToY <= FromY) return true;
  const Extended AtFrom = PreImage(FromY), AtTo = PreImage(ToY);
  ImageToNxBasisPDF Integrand(*this, *Basis(), N, Mu);
  return Integrate(Integrand, std::min(AtFrom, AtTo), std::max(AtFrom, AtTo), Result);
}

Extended TransformRV::IntegralXToNxPDF(Extended FromX, Extended ToX, int16_t N) {
  if (DistType != DistributionType::Continuous) return GenericRV::IntegralXToNxPDF(FromX, ToX, N);
  if (ToX <= FromX) return 0;
  if (const int16_t I = KnownFind(KnownXToN, FromX, ToX, N); I >= 1) return KnownXToN.Store[I].HResult;
  Extended Result = 0;
  if (!BasisScaleIntegral(FromX, ToX, 0, N, Result))
    CalcProblem(CalcResultType::PrecisionProblem, "CIntegralXToNxPDF(" + RealToStr(FromX) + "," +
                                                      RealToStr(ToX) + "," + IntToStr(N) +
                                                      ") did not converge.");
  KnownStore(KnownXToN, FromX, ToX, N, Result);
  return Result;
}

Extended TransformRV::IntegralX_muToNxPDF(Extended FromX, Extended ToX, Extended Mu, int16_t N) {
  if (DistType != DistributionType::Continuous) return GenericRV::IntegralX_muToNxPDF(FromX, ToX, Mu, N);
  if (ToX <= FromX) return 0;
  if (const int16_t I = KnownFind(KnownX_muToN, FromX, ToX, N); I >= 1) return KnownX_muToN.Store[I].HResult;
  Extended Result = 0;
  if (!BasisScaleIntegral(FromX, ToX, Mu, N, Result))
    CalcProblem(CalcResultType::PrecisionProblem, "CIntegralX_muToNxPDF(" + RealToStr(FromX) + "," +
                                                      RealToStr(ToX) + "," + IntToStr(N) +
                                                      ") did not converge.");
  KnownStore(KnownX_muToN, FromX, ToX, N, Result);
  return Result;
}

bool TransformRV::SameValue(Extended V, Extended Y) const {
  const Extended Gap = std::fabs(V - Y);
  return Gap <= 1e-12L * std::max(std::fabs(V), std::fabs(Y)) ||
         Gap <= 1e-18L * std::max(std::fabs(LowerBound), std::fabs(UpperBound));
}

int32_t TransformRV::ValuesAtOrBelow(Extended Y) {
  int32_t Lo = 0, Hi = NValues;
  while (Lo < Hi) {
    const int32_t Mid = Lo + (Hi - Lo + 1) / 2;
    const Extended V = IthValue(Mid);
    if (V <= Y || SameValue(V, Y)) {
      Lo = Mid;
    } else {
      Hi = Mid - 1;
    }
  }
  return Lo;
}

bool TransformRV::PlaceDiscreteBounds() {
  if (DistType != DistributionType::Discrete) return false;
  LowerBound = IthValue(1);
  UpperBound = IthValue(NValues);
  return true;
}

void TransformRV::PlaceSteppedBounds() {
  const GenericRV& B = *Basis();
  LowerBound = Image(Decreasing ? B.UpperBound : B.LowerBound);
  UpperBound = Image(Decreasing ? B.LowerBound : B.UpperBound);
  // The inverse image of a limit outside the basis's range: below it for an increasing g, above it for a
  // decreasing one at the lower limit, and the other way round at the upper limit.
  auto LowOutside = [&] {
    const Extended X = PreImage(LowerBound);
    return Decreasing ? X > B.UpperBound : X < B.LowerBound;
  };
  auto HighOutside = [&] {
    const Extended X = PreImage(UpperBound);
    return Decreasing ? X < B.LowerBound : X > B.UpperBound;
  };
  // Each limit moves inward by steps that double from one unit in its last place: a limit that rounding put
  // just outside moves by about that rounding, so that no mass near the limit is lost (steps of NearlyZero
  // cut 1e-6 off the range of LnTrans(Uniform(1,3)), and with it 1.6e-6 off its mean).
  const auto MoveInside = [](Extended& Limit, int Sign, const auto& Outside) {
    Extended Distance = 0;
    for (int32_t Step = 0; Step < MaxBoundSteps && Outside(); ++Step) {
      const Extended Ulp = std::fabs(std::nextafter(Limit, LargestPos) - Limit);
      Distance = std::max(2 * Distance, Ulp);
      Limit = StepInside(Limit, Sign, Distance);
    }
  };
  MoveInside(LowerBound, 1, LowOutside);
  MoveInside(UpperBound, -1, HighOutside);
}

bool TransformRV::LegalValue(Extended Y) {
  if (DistType != DistributionType::Discrete) return Y >= LowerBound && Y <= UpperBound;
  const int32_t K = ValuesAtOrBelow(Y);
  return K >= 1 && SameValue(IthValue(K), Y);
}

// A discrete variable's nearest value is the nearest image (in Y, where g may stretch the spacing).
Extended TransformRV::NearestLegal(Extended Y) {
  if (DistType != DistributionType::Discrete) return HoldInRange(Y);
  const int32_t K = ValuesAtOrBelow(Y);
  if (K < 1) return IthValue(1);
  if (K >= NValues) return IthValue(NValues);
  const Extended Below = IthValue(K), Above = IthValue(K + 1);
  return Y - Below <= Above - Y ? Below : Above;
}

Extended TransformRV::IthValue(int32_t I) {
  return Image(Basis()->IthValue(BasisIndex(I)));
}

Extended TransformRV::Random() {
  return HoldInRange(Image(Basis()->Random()));
}

// A discrete basis gives each image its probability, without a factor: the change of variable leaves
// probabilities of single values alone.
Extended TransformRV::PDF(Extended Y) {
  GenericRV& B = *Basis();
  if (DistType == DistributionType::Discrete) {
    const int32_t K = ValuesAtOrBelow(Y);
    if (K < 1 || !SameValue(IthValue(K), Y)) return 0;
    return B.PDF(B.IthValue(BasisIndex(K)));
  }
  if (Y < LowerBound || Y > UpperBound) return 0;
  return ContinuousPDF(Y, PreImage(Y));
}

// For a decreasing g, P(Y <= y) = P(X >= g^-1(y)): 1 - F(g^-1(y)), and for a discrete basis 1 - F of the
// value just below, so that the value at g^-1(y) itself counts.
Extended TransformRV::CDF(Extended Y) {
  GenericRV& B = *Basis();
  if (DistType == DistributionType::Discrete) {
    const int32_t K = ValuesAtOrBelow(Y);
    if (K < 1) return 0;
    if (K >= NValues) return 1;
    return Decreasing ? 1 - B.CDF(B.IthValue(NValues - K)) : B.CDF(B.IthValue(K));
  }
  if (Y < LowerBound) return 0;
  if (Y >= UpperBound) return 1;
  const Extended F = B.CDF(PreImage(Y));
  return Decreasing ? 1 - F : F;
}

// A discrete basis under a decreasing g takes the base class's sum over the values: the basis's quantile of
// 1 - P misses the value when the basis's CDF meets 1 - P exactly.
Extended TransformRV::InverseCDF(Extended P) {
  if (Decreasing && DistType == DistributionType::Discrete) return GenericRV::InverseCDF(P);
  return HoldInRange(Image(Basis()->InverseCDF(Decreasing ? 1 - P : P)));
}

}  // namespace quorvel
