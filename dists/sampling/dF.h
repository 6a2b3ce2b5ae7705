// The F family: the incomplete beta ratio for the CDF, and quantiles and variates from an embedded beta.
#pragma once

#include "dBeta.h"
#include "dFamilyTable.h"

namespace quorvel {

class FRV : public GenericRV {
 public:
  FRV();

  Extended Random() override;
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended InverseCDF(Extended P) override;
  Extended RawMoment(int16_t N) override;
  Extended Mean() override;
  Extended Variance() override;

  // Both degrees of freedom must be positive; otherwise the object is left uninitialised.
  void Init(Extended PassDFNum, Extended PassDFDenom);

  Extended DFNum = 0;
  Extended DFDenom = 0;
  Extended RDF1 = 0;
  Extended RDF2 = 0;
  Extended LnDF1 = 0;
  Extended LnDF2 = 0;
  // Beta(dfNumer/2, dfDenom/2), whose value B maps to the F value B dfDenom/(dfNumer (1 - B)).
  BetaRV BetaGenerator;

  static constexpr FamilyTable<FRV> Table{
      {.Name = "F"}, {{"dfNumer", &FRV::DFNum, Above(1), 'I'}, {"dfDenom", &FRV::DFDenom, Above(1), 'I'}}};

 private:
  Extended FromBeta(Extended B) const;
  // The CDF on the whole half line, without the bounds; Init sets the bounds from it.
  Extended SupportCDF(Extended X) const;
  Extended LnDensityConstant = 0;  // ln of dfNumer^(dfNumer/2) dfDenom^(dfDenom/2) / B(dfNumer/2, dfDenom/2)
};

inline constexpr ConstructorProc FCF = FamilyTable<FRV>::Make;
inline constexpr FactoryProc FDF = FamilyTable<FRV>::Build;

void StartDF();

}  // namespace quorvel
