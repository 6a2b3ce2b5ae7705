// Helpers shared by the discrete families: whole-number tests, rounding onto a range of values, counting the
// values between two bounds and allocating their tables.
#pragma once

#include <cstdint>

#include "VFloats.h"
#include "VMAlloc.h"

namespace quorvel {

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

}  // namespace quorvel
