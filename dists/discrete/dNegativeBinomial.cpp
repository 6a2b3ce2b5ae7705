/*
 * Computes the probabilities, bounds and moments of a count of failures. Init checks its
 * parameters, stores the powers and logarithms that Probability reads, and only then calls
 * FindBounds, which adds up PDF outward from the mean. PDF and CDF both go through Probability,
 * while the moments come from formulas in N, P and Q. Random runs the trials themselves, so a draw
 * may lie above UpperBound.
 */
#include "dNegativeBinomial.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "VDisplay.h"
#include "VMiscFns.h"
#include "dDiscrete.h"
#include "dUniform.h"

namespace quorvel {

NegativeBinomialRV::NegativeBinomialRV() {
  SetFamily(Table);
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::MGFFn,
            FunctionType::RawMomentFn, FunctionType::CenMomentFn, FunctionType::MeanFn,
            FunctionType::VarianceFn, FunctionType::RelSkewnessFn, FunctionType::KurtosisFn});
  MyNearlyZero = 1 - HeldProbability;
  MyNearlyOne = HeldProbability;
  MyStartStepSize = 1.5L;
  MyMinStepSize = 1e-7L;
}

void NegativeBinomialRV::Init(int32_t PassN, Extended PassP) {
  BeginInit();
  if (PassN < 0) {
    CalcProblem(CalcResultType::IllegalParms, "Tried to initialize NegativeBinomial with N<0.");
    return;
  }
  // Written as a negation so that a NaN is refused too.
  if (!(PassP > 0 && PassP < 1)) {
    CalcProblem(CalcResultType::IllegalParms, "Tried to initialize NegativeBinomial with P<0 or P>1.");
    return;
  }
  // Keeps the mean small enough for FindBounds to turn it into a 64-bit integer.
  if (PassN * (1 - PassP) / PassP > MaxNegativeBinomialMean) {
    CalcProblem(CalcResultType::IllegalParms, "Tried to initialize NegativeBinomial with N*Q/P>1E9.");
    return;
  }
  N = PassN;
  NM1 = N - 1;
  P = PassP;
  PToN = std::pow(P, static_cast<Extended>(N));
  Q = 1 - P;
  LnP = std::log(P);
  LnQ = std::log(Q);
  LnGammaN = N > 0 ? std::lgamma(static_cast<Extended>(N)) : 0;
  FindBounds();
  NValues = CountOfValues(LowerBound, UpperBound);
  EndInit({N, P});
}

// Lo and Hi start at the two whole values around the mean and move outward; a side closes when its
// probability is exactly 0 (the lower one also at 0), both close once the probability held reaches
// MyNearlyOne or the span reaches MaxNegativeBinomialValues.
void NegativeBinomialRV::FindBounds() {
  LowerBound = 0;
  // PDF tests its argument against UpperBound, so the bound must be wide open during the search;
  // one kept from an earlier Init would turn larger values into probability 0.
  UpperBound = LargestPos;
  // With N = 3 and P = 0.5 the mean is 3: the first pass adds P(3) + P(4) = 0.15625 + 0.1171875,
  // the next one P(2) and P(5).
  int64_t Hi = static_cast<int64_t>(Mean()) + 1, Lo = Hi - 1;
  bool LowOpen = true, HighOpen = true;
  Extended Sum = 0;
  do {
    if (LowOpen) {
      const Extended Pr = PDF(Lo);
      if (Pr == 0) LowOpen = false;
      Sum += Pr;
    }
    if (HighOpen) {
      const Extended Pr = PDF(Hi);
      if (Pr == 0) HighOpen = false;
      Sum += Pr;
    }
    if (Sum < MyNearlyOne && Hi - Lo + 1 < MaxNegativeBinomialValues) {
      if (HighOpen) ++Hi;
      if (LowOpen) {
        if (Lo == 0) {
          // The probability of 0 is already in Sum; closing this side keeps it from being added
          // again.
          LowOpen = false;
        } else {
          --Lo;
        }
      }
    } else {
      LowOpen = HighOpen = false;
    }
  } while (LowOpen || HighOpen);
  if (Sum < MyNearlyOne)
    CalcProblem(CalcResultType::PrecisionProblem,
                "Total probability does not approach 1 for NegativeBinomial");
  LowerBound = static_cast<Extended>(Lo);
  UpperBound = static_cast<Extended>(Hi);
}

