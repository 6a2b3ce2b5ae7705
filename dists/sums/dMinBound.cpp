#include "dMinBound.h"

#include <algorithm>
#include <cmath>

#include "VInfStru.h"

namespace quorvel {

namespace {

// The point where the bound reaches 1 is found to this relative width, within at most MaxBisections halvings.
constexpr Extended ReachTolerance = 1e-12L;
constexpr int MaxBisections = 200;

}  // namespace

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
  UpperBound = WhereTheBoundReachesOne(LowerBound, std::min(Basis1()->UpperBound, Basis2()->UpperBound));
  EndBasesInit(BuildName);
}

// Bisection for the first point where the bound is 1. A quantile search for probability 1 would stop at the
// first trial point where the CDF is 1, which may lie anywhere on the flat stretch beyond; moment integrals
// over a range that is mostly that stretch can then sample only zeros of 1 - CDF and miss the probability.
Extended MinBoundRV::WhereTheBoundReachesOne(Extended Lo, Extended Hi) {
  // At the smaller of the racers' upper bounds that racer's CDF is 1, and so is the bound.
  if (!(CDF(Hi) >= 1) || CDF(Lo) >= 1) return Hi;
  for (int Step = 0; Step < MaxBisections; ++Step) {
    const Extended Mid = (Lo + Hi) / 2;
    if (!(Hi - Lo > ReachTolerance * std::max<Extended>({1, std::fabs(Lo), std::fabs(Hi)})) || Mid == Lo ||
        Mid == Hi)
      break;
    if (CDF(Mid) >= 1) {
      Hi = Mid;
    } else {
      Lo = Mid;
    }
  }
  return Hi;
}

Extended MinBoundRV::CDF(Extended X) {
  const Extended First = Basis1()->CDF(X);
  return std::min<Extended>(First + Basis2()->CDF(X), 1);
}

void MinBoundRV::BuildName(const void* Owner, std::string& Name) {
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
