/*
 * Derives a distribution from one owned basis distribution plus a few parameters of its own. A
 * type's Init calls BeginBasisInit, which copies the kind, value count and parameter codes from
 * the basis, then sets its range, then calls EndBasisInit; a refusal on the way leaves the object
 * uninitialised. Reading, resetting and listing parameters treat the basis's parameters as the
 * first numbers and finish a change by running InitOwn again. LimitedRV turns two limits into a
 * narrowed range, and the last functions build a basis from argument text.
 */
#include "dOneBasis.h"

#include <algorithm>

#include "UDat2Str.h"
#include "VDisFStr.h"

namespace quorvel {

// The delegated constructor copies the codes into OwnCodes while it runs, so the temporary string
// may die afterwards. TypeWord, ResetWord and RetrieveWord keep bare pointers, so those texts must
// outlive the object.
OneBasisRV::OneBasisRV(const ParmTable& PassOwn, const char* PassResetWord, const char* PassRetrieveWord)
    : OneBasisRV(PassOwn.Facts.Name, PassOwn.Codes().c_str(), PassResetWord, PassRetrieveWord) {
  Own = &PassOwn;
}

OneBasisRV::OneBasisRV(const char* PassTypeWord, const char* PassOwnCodes, const char* PassResetWord,
                       const char* PassRetrieveWord)
    : TypeWord(PassTypeWord),
      OwnCodes(PassOwnCodes),
      ResetWord(PassResetWord),
      RetrieveWord(PassRetrieveWord) {
  StringName = TypeWord;
}

OneBasisRV::~OneBasisRV() {
  if (!DepthDestruct) static_cast<void>(OwnedBasis.release());
}

void OneBasisRV::SetBasis(RandomVariable NewBasis) {
  // The old basis has to be let go before the assignment, which would otherwise delete it.
  if (!DepthDestruct) static_cast<void>(OwnedBasis.release());
  OwnedBasis = std::move(NewBasis);
  Initialized = false;
}

Extended OneBasisRV::OwnParm(int16_t K) const {
  // Own parameters count from 1, the table's entries from 0.
  return Own != nullptr ? Own->Value(*this, K - 1) : 0;
}

void OneBasisRV::InitOwn(const OwnParmValues& Values) {
  if (Own != nullptr) Own->InitWith(*this, Values);
}

bool OneBasisRV::BeginBasisInit(const char* Message) {
  BeginInit();
  GenericRV* B = Basis();
  if (B == nullptr || !B->Initialized) {
    // Nothing has been copied from the basis yet at this point, so a refused Init leaves the
    // earlier codes and counts in place.
    Refuse(CalcResultType::IllegalParms, Message);
    return false;
  }
  // Assigned in place, so that re-initialising on every trial of a fit reuses the strings' storage.
  DefaultParmCodes.assign(B->DefaultParmCodes);
  DefaultParmCodes.append(OwnCodes);
  MyParmStore.Init(DefaultParmCodes, true);
  // The basis's remembered integrals are keyed by interval and power, not by its parameters, so
  // they go stale when those change.
  if (DepthNew || RefreshBasisAlways) B->KnownNew();
  DistType = B->DistType;
  NDistParms = static_cast<int16_t>(B->NDistParms + NOwnParms());
  NValues = B->NValues;
  return true;
}

void OneBasisRV::Refuse(CalcResultType Status, const std::string& Message) {
  Initialized = false;
  StringName = "UNKNOWN";
  CalcProblem(Status, Message);
}

void OneBasisRV::EndBasisInit() {
  if (ParmsInName) {
    // The name is written when it is first read, through this pointer and from the values held at
    // that moment.
    StringName.SetBuilder(this, BuildName);
  } else {
    StringName = TypeWord;
  }
  Initialized = true;
  CalcResult = CalcResultType::OK;
}

Extended OneBasisRV::HoldInRange(Extended X) {
  // A discrete range may begin at a limit that is no value: with LowerBound 2.5 and values 3, 4,
  // 5, an X of 1 becomes 3, not 2.5.
  if (X < LowerBound) return DistType == DistributionType::Discrete ? IthValue(1) : LowerBound;
  if (X > UpperBound) return DistType == DistributionType::Discrete ? IthValue(NValues) : UpperBound;
  return X;
}

// For a type word T over a basis named B(0,1) with own values -1 and 1, the text is
// T(B(0,1),-1,1).
void OneBasisRV::BuildName(const void* Owner, std::string& Name) {
  const auto* Self = static_cast<const OneBasisRV*>(Owner);
  Name = Self->TypeWord;
  Name += '(';
  if (Self->Basis() != nullptr) Name += Self->Basis()->StringName.Str();
  for (int16_t K = 1; K <= Self->NOwnParms(); ++K) {
    Name += ',';
    Name += RealToStr(Self->OwnParm(K));
  }
  Name += ')';
}

Extended OneBasisRV::IthParm(int16_t IParm) {
  GenericRV* B = Basis();
  const int16_t InBasis = B != nullptr ? B->NDistParms : 0;
  if (RetrieveWord == nullptr || (IParm >= 1 && IParm <= InBasis)) {
    if (B == nullptr) return 0;
    return B->IthParm(IParm);
  }
  // With a basis of 2 parameters, number 3 gives K = 1, the first own parameter.
  const int16_t K = static_cast<int16_t>(IParm - InBasis);
  if (IParm < 1 || K > NOwnParms()) {
    ReportIllegalIthParm(RetrieveWord);
    return 0;
  }
  return OwnParm(K);
}

void OneBasisRV::ResetParm(int16_t IParm, Extended NewVal) {
  GenericRV* B = Basis();
  const int16_t InBasis = B != nullptr ? B->NDistParms : 0;
  OwnParmValues Values{};
  // The own values are collected before the basis changes, because InitOwn needs the full set
  // whichever parameter is reset.
  for (int16_t K = 1; K <= NOwnParms(); ++K) Values[K - 1] = OwnParm(K);
  if (ResetWord == nullptr || (IParm >= 1 && IParm <= InBasis)) {
    if (B != nullptr) B->ResetParm(IParm, NewVal);
  } else {
    const int16_t K = static_cast<int16_t>(IParm - InBasis);
    if (IParm < 1 || K > NOwnParms()) {
      // Returning here skips InitOwn, so an illegal number changes nothing.
      ReportIllegalResetParm(ResetWord);
      return;
    }
    Values[K - 1] = NewVal;
  }
  InitOwn(Values);
}

void OneBasisRV::ParmsToList(ParameterSet& PList) {
  // The basis writes first and ListToParms reads it first; the list is sequential, so both visits
  // must keep this order.
  if (Basis() != nullptr) Basis()->ParmsToList(PList);
  for (int16_t K = 1; K <= NOwnParms(); ++K) PList.PutReal(OwnParm(K));
}

void OneBasisRV::ListToParms(ParameterSet& PList) {
  CalcResult = CalcResultType::OK;
  if (Basis() != nullptr) Basis()->ListToParms(PList);
  OwnParmValues Values{};
  for (int16_t K = 1; K <= NOwnParms(); ++K) Values[K - 1] = PList.TakeReal(OwnParm(K));
  InitOwn(Values);
}

void LimitedRV::InitFromArguments(const ParsedCommandType& PC, bool AsProbabilities,
                                  const std::string& Family) {
  Extended Low = PC.Arguments[2].AVal, High = PC.Arguments[3].AVal;
  if (AsProbabilities) {
    // Written as a negated test so that a NaN limit is refused too.
    if (!(Low >= 0 && Low <= 1 && High >= 0 && High <= 1)) {
      LowerCutoffX = Low;
      UpperCutoffX = High;
      Refuse(CalcResultType::IllegalParms, Family + " limits must be probabilities between 0 and 1, not " +
                                               RealToStr(Low) + " and " + RealToStr(High) + ".");
      return;
    }
    // From here on the limits are values of the basis: probabilities 0.25 and 0.75 become its
    // quartiles.
    Low = Basis()->InverseCDF(Low);
    High = Basis()->InverseCDF(High);
  }
  InitOwn({Low, High});
}

bool LimitedRV::PlaceLimits(const char* Word) {
  // Equal or crossed limits leave nothing to restrict the basis to (and would divide by zero).
  if (!(LowerCutoffX < UpperCutoffX)) {
    Refuse(CalcResultType::IllegalParms,
           std::string("Tried to initialize ") + Word + " distrib. with Min >= Max.");
    return false;
  }
  const GenericRV& B = *Basis();
  // The range kept is the overlap: a basis on [0, 10] with limits -1 and 4 leaves [0, 4].
  LowerBound = B.LowerBound < LowerCutoffX ? LowerCutoffX : B.LowerBound;
  UpperBound = B.UpperBound <= UpperCutoffX ? B.UpperBound : UpperCutoffX;
  return true;
}

bool BasisFromArgument(const ArgumentRecord& Argument, RandomVariable& Basis) {
  ParsedCommandType Command;
  if (!DistributionTextParser(Argument.AStr, Command)) {
    // The parser has written why; the status makes the enclosing text fail as well.
    CalcResult = CalcResultType::ParsingError;
    return false;
  }
  return DistributionFromParsedCommand(Basis, Command);
}

bool NumbersAfterBasis(const ParsedCommandType& PC, const char* Family) {
  // Argument 1 is the basis text, so the check starts at 2 and stops at the first text it finds.
  for (int16_t K = 2; K <= PC.NArguments; ++K) {
    if (PC.Arguments[K].ATyp == ArgumentType::StringArg) {
      CalcProblem(CalcResultType::IllegalParms, std::string(Family) + " parameter " + IntToStr(K) +
                                                    " must be a number, not " + PC.Arguments[K].AStr + ".");
      return false;
    }
  }
  return true;
}

}  // namespace quorvel
