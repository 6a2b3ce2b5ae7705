#include "dBinomial.h"

#include <cmath>
#include <iostream>

#include "UDat2Str.h"
#include "UStop.h"
#include "VDisplay.h"
#include "VMiscFns.h"
#include "dDiscrete.h"
#include "dNormal.h"

namespace quorvel {

BinomialRV::BinomialRV() {
  SetFamily(Table);
  SetKnown({FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::MGFFn, FunctionType::RawMomentFn,
            FunctionType::CenMomentFn, FunctionType::MeanFn, FunctionType::VarianceFn,
            FunctionType::RelSkewnessFn, FunctionType::KurtosisFn});
}

void BinomialRV::Init(int32_t PassN, Extended PassP) {
  BeginInit();
  if (PassN < 1) {
    CalcProblem(CalcResultType::IllegalParms, "Tried to initialize Binomial with N<1.");
    return;
  }
  if (!(PassP >= 0 && PassP <= 1)) {
    CalcProblem(CalcResultType::IllegalParms, "Tried to initialize Binomial with P<0 or P>1.");
    return;
  }
  N = PassN;
  P = PassP;
  NP = N * P;
  Q = 1 - P;
  NQ = N * Q;
  NPQ = Q * NP;
  SqrtNPQ = std::sqrt(NPQ);
  LnP = std::log(P);
  LnQ = std::log(Q);
  if (NP > 20 && NQ > 20) {
    Approx = NormalApprox;
  } else if (P < 0.01L) {
    Approx = PoissonOnSuccesses;
    PoissonBasis.Init(NP);
  } else if (Q < 0.01L) {
    Approx = PoissonOnFailures;
    PoissonBasis.Init(NQ);
  } else {
    Approx = Exact;
  }
  FindBounds();
  NValues = CountOfValues(LowerBound, UpperBound);
  EndInit({N, P});
}

void BinomialRV::FindBounds() {
  const int32_t M = RoundToLongInt(NP);
  int32_t StartLow = M, StartUp = M + 1;
  if (M == N) {
    StartUp = N;
    StartLow = N - 1;
  }
  Extended SumPr = PDF(StartLow) + PDF(StartUp);
  while (SumPr < HeldProbability && !(StartLow < 1 && StartUp >= N)) {
    if (StartLow >= 1) SumPr += PDF(--StartLow);
    if (StartUp < N) SumPr += PDF(++StartUp);
  }
  if (SumPr < 0.9999L) {
    std::cout << "Failed to catch all probability in BinomialRV.Init.\n"
              << "N = " << N << ", P = " << FormatFixed(P, 5, 10) << '\n'
              << "SumPr = " << RealToStr(SumPr) << ", StartLow, StartUp = " << StartLow << ' ' << StartUp
              << '\n';
    StopProgram(1);
  }
  LowerBound = StartLow;
  UpperBound = StartUp;
}

Extended BinomialRV::ExactPDF(int32_t K) const {
  if (P == 0) return K == 0 ? 1 : 0;
  if (P == 1) return K == N ? 1 : 0;
  // In this method N is at most 2000 (N P or N Q is at most 20 with P and Q at least 0.01).
  return NChooseK(static_cast<int16_t>(N), static_cast<int16_t>(K)) * std::exp(K * LnP) *
         std::exp((N - K) * LnQ);
}

bool BinomialRV::LegalValue(Extended X) {
  return X >= 0 && X <= N;
}

Extended BinomialRV::NearestLegal(Extended X) {
  return RoundedWithin(X, 0, N);
}

Extended BinomialRV::IthValue(int32_t I) {
  return LowerBound + I - 1;
}

Extended BinomialRV::PDF(Extended X) {
  if (!LegalValue(X)) return 0;
  if (Approx != Exact) return CDF(X) - CDF(X - 1);
  return ExactPDF(static_cast<int32_t>(std::nearbyint(X)));
}

Extended BinomialRV::CDF(Extended X) {
  if (!(X >= 0)) return 0;
  // Whole part of X, held at N: every probability above N is 0.
  const int32_t K = X >= N ? N : static_cast<int32_t>(X);
  switch (Approx) {
    case NormalApprox:
      return Standard_Normal->CDF((K + 0.5L - NP) / SqrtNPQ);
    case PoissonOnSuccesses:
      return PoissonBasis.CDF(K);
    case PoissonOnFailures:
      return 1 - PoissonBasis.CDF(static_cast<Extended>(N) - K - 1);
    default: {
      Extended Sum = 0;
      for (int32_t i = 0; i <= K; ++i) Sum += ExactPDF(i);
      return Sum;
    }
  }
}

Extended BinomialRV::MGF(Extended Theta) {
  return std::pow(std::exp(Theta) * P + Q, static_cast<Extended>(N));
}

// The cumulants of the count of the rarer outcome, whose polynomials have the smaller argument; the count of
// successes is N less that count when failures are rarer, which changes the sign of the odd cumulants.
std::vector<Extended> BinomialRV::Cumulants(int16_t I) const {
  const bool FailuresRarer = P > 0.5L;
  std::vector<Extended> Kappa = QuadraticVarianceCumulants(FailuresRarer ? NQ : NP, -1.0L / N, I);
  if (FailuresRarer) {
    for (size_t k = 3; k < Kappa.size(); k += 2) Kappa[k] = -Kappa[k];
    if (Kappa.size() > 1) Kappa[1] = NP;
  }
  return Kappa;
}

Extended BinomialRV::RawMoment(int16_t I) {
  return MomentOfOrder(I, false, [this](int16_t K) { return Cumulants(K); });
}

Extended BinomialRV::CenMoment(int16_t I) {
  return MomentOfOrder(I, true, [this](int16_t K) { return Cumulants(K); });
}

Extended BinomialRV::Mean() {
  return NP;
}

Extended BinomialRV::Variance() {
  return NPQ;
}

// With P = 0 or 1 the distribution is a single value: no skewness, and its kurtosis is undefined.
Extended BinomialRV::RelSkewness() {
  if (NPQ == 0) return 0;
  return (Q - P) / SqrtNPQ;
}

Extended BinomialRV::Kurtosis() {
  if (NPQ == 0) return KurtosisOfConstant();
  return 3 - 6.0L / N + 1 / NPQ;
}

void StartDBinomial() {
  BinomialRV::Table.Register();
}

}  // namespace quorvel
