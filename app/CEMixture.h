// The control-experimental mixture: control sample scored by the control component, experimental sample by
// the whole mixture, so one search fits both samples jointly; FORCEEP relations are checked at every Init.
#pragma once

#include "dMixture.h"

namespace quorvel {

class TCEMixtureRV : public MixtureRV {
 public:
  // The arguments are ignored: the likelihood covers the program's two samples.
  Extended LnLikelihood(int16_t N, const RealAr1& Obs) override;
  // The Moments argument is ignored in favour of the program's two target-moment arrays.
  Extended MomentError(int16_t N, const RealAr1& Moments) override;
  // The mixture's Init, then every forced relation and the floor on the effect-present SD; initialised only
  // when all hold.
  void Init() override;
  // The inherited fit, with the control sample bound beside the experimental one for as long as it searches,
  // so that each trial's likelihood reads both samples' stored doubles and moments (O(1) for a normal
  // control) instead of converting them again.
  void EstimatesFromObservations(int16_t PassNObservations, const RealAr1& PassObservations,
                                 const std::string& ParmCodes) override;
  // A trial in double of a mixture of two normal components with every parameter varying and no FORCEEP
  // relation: both samples' terms from the bound samples, the SD floor as in Init; Unsupported otherwise,
  // and wherever an observation lies outside a component's support (the full way gives its penalty).
  TrialStatus TrialNegLnLikelihood(const ParameterSet& PList, const double* Coords, int16_t N,
                                   const RealAr1& Obs, double& Value) override;
};

}  // namespace quorvel
