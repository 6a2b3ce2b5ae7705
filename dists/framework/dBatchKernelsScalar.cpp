// The scalar path of the batched kernels: one double at a time through SLEEF's scalar functions, for any
// processor.
#include <sleef.h>

#include "dBatchKernels-inl.h"

namespace quorvel {
namespace {

struct ScalarSet {
  using V = double;
  using VI = long long;  // the integers of V's bits
  static constexpr int32_t W = 1;
  static V Load(const double* P) { return *P; }
  static void Store(double* P, V Value) { *P = Value; }
  static V Set(double X) { return X; }
  static V LoadFirst(const double* P, int32_t, double) { return *P; }
  static void StoreFirst(double* P, V Value, int32_t) { *P = Value; }
  static bool Any(bool Mask) { return Mask; }
  static V Sqrt(V X) { return __builtin_sqrt(X); }
  static V Exp(V X) { return Sleef_exp_u10(X); }
  static V Log(V X) { return Sleef_log_u10(X); }
  static V Log1p(V X) { return Sleef_log1p_u10(X); }
};

}  // namespace

const BatchKernelTable ScalarBatchKernels = Kernels<ScalarSet>::Table("scalar");

}  // namespace quorvel
