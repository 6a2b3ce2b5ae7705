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

Extended BoundarySummedP(Extended Sum, int K, int DF) {
  if (std::isnan(Sum)) return Sum;
  if (!(Sum > 0) || K < 1) return 1;
  // Binomial weights in logarithms, so that large K neither overflows nor loses the small terms.
  const Extended lnHalf = -K * std::log(2.0L);
  Extended p = 0;
  ChiSquareRV tail;
  for (int j = 0; j <= K; ++j) {
    const int df = K * (DF - 1) + j;
    if (df == 0) continue;  // chi-square(0) is the point mass at 0, below Sum
    tail.Init(df);
    const Extended weight =
        std::exp(std::lgamma(K + 1.0L) - std::lgamma(j + 1.0L) - std::lgamma(K - j + 1.0L) + lnHalf);
    p += weight * (1 - tail.CDF(Sum));
  }
  return p;
}

Extended BoundarySummedCritical(Extended Alpha, int K, int DF) {
  // The tail lies below that of chi-square(K DF), whose critical value bounds the answer from above.
  ChiSquareRV full;
  full.Init(K * DF);
  Extended low = 0, high = full.InverseCDF(1 - Alpha);
  for (int i = 0; i < 200 && high - low > 1e-15L * high; ++i) {
    const Extended middle = (low + high) / 2;
    (BoundarySummedP(middle, K, DF) > Alpha ? low : high) = middle;
  }
  return high;
}

}  // namespace quorvel
