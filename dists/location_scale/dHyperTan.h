// The hyperbolic-tangent family: F(x) = tanh(Scale x) on x >= 0.
#pragma once

#include "dFamilyTable.h"

namespace quorvel {

class HyperTanRV : public GenericRV {
 public:
  HyperTanRV();

  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended InverseCDF(Extended P) override;
  Extended Median() override;
  Extended Mean() override;
  Extended Variance() override;

  // Scale must be positive.
  void Init(Extended PassScale);

  // Multiplies x, so it acts as a rate: doubling it halves the mean and median and quarters the
  // variance. The starting 0 is not a legal value, and Init must replace it before anything
  // divides by it.
  Extended Scale = 0;

  // Above(0) states the same limit that Init tests for itself, so change the two together.
  static constexpr FamilyTable<HyperTanRV> Table{{.Name = "HyperTan"},
                                                 {{"Scale", &HyperTanRV::Scale, Above(0)}}};
};

inline constexpr ConstructorProc HyperTanCF = FamilyTable<HyperTanRV>::Make;
inline constexpr FactoryProc HyperTanDF = FamilyTable<HyperTanRV>::Build;

void StartDHyperTan();

}  // namespace quorvel
