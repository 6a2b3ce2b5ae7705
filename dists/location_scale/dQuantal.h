// The quantal family: the probability that a Poisson count with mean x reaches Threshold,
// F(x) = 1 - e^-x sum_{i<Threshold} x^i/i!. Only the distribution function is the family's own.
#pragma once

#include <cstdint>

#include "dFamilyTable.h"

namespace quorvel {

class QuantalRV : public GenericRV {
 public:
  QuantalRV();

  Extended CDF(Extended X) override;

  // Threshold must be at least 1.
  void Init(int16_t PassThreshold);

  int16_t Threshold = 0;
  int16_t TM1 = 0;  // Threshold - 1

  // The factory refuses a threshold below 1 before it makes anything.
  static bool PositiveThreshold(const ParsedCommandType& PC, const char* Family);
  static constexpr FamilyTable<QuantalRV> Table{
      {.Name = "Quantal", .Check = PositiveThreshold, .CheckBeforeMaking = true},
      {{"Threshold", &QuantalRV::Threshold, Above(1)}}};

 private:
  // The distribution function without the bounds.
  Extended PoissonReach(Extended X) const;
};

inline constexpr ConstructorProc QuantalCF = FamilyTable<QuantalRV>::Make;
inline constexpr FactoryProc QuantalDF = FamilyTable<QuantalRV>::Build;

void StartDQuantal();

}  // namespace quorvel
