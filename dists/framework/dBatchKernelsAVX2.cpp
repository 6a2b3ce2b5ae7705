// The AVX2 path of the batched kernels: four doubles at a time (this file alone is compiled for AVX2 and
// FMA).
#include <immintrin.h>
#include <sleef.h>

#include "dBatchKernels-inl.h"

namespace quorvel {
namespace {

struct AVX2Set {
  using V = __m256d;
  typedef long long VI __attribute__((vector_size(32)));  // the integers of V's bits
  static constexpr int32_t W = 4;
  static V Load(const double* P) { return _mm256_loadu_pd(P); }
  static void Store(double* P, V Value) { _mm256_storeu_pd(P, Value); }
  static V Set(double X) { return _mm256_set1_pd(X); }
  // Lane k is loaded or stored when k < N (the sign bit of its mask element is set).
  static __m256i FirstLanes(int32_t N) {
    return _mm256_cmpgt_epi64(_mm256_set1_epi64x(N), _mm256_set_epi64x(3, 2, 1, 0));
  }
  static V LoadFirst(const double* P, int32_t N, double Pad) {
    const __m256i Mask = FirstLanes(N);
    return _mm256_blendv_pd(_mm256_set1_pd(Pad), _mm256_maskload_pd(P, Mask), _mm256_castsi256_pd(Mask));
  }
  static void StoreFirst(double* P, V Value, int32_t N) { _mm256_maskstore_pd(P, FirstLanes(N), Value); }
  template <class Mask>
  static bool Any(Mask M) {
    return _mm256_movemask_pd(__builtin_bit_cast(__m256d, M)) != 0;
  }
  static V Sqrt(V X) { return _mm256_sqrt_pd(X); }
  static V Exp(V X) { return Sleef_expd4_u10avx2(X); }
  static V Log(V X) { return Sleef_logd4_u10avx2(X); }
  static V Log1p(V X) { return Sleef_log1pd4_u10avx2(X); }
};

}  // namespace

const BatchKernelTable AVX2BatchKernels = Kernels<AVX2Set>::Table("AVX2");

}  // namespace quorvel
