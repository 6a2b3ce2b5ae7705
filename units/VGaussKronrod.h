// Adaptive Gauss-Kronrod quadrature with a bounded number of pieces: the integrator of the distributions'
// numerical moments, whose cost must stay small however sharp the density is.
#pragma once

#include <cstdint>

#include "VFloats.h"
#include "VFuncObj.h"

namespace quorvel {

// The range is first cut into this many pieces; halving the worst piece stops at the maximum.
inline constexpr int16_t KronrodInitialPieces = 16;
inline constexpr int16_t KronrodMaxPieces = 64;
// 21 evaluations per piece: at most 21 * (2 * KronrodMaxPieces - KronrodInitialPieces) calls of F.
inline constexpr int32_t KronrodMaxEvaluations = 21 * (2 * KronrodMaxPieces - KronrodInitialPieces);

// The integral of Fn.F from Low to High (0 when High <= Low) by the 21-point Kronrod rule on each piece, the
// 10-point Gauss rule on the same nodes giving the piece's error estimate. The piece with the largest
// estimate is halved until the summed estimate is within AccuracyAbs or within AccuracyRel times the integral
// of |F| (so that an integral near zero, such as an odd central moment of a nearly symmetric density, is
// judged by the size of what cancels), or until there are KronrodMaxPieces pieces or the worst one cannot be
// halved. Result receives the sum of the pieces; the result tells whether the test was met.
bool KronrodIntegral(RealFunctionObject& Fn, Extended Low, Extended High, Extended AccuracyAbs,
                     Extended AccuracyRel, Extended& Result);
// The same with the first pieces' ends given: Ends[0] < Ends[1] < ... < Ends[NEnds - 1] (from 2 up to
// KronrodInitialPieces + 1 of them) span the range, and the widest pieces are halved until there are
// InitialPieces (at most KronrodInitialPieces). Ends placed where F changes fast (around a density's mass, at
// its kinks) keep a feature narrower than the spacing of the nodes from being missed; with them, an integral
// that is evaluated very often may start from fewer pieces.
bool KronrodIntegralOnPieces(RealFunctionObject& Fn, const Extended* Ends, int16_t NEnds,
                             Extended AccuracyAbs, Extended AccuracyRel, Extended& Result,
                             int16_t InitialPieces = KronrodInitialPieces);

}  // namespace quorvel
