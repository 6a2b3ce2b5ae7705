// Small families that compute only one function each, so that every other function comes from the base
// class's defaults. Each has a closed form the tests compare against.
#pragma once

#include <cmath>

#include "VDisplay.h"
#include "dgeneric.h"

namespace quorvel::test_families {

// CDF 1 - (1 - t)^2 with t = (x - A)/W, W = B - A, on [A, B], nothing else: density 2 (1 - t)/W, quantile
// A + W (1 - sqrt(1 - p)), mean A + W/3, E[X^2] = A^2 + 2 A W/3 + W^2/6, third central moment W^3/135.
class CDFOnlyRV : public GenericRV {
 public:
  CDFOnlyRV(Extended PassA, Extended PassB) {
    StringName = "CDFOnly";
    KnownFn[FunctionType::CDFFn] = true;
    Init(PassA, PassB);
  }
  void Init(Extended PassA, Extended PassB) {
    BeginInit();
    A = PassA;
    B = PassB;
    LowerBound = A;
    UpperBound = B;
    EndInit({A, B});
  }
  Extended CDF(Extended X) override {
    if (X <= A) return 0;
    if (X >= B) return 1;
    const Extended V = 1 - (X - A) / (B - A);
    return 1 - V * V;
  }
  Extended A = 0, B = 1;
};

// The normal density on Mu -+ 10 Sigma and nothing else; counts its PDF calls.
class PDFOnlyRV : public GenericRV {
 public:
  PDFOnlyRV(Extended PassMu, Extended PassSigma) {
    StringName = "PDFOnly";
    KnownFn[FunctionType::PDFFn] = true;
    Init(PassMu, PassSigma);
  }
  void Init(Extended PassMu, Extended PassSigma) {
    BeginInit();
    Mu = PassMu;
    Sigma = PassSigma;
    LowerBound = Mu - 10 * Sigma;
    UpperBound = Mu + 10 * Sigma;
    EndInit({Mu, Sigma});
  }
  Extended PDF(Extended X) override {
    ++PDFCalls;
    if (X < LowerBound || X > UpperBound) return 0;
    const Extended Z = (X - Mu) / Sigma;
    return std::exp(-Z * Z / 2) / (Sigma * Sqrt2Pi);
  }
  Extended Mu = 0, Sigma = 1;
  long PDFCalls = 0;
};

// Binomial(N, P) on the values 0..N given by its probabilities only.
class DiscretePDFOnlyRV : public GenericRV {
 public:
  DiscretePDFOnlyRV(int PassN, Extended PassP) : N(PassN), P(PassP) {
    DistType = DistributionType::Discrete;
    StringName = "DiscretePDFOnly";
    KnownFn[FunctionType::PDFFn] = true;
    NValues = N + 1;
    LowerBound = 0;
    UpperBound = N;
    Initialized = true;
  }
  bool LegalValue(Extended X) override { return X >= 0 && X <= N && X == std::floor(X); }
  Extended IthValue(int32_t I) override { return I - 1; }
  Extended PDF(Extended X) override {
    if (!LegalValue(X)) return 0;
    return Scale * std::exp(std::lgamma(N + 1.0L) - std::lgamma(X + 1) - std::lgamma(N - X + 1) +
                            X * std::log(P) + (N - X) * std::log1p(-P));
  }
  int N;
  Extended P;
  Extended Scale = 1;  // above 1 the probabilities add to more than 1
};

// Declared mixed: every dispatching default refuses it.
class MixedRV : public GenericRV {
 public:
  MixedRV() {
    DistType = DistributionType::Mixed;
    KnownFn[FunctionType::PDFFn] = true;
    KnownFn[FunctionType::CDFFn] = true;
    LowerBound = 0;
    UpperBound = 1;
  }
};

// CDF 0.5 on [2, 8], linear from 0 on [0, 2] and up to 1 on [8, 10]: P = 0.5 is hit exactly on a whole
// interval.
class FlatCDFRV : public GenericRV {
 public:
  FlatCDFRV() {
    StringName = "FlatCDF";
    KnownFn[FunctionType::CDFFn] = true;
    LowerBound = 0;
    UpperBound = 10;
    Initialized = true;
  }
  Extended CDF(Extended X) override {
    if (X <= 0) return 0;
    if (X >= 10) return 1;
    if (X < 2) return X / 4;
    if (X <= 8) return 0.5L;
    return 0.5L + (X - 8) / 4;
  }
};

// A family whose density is negative somewhere.
class NegativePDFRV : public GenericRV {
 public:
  NegativePDFRV() {
    KnownFn[FunctionType::PDFFn] = true;
    LowerBound = 0;
    UpperBound = 1;
    Initialized = true;
  }
  Extended PDF(Extended X) override { return X < 0.5L ? 1 : -1; }
};

}  // namespace quorvel::test_families
