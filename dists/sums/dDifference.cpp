/*
 * Builds the distribution of X1 - X2 from two basis texts: DifferenceDF parses the bases and hands
 * them to InitFromRVs, while the summing base class gets the density integrand and the display
 * name from the overrides here.
 */
#include "dDifference.h"

#include "VInfStru.h"

namespace quorvel {

DifferenceRV::DifferenceRV()
    : SumOfTwoRV("Difference", -1,
                 {"Tried to initialize Difference distribution with uninitialized bases.",
                  "DifferenceRV.PDF: Integral did not converge.",
                  "Cannot compute PDF for this type of difference distribution.",
                  "DifferenceRV.CDF: Integral did not converge.",
                  "Cannot compute CDF for this type of difference distribution."}) {}

// Both bases must be in place before Init runs, since the name is built from theirs.
void DifferenceRV::InitFromRVs(RandomVariable PassRV1, RandomVariable PassRV2) {
  SetBasis(1, std::move(PassRV1));
  SetBasis(2, std::move(PassRV2));
  Init();
}

// The one Product member is refilled and returned by reference, so a later call with another X
// changes what an earlier caller still holds.
RealFunctionObject& DifferenceRV::DensityIntegrand(Extended X) {
  Product.RV1 = RV1();
  Product.RV2 = RV2();
  Product.Dif = X;
  Product.FirstTable = FirstTable();
  Product.SecondTable = SecondTable();
  return Product;
}

// Nested names stay whole, unlike Convolution's, because grouping matters: A - (B - C) is not (A -
// B) - C.
void DifferenceRV::BuildName(const void* Owner, std::string& Name) {
  const auto* Self = static_cast<const DifferenceRV*>(Owner);
  Name = "Difference(" + Self->RV1()->StringName + "," + Self->RV2()->StringName + ")";
}

void DifferenceCF(RandomVariable& RV) {
  RV = std::make_unique<DifferenceRV>();
}

void DifferenceDF(RandomVariable& RV, ParsedCommandType& PC) {
  if (PC.NArguments != 2) {
    RefuseBuild("Difference distribution must have exactly 2 basis distributions.",
                CalcResultType::WrongNumberParms);
    return;
  }
  RandomVariable Second, First;
  // The second basis is parsed first; if it fails, the first is not parsed. RV is assigned only at
  // the end, so a refusal leaves it unchanged.
  if (!BasisFromText(PC.Arguments[2].AStr, Second) || !BasisFromText(PC.Arguments[1].AStr, First)) {
    RefuseBuild("Error initializing Difference basis distribution.", CalcResultType::ParsingError);
    return;
  }
  auto Made = std::make_unique<DifferenceRV>();
  Made->InitFromRVs(std::move(First), std::move(Second));
  RV = std::move(Made);
}

void StartDDifference() {
  DistDB.AddOneD("Difference", 0, "Basis1(Parms),Basis2(Parms)", "UUUUU", DifferenceDF, DifferenceCF);
}

}  // namespace quorvel
