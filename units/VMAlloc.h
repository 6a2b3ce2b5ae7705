// Heap arrays indexed from 1 (index 0 unused), their allocation, sort and shuffle.
#pragma once

#include <cstdint>
#include <vector>

#include "VFloats.h"

namespace quorvel {

using RealAr1 = std::vector<Extended>;
using IntAr1 = std::vector<int16_t>;
using LongIntAr1 = std::vector<int32_t>;
// Columns 1..NCols, each a RealAr1 with rows 0..NRows; column 0 unused.
using RealAr2 = std::vector<RealAr1>;

// Each allocator sizes the array for indices 0..Len and returns true (a failed allocation throws).
bool RealAr1Alloc(RealAr1& P, int32_t Len);
void RealAr1Dealloc(RealAr1& P, int32_t Len);
bool IntAr1Alloc(IntAr1& P, int32_t Len);
void IntAr1Dealloc(IntAr1& P, int32_t Len);
bool RealAr2Alloc(RealAr2& P, int32_t NCols, int32_t NRows);
void RealAr2Dealloc(RealAr2& P, int32_t NCols, int32_t NRows);

// Diminishing-increment insertion sort of entries 1..Len, ascending; equal entries keep their order.
void RealAr1Sort(RealAr1& P, int32_t Len);
void RealAr1Sort(Extended* P, int32_t Len);

// Swaps each of entries 1..min(ShuffleFirstN, Len - 1) with a random entry at or after it, so that
// entries 1..ShuffleFirstN become a uniform random selection, in random order, of all Len entries.
void RealAr1ShuffleFirstPart(RealAr1& P, int32_t Len, int32_t ShuffleFirstN);
// A uniform random permutation of entries 1..Len.
void RealAr1Shuffle(RealAr1& P, int32_t Len);

}  // namespace quorvel
