// The batched log-density kernels of the likelihood path: whole arrays of doubles through SLEEF's vector exp
// and log, compiled once per instruction set (scalar, AVX2, AVX-512) and chosen at run time.
#pragma once

#include <cstdint>

namespace quorvel {

// Every kernel writes Out[i] for i in [0, N) from X[i]. An observation outside [LoIn, HiIn] (the doubles
// inside the family's support), and a log-density below LnZeroDensity (where the density in Extended is 0),
// give -infinity: the caller's sign that the density is 0.
struct BatchBounds {
  double LoIn;
  double HiIn;
};

// ln of the smallest positive Extended, 2^-16445: a density below it is 0 in Extended arithmetic.
inline constexpr double LnZeroDensity = -11398.805384308567;

// A location split into a leading double and the rest, so that x - Loc keeps the Extended location's digits.
struct SplitLocation {
  double Hi;
  double Lo;
};

// LnScale - z^2/2, z = (x - Mu) * InvSigma.
struct NormalKernel {
  BatchBounds Bounds;
  SplitLocation Mu;
  double InvSigma, LnScale;
};
// LnRate - Rate x.
struct ExponentialKernel {
  BatchBounds Bounds;
  double Rate, LnRate;
};
// min(Constant + ShapeLess1 ln x - Rate x, Cap).
struct GammaKernel {
  BatchBounds Bounds;
  double ShapeLess1, Rate, Constant, Cap;
};
// LnScale - ln x - z^2/2, z = (ln x - Mu) * InvSigma; X[i] must be positive.
struct LogNormalKernel {
  BatchBounds Bounds;
  double Mu, InvSigma, LnScale;
};
// LnScale + (Power - 1) ln z - z^Power, z = (x - Origin) * InvScale.
struct WeibullKernel {
  BatchBounds Bounds;
  SplitLocation Origin;
  double InvScale, Power, LnScale;
};
// Constant - 1.5 ln x - (A - x Mu)^2 / (x TwoSigmaSqr).
struct Wald3Kernel {
  BatchBounds Bounds;
  double A, Mu, TwoSigmaSqr, Constant;
};
// LnRate + (Rate Sigma)^2/2 + (Mu - x) Rate + ln Phi(z - Rate Sigma), z = (x - Mu)/Sigma, with Phi the AS 66
// normal integral; where that is 0 (z - Rate Sigma < -7): LnRate - z^2/2 - ln sqrt(2 pi) + ln M(Rate Sigma -
// z), M the 30-term continued fraction of the Mills ratio. The same algorithms as the family's density.
struct ExGaussianKernel {
  BatchBounds Bounds;
  SplitLocation Mu;
  double InvSigma, Rate, RateSigma, LnRate;
};

// For a drift Mu^2 >= 2 Lambda Sigma^2: LnLambda + EConstant - Lambda x + ln H(x), H the distribution
// function of the Wald of drift Drift = sqrt(Mu^2 - 2 Lambda Sigma^2) as that family computes it: 0 for x <
// HBounds.LoIn, 1 for x > HBounds.HiIn, else min(Phi((x Drift - A)/F) + Second, 1), F = Sigma sqrt(x), Second
// = e^LnExpTerm Phi(-(x Drift + A)/F), or beyond (x Drift + A)/F = 5.5 its Mills-ratio approximation.
struct ExWaldKernel {
  BatchBounds Bounds;
  BatchBounds HBounds;
  double Drift, A, Sigma, SigmaSqr, LnExpTerm, Lambda, LnLambda, EConstant;
};

struct BatchKernelTable {
  void (*Normal)(int32_t N, const double* X, double* Out, const NormalKernel& K);
  void (*Exponential)(int32_t N, const double* X, double* Out, const ExponentialKernel& K);
  void (*Gamma)(int32_t N, const double* X, double* Out, const GammaKernel& K);
  void (*LogNormal)(int32_t N, const double* X, double* Out, const LogNormalKernel& K);
  void (*Weibull)(int32_t N, const double* X, double* Out, const WeibullKernel& K);
  void (*Wald3)(int32_t N, const double* X, double* Out, const Wald3Kernel& K);
  void (*ExGaussian)(int32_t N, const double* X, double* Out, const ExGaussianKernel& K);
  void (*ExWald)(int32_t N, const double* X, double* Out, const ExWaldKernel& K);
  // Value inside the bounds, -infinity outside.
  void (*Constant)(int32_t N, const double* X, double* Out, const BatchBounds& Bounds, double Value);
  // Acc[i] := LnP + T[i] (First), or ln(e^Acc[i] + e^(LnP + T[i])); -infinity stays the sign of a zero
  // density, and a sum below LnZeroDensity becomes one. T is overwritten (it is the caller's scratch).
  void (*LogAddExp)(int32_t N, double* Acc, double* T, double LnP, bool First);
  // The compensated sum of ln(e^(LnPA + A[i]) + e^(LnPB + B[i])), the log-densities of a two-component
  // mixture, written as SumFinite writes its sums, with one exponential per value and one logarithm per 64
  // vectors. False when some value is not plainly finite (either term NaN, both -infinity, or the larger
  // near LnZeroDensity): nothing is then written and the caller takes LogAddExp's way.
  bool (*LogAddExpSum)(int32_t N, const double* A, const double* B, double LnPA, double LnPB, double* Sums,
                       double* Corrections);
  // The same for two normal components (kernels KA and KB) at X, their log-densities computed in the pass.
  bool (*TwoNormalSum)(int32_t N, const double* X, const NormalKernel& KA, const NormalKernel& KB,
                       double LnPA, double LnPB, double* Sums, double* Corrections);
  // V[i] := e^V[i].
  void (*Exp)(int32_t N, double* V);
  // The compensated sum of the V[i] that are not -infinity, as per-lane sums and corrections written to
  // Sums[0..MaxSumLanes) and Corrections[0..MaxSumLanes); returns how many V[i] are -infinity.
  int32_t (*SumFinite)(int32_t N, const double* V, double* Sums, double* Corrections);
  // The sum of e^(-x^2) + ln(1 + x^2): one vector exp and one log per value and nothing else, the limit
  // the benchmarks hold the likelihood kernels against.
  double (*RawExpLog)(int32_t N, const double* X);
  const char* Name;
};

// Lanes of the widest path; SumFinite writes at most this many partial sums.
inline constexpr int32_t MaxSumLanes = 8;

enum class VectorPath : int32_t { Scalar = 0, AVX2 = 1, AVX512 = 2 };

// The widest path this processor runs.
VectorPath BestVectorPath();
// The path in use: BestVectorPath unless UseVectorPath chose another.
VectorPath ActiveVectorPath();
// Tests and benchmarks choose a path; one wider than the processor runs is taken as BestVectorPath.
void UseVectorPath(VectorPath Path);
// The kernels of the path in use.
const BatchKernelTable& BatchKernels();

// The tables of each path (defined in dBatchKernelsScalar.cpp, dBatchKernelsAVX2.cpp,
// dBatchKernelsAVX512.cpp).
extern const BatchKernelTable ScalarBatchKernels;
extern const BatchKernelTable AVX2BatchKernels;
extern const BatchKernelTable AVX512BatchKernels;

}  // namespace quorvel
