/*
 * Treats Geary's ratio for a sample of N as normal, so CDF and InverseCDF only rescale and call
 * Standard_Normal. The sample size affects the result through its square root alone, which Init
 * caches; a change of sample size therefore has to pass through Init.
 */
#include "dGeary.h"

#include <cmath>
#include <memory>

#include "VDisplay.h"
#include "VInfStru.h"
#include "dNormal.h"
#include "dSampling.h"

namespace quorvel {

namespace {
constexpr Extended GearyMean = 0.7979L;  // sqrt(2/pi)
constexpr Extended GearySD1 = 0.2123L;   // standard deviation times sqrt(N)
}  // namespace

GearyRV::GearyRV() {
  SetFamily(DistributionType::Continuous, 1, "I", "Geary");
  SetKnown({FunctionType::CDFFn, FunctionType::InverseCDFFn});
}

void GearyRV::Init(int16_t PassSampleSize) {
  BeginInit();
  if (PassSampleSize < 1) {
    CalcProblem(CalcResultType::IllegalParms, "Tried to initialize Geary distribution with sample size < 1.");
    return;
  }
  SampleSize = PassSampleSize;
  SqrtSampleSize = std::sqrt(static_cast<Extended>(SampleSize));
  // The ratio cannot be negative, so 0 is its floor; the upper bound comes from InverseCDF, which
  // needs SqrtSampleSize set.
  LowerBound = 0;
  UpperBound = InverseCDF(VeryNearlyOne);
  EndInit({static_cast<int32_t>(SampleSize)});
}

Extended GearyRV::CDF(Extended X) {
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  // With N = 100 the standard deviation is 0.02123, so X = 0.8191 is about one deviation above the
  // mean and gives about 0.841.
  return Standard_Normal->CDF((X - GearyMean) * SqrtSampleSize / GearySD1);
}

Extended GearyRV::InverseCDF(Extended P) {
  return Standard_Normal->InverseCDF(P) * GearySD1 / SqrtSampleSize + GearyMean;
}

Extended GearyRV::IthParm(int16_t IParm) {
  if (IParm == 1) return SampleSize;
  ReportIllegalIthParm("Geary");
  return Unknown;
}

void GearyRV::ParmsToList(ParameterSet& PList) {
  PList.PutGt(SampleSize, 1);
}

void GearyRV::ListToParms(ParameterSet& PList) {
  CalcResult = CalcResultType::OK;
  Init(RoundToInt(PList.TakeGt(SampleSize, 1)));
}

void GearyRV::ResetParm(int16_t IParm, Extended NewVal) {
  if (IParm == 1) {
    Init(RoundToInt(NewVal));
  } else {
    ReportIllegalResetParm("Geary");
  }
}

void GearyCF(RandomVariable& RV) {
  RV = std::make_unique<GearyRV>();
}

void GearyDF(RandomVariable& RV, ParsedCommandType& PC) {
  if (!ArgumentCountIs(PC, 1, "Geary")) return;
  auto Made = std::make_unique<GearyRV>();
  int16_t N = 0;
  // An argument that Int16Argument turns down skips Init, yet RV still receives the new object,
  // uninitialised.
  if (Int16Argument(PC.Arguments[1].AVal, "Geary", N)) Made->Init(N);
  RV = std::move(Made);
}

void StartDGeary() {
  DistDB.AddOneD("Geary", 1, "SampleSize", "IUUUU", GearyDF, GearyCF);
}

}  // namespace quorvel
