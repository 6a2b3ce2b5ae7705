/*
 * Backs real arrays whose storage is sized once, at construction, and zero-filled. Store and
 * Retrieve pass each index through CheckIndex, which ends the run through ArrObjsFatal before the
 * vector is touched if the index is out of range. Each object's name is built ahead of the size
 * checks because their messages use it.
 */
#include "VArrObjs.h"

#include <algorithm>
#include <iostream>

#include "UStop.h"
#include "VMAlloc.h"

namespace quorvel {

void ArrObjsFatal(const std::string& Mess) {
  std::cout << "Halting in VArrObjs due to the following fatal error:\n" << Mess << '\n';
  StopProgram(1);
}

namespace {
size_t CheckIndex(int32_t I, int32_t Max, const std::string& Name) {
  if (I > Max) ArrObjsFatal("Index too large addressing array for the " + Name);
  if (I < 0) ArrObjsFatal("Index too small addressing array for the " + Name);
  return static_cast<size_t>(I);
}
}  // namespace

BoundedNumArObj::BoundedNumArObj(int32_t MaxSize, const std::string& Name, const std::string& Kind,
                                 int32_t Limit)
    : MaxSize(0), ThisObjName(Kind + Name) {
  if (MaxSize > Limit) ArrObjsFatal("Requested an impossibly large array for the " + ThisObjName);
  if (MaxSize < 0) ArrObjsFatal("Ran out of RAM requesting an array for the " + ThisObjName);
  // The narrowing keeps the value as long as Limit fits in int16_t, as 5042 and 2021 do. The
  // parameter hides the member, hence this->.
  this->MaxSize = static_cast<int16_t>(MaxSize);
  Ptr.assign(static_cast<size_t>(MaxSize) + 1, 0);
}

size_t BoundedNumArObj::CheckedIndex(int32_t I) const {
  return CheckIndex(I, MaxSize, ThisObjName);
}

void BoundedNumArObj::Sort() {
  // Store does not update NStored, so the cap keeps the sort inside the array: NStored 12 with
  // MaxSize 10 sorts 10 entries.
  RealAr1Sort(Ptr.data(), std::min<int32_t>(NStored, MaxSize));
}

RealNumAr2Obj::RealNumAr2Obj(int32_t MaxRows, int32_t MaxCols, const std::string& Name)
    : MaxRows(0), MaxCols(0), ThisObjName("RealNumAr2Alloc Object called: " + Name) {
  if (MaxRows > 200 || MaxCols > 5042 || MaxRows < 0 || MaxCols < 0)
    ArrObjsFatal("Requested an impossibly large array for the " + ThisObjName);
  this->MaxRows = static_cast<int16_t>(MaxRows);
  this->MaxCols = static_cast<int16_t>(MaxCols);
  Rows.assign(static_cast<size_t>(MaxRows) + 1, std::vector<Extended>(static_cast<size_t>(MaxCols) + 1, 0));
}

size_t RealNumAr2Obj::CheckedRow(int32_t Row) const {
  return CheckIndex(Row, MaxRows, ThisObjName);
}
size_t RealNumAr2Obj::CheckedCol(int32_t Col) const {
  return CheckIndex(Col, MaxCols, ThisObjName);
}

}  // namespace quorvel
