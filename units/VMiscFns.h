// Special functions: gamma and beta with their incomplete ratios, binomial coefficients, a guarded power,
// the bounded logistic map, arcsine, logarithms of small integers and inverse linear interpolation.
#pragma once

#include <array>
#include <cstdint>
#include <numbers>

#include "VFloats.h"

namespace quorvel {

inline constexpr Extended HalfPi = std::numbers::pi_v<Extended> / 2;

inline constexpr int LnIntegerTblSize = 20;
// LnIntegerTbl[I] = ln I for I = 1..20 once MakeLnIntegerTbl has run; index 0 is unused.
extern std::array<Extended, LnIntegerTblSize + 1> LnIntegerTbl;
extern bool LnIntegerTblMade;

// Binomial coefficient; 0 when K > N or K < 0.
Extended NChooseK(int16_t N, int16_t K);
// Its natural logarithm; 0 when K >= N or K <= 0.
Extended LnNChooseK(int16_t N, int16_t K);
// B(P, Q) for P, Q > 0 (unchecked).
Extended BetaFn(Extended P, Extended Q);
// Regularised incomplete beta I_X(P, Q), to the last digits of the type up to shapes of 1e10 and to some
// 1e-12 beyond; illegal arguments are a fatal stop.
Extended BetaI(Extended P, Extended Q, Extended X);
// Gamma(Z) for Z > 0 (unchecked); LargestPos, with a report, where it overflows.
Extended GammaFn(Extended Z);
// ln Gamma(Z) for Z > 0 (unchecked).
Extended LnGammaFn(Extended Z);
// Regularised lower incomplete gamma P(P, X), to the last digits of the type at any shape. G, ln Gamma(P), is
// taken for the callers' sake and not needed.
Extended GammaIntegral(Extended X, Extended P, Extended G);
// Logistic curve from Min to Max: Min + (Max - Min) / (1 + exp(-X * Slope)).
Extended Logit(Extended Min, Extended Max, Extended Slope, Extended X);
// Inverse of Logit; Min for P <= Min, Max for P >= Max.
Extended InvLogit(Extended Min, Extended Max, Extended Slope, Extended P);
// Arcsine and arccosine on [-1, 1]; any other argument is a fatal stop.
Extended ArcSin(Extended X);
Extended ArcCos(Extended X);
// Base raised to Power, with underflow and overflow reports; a negative Base with a fractional Power is a
// fatal stop.
Extended PowerOf(Extended Base, Extended Power);
// A * exp(NeedExp) for A >= 0 when exp(NeedExp) alone would overflow.
Extended TavAExp(Extended A, Extended NeedExp);
// Fills LnIntegerTbl once; later calls do nothing.
void MakeLnIntegerTbl();
// The X at which the chord from (PreX, PreFn) to (PostX, PostFn) reaches Crit.
Extended LinearInterp(Extended PreX, Extended PostX, Extended PreFn, Extended PostFn, Extended Crit);

// Marks the logarithm table as not yet built.
void StartVMiscFns();

}  // namespace quorvel
