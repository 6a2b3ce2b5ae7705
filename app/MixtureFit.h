// The mixture model's fit for one data set: the first attempt from the starting values, then a small
// deterministic set of further starts, keeping the best; or the single attempt and restart of a classic fit.
#pragma once

#include "StudyObjects.h"

namespace quorvel {

// The starts of the mixture fit's first attempts: the control and effect-present distributions' given
// values, and their data starts (the family's moment estimates of each sample).
struct MixtureStart {
  ParameterSet* Control;
  ParameterSet* Effect;
  ParameterSet* DataControl;
  ParameterSet* DataEffect;
};

// Fits CEMixture to the two samples after the control and pure fits (ControlFittedParms holds the fitted
// control values, FitUniRV[BestUni] the best pure fit, MinUni its -ln L). Leaves the best fit in the
// objects and returns its -ln L.
Extended FitMixtureModel(const MixtureStart& Start, int16_t BestUni, Extended MinUni);

// The sample quantile of Obs[1..N] at Prob (linear interpolation between order statistics).
Extended SampleQuantile(const RealAr1& Obs, int32_t N, Extended Prob);

}  // namespace quorvel
