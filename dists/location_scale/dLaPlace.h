// The Laplace (double exponential) family with location Location and scale Scale.
#pragma once

#include "dFamilyTable.h"

namespace quorvel {

class LaPlaceRV : public GenericRV {
 public:
  LaPlaceRV();

  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended InverseCDF(Extended P) override;
  Extended Mean() override;
  Extended Variance() override;
  Extended RawSkewness() override;
  Extended Kurtosis() override;

  // Scale must be positive.
  void Init(Extended PassLocation, Extended PassScale);

  Extended Location = 0;
  Extended Scale = 0;
  // Equals 0.5/Scale, the height of the density at Location. Init derives it, so assigning Scale
  // directly would leave PDF with a stale factor.
  Extended OneOverTwoScale = 0;

  // Only Scale carries a limit, the one Init also tests; Location may lie anywhere on the line.
  static constexpr FamilyTable<LaPlaceRV> Table{
      {.Name = "LaPlace"}, {{"Location", &LaPlaceRV::Location}, {"Scale", &LaPlaceRV::Scale, Above(0)}}};
};

inline constexpr ConstructorProc LaPlaceCF = FamilyTable<LaPlaceRV>::Make;
inline constexpr FactoryProc LaPlaceDF = FamilyTable<LaPlaceRV>::Build;

void StartDLaPlace();

}  // namespace quorvel
