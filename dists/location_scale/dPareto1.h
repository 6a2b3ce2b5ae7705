// The Pareto family of the first kind: F(x) = 1 - (K/x)^A for x >= K.
#pragma once

#include "dFamilyTable.h"

namespace quorvel {

class Pareto1RV : public GenericRV {
 public:
  Pareto1RV();

  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  // Closed forms where the moment exists (A > 1, A > 2); otherwise the numerical moment over the bounds.
  Extended Mean() override;
  Extended Variance() override;

  // K and A must be positive.
  void Init(Extended PassK, Extended PassA);

  Extended K = 0;
  Extended A = 0;
  Extended MAPlus1 = 0;  // -(A + 1)

  static constexpr FamilyTable<Pareto1RV> Table{
      {.Name = "Pareto1"}, {{"K", &Pareto1RV::K, Above(0)}, {"A", &Pareto1RV::A, Above(0)}}};
};

inline constexpr ConstructorProc Pareto1CF = FamilyTable<Pareto1RV>::Make;
inline constexpr FactoryProc Pareto1DF = FamilyTable<Pareto1RV>::Build;

void StartDPareto1();

}  // namespace quorvel
