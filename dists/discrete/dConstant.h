// The constant family: all probability at one value, held as a 64-bit double.
#pragma once

#include "dFamilyTable.h"

namespace quorvel {

class ConstantRV : public GenericRV {
 public:
  ConstantRV();

  bool LegalValue(Extended X) override;
  Extended NearestLegal(Extended X) override;
  Extended IthValue(int32_t I) override;
  Extended Random() override;
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended MGF(Extended Theta) override;
  Extended InverseCDF(Extended P) override;
  Extended RawMoment(int16_t N) override;
  Extended CenMoment(int16_t N) override;
  Extended ConditionalRawMoment(Extended FromX, Extended ToX, int16_t N) override;

  // The value must be a finite double; otherwise the object is left uninitialised.
  void Init(Extended PassValue);

  double Value = 0;

  static constexpr FamilyTable<ConstantRV> Table{{.Name = "Constant", .Kind = DistributionType::Discrete},
                                                 {{"Value", &ConstantRV::Value}}};
};

inline constexpr ConstructorProc ConstantCF = FamilyTable<ConstantRV>::Make;
inline constexpr FactoryProc ConstantDF = FamilyTable<ConstantRV>::Build;

// Registers "Constant".
void StartDConstant();

}  // namespace quorvel
