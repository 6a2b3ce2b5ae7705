// The Naka-Rushton family: F(x) = (Scale x)^2/((Scale x)^2 + 1) on x >= 0. Its mean is finite, its variance
// is not.
#pragma once

#include "dFamilyTable.h"

namespace quorvel {

class NakaRusRV : public GenericRV {
 public:
  NakaRusRV();

  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended InverseCDF(Extended P) override;
  Extended Mean() override;

  // Scale must be positive.
  void Init(Extended PassScale);

  Extended Scale = 0;
  Extended ScaleSqr = 0;

  static constexpr FamilyTable<NakaRusRV> Table{{.Name = "NakaRushton"},
                                                {{"Scale", &NakaRusRV::Scale, Above(0)}}};
};

inline constexpr ConstructorProc NakaRushtonCF = FamilyTable<NakaRusRV>::Make;
inline constexpr FactoryProc NakaRushtonDF = FamilyTable<NakaRusRV>::Build;

void StartDNakaRushton();

}  // namespace quorvel
