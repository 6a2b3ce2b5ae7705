/*
 * Provides the shared machinery for distributions built from some parameters of their own and one
 * or more owned bases, with helpers for merging value lists and for building bases from text. The
 * Layout string fixes the parameter order: 'o' stands for one own parameter and 'b' for all
 * parameters of the next basis. Code building, parameter lookup and list transfer each walk it
 * from the left, so their numbering agrees. Initialisation opens with BeginBasesInit and closes
 * with EndBasesInit, and parameter changes are passed on to InitOwn or InitFromList.
 */
#include "dMultiBasis.h"

#include <algorithm>
#include <cmath>

#include "VDisFStr.h"
#include "VMAlloc.h"
#include "dOneBasis.h"

namespace quorvel {

// Each 'b' in the layout gets one slot, empty until SetBasis fills it. The number of 'o' places
// must match the length of OwnCodes, since BeginBasesInit takes one code for each.
MultiBasisRV::MultiBasisRV(const char* PassTypeWord, const char* PassLayout, const char* PassOwnCodes,
                           const char* PassResetWord, const char* PassRetrieveWord)
    : TypeWord(PassTypeWord),
      Layout(PassLayout),
      OwnCodes(PassOwnCodes),
      ResetWord(PassResetWord),
      RetrieveWord(PassRetrieveWord) {
  StringName = TypeWord;
  Bases.resize(static_cast<size_t>(std::count(Layout.begin(), Layout.end(), 'b')));
}

MultiBasisRV::~MultiBasisRV() {
  // Handles the slots explicitly from last to first, which fixes the order of destruction. Without
  // DepthDestruct the bases are let go and stay alive.
  for (auto B = Bases.rbegin(); B != Bases.rend(); ++B) {
    if (DepthDestruct) {
      B->reset();
    } else {
      static_cast<void>(B->release());
    }
  }
}

// K counts from 1 and must name an existing slot. The old basis is released before the assignment,
// which would otherwise destroy it despite DepthDestruct being off.
void MultiBasisRV::SetBasis(int16_t K, RandomVariable NewBasis) {
  RandomVariable& Slot = Bases[static_cast<size_t>(K - 1)];
  if (!DepthDestruct) static_cast<void>(Slot.release());
  Slot = std::move(NewBasis);
  Initialized = false;
}

void MultiBasisRV::SetBasisCount(int16_t N) {
  // Emptying the slots through SetBasis first respects DepthDestruct; shrinking the vector
  // directly would destroy the bases regardless.
  for (int16_t K = NBases(); K >= 1; --K) SetBasis(K, nullptr);
  Bases.resize(static_cast<size_t>(std::max<int16_t>(N, 0)));
  // The new layout puts all own parameters before the bases: two own codes and N = 3 give "oobbb".
  // A negative N counts as 0.
  Layout.assign(OwnCodes.size(), 'o');
  Layout.append(Bases.size(), 'b');
}

Extended MultiBasisRV::OwnParm(int16_t) const {
  return 0;
}

void MultiBasisRV::PutOwn(ParameterSet& PList, int16_t K) {
  PList.PutReal(OwnParm(K));
}

Extended MultiBasisRV::TakeOwn(ParameterSet& PList, int16_t K, const OwnParmValues&) {
  return PList.TakeReal(OwnParm(K));
}

// Own parameter K is stored at index K-1, and entries beyond NOwnParms() stay 0.
MultiBasisRV::OwnParmValues MultiBasisRV::CurrentOwn() const {
  OwnParmValues Values{};
  for (int16_t K = 1; K <= NOwnParms(); ++K) Values[static_cast<size_t>(K - 1)] = OwnParm(K);
  return Values;
}

// On false the refusal has already been reported and Initialized is off, so the caller should
// simply stop.
bool MultiBasisRV::BeginBasesInit(const char* Message) {
  BeginInit();
  for (const RandomVariable& B : Bases) {
    if (B == nullptr || !B->Initialized) {
      Refuse(CalcResultType::IllegalParms, Message);
      return false;
    }
  }
  // Assigned in place, so that re-initialising on every trial of a fit reuses the string's storage.
  DefaultParmCodes.clear();
  // Joins the codes in layout order. Layout "obb" with one own code and bases of two codes each
  // gives five codes, hence five parameters.
  size_t NextOwn = 0, NextBasis = 0;
  for (char Place : Layout) {
    if (Place == 'o') {
      DefaultParmCodes.push_back(OwnCodes[NextOwn++]);
    } else {
      DefaultParmCodes.append(Bases[NextBasis++]->DefaultParmCodes);
    }
  }
  NDistParms = static_cast<int16_t>(DefaultParmCodes.size());
  MyParmStore.Init(DefaultParmCodes, true);
  if (DepthNew)
    for (const RandomVariable& B : Bases) B->KnownNew();
  return true;
}

void MultiBasisRV::Refuse(CalcResultType Status, const std::string& Message) {
  Initialized = false;
  CalcProblem(Status, Message);
}

// Must come last in an initialisation, after all checks: it marks the object usable and resets the
// status to OK, which would wipe out a refusal made earlier.
void MultiBasisRV::EndBasesInit(DisplayName::Builder Build) {
  if (ParmsInName) {
    StringName.SetBuilder(this, Build);
  } else {
    StringName = TypeWord;
  }
  Initialized = true;
  CalcResult = CalcResultType::OK;
}

// First is the number of the first parameter at the current place. For layout "obob" with bases of
// 2 and 3 parameters, number 6 passes 1, then 2 to 3, then 4, and falls in the second basis
// starting at 5, as its parameter 6 - 5 + 1 = 2.
MultiBasisRV::ParmPlace MultiBasisRV::Locate(int16_t IParm) const {
  ParmPlace Place;
  if (IParm < 1) {
    // Below 1: nobody's, or the first basis's to judge.
    if (!BelowOneIsOwn && !Layout.empty() && Layout[0] == 'b' && Bases[0] != nullptr) {
      Place.BasisNo = 1;
      Place.InBasis = IParm;
    }
    return Place;
  }
  int16_t First = 1, NextOwn = 1, NextBasis = 1;
  for (char Where : Layout) {
    if (Where == 'o') {
      if (IParm == First) {
        Place.Own = NextOwn;
        return Place;
      }
      ++NextOwn;
      ++First;
    } else {
      const GenericRV* B = Bases[static_cast<size_t>(NextBasis - 1)].get();
      // An empty slot takes up no parameter numbers.
      const int16_t Count = B != nullptr ? B->NDistParms : 0;
      if (IParm < First + Count) {
        Place.BasisNo = NextBasis;
        Place.InBasis = static_cast<int16_t>(IParm - First + 1);
        return Place;
      }
      ++NextBasis;
      First = static_cast<int16_t>(First + Count);
    }
  }
  return Place;
}

Extended MultiBasisRV::IthParm(int16_t IParm) {
  const ParmPlace Place = Locate(IParm);
  if (Place.Own > 0) return OwnParm(Place.Own);
  if (Place.BasisNo > 0) return Basis(Place.BasisNo)->IthParm(Place.InBasis);
  // A null RetrieveWord means that an illegal number yields 0 without a report.
  if (RetrieveWord != nullptr) ReportIllegalIthParm(RetrieveWord);
  return 0;
}

void MultiBasisRV::ResetParm(int16_t IParm, Extended NewVal) {
  const ParmPlace Place = Locate(IParm);
  // Own values are gathered even when a basis parameter changes, because InitOwn needs the full
  // set to initialise the object again.
  OwnParmValues Values = CurrentOwn();
  if (Place.Own > 0) {
    Values[static_cast<size_t>(Place.Own - 1)] = NewVal;
  } else if (Place.BasisNo > 0) {
    Basis(Place.BasisNo)->ResetParm(Place.InBasis, NewVal);
  } else {
    ReportIllegalResetParm(ResetWord);
    return;
  }
  InitOwn(Values);
}

void MultiBasisRV::ParmsToList(ParameterSet& PList) {
  if (ParmsToListClearsResult) CalcResult = CalcResultType::OK;
  int16_t NextOwn = 1, NextBasis = 1;
  for (char Where : Layout) {
    // An empty slot contributes nothing, but NextBasis still moves on, so later places keep their
    // basis. ListToParms walks the same way and so reads the entries in the order written here.
    if (Where == 'o') {
      PutOwn(PList, NextOwn++);
    } else if (GenericRV* B = Basis(NextBasis++); B != nullptr) {
      B->ParmsToList(PList);
    }
  }
}

void MultiBasisRV::ListToParms(ParameterSet& PList) {
  CalcResult = CalcResultType::OK;
  OwnParmValues Values = CurrentOwn();
  int16_t NextOwn = 1, NextBasis = 1;
  for (char Where : Layout) {
    if (Where == 'o') {
      // Values already holds the new settings of earlier own parameters and the old ones of later
      // ones, so TakeOwn can take the earlier results into account.
      Values[static_cast<size_t>(NextOwn - 1)] = TakeOwn(PList, NextOwn, Values);
      ++NextOwn;
    } else if (GenericRV* B = Basis(NextBasis++); B != nullptr) {
      B->ListToParms(PList);
    }
  }
  InitFromList(Values);
}

// ---------------------------------------------------------------------------------------------------------

void SortedValues::AddValuesOf(GenericRV& RV) {
  // A continuous distribution has no list of values to contribute.
  if (RV.DistType == DistributionType::Continuous) return;
  for (int32_t I = 1; I <= RV.NValues; ++I) Values.push_back(RV.IthValue(I));
}

int32_t SortedValues::Finish() {
  // Entry 0 is only a placeholder, so sorting starts after it. Sorting must precede unique, which
  // drops only neighbouring duplicates: 3, 1, 3, 2 ends as 1, 2, 3. Holds and Nearest rely on this
  // order, so Finish has to run before them.
  std::sort(Values.begin() + 1, Values.end());
  Values.erase(std::unique(Values.begin() + 1, Values.end()), Values.end());
  return Count();
}

Extended SortedValues::Ith(int32_t I) const {
  // Numbers outside 1..Count() yield 0, which may also be a real value in the list.
  return I >= 1 && I <= Count() ? Values[static_cast<size_t>(I)] : 0;
}

bool SortedValues::Holds(Extended X) const {
  // The match is exact, with no tolerance for rounding.
  return std::binary_search(Values.begin() + 1, Values.end(), X);
}

// An empty list gives X back, and an X beyond either end gives that end.
Extended SortedValues::Nearest(Extended X) const {
  if (Count() == 0) return X;
  const auto Above = std::lower_bound(Values.begin() + 1, Values.end(), X);
  if (Above == Values.begin() + 1) return *Above;
  if (Above == Values.end()) return Values.back();
  const Extended Below = *(Above - 1);
  // A tie goes to the lower value: among 1, 4 and 10, X = 7 is 3 away from both neighbours and
  // gives 4.
  return X - Below <= *Above - X ? Below : *Above;
}

// ---------------------------------------------------------------------------------------------------------

void RefuseBuild(const std::string& Line, CalcResultType Status) {
  OutString(Line);
  // A more specific status set earlier is kept; Status fills in only when nothing was recorded.
  if (CalcResult == CalcResultType::OK) CalcResult = Status;
}

bool BasisFromText(const std::string& Text, RandomVariable& Basis) {
  // A parse that succeeds is not enough: the basis must also exist and have accepted its
  // parameters.
  return DistributionFromString(Basis, Text) && Basis != nullptr && Basis->Initialized;
}

bool BasisFromParsedArgument(const ArgumentRecord& Argument, RandomVariable& Basis) {
  return BasisFromArgument(Argument, Basis) && Basis != nullptr && Basis->Initialized;
}

}  // namespace quorvel
