// Power curves: the power at each value of one study setting (N per group, TRUEP, or one number of the
// EXPTLGEN text), each value an ordinary study of NSIMULATIONS good data sets, with its 95% interval.
#pragma once

#include <functional>
#include <vector>

#include "PowerProbes.h"
#include "RateIntervals.h"

namespace quorvel {

struct CurvePoint {
  ProbeSetting Setting;
  ProbeCount Count;
  RateInterval Interval;  // Clopper-Pearson, 95%
};

// Tops the probe up to Good good data sets and counts them.
using CurveProbeFunction = std::function<ProbeCount(const ProbeSetting& Probe, int64_t Good)>;

// The points in the order the values were given.
std::vector<CurvePoint> RunPowerCurve(const CurveProbeFunction& Probe);

}  // namespace quorvel
