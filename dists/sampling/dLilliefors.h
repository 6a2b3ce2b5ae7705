// The Lilliefors statistic (Kolmogorov-Smirnov D with estimated normal mean and variance) by the analytic
// approximation of Dallal and Wilkinson (1986) to its upper tail.
#pragma once

#include <cstdint>

#include "dFamilyTable.h"
#include "dSampling.h"

namespace quorvel {

class LillieforsRV : public GenericRV {
 public:
  LillieforsRV();

  Extended CDF(Extended X) override;

  // The sample size must be at least 5; otherwise the object is left uninitialised.
  void Init(int16_t PassSampleSize);

  int16_t SampleSize = 0;

  static constexpr FamilyTable<LillieforsRV> Table{
      {.Name = "Lilliefors",
       .CountMessage = "Lilliefors distribution requires 1 parameters.",
       .Check = Int16Arguments},
      {{"SampleSize", &LillieforsRV::SampleSize, Above(1)}}};
};

inline constexpr ConstructorProc LillieforsCF = FamilyTable<LillieforsRV>::Make;
inline constexpr FactoryProc LillieforsDF = FamilyTable<LillieforsRV>::Build;

void StartDLilliefors();

}  // namespace quorvel
