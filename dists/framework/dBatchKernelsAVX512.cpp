// The AVX-512 path of the batched kernels: eight doubles at a time (this file alone is compiled for AVX-512F
// and DQ).
#include <immintrin.h>
#include <sleef.h>

#include "dBatchKernels-inl.h"

namespace quorvel {
namespace {

struct AVX512Set {
  using V = __m512d;
  typedef long long VI __attribute__((vector_size(64)));  // the integers of V's bits
  static constexpr int32_t W = 8;
  static V Load(const double* P) { return _mm512_loadu_pd(P); }
  static void Store(double* P, V Value) { _mm512_storeu_pd(P, Value); }
  static V Set(double X) { return _mm512_set1_pd(X); }
  static __mmask8 FirstLanes(int32_t N) { return static_cast<__mmask8>((1u << N) - 1); }
  static V LoadFirst(const double* P, int32_t N, double Pad) {
    return _mm512_mask_loadu_pd(_mm512_set1_pd(Pad), FirstLanes(N), P);
  }
  static void StoreFirst(double* P, V Value, int32_t N) { _mm512_mask_storeu_pd(P, FirstLanes(N), Value); }
  template <class Mask>
  static bool Any(Mask M) {
    const __m512i Bits = __builtin_bit_cast(__m512i, M);
    return _mm512_test_epi64_mask(Bits, Bits) != 0;
  }
  static V Sqrt(V X) { return _mm512_maskz_sqrt_pd(0xFF, X); }  // the unmasked form warns falsely in GCC 12
  static V Exp(V X) { return Sleef_expd8_u10avx512f(X); }
  static V Log(V X) { return Sleef_logd8_u10avx512f(X); }
  static V Log1p(V X) { return Sleef_log1pd8_u10avx512f(X); }
};

}  // namespace

const BatchKernelTable AVX512BatchKernels = Kernels<AVX512Set>::Table("AVX-512");

}  // namespace quorvel
