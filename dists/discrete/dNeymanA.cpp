/*
 * Tabulates the probabilities of a Poisson sum of Poisson sizes once, at initialisation, and
 * answers PDF by lookup. Init estimates the table length from the mean and variance before storing
 * the parameters, then BuildTable fills the table and sets the bounds that LegalValue and PDF rely
 * on. The moments bypass the table and come from cumulants.
 */
#include "dNeymanA.h"

#include <algorithm>
#include <cmath>

#include "VDisplay.h"
#include "dDiscrete.h"

namespace quorvel {

NeymanARV::NeymanARV() {
  SetFamily(Table);
  SetKnown({FunctionType::PDFFn, FunctionType::RawMomentFn, FunctionType::CenMomentFn, FunctionType::MeanFn,
            FunctionType::VarianceFn});
  MyNearlyZero = 1 - HeldProbability;
  MyNearlyOne = HeldProbability;
  MyStartStepSize = 1.5L;
  MyMinStepSize = 1e-7L;
}

void NeymanARV::Init(Extended PassMu1, Extended PassMu2) {
  BeginInit();
  // Marks the table as absent before the checks, so that after a refused call PDF gives 0 instead
  // of reading entries made for earlier parameters.
  MaxNeeded = -1;
  if (!(PassMu1 > 0)) {
    CalcProblem(CalcResultType::IllegalParms, "Tried to initialize NeymanA with Mu1<=0.");
    return;
  }
  if (!(PassMu2 > 0)) {
    CalcProblem(CalcResultType::IllegalParms, "Tried to initialize NeymanA with Mu2<=0.");
    return;
  }
  // The table reaches 100 standard deviations (at least 1) above the mean.
  const Extended NewMean = PassMu1 * PassMu2;
  // Mu1 = 2, Mu2 = 3 have mean 6 and variance 6 * 4 = 24, so Needed is 489.9 + 6, rounded to 496.
  const Extended S = std::max<Extended>(std::sqrt(NewMean * (1 + PassMu2)), 1);
  const Extended Needed = std::nearbyint(100 * S + NewMean);
  // A NaN or infinite length is refused here too, before the cast to a 32-bit integer.
  if (!(Needed <= MaxNeymanATable)) {
    CalcProblem(CalcResultType::IllegalParms,
                "Tried to initialize NeymanA with Mu1, Mu2 needing a table of more than 100000 values.");
    return;
  }
  Mu1 = PassMu1;
  Mu2 = PassMu2;
  MaxNeeded = static_cast<int32_t>(Needed);
  BuildTable();
  NValues = CountOfValues(LowerBound, UpperBound);
  EndInit({Mu1, Mu2});
}

// P(0) = exp(-Mu1 (1 - e^-Mu2)); P(k) = (Mu1/k) sum_{j=1..k} F(j) P(k - j) with F(j) = e^-Mu2 Mu2^j/(j-1)!,
// the factor e^-Mu2 of the recurrence carried inside F so that F never overflows.
void NeymanARV::BuildTable() {
  AllocateTable(PDFTable, MaxNeeded);
  AllocateTable(Factors, MaxNeeded);
  PDFTable[0] = std::exp(-Mu1 * (1 - std::exp(-Mu2)));
  Extended Total = PDFTable[0];
  // Should P(0) underflow to 0, each later term is 0 as well, being built from the earlier ones:
  // the loop stops at K = 1 and the shortfall is reported below.
  int32_t Last = PDFTable[0] > 0 ? 0 : -1, K = 0;
  while (Total < MyNearlyOne && K < MaxNeeded) {
    ++K;
    // With Mu1 = Mu2 = 1, F(1) = F(2) = 0.3679 and P(0) = 0.5315, so P(1) = 0.1955 and P(2) =
    // 0.3679 (0.1955 + 0.5315)/2 = 0.1337.
    Factors[K] = K == 1 ? Mu2 * std::exp(-Mu2) : Factors[K - 1] * Mu2 / (K - 1);
    Extended Sum = 0;
    for (int32_t j = 1; j <= K; ++j) Sum += Factors[j] * PDFTable[K - j];
    PDFTable[K] = Mu1 / K * Sum;
    Total += PDFTable[K];
    // Leaves Last at the final nonzero entry, which becomes the upper bound.
    if (PDFTable[K] == 0) break;
    Last = K;
  }
  LowerBound = 0;
  UpperBound = std::max(Last, 0);
  if (Total > 1) CalcProblem(CalcResultType::PrecisionProblem, "Total PDF exceeded one for NeymanA");
  if (Total < MyNearlyOne) {
    CalcProblem(CalcResultType::PrecisionProblem, "Total PDF did not reach zero for NeymanA");
    // Tells a full table from a sum that stopped early on a zero term.
    if (K >= MaxNeeded)
      CalcProblem(CalcResultType::ProgrammerError, "Not enough room for PDF storage with NeymanA");
  }
}

bool NeymanARV::LegalValue(Extended X) {
  return X >= 0 && X <= UpperBound;
}

Extended NeymanARV::NearestLegal(Extended X) {
  return RoundedWithin(X, 0, UpperBound);
}

Extended NeymanARV::IthValue(int32_t I) {
  return LowerBound + I - 1;
}

Extended NeymanARV::PDF(Extended X) {
  // UpperBound is whole, so rounding a legal X cannot pass the last filled entry.
  if (MaxNeeded < 0 || !LegalValue(X)) return 0;
  return PDFTable[static_cast<size_t>(std::nearbyint(X))];
}

// A Poisson(Mu1) sum of Poisson(Mu2) sizes: cumulant k is Mu1 times the k-th raw moment of a size.
std::vector<Extended> NeymanARV::Cumulants(int16_t I) const {
  std::vector<Extended> Kappa = MomentsFromCumulants(QuadraticVarianceCumulants(Mu2, 0, I), false);
  // Entry 0 holds the moment of order 0, which is 1 and has no counterpart among cumulants. For
  // Mu1 = 2, Mu2 = 3 the raw moments 3 and 12 become the cumulants 6 and 24, matching Mean and
  // Variance.
  Kappa[0] = 0;
  for (Extended& k : Kappa) k *= Mu1;
  return Kappa;
}

Extended NeymanARV::RawMoment(int16_t I) {
  return MomentOfOrder(I, false, [this](int16_t K) { return Cumulants(K); });
}

Extended NeymanARV::CenMoment(int16_t I) {
  return MomentOfOrder(I, true, [this](int16_t K) { return Cumulants(K); });
}

Extended NeymanARV::Mean() {
  return Mu1 * Mu2;
}

Extended NeymanARV::Variance() {
  return Mu1 * Mu2 * (1 + Mu2);
}

void StartDNeymanA() {
  NeymanARV::Table.Register();
}

}  // namespace quorvel
