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

}  // namespace quorvel
