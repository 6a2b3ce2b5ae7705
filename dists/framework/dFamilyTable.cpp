/*
 * Carries out the steps of a family's parameter table that do not need the family's type. A
 * factory checks the argument count, may run the family's own check before or after making the
 * object, then collects the values for Init. Registration turns the same table into a DistDB
 * entry.
 */
#include "dFamilyTable.h"

#include <cstdlib>

#include "VDisplay.h"

namespace quorvel {

void TableDeclarationFault() {
  std::abort();
}

std::string ParmTable::Codes() const {
  std::string Letters;
  for (int16_t K = 0; K < NParms; ++K) Letters += Parms[static_cast<size_t>(K)].Code;
  return Letters;
}

Extended ParmTable::IthParm(const GenericRV& RV, int16_t IParm) const {
  // Callers count parameters from 1, Value from 0.
  if (IParm >= 1 && IParm <= NParms) return Value(RV, IParm - 1);
  GenericRV::ReportIllegalIthParm(Facts.Name);
  return Unknown;
}

bool ParmTable::CountFits(const ParsedCommandType& PC, int16_t NArguments) const {
  if (Facts.CountMessage == nullptr) return ArgumentCountIs(PC, NArguments, Facts.Name);
  if (PC.NArguments == NArguments) return true;
  CalcProblem(CalcResultType::WrongNumberParms, Facts.CountMessage);
  return false;
}

bool ParmTable::AcceptedBeforeMaking(const ParsedCommandType& PC) const {
  // The count comes first, so Check sees only a command with the right number of arguments.
  if (!CountFits(PC, NParms)) return false;
  return Facts.Check == nullptr || !Facts.CheckBeforeMaking || Facts.Check(PC, Facts.Name);
}

bool ParmTable::AcceptedBeforeInit(const ParsedCommandType& PC) const {
  return Facts.Check == nullptr || Facts.CheckBeforeMaking || Facts.Check(PC, Facts.Name);
}

TableValues ParmTable::ArgumentValues(const ParsedCommandType& PC, int16_t First) const {
  // Zero-filled, so entries past NParms are 0.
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
