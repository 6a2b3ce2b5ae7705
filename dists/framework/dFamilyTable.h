// The parameter table of a family: its name and kind, and for each parameter the name, the member that holds
// it, the range the search keeps it in and its default code letter. From the table come the parameter slots
// of GenericRV (IthParm, ParmsToList, ListToParms, ResetParm), the registry's constructor and factory
// routines with their argument-count check, and the family's registration entry.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "VDisplay.h"
#include "VInfStru.h"
#include "VParse.h"
#include "dgeneric.h"

namespace quorvel {

// A table names at most this many parameters (the registry's five parameter types).
inline constexpr int MaxTableParms = 5;
using TableValues = std::array<Extended, MaxTableParms>;

// The range the search keeps a parameter in, which chooses the ParameterSet transform of its list value.
struct ParmRange {
  enum class Kind : uint8_t { Real, Above, Between, AbovePrevious };
  Kind Type = Kind::Real;
  Extended Min = 0;
  Extended Max = 0;
};
// Any real value (RealToList, ListToReal).
inline constexpr ParmRange AnyReal{};
// Above Min, searched as the square root of the distance from Min (GtToList, ListToGt).
constexpr ParmRange Above(Extended Min) {
  return {ParmRange::Kind::Above, Min};
}
// Inside (Min, Max), searched through the logistic map (BoundedToList, ListToBounded).
constexpr ParmRange Between(Extended Min, Extended Max) {
  return {ParmRange::Kind::Between, Min, Max};
}
// Above the parameter before it, as that one stands in the same visit (a maximum above its minimum).
inline constexpr ParmRange AbovePrevious{ParmRange::Kind::AbovePrevious};

// A check of the factory's arguments after their count: false refuses them, with the family's report made.
using ArgumentCheck = bool (*)(const ParsedCommandType& PC, const char* Family);

// What a table says about its family besides the parameters. The fields after Kind are needed only where
// the family departs from the common steps.
struct FamilyFacts {
  const char* Name;
  DistributionType Kind = DistributionType::Continuous;
  // The registry's parameter types, when they are not the codes' ("I" for "I", "R" for any other letter).
  const char* RegistryTypes = nullptr;
  // The report of a wrong argument count, when it is not "<Name> distribution requires <n> parameters.".
  const char* CountMessage = nullptr;
  // Checked before anything is made (a refusal leaves no object), or, with CheckBeforeMaking false, after
  // the object is made (a refusal returns it uninitialised, as a refusal of Init does).
  ArgumentCheck Check = nullptr;
  bool CheckBeforeMaking = false;
  // Init's arguments as positions in the parameter list, when Init takes them in another order.
  std::array<int8_t, MaxTableParms> InitOrder{0, 1, 2, 3, 4};
  // A type of one basis: the line written when argument 1 does not give its basis.
  const char* BasisFailure = nullptr;
};

// What a table knows of each parameter without its family's type.
struct TableParm {
  const char* Name = nullptr;
  ParmRange Range = AnyReal;
  char Code = 'R';
};

// The typeless part of a family's table: the facts, the parameters' names, ranges and codes, and the steps
// of the factory and the registration; FamilyTable<RV> adds the members of RV and the slots that read them
// and call RV's Init.
class ParmTable {
 public:
  FamilyFacts Facts;
  int16_t NParms = 0;
  std::array<TableParm, MaxTableParms> Parms{};

  // The default parameter codes, one letter per parameter.
  std::string Codes() const;

  // GenericRV's parameter slots, which the base class's versions hand to the table of a family that has one:
  // IthParm and ResetParm report an illegal number with the table's name; the list passes visit the
  // parameters in order, each with the transform of its range; ResetParm and ListToParms end in Init.
  Extended IthParm(const GenericRV& RV, int16_t IParm) const;
  virtual void ResetParm(GenericRV& RV, int16_t IParm, Extended NewVal) const = 0;
  virtual void ParmsToList(const GenericRV& RV, ParameterSet& PList) const = 0;
  virtual void ListToParms(GenericRV& RV, ParameterSet& PList) const = 0;

  // Parameter K (0-based) as the object holds it, and all of them.
  virtual Extended Value(const GenericRV& RV, int K) const = 0;
  virtual TableValues Values(const GenericRV& RV) const = 0;
  // The object's Init with these parameter values (integers rounded to the nearest, halves to even).
  virtual void InitWith(GenericRV& RV, const TableValues& Values) const = 0;

