// The p-values of the likelihood-ratio statistic beside the chi-square tail with the model's degrees of
// freedom: the boundary-corrected tail for a mixture probability on the edge of its range.
#pragma once

#include "VFloats.h"

namespace quorvel {

// Under the pure model the mixture probability P = 1 lies on the edge of its range, and the statistic
// follows the equal mixture of chi-square(DF - 1) and chi-square(DF) (the chi-bar-square of Self and Liang,
// 1987; chi-square(0) is the point mass at 0). The p-value is that mixture's upper tail at ChiSq: for DF = 1
// half the chi-square(1) tail; 1 at ChiSq = 0.
Extended BoundaryCorrectedP(Extended ChiSq, int DF);

// The boundary-corrected p of the sum Sum of K independent such statistics: the sum of K equal mixtures of
// chi-square(DF - 1) and chi-square(DF) is the binomial(K, 1/2) mixture of chi-square(K (DF - 1) + j),
// j = 0..K; the p-value is its upper tail at Sum (1 at Sum = 0).
Extended BoundarySummedP(Extended Sum, int K, int DF);

// The critical value of that sum at level Alpha: the smallest total whose boundary-corrected p is at most
// Alpha (by bisection, to the type's precision).
Extended BoundarySummedCritical(Extended Alpha, int K, int DF);

}  // namespace quorvel
