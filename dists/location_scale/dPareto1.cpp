/*
 * Evaluates a power-law distribution that starts at K and falls off at a rate set by A. Init fixes
 * the exponent and both bounds, and PDF and CDF read them. Mean and Variance use closed forms only
 * where the untruncated moment is finite.
 */
#include "dPareto1.h"

#include <cmath>

#include "VDisplay.h"
#include "dLocScaleShared.h"

namespace quorvel {

Pareto1RV::Pareto1RV() {
  SetFamily(Table);
  SetKnown({FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::MeanFn, FunctionType::VarianceFn});
  SetPrecisions(1e-8L, 1e-8L);
}

void Pareto1RV::Init(Extended PassK, Extended PassA) {
  BeginInit();
  if (PassK <= 0) {
    CalcProblem(CalcResultType::IllegalParms, "Tried to initialize Pareto1 distrib. with K <= 0");
    return;
  }
  if (PassA <= 0) {
    CalcProblem(CalcResultType::IllegalParms, "Tried to initialize Pareto1 distrib. with A <= 0");
    return;
  }
  K = PassK;
  A = PassA;
  MAPlus1 = -(A + 1);
  LowerBound = K;
  // The search for the upper bound starts from the closed-form quantile of NearlyOne.
  UpperBound = CappedExp(std::log(K) - std::log(NearlyZero) / A);
  // CDF answers 1 from UpperBound on, so the provisional bound has to be in place before this
  // search.
  UpperBound = GenericRV::InverseCDF(NearlyOne);
  EndInit({K, A});
}

// A K^A x^-(A+1), written as (A/K)(x/K)^-(A+1) so that K^A cannot overflow.
Extended Pareto1RV::PDF(Extended X) {
  if (X < LowerBound || X > UpperBound) return 0;
  return A / K * std::pow(X / K, MAPlus1);
}

Extended Pareto1RV::CDF(Extended X) {
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  // With K = 2, A = 2 and X = 4 this is 1 - 0.25 = 0.75.
  return 1 - std::pow(K / X, A);
}

Extended Pareto1RV::Mean() {
  if (A > 1) return K * A / (A - 1);
  return GenericRV::Mean();
}

Extended Pareto1RV::Variance() {
  // For K = 1 and A = 3 the variance is 3/(4 * 1) = 0.75.
  if (A > 2) return K * K * A / ((A - 1) * (A - 1) * (A - 2));
  return GenericRV::Variance();
}

void StartDPareto1() {
  Pareto1RV::Table.Register();
}

}  // namespace quorvel
