/*
 * Sizes, frees, sorts and shuffles vectors used from index 1, hence the extra element in every
 * allocation.
 */
#include "VMAlloc.h"

#include <cstddef>
#include <utility>

#include "VRandom.h"

namespace quorvel {

bool RealAr1Alloc(RealAr1& P, int32_t Len) {
  P.assign(static_cast<std::size_t>(Len) + 1, 0);
  return true;
}

void RealAr1Dealloc(RealAr1& P, int32_t) {
  // Swapping with an empty temporary releases the storage, which clear() would keep.
  RealAr1().swap(P);
}

bool IntAr1Alloc(IntAr1& P, int32_t Len) {
  P.assign(static_cast<std::size_t>(Len) + 1, 0);
  return true;
}

void IntAr1Dealloc(IntAr1& P, int32_t) {
  IntAr1().swap(P);
}

bool RealAr2Alloc(RealAr2& P, int32_t NCols, int32_t NRows) {
  P.assign(static_cast<std::size_t>(NCols) + 1, RealAr1());
  // Column 0 stays an empty vector, so P[0] has no rows to index.
  for (int32_t c = 1; c <= NCols; ++c) P[c].assign(static_cast<std::size_t>(NRows) + 1, 0);
  return true;
}

void RealAr2Dealloc(RealAr2& P, int32_t, int32_t) {
  RealAr2().swap(P);
}

void RealAr1Sort(Extended* P, int32_t Len) {
  // P points at element 0; entries 1..Len are sorted.
  int32_t b = 2;
  while (2 * b < Len) b *= 2;
  // Gaps have the form 2^k - 1: Len = 10 gives b = 8, then gaps 7, 3, 1.
  for (int32_t g = b - 1; g >= 1; g /= 2) {
    for (int32_t i = 1; i <= Len - g; ++i) {
      for (int32_t j = i; j >= 1 && P[j] > P[j + g]; j -= g) std::swap(P[j], P[j + g]);
    }
  }
}

void RealAr1Sort(RealAr1& P, int32_t Len) {
  RealAr1Sort(P.data(), Len);
}

void RealAr1ShuffleFirstPart(RealAr1& P, int32_t Len, int32_t ShuffleFirstN) {
  // Entry Len has no later partner, so a full shuffle ends at Len - 1.
  const int32_t last = ShuffleFirstN < Len - 1 ? ShuffleFirstN : Len - 1;
  for (int32_t i = 1; i <= last; ++i) std::swap(P[i], P[RandomUniformInt(i, Len)]);
}

void RealAr1Shuffle(RealAr1& P, int32_t Len) {
  RealAr1ShuffleFirstPart(P, Len, Len);
}

}  // namespace quorvel
