#include "dBounded.h"

#include "VMiscFns.h"

namespace quorvel {

BoundedRV::BoundedRV() : LimitedRV(Table, "Bounded", "BoundedRV.") {
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::InverseCDFFn,
            FunctionType::RawMomentFn});
}

void BoundedRV::Init(Extended PassLowX, Extended PassHiX) {
  LowerCutoffX = PassLowX;
  UpperCutoffX = PassHiX;
  if (!BeginBasisInit("Tried to initialize bounded version of uninitialized basis distribution.")) return;
  GenericRV& B = *Unbounded();
  if (B.DistType == DistributionType::Mixed) {
    Refuse(CalcResultType::NotImplemented, "Cannot bound a mixed RV.");
    return;
  }
  if (!PlaceLimits("Bounded")) return;
  if (!(LowerBound < UpperBound)) {
    Refuse(CalcResultType::IllegalParms,
           "Tried to initialize Bounded distrib. with limits outside the range of its basis.");
    return;
  }
  LowerCutoffP = B.CDF(LowerBound);
  UpperCutoffP = B.CDF(UpperBound);
  MidPr = UpperCutoffP - LowerCutoffP;
  HiTailPr = 1 - UpperCutoffP;
  if (B.DistType == DistributionType::Continuous) {
    DistType = DistributionType::Mixed;
    NValues = (MassAtLower() ? 1 : 0) + (MassAtUpper() ? 1 : 0);
  } else {
    DistType = DistributionType::Discrete;
    const int32_t M = B.NValues;
    BelowBound = 0;
    while (BelowBound < M && B.IthValue(BelowBound + 1) < LowerBound) ++BelowBound;
    LowerBoundInUnbounded = BelowBound < M && B.IthValue(BelowBound + 1) == LowerBound;
    AboveBound = 0;
    while (AboveBound < M && B.IthValue(M - AboveBound) > UpperBound) ++AboveBound;
    UpperBoundInUnbounded = AboveBound < M && B.IthValue(M - AboveBound) == UpperBound;
    NValues = M - BelowBound - AboveBound + (LowerBoundInUnbounded ? 0 : 1) + (UpperBoundInUnbounded ? 0 : 1);
  }
  EndBasisInit();
}

bool BoundedRV::LegalValue(Extended X) {
  if (X < LowerBound || X > UpperBound) return false;
  if (X == LowerBound || X == UpperBound) return true;
  return Unbounded()->LegalValue(X);
}

// A mixed variable takes every value of its range; a discrete one its values, the limits nearest at the ends.
Extended BoundedRV::NearestLegal(Extended X) {
  if (DistType != DistributionType::Discrete) return HoldInRange(X);
  const Extended First = IthValue(1), Last = IthValue(NValues);
  if (NValues == 1 || X < (First + IthValue(2)) / 2) return First;
  if (X > (IthValue(NValues - 1) + Last) / 2) return Last;
  return Unbounded()->NearestLegal(X);
}

// Discrete: the lower limit, the basis values strictly between the limits, the upper limit. Mixed: the limits
// that carry probability.
Extended BoundedRV::IthValue(int32_t I) {
  if (DistType != DistributionType::Discrete) return I == 1 && MassAtLower() ? LowerBound : UpperBound;
  if (I <= 1) return LowerBound;
  if (I >= NValues) return UpperBound;
  return Unbounded()->IthValue(BelowBound + (LowerBoundInUnbounded ? 1 : 0) + I - 1);
}

Extended BoundedRV::Random() {
  return HoldInRange(Unbounded()->Random());
}

// The upper limit carries the basis's probability above it and, when it is a basis value, its own.
Extended BoundedRV::PDF(Extended X) {
  if (X < LowerBound || X > UpperBound) return 0;
  GenericRV& B = *Unbounded();
  if (DistType == DistributionType::Discrete) {
    if (X == LowerBound) return LowerCutoffP;
    if (X == UpperBound) return HiTailPr + (UpperBoundInUnbounded ? B.PDF(X) : 0);
    return B.PDF(X);
  }
  if (X == LowerBound && MassAtLower()) return LowerCutoffP;
  if (X == UpperBound && MassAtUpper()) return HiTailPr;
  return B.PDF(X);
}

Extended BoundedRV::CDF(Extended X) {
  if (X < LowerBound) return 0;
  if (X >= UpperBound) return 1;
  return Unbounded()->CDF(X);
}

Extended BoundedRV::InverseCDF(Extended P) {
  if (P <= LowerCutoffP) return LowerBound;
  if (P < UpperCutoffP) return HoldInRange(Unbounded()->InverseCDF(P));
  return UpperBound;
}

// Discrete: the sum over the values, which counts a basis value at the lower limit once.
Extended BoundedRV::RawMoment(int16_t N) {
  if (N <= 0) return 1;
  if (DistType == DistributionType::Discrete) return GenericRV::RawMoment(N);
  return PowerOf(LowerBound, N) * LowerCutoffP +
         Unbounded()->ConditionalRawMoment(LowerBound, UpperBound, N) * MidPr +
         PowerOf(UpperBound, N) * HiTailPr;
}

// P_lo (L - m)^2 + P_mid (v + (c - m)^2) + P_hi (U - m)^2, with c and v the basis's conditional mean and
// variance between the limits: no difference of raw moments, which cancel for a large location.
Extended BoundedRV::Variance() {
  if (DistType == DistributionType::Discrete) return GenericRV::Variance();
  // A basis with closed-form conditional raw moments keeps them (exact where the location is moderate).
  if (Unbounded()->KnownFn[FunctionType::ConditionalRawMomentFn]) return GenericRV::Variance();
  CalcResult = CalcResultType::OK;
  const Extended M = RawMoment(1);
  GenericRV& B = *Unbounded();
  const Extended Middle = B.ConditionalRawMoment(LowerBound, UpperBound, 1) - M;
  const Extended Spread = B.ConditionalCenMoment(LowerBound, UpperBound, 2);
  const Extended Low = LowerBound - M, High = UpperBound - M;
  return Low * Low * LowerCutoffP + (Spread + Middle * Middle) * MidPr + High * High * HiTailPr;
}

void InitBoundedDist(RandomVariable& NewDist, RandomVariable OldDist, Extended LoTruncPoint,
                     Extended HiTruncPoint) {
  InitWithBasis<BoundedRV>(NewDist, std::move(OldDist), LoTruncPoint, HiTruncPoint);
}

void StartDBounded() {
  RegisterWithBasis<BoundedRV>();
}

}  // namespace quorvel
