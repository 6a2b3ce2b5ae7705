// Sample moments of observations held from index 1: the targets of moment fits.
#pragma once

#include <cstdint>

#include "VMAlloc.h"

namespace quorvel {

// Sum of X[1..N] over N; 0 when N < 1.
Extended SampleMean(const RealAr1& X, int32_t N);
// (Sum of X[i]^2 - N * Mean^2) / (N - 1); 0 when N < 2.
Extended SampleVariance(const RealAr1& X, int32_t N, Extended Mean);
// Sum of (X[i] - Mean)^K over N, the power a product of K factors; 0 when N < 2 or K < 2.
Extended SampleCenMoment(const RealAr1& X, int32_t N, int16_t K, Extended Mean);

}  // namespace quorvel
