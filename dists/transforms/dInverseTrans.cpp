/*
 * Carries a basis X to 1/X when its range lies on one side of zero. Init records that side in
 * PreRange before it places the limits, because Image reads it to choose the sign of the image of
 * zero.
 */
#include "dInverseTrans.h"

namespace quorvel {

InverseTransRV::InverseTransRV() : TransformRV(Table, nullptr, nullptr) {
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn});
  NDistParms = 0;
  Decreasing = true;
}

Extended InverseTransRV::Image(Extended X) const {
  if (X == 0) return PreRange < 0 ? LargestNeg : LargestPos;
  return 1 / X;
}

void InverseTransRV::Init() {
  if (!BeginBasisInit("Tried to initialize InverseTrans distrib. before its PreTransRV basis.")) return;
  GenericRV& B = *PreTransRV();
  // Refused even where zero is only an end of the basis's range.
  if (B.PDF(0) > 0) {
    Refuse(CalcResultType::IllegalParms,
           "Tried to initialize InverseTrans distrib. when PreTransRV.PDF(0) > 0.");
    return;
  }
  if (B.LowerBound >= 0) {
    PreRange = 1;
  } else if (B.UpperBound <= 0) {
    PreRange = -1;
  } else {
    PreRange = 0;
    PreCDFAt0 = B.CDF(0);
    Refuse(CalcResultType::IllegalParms, "Tried to initialize InverseTrans distrib. spanning zero.");
    return;
  }
  if (!PlaceDiscreteBounds()) {
    // The reciprocal reverses order, so the limits swap: a continuous basis on 0 to 4 gives 0.25
    // to LargestPos.
    LowerBound = Image(B.UpperBound);
    UpperBound = Image(B.LowerBound);
  }
  EndBasisInit();
}

Extended InverseTransRV::InverseCDF(Extended P) {
  return GenericRV::InverseCDF(P);
}

// f(1/Y) (1/Y)^2, with X = 1/Y.
Extended InverseTransRV::ContinuousPDF(Extended, Extended X) {
  return PreTransRV()->PDF(X) * X * X;
}

void InitInverseTransDist(RandomVariable& NewDist, RandomVariable OldDist) {
  InitWithBasis<InverseTransRV>(NewDist, std::move(OldDist));
}

void StartDInverseTrans() {
  RegisterWithBasis<InverseTransRV>();
}

}  // namespace quorvel
