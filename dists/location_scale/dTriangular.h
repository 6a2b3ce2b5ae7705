// The symmetric triangular family on [Min, Max].
#pragma once

#include "dFamilyTable.h"

namespace quorvel {

class TriangularRV : public GenericRV {
 public:
  TriangularRV();

  Extended Random() override;
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended InverseCDF(Extended P) override;
  Extended Mean() override;
  Extended Variance() override;
  Extended RawSkewness() override;
  Extended Kurtosis() override;

  // Min must be below Max.
  void Init(Extended PassMin, Extended PassMax);

  Extended Min = 0;
  Extended Max = 0;
  Extended Center = 0;
  Extended HeightFac = 0;  // 4/(Max - Min)^2, the slope of each side

  static constexpr FamilyTable<TriangularRV> Table{
      {.Name = "Triangular"}, {{"Min", &TriangularRV::Min}, {"Max", &TriangularRV::Max, AbovePrevious}}};
};

inline constexpr ConstructorProc TriangularCF = FamilyTable<TriangularRV>::Make;
inline constexpr FactoryProc TriangularDF = FamilyTable<TriangularRV>::Build;

void StartDTriangular();

}  // namespace quorvel
