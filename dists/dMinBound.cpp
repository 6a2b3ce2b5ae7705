/*
 * Builds the distribution whose distribution function is the sum of two racers' distribution
 * functions, capped at 1. By Boole's inequality that is an upper limit for the distribution
 * function of the racers' minimum, however they depend on each other. Both bases must be set
 * before Init, which reads their types and bounds.
 */
#include "dMinBound.h"

#include <algorithm>

#include "VInfStru.h"

namespace quorvel {

MinBoundRV::MinBoundRV() : MultiBasisRV("MinBound", "bb", "", "MinBound", "MinBound") {
  SetKnown({FunctionType::CDFFn});
  ParmsToListClearsResult = true;
  BelowOneIsOwn = true;
}

void MinBoundRV::Init() {
  if (!BeginBasesInit("Tried to initialize MinBound distribution before its racers.")) return;
  if (Basis1()->DistType == Basis2()->DistType) {
    DistType = Basis1()->DistType;
  } else {
    CalcProblem(CalcResultType::NotImplemented, "MinBound racers must have the same distribution type.");
  }
  LowerBound = std::min(Basis1()->LowerBound, Basis2()->LowerBound);
  // A first upper bound: where either racer's function reaches 1, the capped sum does too.
  // InverseCDF then refines it; for two uniforms on 0 to 1 the sum reaches 1 already at 0.5.
  UpperBound = std::min(Basis1()->UpperBound, Basis2()->UpperBound);
  UpperBound = InverseCDF(VeryNearlyOne);
  EndBasesInit(BuildName);
}

Extended MinBoundRV::CDF(Extended X) {
  const Extended First = Basis1()->CDF(X);
  return std::min<Extended>(First + Basis2()->CDF(X), 1);
}

void MinBoundRV::BuildName(const void* Owner, std::string& Name) {
  // Owner comes as an untyped pointer and must point to a MinBoundRV; both bases must be set, as
  // their names are read here.
  const auto* Self = static_cast<const MinBoundRV*>(Owner);
  Name = "MinBound(" + Self->Basis1()->StringName + "," + Self->Basis2()->StringName + ")";
}

void MinBoundCF(RandomVariable& RV) {
  RV = std::make_unique<MinBoundRV>();
}

void MinBoundDF(RandomVariable& RV, ParsedCommandType& PC) {
  if (PC.NArguments != 2) {
    CalcProblem(CalcResultType::WrongNumberParms, "MinBound distribution requires 2 parameters.");
    return;
  }
  auto Made = std::make_unique<MinBoundRV>();
  RandomVariable Racer;
  if (!BasisFromParsedArgument(PC.Arguments[1], Racer)) {
    RefuseBuild("Error initializing MinBound X distribution.", CalcResultType::ParsingError);
    return;
  }
  Made->SetBasis(1, std::move(Racer));
  if (!BasisFromParsedArgument(PC.Arguments[2], Racer)) {
    RefuseBuild("Error initializing MinBound Y distribution.", CalcResultType::ParsingError);
    return;
  }
  Made->SetBasis(2, std::move(Racer));
  Made->Init();
  RV = std::move(Made);
}

void StartDMinBound() {
  DistDB.AddOneD("MinBound", 0, "Basis1(Parms),Basis2(Parms)", "UUUUU", MinBoundDF, MinBoundCF);
}

}  // namespace quorvel
