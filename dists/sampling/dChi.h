// The chi family: the square root of a chi-square variable with df degrees of freedom.
#pragma once

#include "dFamilyTable.h"

namespace quorvel {

class ChiRV : public GenericRV {
 public:
  ChiRV();

  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended RawMoment(int16_t N) override;
  Extended Mean() override;
  Extended Variance() override;

  // df must be positive; otherwise the object is left uninitialised with the problem in CalcResult.
  void Init(Extended PassDF);

  Extended DF = 0;
  Extended DFm1 = 0;
  Extended HalfDF = 0;
  Extended HalfDFm1 = 0;
  Extended GammaHalfDF = 0;
  Extended LnGammaHalfDF = 0;
  Extended Inv2ToHalfDFm1GammaHalfDF = 0;  // 1/(2^(df/2 - 1) Gamma(df/2))

  static constexpr FamilyTable<ChiRV> Table{{.Name = "Chi"}, {{"df", &ChiRV::DF, Above(0)}}};

 private:
  // The CDF on the whole half line, without the bounds; Init sets the bounds from it.
  Extended SupportCDF(Extended X) const;
  // ln of 2^(df/2 - 1) Gamma(df/2); for large df the density is formed from logarithms.
  Extended LnDensityConstant = 0;
  bool LogDensity = false;
};

inline constexpr ConstructorProc ChiCF = FamilyTable<ChiRV>::Make;
inline constexpr FactoryProc ChiDF = FamilyTable<ChiRV>::Build;

void StartDChi();

}  // namespace quorvel
