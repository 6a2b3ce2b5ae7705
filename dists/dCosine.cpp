/*
 * Gives the density cos x from 0 to pi/2 and its integral sin x. The area over that range is
 * sin(pi/2) = 1, so no scaling constant is needed. Init sets the two bounds that both functions
 * test against and must run before they are used.
 */
#include "dCosine.h"

#include <cmath>
#include <memory>

#include "VDisplay.h"
#include "VInfStru.h"
#include "VMiscFns.h"

namespace quorvel {

CosineRV::CosineRV() {
  SetFamily(DistributionType::Continuous, 0, "", "Cosine");
  SetKnown({FunctionType::PDFFn, FunctionType::CDFFn});
  IntegralPrecisAbs = 1e-8L;
  IntegralPrecisRel = 1e-8L;
  InversePrecisP = 1e-8L;
  InversePrecisX = 1e-8L;
}

void CosineRV::Init() {
  BeginInit();
  LowerBound = 0;
  UpperBound = HalfPi;
  EndInit({});
}

Extended CosineRV::PDF(Extended X) {
  if (X < LowerBound || X > UpperBound) return 0;
  return std::cos(X);
}

Extended CosineRV::CDF(Extended X) {
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  // For example, X = pi/6 gives 0.5, a third of the way along the range.
  return std::sin(X);
}

Extended CosineRV::IthParm(int16_t) {
  ReportIllegalIthParm("Cosine");
  return Unknown;
}

void CosineRV::ParmsToList(ParameterSet&) {}

void CosineRV::ListToParms(ParameterSet&) {
  CalcResult = CalcResultType::OK;
  // The list holds nothing to take, but the object still has to be initialised.
  Init();
}

void CosineRV::ResetParm(int16_t, Extended) {
  ReportIllegalResetParm("Cosine");
}

void CosineCF(RandomVariable& RV) {
  RV = std::make_unique<CosineRV>();
}

void CosineDF(RandomVariable& RV, ParsedCommandType& PC) {
  if (!ArgumentCountIs(PC, 0, "Cosine")) return;
  auto Made = std::make_unique<CosineRV>();
  Made->Init();
  RV = std::move(Made);
}

void StartDCosine() {
  DistDB.AddOneD("Cosine", 0, "", "UUUUU", CosineDF, CosineCF);
}

}  // namespace quorvel
