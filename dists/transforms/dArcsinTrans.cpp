#include "dArcsinTrans.h"

#include <algorithm>
#include <cmath>

#include "VMiscFns.h"
#include "dNormal.h"

namespace quorvel {

Extended ArcsinTran(Extended X) {
  return ArcSin(std::sqrt(Standard_Normal->CDF(X / 2)));
}

Extended InverseArcsinTran(Extended Y) {
  const Extended S = std::sin(Y);
  return 2 * Standard_Normal->InverseCDF(S * S);
}

ArcsinTransRV::ArcsinTransRV() : TransformRV(Table, "ArcsinTrans", nullptr) {
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::InverseCDFFn});
}

void ArcsinTransRV::Init() {
  if (!BeginBasisInit("Tried to initialize ArcsinTrans with uninitialized PreTransRV basis.")) return;
  if (!PlaceDiscreteBounds()) PlaceSteppedBounds();
  EndBasisInit();
}

Extended ArcsinTransRV::ContinuousPDF(Extended Y, Extended X) {
  if (DistType == DistributionType::Mixed) {
    CalcProblem(CalcResultType::NotImplemented,
                "Cannot compute ArcSin transformation for this distribution type.");
    return 0;
  }
  GenericRV& B = *PreTransRV();
  const Extended Forward = (B.CDF(PreImage(Y + PDFDx)) - B.CDF(X)) / PDFDx;
  if (Forward >= 0) return Forward;
  // The normal quantile rises only to within rounding where its pieces meet, so a forward step can fall by a
  // rounding error: the step behind Y is taken instead, and a density never comes out negative.
  return std::max<Extended>((B.CDF(X) - B.CDF(PreImage(Y - PDFDx))) / PDFDx, 0);
}

void InitArcsinTransDist(RandomVariable& NewDist, RandomVariable OldDist) {
  InitWithBasis<ArcsinTransRV>(NewDist, std::move(OldDist));
}

void StartDArcsinTrans() {
  RegisterWithBasis<ArcsinTransRV>();
}

}  // namespace quorvel