Extended NegativeBinomialRV::Probability(Extended K) const {
  if (N == 0) return K == 0 ? 1 : 0;
  // The arguments of NChooseK are cast to 16 bits, so K + N - 1 must fit. For N = 3, P = 0.5, K =
  // 2 the product is C(4, 2) = 6 times 0.125 times 0.25, or 0.1875.
  if (K + NM1 <= std::numeric_limits<int16_t>::max()) {
    const auto Kn = static_cast<int16_t>(K);
    const Extended Coefficient = NChooseK(static_cast<int16_t>(Kn + NM1), static_cast<int16_t>(NM1));
    const Extended QToK = std::pow(Q, K);
    // A subnormal power has lost digits and a zero one would wipe out the product, so both go to
    // the logarithmic form, as does an infinite coefficient.
    if (std::isfinite(Coefficient) && std::isnormal(PToN) && std::isnormal(QToK))
      return Coefficient * PToN * QToK;
  }
  return std::exp(std::lgamma(K + N) - LnGammaN - std::lgamma(K + 1) + N * LnP + K * LnQ);
}

// Fractions pass, since PDF rounds them. The lower limit is 0 rather than LowerBound, so values
// below the bounds keep their probability.
bool NegativeBinomialRV::LegalValue(Extended X) {
  return X >= 0 && X <= UpperBound;
}

Extended NegativeBinomialRV::NearestLegal(Extended X) {
  return RoundedWithin(X, 0, UpperBound);
}

Extended NegativeBinomialRV::IthValue(int32_t I) {
  return LowerBound + I - 1;
}

// Bernoulli trials until the N-th success; N = 0 needs none.
Extended NegativeBinomialRV::Random() {
  int32_t Successes = 0;
  Extended Failures = 0;
  while (Successes < N) {
    if (Standard_Uniform->Random() <= P) {
      ++Successes;
    } else {
      Failures += 1;
    }
  }
  return Failures;
}

Extended NegativeBinomialRV::PDF(Extended X) {
  if (!LegalValue(X)) return 0;
  return Probability(std::nearbyint(X));
}

// Sums term by term from LowerBound, so the cost grows with the distance to X and the little
// probability below LowerBound is left out. An X of 4.7 sums through 4; a NaN gives 0.
Extended NegativeBinomialRV::CDF(Extended X) {
  const Extended From = std::nearbyint(LowerBound);
  if (!(X >= From)) return 0;
  const Extended To = std::min(std::floor(X), UpperBound);  // every probability above UpperBound is 0
  Extended Sum = 0;
  for (Extended K = From; K <= To; K += 1) Sum += Probability(K);
  return Sum;
}

// Infinite where Q e^Theta reaches 1.
Extended NegativeBinomialRV::MGF(Extended Theta) {
  // At Theta = 0 Base is P and the result P^N P^-N = 1. With N = 0 both powers are 1 whatever Base
  // is, hence the test of N below.
  const Extended Base = 1 - Q * std::exp(Theta);
  if (N > 0 && Base <= 0) {
    CalcProblem(CalcResultType::Undefined, "NegativeBinomial MGF is infinite for Theta >= -ln(Q).");
    return LargestPos;
  }
  return PToN * std::pow(Base, -static_cast<Extended>(N));
}

// Mean N Q/P and variance function m + m^2/N (none for N = 0, all of whose probability is at 0).
std::vector<Extended> NegativeBinomialRV::Cumulants(int16_t I) const {
  // For N = 3, P = 0.5 the mean is 3 and the variance 3 + 9/3 = 6, which agrees with Variance.
  return QuadraticVarianceCumulants(N * Q / P, N > 0 ? 1.0L / N : 0, I);
}

Extended NegativeBinomialRV::RawMoment(int16_t I) {
  return MomentOfOrder(I, false, [this](int16_t K) { return Cumulants(K); });
}

Extended NegativeBinomialRV::CenMoment(int16_t I) {
  return MomentOfOrder(I, true, [this](int16_t K) { return Cumulants(K); });
}

// FindBounds calls this before EndInit, so it may rely only on N, P and Q.
Extended NegativeBinomialRV::Mean() {
  return N * Q / P;
}

Extended NegativeBinomialRV::Variance() {
  return N * Q / (P * P);
}

// With N = 0 the distribution is the single value 0: no skewness, and its kurtosis is undefined.
Extended NegativeBinomialRV::RelSkewness() {
  if (N == 0) return 0;
  return (Q + 1) / std::sqrt(N * Q);
}

// The 3 of the normal is included: N = 3, P = 0.5 gives 2 + 3 + 0.25/1.5, about 5.17.
Extended NegativeBinomialRV::Kurtosis() {
  if (N == 0) return KurtosisOfConstant();
  return 6.0L / N + 3 + P * P / (N * Q);
}

void StartDNegativeBinomial() {
  NegativeBinomialRV::Table.Register();
}

}  // namespace quorvel
