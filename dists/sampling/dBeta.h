// The beta family on [0, 1]: the incomplete beta ratio for the CDF, Cheng's algorithm BA for variates (a
// ratio of gamma variates in logarithms when a shape is tiny), and a search over the sum and mean of the two
// shapes when both vary.
#pragma once

#include "dFamilyTable.h"

namespace quorvel {

class BetaRV : public GenericRV {
 public:
  BetaRV();

  Extended Random() override;
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended RawMoment(int16_t N) override;
  Extended Mean() override;
  Extended Variance() override;
  Extended RelSkewness() override;
  Extended Kurtosis() override;
  // The table's lists, except that with both shapes varying the search moves their sum and the mean.
  void ParmsToList(ParameterSet& PList) override;
  void ListToParms(ParameterSet& PList) override;

  // A and B must be positive; otherwise the object is left uninitialised with the problem in CalcResult.
  void Init(Extended PassA, Extended PassB);

  Extended A = 0;
  Extended B = 0;
  Extended LnGams = 0;  // ln Gamma(A) + ln Gamma(B) - ln Gamma(A + B)
  Extended SumAB = 0;
  Extended Lambda = 0;  // the spread of Cheng's logistic envelope
  Extended U = 0;       // Lambda + A

  static constexpr FamilyTable<BetaRV> Table{{.Name = "Beta"},
                                             {{"A", &BetaRV::A, Above(0)}, {"B", &BetaRV::B, Above(0)}}};

 private:
  Extended ChengVariate() const;
  Extended GammaRatioVariate() const;
};

inline constexpr ConstructorProc BetaCF = FamilyTable<BetaRV>::Make;
inline constexpr FactoryProc BetaDF = FamilyTable<BetaRV>::Build;

// Registers "Beta" and builds the table of small logarithms that the variates use.
void StartDBeta();

}  // namespace quorvel
