/*
 * Implements a power-law tail that starts at K, with closed forms for the density, distribution
 * function and, where they exist, the first two moments. Quantiles come from the generic class,
 * which Init already uses to place the upper bound. The density and distribution function are cut
 * at the stored bounds, so those must be set before either is evaluated.
 */
#include "dPareto1.h"

#include <cmath>
#include <memory>

#include "VDisplay.h"
#include "VInfStru.h"
#include "dLocScaleShared.h"

namespace quorvel {

Pareto1RV::Pareto1RV() {
  SetFamily(DistributionType::Continuous, 2, "RR", "Pareto1");
  SetKnown({FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::MeanFn, FunctionType::VarianceFn});
  IntegralPrecisAbs = 1e-8L;
  IntegralPrecisRel = 1e-8L;
  InversePrecisP = 1e-8L;
  InversePrecisX = 1e-8L;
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
  // CDF compares its argument with both bounds, so LowerBound and the provisional UpperBound have
  // to be in place before this call.
  UpperBound = GenericRV::InverseCDF(NearlyOne);
  EndInit({K, A});
}

// A K^A x^-(A+1), written as (A/K)(x/K)^-(A+1) so that K^A cannot overflow.
Extended Pareto1RV::PDF(Extended X) {
  if (X < LowerBound || X > UpperBound) return 0;
  // For K = 2, A = 3 and X = 4 this is 1.5 * 2^-4 = 0.09375.
  return A / K * std::pow(X / K, MAPlus1);
}

Extended Pareto1RV::CDF(Extended X) {
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  // K/X is below 1 here, so the power cannot overflow. For K = 2, A = 3 and X = 4 the result is 1
  // - 1/8 = 0.875.
  return 1 - std::pow(K / X, A);
}

Extended Pareto1RV::Mean() {
  if (A > 1) return K * A / (A - 1);
  return GenericRV::Mean();
}

Extended Pareto1RV::Variance() {
  if (A > 2) return K * K * A / ((A - 1) * (A - 1) * (A - 2));
  return GenericRV::Variance();
}

Extended Pareto1RV::IthParm(int16_t IParm) {
  if (IParm == 1) return K;
  if (IParm == 2) return A;
  ReportIllegalIthParm("Pareto1");
  return Unknown;
}

void Pareto1RV::ParmsToList(ParameterSet& PList) {
  PList.PutGt(K, 0);
  PList.PutGt(A, 0);
}

void Pareto1RV::ListToParms(ParameterSet& PList) {
  CalcResult = CalcResultType::OK;
  // Separate statements fix the order of the two reads to K, then A, as ParmsToList stored them;
  // C++ leaves the evaluation order of function arguments unspecified.
  const Extended NewK = PList.TakeGt(K, 0);
  const Extended NewA = PList.TakeGt(A, 0);
  Init(NewK, NewA);
}

void Pareto1RV::ResetParm(int16_t IParm, Extended NewVal) {
  if (IParm == 1) {
    // The other parameter is passed back unchanged, and the full Init renews MAPlus1 and the
    // bounds along with the new value.
    Init(NewVal, A);
  } else if (IParm == 2) {
    Init(K, NewVal);
  } else {
    ReportIllegalResetParm("Pareto1");
  }
}

void Pareto1CF(RandomVariable& RV) {
  RV = std::make_unique<Pareto1RV>();
}

void Pareto1DF(RandomVariable& RV, ParsedCommandType& PC) {
  if (!ArgumentCountIs(PC, 2, "Pareto1")) return;
  auto Made = std::make_unique<Pareto1RV>();
  Made->Init(PC.Arguments[1].AVal, PC.Arguments[2].AVal);
  RV = std::move(Made);
}

void StartDPareto1() {
  DistDB.AddOneD("Pareto1", 2, "K,A", "RRUUU", Pareto1DF, Pareto1CF);
}

}  // namespace quorvel
