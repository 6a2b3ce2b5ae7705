// The chi-square family with real, positive degrees of freedom: the reference distribution of the
// likelihood-ratio test.
#pragma once

#include "dFamilyTable.h"

namespace quorvel {

// The largest degrees of freedom Init accepts.
inline constexpr Extended MaxChiSquareDF = 1e10L;

class ChiSquareRV : public GenericRV {
 public:
  ChiSquareRV();

  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended MGF(Extended Theta) override;
  Extended RawMoment(int16_t N) override;
  Extended Mean() override;
  Extended Variance() override;
  Extended RelSkewness() override;
  Extended Kurtosis() override;

  // PassDF must be positive and at most MaxChiSquareDF; otherwise the object is left uninitialised with the
  // problem in CalcResult. Sets the bounds the numerical quantile search works within.
  void Init(Extended PassDF);

  Extended DF = 0;
  Extended HalfDF = 0;
  Extended HalfDFm1 = 0;
  Extended GammaHalfDF = 0;  // LargestPos where Gamma(DF/2) is beyond the range of Extended
  Extended LnGammaHalfDF = 0;
  Extended Inv2ToHalfDFGammaHalfDF = 0;

  static constexpr FamilyTable<ChiSquareRV> Table{{.Name = "ChiSquare"},
                                                  {{"df", &ChiSquareRV::DF, Above(0)}}};

 private:
  // ln of Inv2ToHalfDFGammaHalfDF; the density is formed from logarithms where its factors overflow.
  Extended LnInv2ToHalfDFGammaHalfDF = 0;
  bool LogDensityOnly = false;
};

inline constexpr ConstructorProc ChiSquareCF = FamilyTable<ChiSquareRV>::Make;
inline constexpr FactoryProc ChiSquareDF = FamilyTable<ChiSquareRV>::Build;

// Registers "ChiSquare".
void StartDChiSq();

}  // namespace quorvel
