// Equal-width bins with "nice" decimal edges (multiples of 1, 2, 2.5 or 5 times a power of ten) and the
// counts of values in them, for histograms and axis ticks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorvel {

// A step Mantissa x 10^Exponent. Its multiples are computed from integers, so that each is the double nearest
// its decimal value (0.15 is 3 steps of 0.05, not 0.15000000000000002) and prints without stray digits.
struct DecimalStep {
  int64_t Mantissa = 1;
  int Exponent = 0;

  double Value() const { return Multiple(1); }
  double Multiple(int64_t Q) const;
  // The multiple as decimal text with no more decimals than the step has: "0.15", "2.5", "300"; with a power
  // of ten beyond 10^9 or below 10^-9 in exponent form ("1.5e-11").
  std::string MultipleText(int64_t Q) const;
  // The multiple Q with Multiple(Q) <= X < Multiple(Q + 1).
  int64_t MultipleBelow(double X) const;
};

// The step of 1, 2, 2.5 or 5 times a power of ten nearest Raw (> 0) by ratio; with IntegerSteps one of 1, 2
// and 5 times a power of ten of at least 1.
DecimalStep NiceStep(double Raw, bool IntegerSteps = false);

struct Histogram {
  DecimalStep Step;
  int64_t First = 0;  // the first edge is Origin + Step.Multiple(First)
  double Origin = 0;  // -0.5 for bins centred on whole numbers
  std::vector<int64_t> Counts;

  size_t NBins() const { return Counts.size(); }
  // Edge K = 0..NBins of the bins.
  double Edge(size_t K) const;
  std::string EdgeText(size_t K) const;
  int64_t Total() const;
  int64_t Largest() const;
};

// The bins [Edge(k), Edge(k + 1)) of H (the last one closed) count Values; values outside go to the first or
// the last bin, and nan values are left out.
void CountValues(Histogram& H, const std::vector<double>& Values);

// About Target bins of a nice width whose edges are multiples of it, covering [Lo, Hi] (a range without
// spread is widened around its value, by 5% of it or by 0.5 around 0; bounds beyond 1e306 in size are cut
// there). With WholeNumbers the width is a whole number and the bins are centred
// on whole numbers, for the values of a discrete distribution.
Histogram BinsOver(double Lo, double Hi, int Target, bool WholeNumbers = false);

}  // namespace quorvel
