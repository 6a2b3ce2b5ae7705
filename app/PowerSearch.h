// The sample-size search: the smallest N per group whose power reaches a target, found by simulation at
// chosen N. Each probed N draws data sets in looks of 10, 20, 40, ... up to a maximum and stops at the first
// look whose interval lies wholly on one side of the target; the intervals are Clopper-Pearson at
// 1 - 0.05 / (number of looks), so that each keeps its 95% coverage however the looks stop it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "PowerProbes.h"
#include "RateIntervals.h"

namespace quorvel {

// The good data sets at which a probe looks at its interval (10, 20, 40, ..., the last being MaxSims), and
// the confidence of each look's interval.
struct ProbeLooks {
  std::vector<int64_t> Counts;
  Extended Confidence = 0.95L;
};
ProbeLooks LooksUpTo(int64_t MaxSims);

enum class PowerDecision { Below, Above, Undecided };
// Above when the interval lies at or above Target, Below when wholly below it.
PowerDecision Decide(const RateInterval& Interval, Extended Target);

struct SearchProbe {
  int32_t N = 0;
  ProbeCount Count;
  RateInterval Interval;
  PowerDecision Decision = PowerDecision::Undecided;
};

struct SearchResult {
  bool Reached = false;  // some N of the range reaches the target (else Chosen is the range's largest N)
  int32_t Chosen = 0;
  std::vector<SearchProbe> Probes;  // by N
  const SearchProbe* At(int32_t N) const;
  int64_t GoodDrawn() const;  // good data sets over all probes
};

// Tops the probe of N up to Good good data sets and counts them.
using ProbeFunction = std::function<ProbeCount(int32_t N, int64_t Good)>;

// The search over N in MinN..MaxN. First a bracket (N doubled from MinN) and a bisection locate the target,
// with probes capped at a quarter of MaxSims; then the N where a probit line (on sqrt N) through the four
// probes nearest the crossing reaches the target is probed, and N - 1, each until its interval lies on one
// side of the target or it has MaxSims data sets. The answer is that N, topped up to MaxSims, unless its
// interval lies below the target or N - 1's at or above it, or the line drawn again through the probes now
// nearest it crosses the target farther away than N's interval resolves: then the line is drawn again with
// what is now known, and its crossing probed.
SearchResult SearchSampleSize(Extended Target, int32_t MinN, int32_t MaxN, int64_t MaxSims,
                              const ProbeFunction& Probe);

}  // namespace quorvel
