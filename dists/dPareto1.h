// The Pareto family of the first kind: F(x) = 1 - (K/x)^A for x >= K.
#pragma once

#include "VParse.h"
#include "dgeneric.h"

namespace quorvel {

class Pareto1RV : public GenericRV {
 public:
  Pareto1RV();

  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  // Closed forms where the moment exists (A > 1, A > 2); otherwise the numerical moment over the bounds.
  Extended Mean() override;
  Extended Variance() override;
  Extended IthParm(int16_t IParm) override;
  void ParmsToList(ParameterSet& PList) override;
  void ListToParms(ParameterSet& PList) override;
  void ResetParm(int16_t IParm, Extended NewVal) override;

  // K and A must be positive.
  void Init(Extended PassK, Extended PassA);

  Extended K = 0;
  Extended A = 0;
  Extended MAPlus1 = 0;  // -(A + 1)
};

void Pareto1CF(RandomVariable& RV);
void Pareto1DF(RandomVariable& RV, ParsedCommandType& PC);

void StartDPareto1();

}  // namespace quorvel
