/*
 * Treats the statistic as normal, so that CDF standardises X and InverseCDF undoes that step, both
 * through the shared Standard_Normal, with Init taking the upper bound from the same inverse.
 */
#include "dGeary.h"

#include <cmath>

#include "VDisplay.h"
#include "dNormal.h"
#include "dSampling.h"

namespace quorvel {

namespace {
constexpr Extended GearyMean = 0.7979L;  // sqrt(2/pi)
constexpr Extended GearySD1 = 0.2123L;   // standard deviation times sqrt(N)
}  // namespace

GearyRV::GearyRV() {
  SetFamily(Table);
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
  LowerBound = 0;
  // InverseCDF divides by SqrtSampleSize, so the root has to be set before this call.
  UpperBound = InverseCDF(VeryNearlyOne);
  EndInit({static_cast<int32_t>(SampleSize)});
}

Extended GearyRV::CDF(Extended X) {
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  // With N = 100, X = 0.81913 gives 0.02123 * 10 / 0.2123 = 1 standard deviation above the mean.
  return Standard_Normal->CDF((X - GearyMean) * SqrtSampleSize / GearySD1);
}

Extended GearyRV::InverseCDF(Extended P) {
  return Standard_Normal->InverseCDF(P) * GearySD1 / SqrtSampleSize + GearyMean;
}

void StartDGeary() {
  GearyRV::Table.Register();
}

}  // namespace quorvel
