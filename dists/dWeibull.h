// The Weibull family with scale, power and origin: F(x) = 1 - exp(-((x - Origin)/Scale)^Power).
#pragma once

#include "VParse.h"
#include "dgeneric.h"

namespace quorvel {

class WeibullRV : public GenericRV {
 public:
  WeibullRV();

  Extended Random() override;
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended InverseCDF(Extended P) override;
  Extended Mean() override;
  Extended Variance() override;
  Extended IthParm(int16_t IParm) override;
  void ParmsToList(ParameterSet& PList) override;
  void ListToParms(ParameterSet& PList) override;
  void ResetParm(int16_t IParm, Extended NewVal) override;
  void PDFs(int32_t N, const double* X, double* Out) override;
  void LnPDFs(int32_t N, const double* X, double* Out) override;

  // Scale and Power must be positive; Power is then held within [MinPower, MaxPower].
  void Init(Extended PassScale, Extended PassPower, Extended PassOrigin);

  static constexpr Extended MinPower = 0.002L;
  static constexpr Extended MaxPower = 500;

  Extended ScaleParm = 0;
  Extended PowerParm = 0;
  Extended OriginParm = 0;
  Extended InvPowerParm = 0;
};

void WeibullCF(RandomVariable& RV);
void WeibullDF(RandomVariable& RV, ParsedCommandType& PC);

void StartDWeibull();

}  // namespace quorvel
