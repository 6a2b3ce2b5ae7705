/*
 * Gives the density cos x and its integral sin x over an interval that Init fixes from 0 to
 * HalfPi, with no parameters to check.
 */
#include "dCosine.h"

#include <cmath>

#include "VDisplay.h"
#include "VMiscFns.h"

namespace quorvel {

CosineRV::CosineRV() {
  SetFamily(Table);
  SetKnown({FunctionType::PDFFn, FunctionType::CDFFn});
  SetPrecisions(1e-8L, 1e-8L);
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
  // Needed because sin x turns down again past pi/2: at x = 3 it is only 0.14.
  if (X >= UpperBound) return 1;
  return std::sin(X);
}

void StartDCosine() {
  CosineRV::Table.Register();
}

}  // namespace quorvel
