// What every derived distribution of one basis shares: it owns its basis, numbers its parameters as the
// basis's followed by its own, runs the common steps of its Init, and is built from text by the same factory
// steps. LimitedRV adds the limits Min and Max that the bounded and truncated distributions put on their
// basis.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "VDisplay.h"
#include "VParse.h"
#include "dFamilyTable.h"

namespace quorvel {

class OneBasisRV : public GenericRV {
 public:
  using OwnParmValues = TableValues;

  // Destroys the basis with the object unless DepthDestruct is off; then whoever handed it over keeps it.
  ~OneBasisRV() override;

  // The basis becomes NewBasis, owned by this object; a basis held before goes as the destructor would take
  // it. Init must run afterwards.
  void SetBasis(RandomVariable NewBasis);
  GenericRV* Basis() const { return OwnedBasis.get(); }

  // Parameters 1..n of the basis come first, then the own parameters.
  Extended IthParm(int16_t IParm) override;
  void ParmsToList(ParameterSet& PList) override;
  void ListToParms(ParameterSet& PList) override;
  void ResetParm(int16_t IParm, Extended NewVal) override;

  // Number of own parameters (the letters of their default codes).
  int16_t NOwnParms() const { return static_cast<int16_t>(OwnCodes.size()); }

 protected:
  // The type's table names it (the display name starts with the name) and declares its own parameters:
  // their members, default codes and the type's Init. ResetWord and RetrieveWord end the messages of an
  // illegal parameter number; nullptr passes every number to the basis.
  OneBasisRV(const ParmTable& PassOwn, const char* PassResetWord, const char* PassRetrieveWord);
  // A type without a table: TypeWord starts the display name, OwnCodes are the default codes of the own
  // parameters, and the type gives OwnParm and InitOwn.
  OneBasisRV(const char* PassTypeWord, const char* PassOwnCodes, const char* PassResetWord,
             const char* PassRetrieveWord);

  // Own parameter K, 1..NOwnParms().
  virtual Extended OwnParm(int16_t K) const;
  // The type's Init with these own parameter values (entries beyond NOwnParms() unused).
  virtual void InitOwn(const OwnParmValues& Values);

  // The common first steps of Init: the object is marked uninitialised; a missing or uninitialised basis is
  // refused with Message (false); otherwise the codes, parameter count, kind and number of values come from
  // the basis, whose remembered integrals are forgotten when DepthNew (or RefreshBasisAlways) is set.
  bool BeginBasisInit(const char* Message);
  // A refusal: the name becomes "UNKNOWN", the problem is reported, the object stays uninitialised.
  void Refuse(CalcResultType Status, const std::string& Message);
  // The common last steps: the display name, Initialized, and CalcResult OK (the basis may have reported
  // while the limits were computed).
  void EndBasisInit();
  // X held within [LowerBound, UpperBound]; for a discrete variable, within its first and last values.
  Extended HoldInRange(Extended X);

  // Truncated empties the basis's memo tables on every Init, whatever DepthNew says.
  bool RefreshBasisAlways = false;

 private:
  static void BuildName(const void* Owner, std::string& Name);

  const ParmTable* Own = nullptr;
  const char* TypeWord;
  std::string OwnCodes;
  const char* ResetWord;
  const char* RetrieveWord;
  RandomVariable OwnedBasis;
};

// The limits of a range restriction: Min and Max as given, the range they leave of the basis, and the basis's
// CDF at the two ends of that range.
class LimitedRV : public OneBasisRV {
 public:
  GenericRV* Unlimited() const { return Basis(); }

  // The factory's Init: the limits are arguments 2 and 3, as values or (AsProbabilities) as probabilities
  // whose quantiles under the basis they become. A probability outside [0, 1] is refused with a message
  // naming Family.
  void InitFromArguments(const ParsedCommandType& PC, bool AsProbabilities, const std::string& Family);

  Extended LowerCutoffX = 0;
  Extended UpperCutoffX = 0;
  Extended LowerCutoffP = 0;
  Extended UpperCutoffP = 0;

