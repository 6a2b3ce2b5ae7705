/*
 * Supplies number and table helpers, and a two-step route to moments: QuadraticVarianceCumulants
 * turns a mean and a variance coefficient into cumulants, and MomentsFromCumulants turns these
 * into raw or central moments. The functions keep no state between calls.
 */
#include "dDiscrete.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "URunAbor.h"
#include "VDisplay.h"

namespace quorvel {

bool IsWholeNumber(Extended X) {
  return std::isfinite(X) && X == std::floor(X);
}

Extended RoundedWithin(Extended X, Extended Lo, Extended Hi) {
  return std::clamp(std::nearbyint(X), Lo, Hi);
}

Extended WholePower(Extended X, int32_t N) {
  Extended Result = 1;
  // Each binary digit of N decides whether the current square is multiplied in: N = 5 takes X,
  // skips X^2 and takes X^4. N = 0 leaves 1.
  for (; N > 0; N /= 2) {
    if (N % 2 == 1) Result *= X;
    X *= X;
  }
  return Result;
}

int32_t CountOfValues(Extended Lower, Extended Upper) {
  const Extended Count = std::nearbyint(Upper - Lower) + 1;
  // The limit is tested before the cast, since converting an Extended too large for int32_t is
  // undefined.
  return Count >= MaxLongInt ? MaxLongInt : static_cast<int32_t>(Count);
}

void AllocateTable(RealAr1& Table, int32_t Len) {
  try {
    RealAr1Alloc(Table, Len);
  } catch (const std::bad_alloc&) {
    URunAbor::RunAbort("Unable to allocate RAM: Structure too large or insufficient RAM.");
  }
}

Extended KurtosisOfConstant() {
  CalcProblem(CalcResultType::PrecisionProblem, "Cannot compute Kurtosis because variance is zero.");
  return 0;
}

std::vector<Extended> QuadraticVarianceCumulants(Extended Mu, Extended C, int16_t I) {
  std::vector<Extended> Kappa(static_cast<size_t>(std::max<int16_t>(I, 0)) + 1, 0);
  // Coefficients a_j of kappa_k(m) = sum_j a_j m^j, j = 1..k; V(m) a'(m) has b_j = j a_j + C (j - 1) a_{j-1}.
  std::vector<Extended> A{0, 1};
  for (int16_t K = 1; K <= I; ++K) {
    Extended Value = 0;
    // Horner's rule without a constant term. With Mu = 3 and C = -0.1, K = 2 has coefficients 1
    // and -0.1, so Value goes to -0.3 and then 2.1.
    for (size_t j = A.size() - 1; j >= 1; --j) Value = (Value + A[j]) * Mu;
    Kappa[static_cast<size_t>(K)] = Value;
    std::vector<Extended> B(A.size() + 1, 0);
    for (size_t j = 1; j < B.size(); ++j)
      B[j] = (j < A.size() ? j * A[j] : 0) + (j >= 2 ? C * static_cast<Extended>(j - 1) * A[j - 1] : 0);
    A = std::move(B);
  }
  return Kappa;
}

std::vector<Extended> MomentsFromCumulants(const std::vector<Extended>& Kappa, bool Central) {
  const size_t I = Kappa.empty() ? 0 : Kappa.size() - 1;
  std::vector<Extended> M(I + 1, 0);
  M[0] = 1;
  // Binomial coefficients C(n-1, k-1), one row of Pascal's triangle per n.
  std::vector<Extended> Row{1};
  for (size_t n = 1; n <= I; ++n) {
    Extended Sum = 0;
    // Starting at k = 2 makes the first central moment an empty sum, 0; the fourth comes out as 3
    // kappa_2^2 + kappa_4.
    for (size_t k = Central ? 2 : 1; k <= n; ++k) Sum += Row[k - 1] * Kappa[k] * M[n - k];
    M[n] = Sum;
    std::vector<Extended> Next(n + 1, 1);
    for (size_t j = 1; j < n; ++j) Next[j] = Row[j - 1] + Row[j];
    Row = std::move(Next);
  }
  return M;
}

}  // namespace quorvel
