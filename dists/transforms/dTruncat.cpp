/*
 * Conditions a basis on an interval by rescaling its probabilities. Init fixes the limits, the
 * basis's CDF at both cutoffs and, for a discrete basis, the index offset. The density and CDF
 * then divide by KeptPr, the quantile maps P back onto the basis's scale, and value lookups add
 * IthValOffset.
 */
#include "dTruncat.h"

#include "VRandom.h"

namespace quorvel {

TruncatedRV::TruncatedRV() : LimitedRV(Table, "Truncated", "TruncatedRV.") {
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::InverseCDFFn,
            FunctionType::RawMomentFn});
  RefreshBasisAlways = true;
}

// A discrete basis keeps the values in [LowerBound, UpperBound], those at the limits included: LowerCutoffP
// is then the probability below the first value kept.
void TruncatedRV::Init(Extended PassLowX, Extended PassHiX) {
  LowerCutoffX = PassLowX;
  UpperCutoffX = PassHiX;
  if (!BeginBasisInit("Tried to initialize truncated distrib. before its untruncated basis.")) return;
  if (!PlaceLimits("Truncated")) return;
  GenericRV& B = *Untruncated();
  IthValOffset = 0;
  // Trims from the top, then counts the values below the range. For basis values 0 to 10 and
  // limits [2.5, 7], NValues drops from 11 to 8, IthValOffset becomes 3, and the 5 values 3 to 7
  // remain.
  if (DistType == DistributionType::Discrete) {
    while (NValues > 0 && B.IthValue(NValues) > UpperBound) --NValues;
    while (IthValOffset < NValues && B.IthValue(IthValOffset + 1) < LowerBound) ++IthValOffset;
    NValues -= IthValOffset;
    LowerCutoffP = IthValOffset > 0 ? B.CDF(B.IthValue(IthValOffset)) : 0;
  } else {
    LowerCutoffP = B.CDF(LowerBound);
  }
  UpperCutoffP = B.CDF(UpperBound);
  // KeptPr is a divisor later, so it must be positive; the negated test also refuses NaN.
  if (!(KeptPr() > 0) || (DistType == DistributionType::Discrete && NValues < 1)) {
    Refuse(CalcResultType::IllegalParms,
           "Tried to initialize Truncated distrib. with no probability between its limits.");
    return;
  }
  EndBasisInit();
}

bool TruncatedRV::LegalValue(Extended X) {
  return X >= LowerBound && X <= UpperBound && Untruncated()->LegalValue(X);
}

Extended TruncatedRV::NearestLegal(Extended X) {
  if (DistType != DistributionType::Discrete) return HoldInRange(X);
  GenericRV& B = *Untruncated();
  const Extended R = B.NearestLegal(X);
  // The basis's nearest value can lie outside the limits: with whole-number values and a lower
  // limit of 2.4, X = 2.4 rounds to 2, so the first value kept, 3, is returned.
  if (R < LowerBound) return B.IthValue(IthValOffset + 1);
  if (R > UpperBound) return B.IthValue(IthValOffset + NValues);
  return R;
}

Extended TruncatedRV::IthValue(int32_t I) {
  return Untruncated()->IthValue(I + IthValOffset);
}

Extended TruncatedRV::Random() {
  // At a kept probability of 0.001 a draw takes about 1000 tries on average; the cap on tries
  // ensures that the loop ends, with inversion as the fallback.
  if (KeptPr() >= MinRejectionPr) {
    GenericRV& B = *Untruncated();
    for (int32_t Draw = 0; Draw < MaxRejections; ++Draw) {
      const Extended X = B.Random();
      if (X >= LowerBound && X <= UpperBound) return X;
    }
  }
  return InverseCDF(CurrentRNG->RealRNG());
}

// The limits belong to the range (as for a value drawn or tested with LegalValue).
Extended TruncatedRV::PDF(Extended X) {
  if (X < LowerBound || X > UpperBound) return 0;
  return Untruncated()->PDF(X) / KeptPr();
}

Extended TruncatedRV::CDF(Extended X) {
  if (X < LowerBound) return 0;
  if (X >= UpperBound) return 1;
  // With cutoffs at 0.2 and 0.7, a basis CDF of 0.45 gives 0.25 / 0.5 = 0.5.
  return (Untruncated()->CDF(X) - LowerCutoffP) / KeptPr();
}

Extended TruncatedRV::InverseCDF(Extended P) {
  // Reverses the CDF's scaling: for those cutoffs P = 0.5 asks the basis for its 0.45 quantile.
  // HoldInRange keeps rounding from carrying the result past a limit.
  return HoldInRange(Untruncated()->InverseCDF(LowerCutoffP + P * KeptPr()));
}

// Discrete: the basis's sum over the values kept, over the probability kept.
Extended TruncatedRV::RawMoment(int16_t N) {
  if (N <= 0) return 1;
  GenericRV& B = *Untruncated();
  if (DistType == DistributionType::Discrete) return B.IntegralXToNxPDF(LowerBound, UpperBound, N) / KeptPr();
  return B.ConditionalRawMoment(LowerBound, UpperBound, N);
}

Extended TruncatedRV::Variance() {
  if (DistType != DistributionType::Continuous) return GenericRV::Variance();
  // A basis with closed-form conditional raw moments keeps them (exact where the location is moderate).
  if (Untruncated()->KnownFn[FunctionType::ConditionalRawMomentFn]) return GenericRV::Variance();
  CalcResult = CalcResultType::OK;
  // Working about the mean avoids cancellation: at mean 1e6 and variance 1, raw moments near 1e12
  // would have to differ by 1.
  return Untruncated()->ConditionalCenMoment(LowerBound, UpperBound, 2);
}

void InitTruncDist(RandomVariable& NewDist, RandomVariable OldDist, Extended LoTruncPoint,
                   Extended HiTruncPoint) {
  InitWithBasis<TruncatedRV>(NewDist, std::move(OldDist), LoTruncPoint, HiTruncPoint);
}

void StartDTruncat() {
  RegisterWithBasis<TruncatedRV>();
}

}  // namespace quorvel
