// Confidence intervals of the figures a study estimates: Clopper-Pearson intervals of rates, and the
// distribution-free interval of a quantile from order statistics.
#pragma once

#include <cstdint>

#include "VFloats.h"

namespace quorvel {

struct RateInterval {
  Extended Lower = 0, Upper = 1;
};

// The exact (Clopper-Pearson) two-sided interval of a binomial rate with K successes in N trials, at
// Confidence (0.95): the beta quantiles B(alpha/2; K, N - K + 1) and B(1 - alpha/2; K + 1, N - K), with 0
// for K = 0 and 1 for K = N. N = 0 gives [0, 1].
RateInterval ClopperPearson(int64_t K, int64_t N, Extended Confidence = 0.95L);

// The ranks (1-based) of the order statistics X(Lower) <= X(Upper) of N values whose interval covers the
// population's Q-quantile with probability at least Confidence whatever the distribution (continuous),
// each tail at most (1 - Confidence) / 2: Lower is the largest rank with P(B < Lower) <= that tail and
// Upper the smallest with P(B >= Upper) <= it, for B binomial(N, Q). A rank outside 1..N (0 or N + 1) says
// that N values cannot bound the quantile on that side.
struct QuantileRanks {
  int64_t Lower = 0, Upper = 0;
};
QuantileRanks QuantileInterval(int64_t N, Extended Q, Extended Confidence = 0.95L);

}  // namespace quorvel
