/*
 * Shifts and scales a basis variable. Init fixes the slope, direction and limits; TransformRV then
 * answers value, CDF and quantile queries through Image and PreImage, while the density factor and
 * the closed-form mean and variance come from here.
 */
#include "dLinearTrans.h"

#include <cmath>

namespace quorvel {

LinearTransRV::LinearTransRV() : TransformRV(Table, "LinearTrans", "LinearTransRV.") {
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::InverseCDFFn,
            FunctionType::MeanFn, FunctionType::VarianceFn});
}

void LinearTransRV::Init(Extended Multiplier, Extended Addend) {
  A = Multiplier;
  B = Addend;
  if (!BeginBasisInit("Tried to initialize LinearTrans distrib. before its PreTransRV basis.")) return;
  if (Multiplier == 0) {
    Refuse(CalcResultType::IllegalParms, "Tried to initialize LinearTrans distrib. with Multiply = 0.");
    return;
  }
  PositiveA = A > 0;
  // Must be set before PlaceDiscreteBounds, whose IthValue calls read Decreasing to take the
  // basis's values in reverse.
  Decreasing = !PositiveA;
  if (!PlaceDiscreteBounds()) {
    const Extended AtLow = Image(PreTransRV()->LowerBound), AtHigh = Image(PreTransRV()->UpperBound);
    // A negative A swaps the ends: a basis on [0, 1] with A = -2 and B = 3 has images 3 and 1, so
    // the range is [1, 3].
    LowerBound = PositiveA ? AtLow : AtHigh;
    UpperBound = PositiveA ? AtHigh : AtLow;
  }
  EndBasisInit();
}

Extended LinearTransRV::ContinuousPDF(Extended, Extended X) {
  return PreTransRV()->PDF(X) / std::fabs(A);
}

Extended LinearTransRV::Mean() {
  return A * PreTransRV()->Mean() + B;
}

Extended LinearTransRV::Variance() {
  return A * A * PreTransRV()->Variance();
}

void InitLinearTransDist(RandomVariable& NewDist, RandomVariable OldDist, Extended Multiplier,
                         Extended Addend) {
  InitWithBasis<LinearTransRV>(NewDist, std::move(OldDist), Multiplier, Addend);
}

void StartDLinearTrans() {
  RegisterWithBasis<LinearTransRV>();
}

}  // namespace quorvel
