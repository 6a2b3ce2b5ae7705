// The gamma family with a real shape N and rate Rate: incomplete-gamma CDF, and variates by Best's
// rejection method (N >= 1) or the exponential-power method for small shapes (N < 1).
#pragma once

#include "dFamilyTable.h"

namespace quorvel {

class RNGammaRV : public GenericRV {
 public:
  RNGammaRV();

  Extended Random() override;
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended Mean() override;
  Extended Variance() override;
  void PDFs(int32_t N, const double* X, double* Out) override;
  void LnPDFs(int32_t N, const double* X, double* Out) override;

  // N must lie in (0, 1e10] and Rate be positive; otherwise the object is left uninitialised with the problem
  // in CalcResult.
  void Init(Extended PassN, Extended PassRate);
  // The quantile of P (0 for P <= 0) to the relative precision RelPrecision, from the incomplete gamma ratio
  // itself: the base class's search stops at an absolute width, which is coarse for the small quantiles of a
  // small shape.
  Extended RelativeQuantile(Extended P, Extended RelPrecision) const;

  Extended N = 0;
  Extended Rate = 0;
  Extended LnGammaOfN = 0;

  static constexpr FamilyTable<RNGammaRV> Table{
      {.Name = "RNGamma"},
      {{"RealNExponentials", &RNGammaRV::N, Above(0)}, {"Rate", &RNGammaRV::Rate, Above(0)}}};

 private:
  // A variate of Gamma(N, 1) for N >= 1 (Best, 1978) and for N < 1.
  Extended BestVariate() const;
  Extended SmallShapeVariate() const;

  // The x at which (Rate x)^N/Gamma(N + 1), a bound on P(X <= x), reaches P: at most the quantile of P.
  Extended QuantileBelow(Extended P) const;

  // (1 - N) N^(N/(1 - N)), the shift of the small-shape method's acceptance test.
  Extended SmallShapeShift = 0;
};

inline constexpr ConstructorProc RNGammaCF = FamilyTable<RNGammaRV>::Make;
inline constexpr FactoryProc RNGammaDF = FamilyTable<RNGammaRV>::Build;

// Registers "RNGamma".
void StartDRNGamma();

}  // namespace quorvel
