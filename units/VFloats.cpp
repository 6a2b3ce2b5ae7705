/*
 * Fills the derived constants from those in the header; they are zero until StartVFloats runs, and
 * TwoPi must be set before Sqrt2Pi, which reads it.
 */
#include "VFloats.h"

#include <cmath>
#include <numbers>

namespace quorvel {

Extended NearlyOne, VeryNearlyOne, SqrtTwo, LnTwo, TwoPi, Sqrt2Pi, MaxExp, LnSmallestPos, RMaxLongInt;

void StartVFloats() {
  NearlyOne = One - NearlyZero;
  VeryNearlyOne = One - VeryNearlyZero;
  SqrtTwo = std::sqrt(Two);
  LnTwo = std::log(Two);
  TwoPi = Two * std::numbers::pi_v<Extended>;
  Sqrt2Pi = std::sqrt(TwoPi);
  MaxExp = std::log(LargestPos);
  LnSmallestPos = std::log(SmallestPos);
  RMaxLongInt = MaxLongInt;
}

}  // namespace quorvel
