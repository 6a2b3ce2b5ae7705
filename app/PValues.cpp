#include "PValues.h"

#include <cmath>

#include "dChiSq.h"

namespace quorvel {

namespace {

// The upper tail of chi-square(DF) at X, with the distribution kept for the run (DF changes rarely).
Extended ChiSquareTail(int DF, Extended X) {
  static ChiSquareRV tail;
  if (tail.DF != DF || !tail.Initialized) tail.Init(DF);
  return 1 - tail.CDF(X);
}

}  // namespace

Extended BoundaryCorrectedP(Extended ChiSq, int DF) {
  if (std::isnan(ChiSq)) return ChiSq;
  if (!(ChiSq > 0)) return 1;
  const Extended lower = DF > 1 ? ChiSquareTail(DF - 1, ChiSq) : 0;
  return (lower + ChiSquareTail(DF, ChiSq)) / 2;
}

}  // namespace quorvel
