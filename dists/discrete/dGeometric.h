// The geometric family: the number of trials up to and including the first success, values 1, 2, 3, ...,
// up to the first value whose probability is below 1e-35, with moments in closed form.
#pragma once

#include <cstdint>
#include <vector>

#include "dFamilyTable.h"

namespace quorvel {

class GeometricRV : public GenericRV {
 public:
  GeometricRV();

  bool LegalValue(Extended X) override;
  Extended NearestLegal(Extended X) override;
  Extended IthValue(int32_t I) override;
  Extended PDF(Extended X) override;
  Extended RawMoment(int16_t I) override;
  Extended CenMoment(int16_t I) override;
  Extended Mean() override;
  Extended Variance() override;

  // P must lie in [MinGeometricP, 1]; otherwise the object is left uninitialised.
  void Init(Extended PassP);

  Extended P = 0;
  Extended Q = 0;

  static constexpr FamilyTable<GeometricRV> Table{{.Name = "Geometric", .Kind = DistributionType::Discrete},
                                                  {{"P", &GeometricRV::P, Between(0, 1)}}};

 private:
  // Cumulants 1..I.
  std::vector<Extended> Cumulants(int16_t I) const;
};

// Smallest P accepted: below it the values up to the upper bound are too many to count.
inline constexpr Extended MinGeometricP = 1e-7;  // the double nearest 1e-7, as a text gives it

inline constexpr ConstructorProc GeometricCF = FamilyTable<GeometricRV>::Make;
inline constexpr FactoryProc GeometricDF = FamilyTable<GeometricRV>::Build;

// Registers "Geometric".
void StartDGeometric();

}  // namespace quorvel
