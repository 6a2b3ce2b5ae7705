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

void WriteTitle(std::ostream& Dest);
void WriteSimulationConditions(std::ostream& Dest);
void WriteFittingConditions(std::ostream& Dest);
void WriteResultsSummary(std::ostream& Dest, const std::string& Heading);
// The settings of search descriptors 1 to 3 under their headings, separated by empty lines.
void WriteSearchSettings(std::ostream& Dest);

}  // namespace quorvel
