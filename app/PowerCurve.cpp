/*
 * Turns each POWERCURVE word into a probe setting, in the order given, has the callback count
 * NSIMULATIONS good data sets, and adds a Clopper-Pearson interval to the result.
 */
#include "PowerCurve.h"

#include "StudySettings.h"

namespace quorvel {

std::vector<CurvePoint> RunPowerCurve(const CurveProbeFunction& Probe) {
  std::vector<CurvePoint> points;
  for (const std::string& word : StudySettings.PowerCurveValues) {
    CurvePoint point;
    point.Setting = CurveProbe(word);
    point.Count = Probe(point.Setting, StudySettings.NSimulations);
    point.Interval = ClopperPearson(point.Count.Significant, point.Count.Good);
    points.push_back(point);
  }
  return points;
}

}  // namespace quorvel
