#include "dFamilyTable.h"

#include <cstdlib>

#include "VDisplay.h"

namespace quorvel {

namespace {

// One visit of a parameter in ParmsToList: its value goes to the list when it varies. Previous is the value
// of the parameter before it.
void PutInRange(ParameterSet& PList, const ParmRange& Range, Extended X, Extended Previous) {
  switch (Range.Type) {
    case ParmRange::Kind::Real:
      PList.PutReal(X);
      return;
    case ParmRange::Kind::Above:
      PList.PutGt(X, Range.Min);
      return;
    case ParmRange::Kind::Between:
      PList.PutBounded(X, Range.Min, Range.Max);
      return;
    case ParmRange::Kind::AbovePrevious:
      PList.PutGt(X, Previous);
      return;
  }
}

// One visit in ListToParms: the value from the list when the parameter varies, else Current. Previous is
// the new value of the parameter before it.
Extended TakeInRange(ParameterSet& PList, const ParmRange& Range, Extended Current, Extended Previous) {
  switch (Range.Type) {
    case ParmRange::Kind::Real:
      return PList.TakeReal(Current);
    case ParmRange::Kind::Above:
      return PList.TakeGt(Current, Range.Min);
    case ParmRange::Kind::Between:
      return PList.TakeBounded(Current, Range.Min, Range.Max);
    case ParmRange::Kind::AbovePrevious:
      return PList.TakeGt(Current, Previous);
  }
  return Current;
}

}  // namespace

void TableDeclarationFault() {
  std::abort();
}

std::string ParmTable::Codes() const {
  std::string Letters;
  for (int16_t K = 0; K < NParms; ++K) Letters += Parms[static_cast<size_t>(K)].Code;
  return Letters;
}

Extended ParmTable::IthParm(const GenericRV& RV, int16_t IParm) const {
  if (IParm >= 1 && IParm <= NParms) return Value(RV, IParm - 1);
  GenericRV::ReportIllegalIthParm(Facts.Name);
  return Unknown;
}

void ParmTable::ParmsToList(const GenericRV& RV, ParameterSet& PList) const {
  const TableValues Current = Values(RV);
  for (int K = 0; K < NParms; ++K) {
    const auto k = static_cast<size_t>(K);
    PutInRange(PList, Parms[k].Range, Current[k], K > 0 ? Current[k - 1] : 0);
  }
}

void ParmTable::ListToParms(GenericRV& RV, ParameterSet& PList) const {
  CalcResult = CalcResultType::OK;
  TableValues New = Values(RV);
  for (int K = 0; K < NParms; ++K) {
    const auto k = static_cast<size_t>(K);
    New[k] = TakeInRange(PList, Parms[k].Range, New[k], K > 0 ? New[k - 1] : 0);
  }
  InitWith(RV, New);
}

void ParmTable::ResetParm(GenericRV& RV, int16_t IParm, Extended NewVal) const {
  if (IParm < 1 || IParm > NParms) {
    GenericRV::ReportIllegalResetParm(Facts.Name);
    return;
  }
  TableValues New = Values(RV);
  New[static_cast<size_t>(IParm - 1)] = NewVal;
  InitWith(RV, New);
}

bool ParmTable::CountFits(const ParsedCommandType& PC, int16_t NArguments) const {
  if (Facts.CountMessage == nullptr) return ArgumentCountIs(PC, NArguments, Facts.Name);
  if (PC.NArguments == NArguments) return true;
  CalcProblem(CalcResultType::WrongNumberParms, Facts.CountMessage);
  return false;
}

bool ParmTable::AcceptedBeforeMaking(const ParsedCommandType& PC) const {
  if (!CountFits(PC, NParms)) return false;
  return Facts.Check == nullptr || !Facts.CheckBeforeMaking || Facts.Check(PC, Facts.Name);
}

bool ParmTable::AcceptedBeforeInit(const ParsedCommandType& PC) const {
  return Facts.Check == nullptr || Facts.CheckBeforeMaking || Facts.Check(PC, Facts.Name);
}

TableValues ParmTable::ArgumentValues(const ParsedCommandType& PC, int16_t First) const {
  TableValues Values{};
  for (int K = 0; K < NParms; ++K)
    Values[static_cast<size_t>(K)] = PC.Arguments[static_cast<size_t>(First + K)].AVal;
  return Values;
}

void ParmTable::RegisterWith(FactoryProc Factory, ConstructorProc Constructor, const char* Name,
                             const char* LeadingNames) const {
  std::string Names = LeadingNames != nullptr ? LeadingNames : "", Types;
  for (int16_t K = 0; K < NParms; ++K) {
    const TableParm& P = Parms[static_cast<size_t>(K)];
    if (!Names.empty()) Names += ',';
    Names += P.Name;
    Types += P.Code == 'I' ? 'I' : 'R';
  }
  if (Facts.RegistryTypes != nullptr) Types = Facts.RegistryTypes;
  Types.resize(MaxTableParms, 'U');
  DistDB.AddOneD(Name != nullptr ? Name : Facts.Name, NParms, Names, Types, Factory, Constructor);
}

}  // namespace quorvel
