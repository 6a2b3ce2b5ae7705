#include "dBatchKernels.h"

namespace quorvel {

namespace {

// The path in use; chosen on first use.
bool Chosen = false;
VectorPath Active = VectorPath::Scalar;

const BatchKernelTable& TableOf(VectorPath Path) {
#if defined(QUORVEL_X86_KERNELS)
  if (Path == VectorPath::AVX512) return AVX512BatchKernels;
  if (Path == VectorPath::AVX2) return AVX2BatchKernels;
#endif
  static_cast<void>(Path);
  return ScalarBatchKernels;
}

}  // namespace

VectorPath BestVectorPath() {
#if defined(QUORVEL_X86_KERNELS)
  // The checks include the operating system's support for the wider registers.
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq")) return VectorPath::AVX512;
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return VectorPath::AVX2;
#endif
  return VectorPath::Scalar;
}

VectorPath ActiveVectorPath() {
  if (!Chosen) UseVectorPath(BestVectorPath());
  return Active;
}

void UseVectorPath(VectorPath Path) {
  const VectorPath Best = BestVectorPath();
  Active = static_cast<int32_t>(Path) > static_cast<int32_t>(Best) ? Best : Path;
  Chosen = true;
}

const BatchKernelTable& BatchKernels() {
  return TableOf(ActiveVectorPath());
}

}  // namespace quorvel
