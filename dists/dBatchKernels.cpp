/*
 * Chooses the table of batch kernels to run by what the processor supports. The choice is held in
 * one shared pointer, filled on the first call of BatchKernels unless UseVectorPath has set it,
 * and ActiveVectorPath works the path back out from the table's address.
 */
#include "dBatchKernels.h"

namespace quorvel {

namespace {

const BatchKernelTable* Active = nullptr;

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
  const BatchKernelTable& Table = BatchKernels();
  // Without the x86 kernels TableOf gives the scalar table for every path; the second test keeps
  // that from passing as AVX512.
  if (&Table == &TableOf(VectorPath::AVX512) && &Table != &ScalarBatchKernels) return VectorPath::AVX512;
  if (&Table == &TableOf(VectorPath::AVX2) && &Table != &ScalarBatchKernels) return VectorPath::AVX2;
  return VectorPath::Scalar;
}

void UseVectorPath(VectorPath Path) {
  const VectorPath Best = BestVectorPath();
  // A request above the best path is lowered to it: AVX512 asked for on an AVX2 machine gives
  // AVX2.
  Active = &TableOf(static_cast<int32_t>(Path) > static_cast<int32_t>(Best) ? Best : Path);
}

const BatchKernelTable& BatchKernels() {
  if (Active == nullptr) Active = &TableOf(BestVectorPath());
  return *Active;
}

}  // namespace quorvel
