// Program-wide numeric constants and the extended real type every computation uses.
#pragma once

#include <cfloat>
#include <cstdint>

namespace quorvel {

using Extended = long double;
static_assert(LDBL_MANT_DIG == 64, "Extended must be the 80-bit x87 real with a 64-bit mantissa");

inline constexpr Extended SmallestPos = 3.4E-4931L;
inline constexpr Extended LargestPos = 1.1E+4931L;
inline constexpr Extended LargestNeg = -1.1E+4931L;
inline constexpr int32_t MaxLongInt = 2147483647;
inline constexpr Extended Zero = 0.0L;
inline constexpr Extended Half = 0.5L;
inline constexpr Extended One = 1.0L;
inline constexpr Extended Two = 2.0L;
inline constexpr Extended Three = 3.0L;
inline constexpr Extended LargePositive = 1E+35L;
inline constexpr Extended VeryNearlyZero = 1E-35L;
inline constexpr Extended NearlyZero = 1E-6L;
inline constexpr Extended VeryLargeNegative = -99999999.9L;
// Returned in place of a result that is undefined, e.g. a moment that does not exist.
inline constexpr Extended Unknown = -919191.91L;

// Derived constants, fixed by StartVFloats.
extern Extended NearlyOne;
extern Extended VeryNearlyOne;
extern Extended SqrtTwo;
extern Extended LnTwo;
extern Extended TwoPi;
extern Extended Sqrt2Pi;
extern Extended MaxExp;
extern Extended LnSmallestPos;
extern Extended RMaxLongInt;

void StartVFloats();

}  // namespace quorvel
