// Enumeration of the subsets of SampSize elements out of PopSize, as indicator arrays Indices[1..PopSize].
#pragma once

#include <cstdint>
#include <span>

namespace quorvel {

// The first subset in lexicographic order: Indices[1..SampSize] true, the rest false.
// Indices must hold at least PopSize + 1 entries (index 0 unused).
void FirstSample(std::span<bool> Indices, int16_t PopSize, int16_t SampSize);
// Advances to the next subset in lexicographic order of the chosen indices; false after the last one.
bool NextSample(std::span<bool> Indices, int16_t PopSize, int16_t SampSize);

}  // namespace quorvel
