// The studentized range of NSamples normal means with df degrees of freedom for the standard error, by
// Algorithm AS 190 (Lund and Lund, 1983).
#pragma once

#include <cstdint>
#include <vector>

#include "dFamilyTable.h"
#include "dRNGamma.h"
#include "dSampling.h"

namespace quorvel {

// q = R/s, with R the range of NSamples standard normals and s^2 a chi-square on DF degrees of freedom over
// DF. The CDF is AS 190's; the draws and the moments are those of q itself, held at UpperBound (the mass
// above it counts there), which the CDF also puts at 1.
class StudRngRV : public GenericRV {
 public:
  StudRngRV();

  // NSamples normals (their range), then a chi-square for s.
  Extended Random() override;
  Extended CDF(Extended X) override;
  // E[min(q, UpperBound)^N] = E over s of s^-N E[min(R, UpperBound s)^N]: a trapezoid sum over ln s of the
  // range's partial moments, which come from a table of P(R > w) (built on the first call for NSamples).
  Extended RawMoment(int16_t N) override;

  // df must be at least 1 and NSamples at least 2; otherwise the object is left uninitialised.
  void Init(int16_t PassDF, int16_t PassNSamples);

  int16_t DF = 0;
  int16_t NSamples = 0;

  static constexpr FamilyTable<StudRngRV> Table{
      {.Name = "StudRng", .Check = Int16Arguments},
      {{"df", &StudRngRV::DF, Above(1)}, {"NSamples", &StudRngRV::NSamples, Above(2)}}};

 private:
  // P(R > m RangeStep) for m = 0, 1, ... up to where it is negligible, for RangeTailSamples normals.
  std::vector<Extended> RangeTail;
  int16_t RangeTailSamples = 0;
  // Chi-square on DF degrees of freedom: Gamma(DF/2, rate 1/2).
  RNGammaRV ChiSquare;
};

// P(range / s <= Q) for R normal samples and s^2 a chi-square on V df over V, by AS 190's double quadrature.
Extended StudentizedRangeCDF(Extended Q, Extended V, Extended R);

inline constexpr ConstructorProc StudRngCF = FamilyTable<StudRngRV>::Make;
inline constexpr FactoryProc StudRngDF = FamilyTable<StudRngRV>::Build;

void StartDStudRng();

}  // namespace quorvel
