// Helpers shared by the discrete families: whole-number tests, rounding onto a range of values, counting the
// values between two bounds, allocating their tables, and moments in closed form from cumulants.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "VFloats.h"
#include "VMAlloc.h"

namespace quorvel {

// The probability the bounds of the families with unbounded values hold: all but 1e-12, so that sums over
// their values and draws that invert their distribution function miss no more than that.
inline constexpr Extended HeldProbability = 1 - 1e-12L;

// True when X is a finite whole number.
bool IsWholeNumber(Extended X);
// The whole number nearest to X (halves to even), held within [Lo, Hi].
Extended RoundedWithin(Extended X, Extended Lo, Extended Hi);
// X to the power N >= 0 by repeated squaring: about log2 N products, each with its rounding.
Extended WholePower(Extended X, int32_t N);
// The number of whole values from Lower to Upper: Round(Upper - Lower) + 1.
int32_t CountOfValues(Extended Lower, Extended Upper);
// Sizes Table for indices 0..Len; a failed allocation stops the run.
void AllocateTable(RealAr1& Table, int32_t Len);
// The kurtosis of a distribution whose variance is zero: a report and 0, as the base class gives.
Extended KurtosisOfConstant();

// Cumulants kappa_1..kappa_I (index 0 unused) of a natural exponential family with mean Mu and quadratic
// variance function V(m) = m + C m^2: Poisson (C = 0), binomial (C = -1/N), negative binomial (C = 1/N).
// kappa_1 = Mu and kappa_{k+1} = V(m) d kappa_k / dm at m = Mu (Morris, Ann. Statist. 10, 1982), each
// kappa_k kept as a polynomial in m.
std::vector<Extended> QuadraticVarianceCumulants(Extended Mu, Extended C, int16_t I);
// The moments m_0..m_I from cumulants kappa_1..kappa_I by m_n = sum_{k=1..n} C(n-1, k-1) kappa_k m_{n-k}:
// raw moments, or central ones when Central (kappa_1 then counts as 0).
std::vector<Extended> MomentsFromCumulants(const std::vector<Extended>& Kappa, bool Central);
// Moment I (raw, or central when Central) of a distribution whose cumulants 1..I Cumulants(I) gives; 1 for
// I <= 0, as the power of a value is 1 there.
template <typename CumulantsFn>
Extended MomentOfOrder(int16_t I, bool Central, CumulantsFn Cumulants) {
  if (I <= 0) return 1;
  return MomentsFromCumulants(Cumulants(I), Central)[static_cast<size_t>(I)];
}

}  // namespace quorvel