  // The factory's steps. True when PC has NArguments arguments, else the count's report.
  bool CountFits(const ParsedCommandType& PC, int16_t NArguments) const;
  // Before the object is made: the count of the parameters, then Check when it comes first.
  bool AcceptedBeforeMaking(const ParsedCommandType& PC) const;
  // After the object is made: Check when it comes second.
  bool AcceptedBeforeInit(const ParsedCommandType& PC) const;
  // The values of the parameters from arguments First, First + 1, ...
  TableValues ArgumentValues(const ParsedCommandType& PC, int16_t First = 1) const;
  // Adds the family to DistDB, under Name (the table's name by default): the number and names of the
  // parameters, after LeadingNames where the type's arguments start with others, and the registry's types.
  void RegisterWith(FactoryProc Factory, ConstructorProc Constructor, const char* Name = nullptr,
                    const char* LeadingNames = nullptr) const;

 protected:
  constexpr explicit ParmTable(const FamilyFacts& PassFacts) : Facts(PassFacts) {}
  ~ParmTable() = default;
};

// A parameter value on its way into Init: it converts to the type Init takes there, an integer rounded to
// the nearest (halves to even) within the integer's range.
struct InitArgument {
  const Extended* Value;
  operator Extended() const { return *Value; }
  operator int16_t() const { return RoundToInt(*Value); }
  operator int32_t() const { return RoundToLongInt(*Value); }
};

// True when RV has an Init that takes the values I... and that the table may call.
template <class RV, size_t... I>
constexpr bool InitTakesValues(std::index_sequence<I...>) {
  return requires(RV & R, InitArgument A) {
    R.Init(((void)I, A)...);
  };
}

// The number of parameter values RV's Init takes (the one the table may call), or -1.
template <class RV>
constexpr int InitArity() {
  constexpr int Found[] = {InitTakesValues<RV>(std::make_index_sequence<0>{}) ? 0 : -1,
                           InitTakesValues<RV>(std::make_index_sequence<1>{}) ? 1 : -1,
                           InitTakesValues<RV>(std::make_index_sequence<2>{}) ? 2 : -1,
                           InitTakesValues<RV>(std::make_index_sequence<3>{}) ? 3 : -1,
                           InitTakesValues<RV>(std::make_index_sequence<4>{}) ? 4 : -1,
                           InitTakesValues<RV>(std::make_index_sequence<5>{}) ? 5 : -1};
  for (const int N : Found)
    if (N >= 0) return N;
  return -1;
}

// The member of RV that holds a parameter: a real (Extended or double), or a 16-bit or 32-bit integer.
template <class RV>
class ParmMember {
 public:
  constexpr ParmMember() = default;
  constexpr ParmMember(Extended RV::*Member) : Real(Member) {}
  constexpr ParmMember(double RV::*Member) : Double(Member) {}
  constexpr ParmMember(int16_t RV::*Member) : Short(Member) {}
  constexpr ParmMember(int32_t RV::*Member) : Long(Member) {}
  constexpr bool IsInteger() const { return Short != nullptr || Long != nullptr; }
  constexpr Extended Of(const RV& R) const {
    if (Real != nullptr) return R.*Real;
    if (Double != nullptr) return R.*Double;
    return Short != nullptr ? R.*Short : R.*Long;
  }

 private:
  Extended RV::*Real = nullptr;
  double RV::*Double = nullptr;
  int16_t RV::*Short = nullptr;
  int32_t RV::*Long = nullptr;
};

// One parameter as a family declares it. The code letter is "R" for a real member and "I" for an integer
// one unless it is given ("F" holds the parameter fixed in fits by default).
template <class RV>
struct FamilyParm {
  const char* Name;
  ParmMember<RV> Member;
  ParmRange Range = AnyReal;
  char Code = 0;
};

void TableDeclarationFault();  // not constexpr: a table that breaks a rule does not compile

// The table of family RV, declared by the family as its static constexpr member Table, after the members it
// names. RV's constructor calls SetFamily(Table); its Init takes the parameters in the table's order (or in
// Facts.InitOrder). The table is a constant, so the list passes of the fits, which run on every trial, are
// unrolled over it at compile time: they cost what the same code written out in the family would.
template <class RV>
class FamilyTable final : public ParmTable {
 public:
  constexpr FamilyTable(const FamilyFacts& PassFacts, std::initializer_list<FamilyParm<RV>> PassParms)
      : ParmTable(PassFacts) {
    if (PassParms.size() > MaxTableParms) TableDeclarationFault();
    for (const FamilyParm<RV>& P : PassParms) {
      Members[static_cast<size_t>(NParms)] = P.Member;
      const char Code = P.Code != 0 ? P.Code : P.Member.IsInteger() ? 'I' : 'R';
      Parms[static_cast<size_t>(NParms)] = {P.Name, P.Range, Code};
      ++NParms;
    }
  }

