// The cosine family: the density cos x on [0, pi/2], without parameters.
#pragma once

#include "dFamilyTable.h"

namespace quorvel {

class CosineRV : public GenericRV {
 public:
  CosineRV();

  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  // Cannot fail.
  void Init();

  // No parameters: every index is illegal, and a parameter list carries nothing.
  static constexpr FamilyTable<CosineRV> Table{{.Name = "Cosine"}, {}};
};

inline constexpr ConstructorProc CosineCF = FamilyTable<CosineRV>::Make;
inline constexpr FactoryProc CosineDF = FamilyTable<CosineRV>::Build;

void StartDCosine();

}  // namespace quorvel
