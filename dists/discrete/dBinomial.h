// The binomial family: the number of successes in N trials with success probability P. Probabilities are
// exact for small means, from the normal approximation when successes and failures are both expected more
// than 20 times, and from an embedded Poisson when successes or failures are rare. Moments are the binomial's
// closed forms whatever the method.
#pragma once

#include <cstdint>
#include <vector>

#include "dFamilyTable.h"
#include "dPoisson.h"

namespace quorvel {

class BinomialRV : public GenericRV {
 public:
  // Values of Approx.
  static constexpr int16_t Exact = 0, NormalApprox = 1, PoissonOnSuccesses = 2, PoissonOnFailures = 3;

  BinomialRV();

  bool LegalValue(Extended X) override;
  Extended NearestLegal(Extended X) override;
  Extended IthValue(int32_t I) override;
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended MGF(Extended Theta) override;
  Extended RawMoment(int16_t I) override;
  Extended CenMoment(int16_t I) override;
  Extended Mean() override;
  Extended Variance() override;
  Extended RelSkewness() override;
  Extended Kurtosis() override;

  // N must be at least 1 and P within [0, 1]; otherwise the object is left uninitialised.
  void Init(int32_t PassN, Extended PassP);

  int32_t N = 0;
  Extended P = 0;
  Extended Q = 0;
  Extended NP = 0;
  Extended NQ = 0;
  Extended NPQ = 0;
  int16_t Approx = Exact;
  PoissonRV PoissonBasis;  // the approximation of methods 2 and 3, re-initialised by Init

  static constexpr FamilyTable<BinomialRV> Table{
      {.Name = "Binomial", .Kind = DistributionType::Discrete},
      {{"N", &BinomialRV::N, Above(1)}, {"P", &BinomialRV::P, Between(0, 1)}}};

 private:
  // C(N, K) P^K Q^(N-K) for 0 <= K <= N.
  Extended ExactPDF(int32_t K) const;
  // Widens [LowerBound, UpperBound] from the mean until it holds HeldProbability of the probability.
  void FindBounds();
  // Cumulants 1..I.
  std::vector<Extended> Cumulants(int16_t I) const;

  Extended LnP = 0;
  Extended LnQ = 0;
  Extended SqrtNPQ = 0;
};

inline constexpr ConstructorProc BinomialCF = FamilyTable<BinomialRV>::Make;
inline constexpr FactoryProc BinomialDF = FamilyTable<BinomialRV>::Build;

// Registers "Binomial".
void StartDBinomial();

}  // namespace quorvel
