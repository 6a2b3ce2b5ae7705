#include "VSamples.h"

#include "VDisplay.h"

namespace quorvel {

void FirstSample(std::span<bool> Indices, int16_t PopSize, int16_t SampSize) {
  if (SampSize > PopSize) {
    CalcProblem(CalcResultType::ProgrammerError, "Sample size exceeds population size in FirstSample.");
    return;  // the indicator array is left as it was
  }
  for (int16_t i = 1; i <= PopSize; ++i) Indices[i] = i <= SampSize;
}

bool NextSample(std::span<bool> Indices, int16_t PopSize, int16_t SampSize) {
  if (SampSize > PopSize) {
    CalcProblem(CalcResultType::ProgrammerError, "Sample size exceeds population size in NextSample.");
    return false;
  }
  int16_t lastTrue = 0;
  for (int16_t i = PopSize; i >= 1; --i) {
    if (Indices[i]) {
      lastTrue = i;
      break;
    }
  }
  if (lastTrue == 0) return false;
  if (lastTrue < PopSize) {
    Indices[lastTrue] = false;
    Indices[lastTrue + 1] = true;
    return true;
  }
  // The last element is chosen: move the rightmost element that can still move, and pack the block after it.
  int16_t k = 0;
  for (int16_t i = PopSize - 1; i >= 1; --i) {
    if (Indices[i] && !Indices[i + 1]) {
      k = i;
      break;
    }
  }
  if (k == 0) return false;
  int16_t numToMove = 0;
  for (int16_t i = k; i <= PopSize; ++i)
    if (Indices[i]) ++numToMove;
  Indices[k] = false;
  for (int16_t i = k + 1; i <= PopSize; ++i) Indices[i] = i <= k + numToMove;
  return true;
}

}  // namespace quorvel
