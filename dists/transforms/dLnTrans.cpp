/*
 * Takes the logarithm of a positive basis variable, with TransformRV deriving CDF, quantile and
 * draws from Image and PreImage. Decreasing keeps its default of false because ln rises.
 */
#include "dLnTrans.h"

#include <cmath>

namespace quorvel {

LnTransRV::LnTransRV() : TransformRV(Table, nullptr, nullptr) {
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::InverseCDFFn});
}

Extended LnTransRV::Image(Extended X) const {
  return std::log(X);
}

Extended LnTransRV::PreImage(Extended Y) const {
  return std::exp(Y);
}

Extended LnTransRV::IntegralXToNxPDF(Extended FromX, Extended ToX, int16_t N) {
  // The qualified call bypasses TransformRV's override, which would integrate over the basis's x.
  return GenericRV::IntegralXToNxPDF(FromX, ToX, N);
}

Extended LnTransRV::IntegralX_muToNxPDF(Extended FromX, Extended ToX, Extended Mu, int16_t N) {
  return GenericRV::IntegralX_muToNxPDF(FromX, ToX, Mu, N);
}

void LnTransRV::Init() {
  if (!BeginBasisInit("Tried to initialize LnTrans distrib. before its PreTransRV basis.")) return;
  // The negated test refuses a NaN limit as well as 0, whose logarithm is infinite.
  if (!(PreTransRV()->LowerBound > 0)) {
    Refuse(CalcResultType::IllegalParms,
           "Tried to initialize LnTrans with PreTransRV basis having values <= 0.");
    return;
  }
  if (!PlaceDiscreteBounds()) PlaceSteppedBounds();
  EndBasisInit();
}

Extended LnTransRV::ContinuousPDF(Extended, Extended X) {
  // With x = e^y the factor dx/dy is x itself: density 0.25 at x = 2 becomes 0.5 at y = ln 2.
  return PreTransRV()->PDF(X) * X;
}

void InitLnTransDist(RandomVariable& NewDist, RandomVariable OldDist) {
  InitWithBasis<LnTransRV>(NewDist, std::move(OldDist));
}

void StartDLnTrans() {
  RegisterWithBasis<LnTransRV>();
}

}  // namespace quorvel
