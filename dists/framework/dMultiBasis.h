// What the sums, differences, order statistics, the race bound and the continuous mixture share: the object
// owns its bases, numbers its parameters as its own and its bases' in the type's order, runs the common steps
// of its Init, and is built from text by the same factory steps. Also the sorted value list of discrete ones.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VDisplay.h"
#include "VParse.h"
#include "dgeneric.h"

namespace quorvel {

class MultiBasisRV : public GenericRV {
 public:
  // At most this many own parameters (OrdBinary's i, n1 and n2).
  static constexpr int MaxOwnParms = 3;
  using OwnParmValues = std::array<Extended, MaxOwnParms>;

  // Destroys the bases, the last first, unless DepthDestruct is off; then whoever handed them over keeps
  // them.
  ~MultiBasisRV() override;

  // Basis K (1..NBases()) becomes NewBasis, owned by this object; a basis held there before goes as the
  // destructor would take it. Init must run afterwards.
  void SetBasis(int16_t K, RandomVariable NewBasis);
  GenericRV* Basis(int16_t K) const { return Bases[static_cast<size_t>(K - 1)].get(); }
  int16_t NBases() const { return static_cast<int16_t>(Bases.size()); }

  // Parameters are numbered along the layout: an own parameter takes one number, a basis as many as it has.
  Extended IthParm(int16_t IParm) override;
  void ParmsToList(ParameterSet& PList) override;
  void ListToParms(ParameterSet& PList) override;
  void ResetParm(int16_t IParm, Extended NewVal) override;

 protected:
  // Layout holds one letter per place of the parameter list: 'o' an own parameter, 'b' the next basis.
  // OwnCodes are the default codes of the own parameters in their order. ResetWord and RetrieveWord end the
  // messages of an illegal parameter number; a null RetrieveWord makes IthParm answer 0 for such a number,
  // silently.
  MultiBasisRV(const char* PassTypeWord, const char* PassLayout, const char* PassOwnCodes,
               const char* PassResetWord, const char* PassRetrieveWord);

  // A layout of the own parameters followed by N bases (Order); the bases held are released.
  void SetBasisCount(int16_t N);
  int16_t NOwnParms() const { return static_cast<int16_t>(OwnCodes.size()); }

  // Own parameter K (1..NOwnParms()) as it stands, and its visits in ParmsToList and ListToParms (plain reals
  // by default). Taken holds the own values read so far in this visit.
  virtual Extended OwnParm(int16_t K) const;
  virtual void PutOwn(ParameterSet& PList, int16_t K);
  virtual Extended TakeOwn(ParameterSet& PList, int16_t K, const OwnParmValues& Taken);
  // The type's Init with these own values (entries beyond NOwnParms() unused; integers arrive unrounded).
  virtual void InitOwn(const OwnParmValues& Values) = 0;
  // The Init that ends ListToParms.
  virtual void InitFromList(const OwnParmValues& Values) { InitOwn(Values); }

  // The common first steps of Init: remembered integrals are forgotten and the object marked uninitialised; a
  // missing or uninitialised basis is refused with Message (false). Otherwise the codes and the parameter
  // count follow the layout, and the bases forget their remembered integrals when DepthNew is set.
  bool BeginBasesInit(const char* Message);
  // A refusal: the problem is reported and the object stays uninitialised.
  void Refuse(CalcResultType Status, const std::string& Message);
  // The common last steps: the display name (written by Build when read, the bare type word when ParmsInName
  // is off), Initialized, and CalcResult OK (bases may have reported while the limits were searched).
  void EndBasesInit(DisplayName::Builder Build);

  // MinBound, InfMix and Order clear CalcResult before they write their parameter list.
  bool ParmsToListClearsResult = false;
  // A parameter number below 1 is this object's to report; otherwise it goes to the first basis.
  bool BelowOneIsOwn = false;

  const char* TypeWord;

 private:
  // Where parameter IParm lives: own parameter Own, or parameter InBasis of basis Basis; neither when out of
  // range.
  struct ParmPlace {
    int16_t Own = 0;
    int16_t BasisNo = 0;
    int16_t InBasis = 0;
  };
  ParmPlace Locate(int16_t IParm) const;
  OwnParmValues CurrentOwn() const;

  std::string Layout;
  std::string OwnCodes;
  const char* ResetWord;
  const char* RetrieveWord;
  std::vector<RandomVariable> Bases;
};

// The values of a discrete (or mixed) distribution drawn from its bases: sorted, each once. Rebuilding reuses
// the storage.
class SortedValues {
 public:
  void Clear() { Values.resize(1); }
  // Adds every value of RV (none for a continuous one).
  void AddValuesOf(GenericRV& RV);
  // Sorts and drops repeated values; the count afterwards.
  int32_t Finish();
  int32_t Count() const { return static_cast<int32_t>(Values.size()) - 1; }
  // Value I, 1..Count(); 0 outside that range.
  Extended Ith(int32_t I) const;
  bool Holds(Extended X) const;
  // The value nearest X (the lower one of two at equal distance); X itself when there are none.
  Extended Nearest(Extended X) const;

 private:
  RealAr1 Values = RealAr1(1);  // index 0 unused
};

// The factory steps shared by these types. A factory that writes a line (through OutString) makes nothing;
// it leaves Status in CalcResult unless a basis has already left a status there, so that the text does not
// count as built.
void RefuseBuild(const std::string& Line, CalcResultType Status);
// Basis from a distribution text through the registry; true when it is built and initialised.
bool BasisFromText(const std::string& Text, RandomVariable& Basis);
// Basis from the text of an argument through the parser and the registry; true when built and initialised.
bool BasisFromParsedArgument(const ArgumentRecord& Argument, RandomVariable& Basis);

}  // namespace quorvel
