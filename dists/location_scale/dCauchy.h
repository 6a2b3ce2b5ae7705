// The Cauchy family: closed-form density, distribution function and quantile; its moments and MGF do not
// exist and are reported as such.
#pragma once

#include "dFamilyTable.h"

namespace quorvel {

class CauchyRV : public GenericRV {
 public:
  CauchyRV();

  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended MGF(Extended Theta) override;
  Extended InverseCDF(Extended P) override;
  Extended RawMoment(int16_t N) override;
  Extended CenMoment(int16_t N) override;
  void EstimatesFromMoments(int16_t PassNMoments, const RealAr1& PassMoments,
                            const std::string& ParmCodes) override;

  // Scale must be positive.
  void Init(Extended PassLocation, Extended PassScale);

  Extended Location = 0;
  Extended Scale = 0;
  Extended OneOverPi = 0;
  Extended OneOverPiScale = 0;

  static constexpr FamilyTable<CauchyRV> Table{
      {.Name = "Cauchy"}, {{"Location", &CauchyRV::Location}, {"Scale", &CauchyRV::Scale, Above(0)}}};
};

inline constexpr ConstructorProc CauchyCF = FamilyTable<CauchyRV>::Make;
inline constexpr FactoryProc CauchyDF = FamilyTable<CauchyRV>::Build;

void StartDCauchy();

}  // namespace quorvel
