// Geary's ratio (mean absolute deviation over standard deviation) for a normal sample, by its normal
// approximation with mean 0.7979 and standard deviation 0.2123/sqrt(N).
#pragma once

#include <cstdint>

#include "dFamilyTable.h"
#include "dSampling.h"

namespace quorvel {

class GearyRV : public GenericRV {
 public:
  GearyRV();

  Extended CDF(Extended X) override;
  Extended InverseCDF(Extended P) override;

  // The sample size must be at least 1; otherwise the object is left uninitialised.
  void Init(int16_t PassSampleSize);

  int16_t SampleSize = 0;
  Extended SqrtSampleSize = 0;

  static constexpr FamilyTable<GearyRV> Table{{.Name = "Geary", .Check = Int16Arguments},
                                              {{"SampleSize", &GearyRV::SampleSize, Above(1)}}};
};

inline constexpr ConstructorProc GearyCF = FamilyTable<GearyRV>::Make;
inline constexpr FactoryProc GearyDF = FamilyTable<GearyRV>::Build;

void StartDGeary();

}  // namespace quorvel
