// The Quick (psychometric Weibull) family: F(x) = 1 - 2^(-(x/Scale)^Shape) on x >= 0.
#pragma once

#include "dFamilyTable.h"

namespace quorvel {

class QuickRV : public GenericRV {
 public:
  QuickRV();

  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended InverseCDF(Extended P) override;
  Extended RawMoment(int16_t N) override;

  // Scale and Shape must be positive.
  void Init(Extended PassScale, Extended PassShape);

  Extended Scale = 0;
  Extended Shape = 0;

  static constexpr FamilyTable<QuickRV> Table{
      {.Name = "Quick"}, {{"Scale", &QuickRV::Scale, Above(0)}, {"Shape", &QuickRV::Shape, Above(0)}}};

 private:
  // The distribution function without the bounds.
  Extended Reach(Extended X) const;
};

inline constexpr ConstructorProc QuickCF = FamilyTable<QuickRV>::Make;
inline constexpr FactoryProc QuickDF = FamilyTable<QuickRV>::Build;

void StartDQuick();

}  // namespace quorvel
