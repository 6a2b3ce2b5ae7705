// The negative binomial family: the number of failures before the N-th success, success probability P,
// with bounds widened from the mean until all but 1e-12 of the probability is held, and moments in closed
// form.
#pragma once

#include <cstdint>
#include <vector>

#include "dFamilyTable.h"

namespace quorvel {

class NegativeBinomialRV : public GenericRV {
 public:
  NegativeBinomialRV();

  bool LegalValue(Extended X) override;
  Extended NearestLegal(Extended X) override;
  Extended IthValue(int32_t I) override;
  Extended Random() override;
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended MGF(Extended Theta) override;
  Extended RawMoment(int16_t I) override;
  Extended CenMoment(int16_t I) override;
  Extended Mean() override;
  Extended Variance() override;
  Extended RelSkewness() override;
  Extended Kurtosis() override;

  // N must be at least 0 (N = 0 puts all probability at 0), P strictly between 0 and 1, and the mean N Q/P
  // at most MaxNegativeBinomialMean; otherwise the object is left uninitialised.
  void Init(int32_t PassN, Extended PassP);

  int32_t N = 0;
  int32_t NM1 = 0;
  Extended P = 0;
  Extended Q = 0;
  Extended PToN = 0;

  static constexpr FamilyTable<NegativeBinomialRV> Table{
      {.Name = "NegativeBinomial", .Kind = DistributionType::Discrete},
      {{"N", &NegativeBinomialRV::N, Above(1)}, {"P", &NegativeBinomialRV::P, Between(0, 1)}}};

 private:
  // C(K + N - 1, N - 1) P^N Q^K for a whole K >= 0, from logarithms where the products leave the range.
  Extended Probability(Extended K) const;
  // Widens the bounds from the mean until they hold MyNearlyOne of the probability.
  void FindBounds();
  // Cumulants 1..I.
  std::vector<Extended> Cumulants(int16_t I) const;

  Extended LnP = 0;
  Extended LnQ = 0;
  Extended LnGammaN = 0;
};

// Largest mean accepted, and most values the bounds may span (more report a precision problem).
inline constexpr Extended MaxNegativeBinomialMean = 1e9L;
inline constexpr int32_t MaxNegativeBinomialValues = 1000000;

inline constexpr ConstructorProc NegativeBinomialCF = FamilyTable<NegativeBinomialRV>::Make;
inline constexpr FactoryProc NegativeBinomialDF = FamilyTable<NegativeBinomialRV>::Build;

// Registers "NegativeBinomial".
void StartDNegativeBinomial();

}  // namespace quorvel
