// OrdExp(i,n,Rate): the i-th smallest of n independent exponentials of rate Rate, with its closed-form mean
// and variance.
#pragma once

#include <string>

#include "VParse.h"
#include "dExponential.h"
#include "dOrderIID.h"

namespace quorvel {

class OrdExpRV : public OrderIIDRV {
 public:
  OrdExpRV();

  // Sum over k = 1..i of 1/(n - k + 1), divided by the rate; the variance sums the squares.
  Extended Mean() override;
  Extended Variance() override;

  // The basis must be exponential; it takes PassRate, so that ExpRate and the basis always agree.
  void Init(int32_t PassOrder, int32_t PassSample, Extended PassRate);

  ExponentialRV* Exponential() const;

  Extended ExpRate = 0;

 protected:
  // After ResetParm or ListToParms the rate is the one the basis has just taken.
  void InitOwn(const OwnParmValues& Values) override;
  DisplayName::Builder NameBuilder() const override { return BuildName; }

 private:
  // OrderIID's Init with the rate of the (checked) exponential basis.
  void InitWithBasisRate(int32_t PassOrder, int32_t PassSample);
  static void BuildName(const void* Owner, std::string& Name);
};

void OrdExpCF(RandomVariable& RV);
void OrdExpDF(RandomVariable& RV, ParsedCommandType& PC);

// Registers "OrdExp".
void StartDOrdExp();

}  // namespace quorvel
