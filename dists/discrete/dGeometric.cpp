#include "dGeometric.h"

#include <algorithm>
#include <cmath>

#include "VDisplay.h"
#include "dDiscrete.h"

namespace quorvel {

namespace {

// Q^(X - 1) P.
Extended Probability(Extended P, Extended Q, Extended X) {
  return std::pow(Q, X - 1) * P;
}

// The first value n = 1, 2, ... whose probability is below VeryNearlyZero. The probabilities fall with n, so
// the answer is found from logarithms and then settled by the same test a walk from 1 would make.
Extended FirstNegligibleValue(Extended P, Extended Q) {
  const auto Negligible = [&](Extended n) { return Probability(P, Q, n) < VeryNearlyZero; };
  Extended n = 1;
  if (Q > 0 && P > VeryNearlyZero)
    n = std::max<Extended>(1, std::floor(std::log(VeryNearlyZero / P) / std::log(Q)) + 2);
  while (n > 1 && Negligible(n - 1)) n -= 1;
  while (!Negligible(n)) n += 1;
  return n;
}

}  // namespace

GeometricRV::GeometricRV() {
  SetFamily(Table);
  SetKnown({FunctionType::PDFFn, FunctionType::RawMomentFn, FunctionType::CenMomentFn, FunctionType::MeanFn,
            FunctionType::VarianceFn});
}

void GeometricRV::Init(Extended PassP) {
  BeginInit();
  if (!(PassP >= 0 && PassP <= 1)) {
    CalcProblem(CalcResultType::IllegalParms, "Tried to initialize Geometric with P<0 or P>1.");
    return;
  }
  if (PassP < MinGeometricP) {
    CalcProblem(CalcResultType::IllegalParms, "Tried to initialize Geometric with P<1E-7.");
    return;
  }
  P = PassP;
  Q = 1 - P;
  LowerBound = 1;
  UpperBound = FirstNegligibleValue(P, Q);
  NValues = CountOfValues(LowerBound, UpperBound);
  EndInit({P});
}

bool GeometricRV::LegalValue(Extended X) {
  return X >= 1 && X <= UpperBound;
}

Extended GeometricRV::NearestLegal(Extended X) {
  return RoundedWithin(X, 1, LargestPos);
}

Extended GeometricRV::IthValue(int32_t I) {
  return LowerBound + I - 1;
}

Extended GeometricRV::PDF(Extended X) {
  return LegalValue(X) ? Probability(P, Q, X) : 0;
}

// The value less 1 is the negative binomial count of failures before one success, mean Q/P, variance function
// m + m^2; the cumulants of the value add 1 to the first.
std::vector<Extended> GeometricRV::Cumulants(int16_t I) const {
  std::vector<Extended> Kappa = QuadraticVarianceCumulants(Q / P, 1, I);
  if (Kappa.size() > 1) Kappa[1] = 1 / P;
  return Kappa;
}

Extended GeometricRV::RawMoment(int16_t I) {
  return MomentOfOrder(I, false, [this](int16_t K) { return Cumulants(K); });
}

Extended GeometricRV::CenMoment(int16_t I) {
  return MomentOfOrder(I, true, [this](int16_t K) { return Cumulants(K); });
}

Extended GeometricRV::Mean() {
  return 1 / P;
}

Extended GeometricRV::Variance() {
  return Q / (P * P);
}

void StartDGeometric() {
  GeometricRV::Table.Register();
}

}  // namespace quorvel
