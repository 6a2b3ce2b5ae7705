// Helpers shared by the location, scale and shape families.
#pragma once

#include <cmath>

#include "dgeneric.h"

namespace quorvel {

// A closed-form quantile has no value at P <= 0 or P >= 1 (the logarithm or tangent of an end); there the
// distribution's practical bounds stand in. True when X was set.
inline bool QuantileAtEnds(const GenericRV& RV, Extended P, Extended& X) {
  if (P <= 0) {
    X = RV.LowerBound;
    return true;
  }
  if (P >= 1) {
    X = RV.UpperBound;
    return true;
  }
  return false;
}

// e^Y, held at LargestPos where it would overflow.
inline Extended CappedExp(Extended Y) {
  return Y > MaxExp ? LargestPos : std::exp(Y);
}

}  // namespace quorvel
