// The tabulation report: running tallies of good cases, the report blocks shared with data-file analysis,
// and the resampling analysis of aggregated chi-squares.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "StudySettings.h"
#include "VMAlloc.h"

namespace quorvel {

struct TalliesRecord {
  int32_t NGood = 0;
  int32_t NBadParms = 0;
  int32_t NBadEffects = 0;
  Extended SumChiSq = 0, SumSqrChiSq = 0;
  Extended SumMixP = 0, SumSqrMixP = 0;
  int32_t NSig10 = 0, NSig05 = 0, NSig01 = 0;
  // The same counts for the boundary-corrected p, and every good case's ChiSqObs (for the empirical critical
  // values of a simulation study) and p (for its pictures).
  int32_t NBoundarySig10 = 0, NBoundarySig05 = 0, NBoundarySig01 = 0;
  // Good cases with a bootstrap p, and those with p_boot below .10, .05 and .01.
  int32_t NBoot = 0, NBootSig10 = 0, NBootSig05 = 0, NBootSig01 = 0;
  // Collapsed mixtures (ChiSqObs 0: no better than the pure model, P then says nothing), and the sums of
  // MixP over the others.
  int32_t NCollapsed = 0;
  Extended SumOpenMixP = 0, SumSqrOpenMixP = 0;
  std::vector<Extended> GoodChiSq, GoodP;
  // [distribution 1..2][model 1..2][parameter 1..50]
  using ParmTable = std::array<std::array<std::array<Extended, MaxBoundParms + 1>, 3>, 3>;
  ParmTable ParmSum{}, ParmSumSqr{}, ParmMin{}, ParmMax{};
  // Aggregation mode: ChiSqObs of good cases in file order, 1..capacity.
  bool AggregationMode = false;
  int32_t AggregationCapacity = 0;
  RealAr1 AggregationStore;
  // Per aggregation size 1..200: resampled totals reaching the .10, .05 and .01 critical values.
  std::array<std::array<int32_t, 3>, MaxAggregationSizes + 1> AggregationCounts{};
  // The same against the critical values of the boundary-corrected sum.
  std::array<std::array<int32_t, 3>, MaxAggregationSizes + 1> AggregationBoundaryCounts{};
};

extern TalliesRecord Tallies;

void ClearTallies();
void TallyCase();
void ReadPriorResults();
void Tabulate();
void AggregateNSubs(int K);
// The empirical critical value of the good cases' ChiSqObs at level Alpha: the smallest stored value that at
// most a fraction Alpha of the values exceed (the ceil((1 - Alpha) N)-th smallest).
Extended EmpiricalCriticalValue(Extended Alpha);

// One estimated figure of the summary with its 95% interval, as the summary table holds it: Quantity names
// it, Level is the test level (0 where none), CasesSummed the aggregation size (0 where none), Count and N
// the counts a rate comes from (-1 where the figure is no rate).
struct SummaryFigure {
  std::string Quantity;
  Extended Level = 0;
  int32_t CasesSummed = 0;
  Extended Estimate = 0, Lower = 0, Upper = 0;
  int64_t Count = -1, N = -1;
};
// The figures of the summary just tallied (rates, critical values, aggregation rates), with intervals.
std::vector<SummaryFigure> SummaryFigures();

void WriteTitle(std::ostream& Dest);
void WriteSimulationConditions(std::ostream& Dest);
void WriteFittingConditions(std::ostream& Dest);
void WriteResultsSummary(std::ostream& Dest, const std::string& Heading);
// The settings of search descriptors 1 to 3 under their headings, separated by empty lines.
void WriteSearchSettings(std::ostream& Dest);

}  // namespace quorvel
