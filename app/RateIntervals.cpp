#include "RateIntervals.h"

#include <cmath>

#include "VMiscFns.h"

namespace quorvel {

namespace {

// The Prob-quantile of the beta(A, B) distribution: the incomplete beta inverted by bisection, which
// needs no start and keeps every step inside (0, 1).
Extended BetaQuantile(Extended Prob, Extended A, Extended B) {
  Extended low = 0, high = 1;
  for (int i = 0; i < 200 && high - low > 1e-18L; ++i) {
    const Extended middle = (low + high) / 2;
    (BetaI(A, B, middle) < Prob ? low : high) = middle;
  }
  return (low + high) / 2;
}

// P(B <= K) for B binomial(N, Q): I_{1 - Q}(N - K, K + 1).
Extended BinomialCDF(int64_t K, int64_t N, Extended Q) {
  if (K < 0) return 0;
  if (K >= N) return 1;
  return BetaI(static_cast<Extended>(N - K), static_cast<Extended>(K + 1), 1 - Q);
}

}  // namespace

RateInterval ClopperPearson(int64_t K, int64_t N, Extended Confidence) {
  RateInterval interval;
  if (N <= 0) return interval;
  const Extended tail = (1 - Confidence) / 2;
  if (K > 0) interval.Lower = BetaQuantile(tail, K, N - K + 1);
  if (K < N) interval.Upper = BetaQuantile(1 - tail, K + 1, N - K);
  return interval;
}

QuantileRanks QuantileInterval(int64_t N, Extended Q, Extended Confidence) {
  const Extended tail = (1 - Confidence) / 2;
  QuantileRanks ranks;
  // X(l) lies above the quantile when fewer than l values lie at or below it, P(B <= l - 1), which grows
  // with l: the largest l in 0..N with that at most the tail, by bisection.
  int64_t low = 0, high = N;
  while (low < high) {
    const int64_t middle = (low + high + 1) / 2;
    if (BinomialCDF(middle - 1, N, Q) <= tail)
      low = middle;
    else
      high = middle - 1;
  }
  ranks.Lower = low;
  // X(u) lies below the quantile when u or more values lie below it, P(B >= u), which falls with u: the
  // smallest u in 1..N + 1 with that at most the tail.
  low = 1;
  high = N + 1;
  while (low < high) {
    const int64_t middle = (low + high) / 2;
    if (1 - BinomialCDF(middle - 1, N, Q) <= tail)
      high = middle;
    else
      low = middle + 1;
  }
  ranks.Upper = low;
  return ranks;
}

}  // namespace quorvel
