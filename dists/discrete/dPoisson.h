// The Poisson family with mean U: probabilities from the power and the factorial (from logarithms where those
// overflow), an upper bound that holds all but 1e-12 of the probability, moments in closed form, and draws
// whose cost does not grow with the mean.
#pragma once

#include <cstdint>

#include "dFamilyTable.h"

namespace quorvel {

class PoissonRV : public GenericRV {
 public:
  PoissonRV();

  bool LegalValue(Extended X) override;
  Extended NearestLegal(Extended X) override;
  Extended IthValue(int32_t I) override;
  // Inversion for small means, transformed rejection (bounded cost) for large ones.
  Extended Random() override;
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended RawMoment(int16_t I) override;
  Extended CenMoment(int16_t I) override;
  Extended Mean() override;
  Extended Variance() override;

  // U must lie in [0, MaxPoissonMean]; U = 0 puts all probability at 0.
  void Init(Extended PassU);

  Extended U = 0;
  Extended ExpMu = 0;  // e^-U

  static constexpr FamilyTable<PoissonRV> Table{{.Name = "Poisson", .Kind = DistributionType::Discrete},
                                                {{"U", &PoissonRV::U, Above(0)}}};

 private:
  // U^K e^-U / K! for a whole K >= 0; from logarithms where U^K or K! is not finite or e^-U is not a normal
  // number.
  Extended Probability(Extended K) const;

  Extended LnU = 0;
  bool DirectForm = true;
};

// Largest mean accepted: the upper bound is found by a walk over every value up to it.
inline constexpr Extended MaxPoissonMean = 1e6L;

inline constexpr ConstructorProc PoissonCF = FamilyTable<PoissonRV>::Make;
inline constexpr FactoryProc PoissonDF = FamilyTable<PoissonRV>::Build;

// Registers "Poisson".
void StartDPoisson();

}  // namespace quorvel
