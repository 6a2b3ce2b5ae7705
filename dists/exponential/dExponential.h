// The exponential family with rate Rate, and the ready-made Standard_Exponential that other families draw
// their exponential stages from and take their upper bounds from.
#pragma once

#include "dFamilyTable.h"

namespace quorvel {

class ExponentialRV : public GenericRV {
 public:
  ExponentialRV();

  Extended Random() override;
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  // -ln(1 - P)/Rate; P at or above NearlyOne gives UpperBound. P outside [0, 1] is reported and gives the
  // nearer bound.
  Extended InverseCDF(Extended P) override;
  // N!/Rate^N, and the central moments !N/Rate^N (!N the number of derangements of N things).
  Extended RawMoment(int16_t N) override;
  Extended CenMoment(int16_t N) override;
  Extended Mean() override;
  Extended Variance() override;
  Extended RawSkewness() override;
  Extended RelSkewness() override;
  Extended Kurtosis() override;
  void PDFs(int32_t N, const double* X, double* Out) override;
  void LnPDFs(int32_t N, const double* X, double* Out) override;

  // Rate must be positive; otherwise the object is left uninitialised with the problem in CalcResult.
  void Init(Extended PassRate);

  Extended Rate = 0;

  static constexpr FamilyTable<ExponentialRV> Table{{.Name = "Exponential"},
                                                    {{"Rate", &ExponentialRV::Rate, Above(0)}}};
};

// A standard exponential variate -ln U from one uniform U; U = 0 gives 0 instead of an infinite value.
Extended ExponentialFromUniform(Extended U);

// Exponential(1), ready from start-up for the whole run.
extern ExponentialRV* Standard_Exponential;

inline constexpr ConstructorProc ExponentialCF = FamilyTable<ExponentialRV>::Make;
inline constexpr FactoryProc ExponentialDF = FamilyTable<ExponentialRV>::Build;

// Registers "Exponential" and makes Standard_Exponential.
void StartDExponential();

}  // namespace quorvel
