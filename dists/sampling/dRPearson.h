// The null distribution of Pearson's sample correlation r for N observations, through an embedded t with
// N - 2 df.
#pragma once

#include <cstdint>

#include "dFamilyTable.h"
#include "dSampling.h"
#include "dT.h"

namespace quorvel {

class RPearsonRV : public GenericRV {
 public:
  RPearsonRV();
  ~RPearsonRV() override;

  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended InverseCDF(Extended P) override;
  Extended Mean() override;

  // The sample size must be at least 3; otherwise the object is left uninitialised.
  void Init(int16_t PassSampleSize);

  int32_t SampleSize = 0;
  int32_t DF = 0;        // SampleSize - 2
  Extended GamHalf = 0;  // Gamma(1/2)
  TRV ParentT;           // r sqrt(DF/(1 - r^2)) follows it

  static constexpr FamilyTable<RPearsonRV> Table{{.Name = "rPearson", .Check = Int16Arguments},
                                                 {{"SampleSize", &RPearsonRV::SampleSize, Above(3)}}};

 private:
  Extended DensityConstant = 0;  // Gamma((N - 1)/2) / (Gamma((N - 2)/2) Gamma(1/2))
};

inline constexpr ConstructorProc RPearsonCF = FamilyTable<RPearsonRV>::Make;
inline constexpr FactoryProc RPearsonDF = FamilyTable<RPearsonRV>::Build;

void StartDRPearson();

}  // namespace quorvel