 protected:
  using OneBasisRV::OneBasisRV;

  // Sets LowerBound and UpperBound to the part of the basis's range between LowerCutoffX and UpperCutoffX;
  // Min >= Max is refused ("Tried to initialize " + Word + " distrib. with Min >= Max.").
  bool PlaceLimits(const char* Word);
};

// Builds Basis from the text of a distribution argument (nested texts to any depth); false when the text does
// not parse or the registry cannot build an initialised distribution from it (CalcResult then says why).
bool BasisFromArgument(const ArgumentRecord& Argument, RandomVariable& Basis);

// The factory steps of a one-basis type T: as many arguments as T::Table has parameters after the basis
// (else the count's report), numbers after the basis, and the basis from argument 1 (else the table's
// BasisFailure line through OutString). Returns the object holding its basis, not yet initialised, or
// nullptr.
template <class T>
std::unique_ptr<T> MakeWithBasis(const ParsedCommandType& PC);

// The registry's factory of a one-basis type T: the basis, then Init with the numbers after it.
template <class T>
void BuildWithBasis(RandomVariable& RV, ParsedCommandType& PC) {
  auto Made = MakeWithBasis<T>(PC);
  if (!Made) return;
  T::Table.InitWith(*Made, T::Table.ArgumentValues(PC, 2));
  RV = std::move(Made);
}

// The registry's factory of a range restriction T, the limits given as values or (AsProbabilities, the
// name ending in "P") as probabilities.
template <class T, bool AsProbabilities>
void BuildLimited(RandomVariable& RV, ParsedCommandType& PC) {
  auto Made = MakeWithBasis<T>(PC);
  if (!Made) return;
  Made->InitFromArguments(PC, AsProbabilities, std::string(T::Table.Facts.Name) + "P");
  RV = std::move(Made);
}

// Registers a one-basis type T, its arguments the basis and then its own parameters; a range restriction
// also under its name with "P", for limits given as probabilities.
template <class T>
void RegisterWithBasis() {
  constexpr const char* BasisName = "BasisDistribution(Parms)";
  if constexpr (std::is_base_of_v<LimitedRV, T>) {
    const std::string WithP = std::string(T::Table.Facts.Name) + "P";
    T::Table.RegisterWith(BuildLimited<T, false>, FamilyTable<T>::Make, nullptr, BasisName);
    T::Table.RegisterWith(BuildLimited<T, true>, FamilyTable<T>::Make, WithP.c_str(), BasisName);
  } else {
    T::Table.RegisterWith(BuildWithBasis<T>, FamilyTable<T>::Make, nullptr, BasisName);
  }
}

// The builders for programs: a new T holding OldDist, which it takes over, initialised with OwnArgs.
template <class T, class... OwnArgTypes>
void InitWithBasis(RandomVariable& NewDist, RandomVariable OldDist, OwnArgTypes... OwnArgs) {
  auto Made = std::make_unique<T>();
  Made->SetBasis(std::move(OldDist));
  Made->Init(OwnArgs...);
  NewDist = std::move(Made);
}

// The numeric arguments 2..PC.NArguments must be numbers: true, or a report naming Family (IllegalParms).
bool NumbersAfterBasis(const ParsedCommandType& PC, const char* Family);

template <class T>
std::unique_ptr<T> MakeWithBasis(const ParsedCommandType& PC) {
  const ParmTable& Own = T::Table;
  if (!Own.CountFits(PC, static_cast<int16_t>(Own.NParms + 1))) return nullptr;
  auto Made = std::make_unique<T>();
  if (!NumbersAfterBasis(PC, Made->StringName.FamilyName().c_str())) return nullptr;
  RandomVariable Basis;
  if (!BasisFromArgument(PC.Arguments[1], Basis)) {
    OutString(Own.Facts.BasisFailure);
    return nullptr;
  }
  Made->SetBasis(std::move(Basis));
  return Made;
}

}  // namespace quorvel
