/*
 * Carries a basis X to e^X: Init takes the range from the basis, and the density at Y comes from
 * the basis's density at log Y.
 */
#include "dExpTrans.h"

#include <cmath>

namespace quorvel {

ExpTransRV::ExpTransRV() : TransformRV(Table, nullptr, nullptr) {
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::InverseCDFFn});
}

Extended ExpTransRV::Image(Extended X) const {
  return X > MaxExp ? LargestPos : std::exp(X);
}

Extended ExpTransRV::PreImage(Extended Y) const {
  return std::log(Y);
}

void ExpTransRV::Init() {
  if (!BeginBasisInit("Tried to initialize ExpTrans distribution of uninitialized basis.")) return;
  if (!PlaceDiscreteBounds()) PlaceSteppedBounds();
  EndBasisInit();
}

Extended ExpTransRV::ContinuousPDF(Extended Y, Extended X) {
  // The slope of log Y is 1/Y: at Y = 2 the result is half the basis's density at X = 0.693.
  return PreTransRV()->PDF(X) / Y;
}

void InitExpTransDist(RandomVariable& NewDist, RandomVariable OldDist) {
  InitWithBasis<ExpTransRV>(NewDist, std::move(OldDist));
}

void StartDExpTrans() {
  RegisterWithBasis<ExpTransRV>();
}

}  // namespace quorvel
