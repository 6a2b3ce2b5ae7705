// The discrete uniform family: equal probability on the whole numbers Low ... High.
#pragma once

#include <cstdint>

#include "dFamilyTable.h"

namespace quorvel {

class UniformIntRV : public GenericRV {
 public:
  UniformIntRV();

  bool LegalValue(Extended X) override;
  Extended NearestLegal(Extended X) override;
  Extended IthValue(int32_t I) override;
  Extended Random() override;
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended RawMoment(int16_t N) override;
  Extended CenMoment(int16_t N) override;
  Extended Mean() override;
  Extended Variance() override;

  // Low and High must be 16-bit values with Low <= High; otherwise the object is left uninitialised.
  void Init(int32_t PassLow, int32_t PassHigh);

  int16_t Low = 0;
  int16_t High = 0;
  Extended PrValue = 0;  // 1/NValues

  static constexpr FamilyTable<UniformIntRV> Table{
      {.Name = "UniformInt", .Kind = DistributionType::Discrete},
      {{"Low", &UniformIntRV::Low}, {"High", &UniformIntRV::High, AbovePrevious}}};
};

inline constexpr ConstructorProc UniformIntCF = FamilyTable<UniformIntRV>::Make;
inline constexpr FactoryProc UniformIntDF = FamilyTable<UniformIntRV>::Build;

// Registers "UniformInt".
void StartDUniformInt();

}  // namespace quorvel
