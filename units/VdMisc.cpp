/*
 * Computes mean, variance and central moments; callers run SampleMean first and pass its result
 * on.
 */
#include "VdMisc.h"

namespace quorvel {

Extended SampleMean(const RealAr1& X, int32_t N) {
  if (N < 1) return 0;
  Extended sum = 0;
  for (int32_t i = 1; i <= N; ++i) sum += X[i];
  return sum / N;
}

Extended SampleVariance(const RealAr1& X, int32_t N, Extended Mean) {
  if (N < 2) return 0;
  Extended sumSq = 0;
  for (int32_t i = 1; i <= N; ++i) sumSq += X[i] * X[i];
  // This shortcut holds only when Mean comes from the same N values: 1 and 3 give (10 - 8) / 1 =
  // 2.
  return (sumSq - N * Mean * Mean) / (N - 1);
}

Extended SampleCenMoment(const RealAr1& X, int32_t N, int16_t K, Extended Mean) {
  if (N < 2 || K < 2) return 0;
  Extended sum = 0;
  for (int32_t i = 1; i <= N; ++i) {
    const Extended d = X[i] - Mean;
    Extended term = 1;
    for (int16_t k = 1; k <= K; ++k) term *= d;
    sum += term;
  }
  // With K = 2, values 1 and 3 give 1 here, not SampleVariance's 2.
  return sum / N;
}

}  // namespace quorvel
