// The gamma family with an integer shape (the Erlang distribution): the sum of N independent exponential
// stages of rate Rate, with its Poisson-sum CDF and closed-form moments.
#pragma once

#include <cstdint>

#include "dFamilyTable.h"

namespace quorvel {

class GammaRV : public GenericRV {
 public:
  GammaRV();

  Extended Random() override;
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  // (1 - Theta/Rate)^-N; for Theta >= Rate the MGF is infinite (reported, LargestPos).
  Extended MGF(Extended Theta) override;
  // Gamma(N + K)/Gamma(N)/Rate^K; 1 for K <= 0, as the base class counts negative powers.
  Extended RawMoment(int16_t K) override;
  // About the mean N/Rate, from the cumulants N (k-1)!/Rate^k: exact, where the expansion over the raw
  // moments would lose digits to cancellation.
  Extended CenMoment(int16_t K) override;
  Extended ConditionalRawMoment(Extended FromX, Extended ToX, int16_t K) override;
  Extended Mean() override;
  Extended Variance() override;
  Extended RelSkewness() override;
  Extended Kurtosis() override;
  void PDFs(int32_t N, const double* X, double* Out) override;
  void LnPDFs(int32_t N, const double* X, double* Out) override;

  // N must be at least 1 and Rate positive; otherwise the object is left uninitialised.
  void Init(int16_t PassN, Extended PassRate);

  int16_t N = 0;
  Extended Rate = 0;
  Extended LnGammaOfN = 0;

  // The factory's check: the shape argument, rounded, must fit the 16-bit N of Init.
  static bool ShapeFitsInt16(const ParsedCommandType& PC, const char* Family);
  static constexpr FamilyTable<GammaRV> Table{
      {.Name = "Gamma", .Check = ShapeFitsInt16},
      {{"NExponentials", &GammaRV::N, Above(1)}, {"Rate", &GammaRV::Rate, Above(0)}}};
};

// P(X <= X) for the sum of M exponentials of rate Rate: 1 - e^(-Rate X) (sum of (Rate X)^i/i!, i < M).
Extended ErlangCDF(int32_t M, Extended Rate, Extended X);

inline constexpr ConstructorProc GammaCF = FamilyTable<GammaRV>::Make;
inline constexpr FactoryProc GammaDF = FamilyTable<GammaRV>::Build;

// Registers "Gamma" and builds LnIntegerTbl.
void StartDGamma();

}  // namespace quorvel
