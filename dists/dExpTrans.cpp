/*
 * Gives the distribution of e^X by mapping a basis distribution through Image, PreImage and a
 * density rule; the rest comes from TransformRV. The basis must be in place before Init, which
 * stops if BeginBasisInit refuses it.
 */
#include "dExpTrans.h"

#include <cmath>

#include "VInfStru.h"

namespace quorvel {

ExpTransRV::ExpTransRV() : TransformRV("ExpTrans", "", nullptr, nullptr) {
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
  // Change of variable: x = ln y has slope 1/y, so the basis density at X is divided by Y; at Y =
  // 2 it is halved.
  return PreTransRV()->PDF(X) / Y;
}

void ExpTransCF(RandomVariable& RV) {
  RV = std::make_unique<ExpTransRV>();
}

void ExpTransDF(RandomVariable& RV, ParsedCommandType& PC) {
  auto Made = MakeWithBasis<ExpTransRV>(PC, 1, "ExpTrans distribution requires 1 parameter.",
                                        "Error initializing pretransformed distribution.");
  if (!Made) return;
  Made->Init();
  RV = std::move(Made);
}

void InitExpTransDist(RandomVariable& NewDist, RandomVariable OldDist) {
  InitWithBasis<ExpTransRV>(NewDist, std::move(OldDist));
}

void StartDExpTrans() {
  DistDB.AddOneD("ExpTrans", 0, "BasisDistribution(Parms)", "UUUUU", ExpTransDF, ExpTransCF);
}

}  // namespace quorvel
