// The lognormal family: ln X is normal with mean Mu and standard deviation Sigma. The distribution function
// and quantile come from the standard normal.
#pragma once

#include "dFamilyTable.h"

namespace quorvel {

class LogNormalRV : public GenericRV {
 public:
  LogNormalRV();

  Extended Random() override;
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended InverseCDF(Extended P) override;
  Extended ConditionalRawMoment(Extended FromX, Extended ToX, int16_t K) override;
  Extended Mean() override;
  Extended Variance() override;
  Extended RelSkewness() override;
  Extended Kurtosis() override;
  void PDFs(int32_t N, const double* X, double* Out) override;
  void LnPDFs(int32_t N, const double* X, double* Out) override;

  // Sigma must be positive.
  void Init(Extended PassMu, Extended PassSigma);

  Extended Mu = 0;
  Extended Sigma = 0;

  static constexpr FamilyTable<LogNormalRV> Table{
      {.Name = "LogNormal"}, {{"Mu", &LogNormalRV::Mu}, {"Sigma", &LogNormalRV::Sigma, Above(0)}}};

 private:
  // Phi((ln X - Shift)/Sigma), 0 for X <= 0.
  Extended NormalOfLog(Extended X, Extended Shift) const;
};

inline constexpr ConstructorProc LogNormalCF = FamilyTable<LogNormalRV>::Make;
inline constexpr FactoryProc LogNormalDF = FamilyTable<LogNormalRV>::Build;

void StartDLogNormal();

}  // namespace quorvel
