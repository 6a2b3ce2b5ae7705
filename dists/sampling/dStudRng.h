// The studentized range of NSamples normal means with df degrees of freedom for the standard error: its
// distribution by a quadrature of the range's tail over s, and Algorithm AS 190 (Lund and Lund, 1983).
#pragma once

#include <cstdint>
#include <vector>

#include "dFamilyTable.h"
#include "dRNGamma.h"
#include "dSampling.h"

namespace quorvel {

// q = R/s, with R the range of NSamples standard normals and s^2 a chi-square on DF degrees of freedom over
// DF. The CDF is 1 - P(q > x), a quadrature over ln s of the range's tail: AS 190 reaches about 5e-5 and no
// further (its 1 - CDF stays above 3e-5 however far out, so its 0.9999 point of StudRng(10,3) was 10.54 for
// 9.90). UpperBound holds all but InversePrecisP of the probability (the precision the quantile search
// reports), so that every quantile it can resolve lies inside. The draws and the moments are those of q
// itself.
class StudRngRV : public GenericRV {
 public:
  StudRngRV();

  // NSamples normals (their range), then a chi-square for s.
  Extended Random() override;
  Extended CDF(Extended X) override;
  // Brent's method on the CDF from a bracket about 3, where the body of every studentized range lies.
  Extended InverseCDF(Extended P) override;
  // E[q^N] = E[R^N] E[s^-N] (R and s are independent): the range's moment from a table of P(R > w) (built on
  // the first call for NSamples), and E[s^-N] = (DF/2)^(N/2) Gamma((DF - N)/2)/Gamma(DF/2). It exists only
  // for N < DF; beyond, the moment is reported (NoSuchNumber) and infinite.
  Extended RawMoment(int16_t N) override;
  Extended Mean() override;
  // Var(R) E[s^-2] + E[R]^2 Var(1/s): no difference of the large raw moments.
  Extended Variance() override;
  // P(R > W) for the range of NSamples normals, from the table (1 at or below 0, 0 beyond the table).
  Extended RangeTailAt(Extended W) const;

  // df must be at least 1 and NSamples at least 2; otherwise the object is left uninitialised.
  void Init(int16_t PassDF, int16_t PassNSamples);

  int16_t DF = 0;
  int16_t NSamples = 0;

  static constexpr FamilyTable<StudRngRV> Table{
      {.Name = "StudRng", .Check = Int16Arguments},
      {{"df", &StudRngRV::DF, Above(1)}, {"NSamples", &StudRngRV::NSamples, Above(2)}}};

 private:
  // P(q > Q).
  Extended UpperTail(Extended Q);
  // The table of P(R > w) (and its logarithm) for NSamples, made when NSamples changes.
  void TabulateRange();
  // E[R^N] of the range of NSamples normals, and E[s^-N] (infinite for N >= DF).
  Extended RangeMoment(int16_t N);
  Extended InverseSMoment(int16_t N) const;
  // The report of a moment that does not exist; the infinite value.
  static Extended InfiniteMoment(const char* Which);

  // P(R > m RangeStep) for m = 0, 1, ... up to where it is negligible, for RangeTailSamples normals.
  std::vector<Extended> RangeTail, LnRangeTail;
  int16_t RangeTailSamples = 0;
  // Chi-square on DF degrees of freedom: Gamma(DF/2, rate 1/2).
  RNGammaRV ChiSquare;
};

// P(range / s <= Q) for R normal samples and s^2 a chi-square on V df over V, by AS 190's double quadrature
// (accurate to about 5e-5 in the probability).
Extended StudentizedRangeCDF(Extended Q, Extended V, Extended R);

inline constexpr ConstructorProc StudRngCF = FamilyTable<StudRngRV>::Make;
inline constexpr FactoryProc StudRngDF = FamilyTable<StudRngRV>::Build;

void StartDStudRng();

}  // namespace quorvel
