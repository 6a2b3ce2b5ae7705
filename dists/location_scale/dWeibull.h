// The Weibull family with scale, power and origin: F(x) = 1 - exp(-((x - Origin)/Scale)^Power).
#pragma once

#include "dFamilyTable.h"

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

  static constexpr FamilyTable<WeibullRV> Table{{.Name = "Weibull"},
                                                {{"Scale", &WeibullRV::ScaleParm, Above(0)},
                                                 {"Power", &WeibullRV::PowerParm, Above(0)},
                                                 {"Origin", &WeibullRV::OriginParm}}};
};

inline constexpr ConstructorProc WeibullCF = FamilyTable<WeibullRV>::Make;
inline constexpr FactoryProc WeibullDF = FamilyTable<WeibullRV>::Build;

void StartDWeibull();

}  // namespace quorvel
