// The sum of an exponential with rate Rate1 truncated to [0, Cutoff] and an independent exponential with rate
// Rate2. Only the CDF is closed-form; the density, moments and variates are the numerical defaults.
#pragma once

#include "dFamilyTable.h"

namespace quorvel {

class ExpSumTRV : public GenericRV {
 public:
  ExpSumTRV();

  Extended CDF(Extended X) override;

  // Equal rates are moved NearlyZero apart first; the rates and the cutoff must then exceed MyNearlyZero and
  // the exponentials of the CDF must not overflow.
  void Init(Extended PassRate1, Extended PassRate2, Extended PassCutoff);

  Extended Rate1 = 0;
  Extended Rate2 = 0;
  Extended Cutoff = 0;
  Extended StoreDif = 0;   // Rate1 - Rate2
  Extended Store1 = 0;     // 1/(1 - e^(-Rate1 Cutoff))
  Extended StoreMult = 0;  // Rate1/StoreDif (1 - e^(-StoreDif Cutoff)) Store1

  static constexpr FamilyTable<ExpSumTRV> Table{{.Name = "ExpSumT"},
                                                {{"Rate1", &ExpSumTRV::Rate1, Above(0)},
                                                 {"Rate2", &ExpSumTRV::Rate2, Above(0)},
                                                 {"Cutoff", &ExpSumTRV::Cutoff, Above(0)}}};
};

inline constexpr ConstructorProc ExpSumTCF = FamilyTable<ExpSumTRV>::Make;
inline constexpr FactoryProc ExpSumTDF = FamilyTable<ExpSumTRV>::Build;

// Registers "ExpSumT".
void StartDExpSumT();

}  // namespace quorvel
