// Small bounds-checked real arrays; an index outside the array is a fatal stop of this module.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "VFloats.h"

namespace quorvel {

// "Halting in VArrObjs due to the following fatal error:", then Mess; status 1.
[[noreturn]] void ArrObjsFatal(const std::string& Mess);

// One-dimensional array of MaxSize + 1 reals (indices 0..MaxSize).
class BoundedNumArObj {
 public:
  BoundedNumArObj(int32_t MaxSize, const std::string& Name, const std::string& Kind, int32_t Limit);
  virtual ~BoundedNumArObj() = default;
  void Store(int32_t I, Extended X) { Ptr[CheckedIndex(I)] = X; }
  Extended Retrieve(int32_t I) const { return Ptr[CheckedIndex(I)]; }
  // Ascending sort of entries 1..NStored.
  void Sort();

  int16_t MaxSize;
  int16_t NStored = 0;
  std::string ThisObjName;
  std::vector<Extended> Ptr;

 private:
  size_t CheckedIndex(int32_t I) const;
};

class RealNumArObj : public BoundedNumArObj {
 public:
  RealNumArObj(int32_t MaxSize, const std::string& Name)
      : BoundedNumArObj(MaxSize, Name, "RealNumArAlloc Object called: ", 5042) {}
};

class PreciseNumArObj : public BoundedNumArObj {
 public:
  PreciseNumArObj(int32_t MaxSize, const std::string& Name)
      : BoundedNumArObj(MaxSize, Name, "PreciseNumArAlloc Object called: ", 2021) {}
};

// Two-dimensional array of up to 200 rows, indices 0..MaxRows and 0..MaxCols.
class RealNumAr2Obj {
 public:
  RealNumAr2Obj(int32_t MaxRows, int32_t MaxCols, const std::string& Name);
  void Store(int32_t Row, int32_t Col, Extended X) { Rows[CheckedRow(Row)][CheckedCol(Col)] = X; }
  Extended Retrieve(int32_t Row, int32_t Col) const { return Rows[CheckedRow(Row)][CheckedCol(Col)]; }

  int16_t MaxRows, MaxCols;
  int16_t NRows = 0, NCols = 0;
  std::string ThisObjName;
  std::vector<std::vector<Extended>> Rows;

 private:
  size_t CheckedRow(int32_t Row) const;
  size_t CheckedCol(int32_t Col) const;
};

}  // namespace quorvel
