// The logistic family with location Mu and scale Beta.
#pragma once

#include "dFamilyTable.h"

namespace quorvel {

// Location and scale are enough to fix every result, so skewness and kurtosis are constants.
class LogisticRV : public GenericRV {
 public:
  LogisticRV();

  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended InverseCDF(Extended P) override;
  Extended Mean() override;
  Extended Variance() override;
  Extended RawSkewness() override;
  Extended Kurtosis() override;

  // Beta must be positive.
  void Init(Extended PassMu, Extended PassBeta);

  Extended Mu = 0;
  // Zero is only the value before Init. PDF and CDF divide by Beta, so a successful Init must come
  // first.
  Extended Beta = 0;

  static constexpr FamilyTable<LogisticRV> Table{
      {.Name = "Logistic"}, {{"Mu", &LogisticRV::Mu}, {"Beta", &LogisticRV::Beta, Above(0)}}};
};

inline constexpr ConstructorProc LogisticCF = FamilyTable<LogisticRV>::Make;
inline constexpr FactoryProc LogisticDF = FamilyTable<LogisticRV>::Build;

void StartDLogistic();

}  // namespace quorvel
