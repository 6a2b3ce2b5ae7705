// The studentized range of NSamples normal means with df degrees of freedom for the standard error, by
// Algorithm AS 190 (Lund and Lund, 1983).
#pragma once

#include <cstdint>

#include "VParse.h"
#include "dgeneric.h"

namespace quorvel {

class StudRngRV : public GenericRV {
 public:
  StudRngRV();

  Extended CDF(Extended X) override;
  Extended IthParm(int16_t IParm) override;
  void ParmsToList(ParameterSet& PList) override;
  void ListToParms(ParameterSet& PList) override;
  void ResetParm(int16_t IParm, Extended NewVal) override;

  // df must be at least 1 and NSamples at least 2; otherwise the object is left uninitialised.
  void Init(int16_t PassDF, int16_t PassNSamples);

  int16_t DF = 0;
  int16_t NSamples = 0;
};

// P(range / s <= Q) for R normal samples and s^2 a chi-square on V df over V, by AS 190's double quadrature.
Extended StudentizedRangeCDF(Extended Q, Extended V, Extended R);

void StudRngCF(RandomVariable& RV);
void StudRngDF(RandomVariable& RV, ParsedCommandType& PC);

void StartDStudRng();

}  // namespace quorvel