  // The registry's constructor routine: a new RV, constructed, not initialised.
  static void Make(RandomVariable& Made) { Made = std::make_unique<RV>(); }
  // The registry's factory routine: the checks, then a new RV initialised with the arguments' values.
  static void Build(RandomVariable& Made, ParsedCommandType& PC) {
    const FamilyTable& T = RV::Table;
    if (!T.AcceptedBeforeMaking(PC)) return;
    auto Object = std::make_unique<RV>();
    if (T.AcceptedBeforeInit(PC)) T.InitWith(*Object, T.ArgumentValues(PC));
    Made = std::move(Object);
  }
  void Register() const { RegisterWith(Build, Make); }

  Extended Value(const GenericRV& R, int K) const override {
    return Members[static_cast<size_t>(K)].Of(static_cast<const RV&>(R));
  }
  TableValues Values(const GenericRV& R) const override {
    return ValuesOf(static_cast<const RV&>(R), Indices());
  }
  void ResetParm(GenericRV& R, int16_t IParm, Extended NewVal) const override {
    if (IParm < 1 || IParm > NParms) {
      GenericRV::ReportIllegalResetParm(Facts.Name);
      return;
    }
    RV& Self = static_cast<RV&>(R);
    TableValues New = ValuesOf(Self, Indices());
    New[static_cast<size_t>(IParm - 1)] = NewVal;
    CallInit(Self, New, Indices());
  }
  void ParmsToList(const GenericRV& R, ParameterSet& PList) const override {
    PutAll(static_cast<const RV&>(R), PList, Indices());
  }
  void ListToParms(GenericRV& R, ParameterSet& PList) const override {
    CalcResult = CalcResultType::OK;
    TakeAll(static_cast<RV&>(R), PList, Indices());
  }
  void InitWith(GenericRV& R, const TableValues& Values) const override {
    CallInit(static_cast<RV&>(R), Values, Indices());
  }

 private:
  // 0, 1, ... for the table's parameters (a function: RV is complete only where it is called).
  static constexpr auto Indices() {
    return std::make_index_sequence<static_cast<size_t>(RV::Table.NParms)>{};
  }

  template <size_t... I>
  static void PutAll(const RV& Self, ParameterSet& PList, std::index_sequence<I...>) {
    (PutOne<I>(Self, PList), ...);
  }
  template <size_t I>
  static void PutOne(const RV& Self, ParameterSet& PList) {
    constexpr ParmRange Range = RV::Table.Parms[I].Range;
    const Extended X = Member<I>(Self);
    if constexpr (Range.Type == ParmRange::Kind::Real) {
      PList.PutReal(X);
    } else if constexpr (Range.Type == ParmRange::Kind::Above) {
      PList.PutGt(X, Range.Min);
    } else if constexpr (Range.Type == ParmRange::Kind::Between) {
      PList.PutBounded(X, Range.Min, Range.Max);
    } else {
      static_assert(I > 0, "AbovePrevious needs a parameter before it");
      PList.PutGt(X, Member<I - 1>(Self));
    }
  }

  // The new values, each taken after the one before it (the cursors of PList move in that order).
  template <size_t... I>
  static void TakeAll(RV& Self, ParameterSet& PList, std::index_sequence<I...> Order) {
    TableValues New;
    ((New[I] = TakeOne<I>(Self, PList, New)), ...);
    CallInit(Self, New, Order);
  }
  template <size_t I>
  static Extended TakeOne(const RV& Self, ParameterSet& PList, const TableValues& New) {
    constexpr ParmRange Range = RV::Table.Parms[I].Range;
    const Extended Current = Member<I>(Self);
    if constexpr (Range.Type == ParmRange::Kind::Real) {
      return PList.TakeReal(Current);
    } else if constexpr (Range.Type == ParmRange::Kind::Above) {
      return PList.TakeGt(Current, Range.Min);
    } else if constexpr (Range.Type == ParmRange::Kind::Between) {
      return PList.TakeBounded(Current, Range.Min, Range.Max);
    } else {
      static_assert(I > 0, "AbovePrevious needs a parameter before it");
      return PList.TakeGt(Current, New[I - 1]);
    }
  }

  template <size_t... I>
  static TableValues ValuesOf(const RV& Self, std::index_sequence<I...>) {
    TableValues Current{};
    ((Current[I] = Member<I>(Self)), ...);
    return Current;
  }
  template <size_t I>
  static Extended Member(const RV& Self) {
    constexpr ParmMember<RV> M = RV::Table.Members[I];
    return M.Of(Self);
  }

  // Init's argument K is parameter Facts.InitOrder[K].
  template <size_t... I>
  static void CallInit(RV& Self, const TableValues& Values, std::index_sequence<I...>) {
    static_assert(InitArity<RV>() == RV::Table.NParms, "Init takes one value per parameter of the table");
    Self.Init(InitArgument{&Values[static_cast<size_t>(RV::Table.Facts.InitOrder[I])]}...);
  }

  std::array<ParmMember<RV>, MaxTableParms> Members{};
};

}  // namespace quorvel
