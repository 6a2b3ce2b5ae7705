// The list family: a discrete distribution given by a probability file of values and their probabilities,
// sorted by value, with values closer than Tolerance merged, and looked up by bisection.
#pragma once

#include <cstdint>

#include "VMAlloc.h"
#include "VParse.h"
#include "dgeneric.h"

namespace quorvel {

class ListRV : public GenericRV {
 public:
  ListRV();

  bool LegalValue(Extended X) override;
  Extended NearestLegal(Extended X) override;
  Extended IthValue(int32_t I) override;
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended RawMoment(int16_t N) override;

  // Makes room for PassMaxNeeded (at least 1) pairs in XVal and PDFVal, entries 1..PassMaxNeeded.
  void Init(int32_t PassMaxNeeded);
  void FreeSpace();
  // Takes the N pairs stored: sorts them, merges duplicates, sets the bounds and cumulates.
  void Summarize(int32_t N);
  // Orders the pairs 1..NValues by value.
  void Sort();
  // Merges each run of values within Tolerance of the run's first value into it; NValues becomes the count
  // left.
  void RemoveDups();
  // CDFVal[i] := PDFVal[1] + ... + PDFVal[i].
  void Cumulate();
  // Index of the largest value <= X: 0 below the first value, NValues at or above the last.
  int32_t NearestBelow(Extended X) const;
  // Index of the value closest to X (the lower one on a tie).
  int32_t Nearest(Extended X) const;
  // Index of the value within Tolerance of X (the one below tried first), or 0.
  int32_t PositionOf(Extended X) const;

  Extended Tolerance = 0.01L;
  RealAr1 XVal;
  RealAr1 PDFVal;
  RealAr1 CDFVal;
  bool SpaceAllocated = false;
  int32_t MaxNeeded = 0;
};

void ListCF(RandomVariable& RV);
// Reads the probability file named by the one argument. A missing file, or one whose count, numbers or
// probabilities are wrong, is reported and nothing is made.
void ListDF(RandomVariable& RV, ParsedCommandType& PC);

// Registers "List".
void StartDList();

}  // namespace quorvel
