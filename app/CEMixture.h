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
  // The inherited fit, with both samples bound and the trials' samples in scope for as long as it searches,
  // so that each trial reads the samples' stored doubles and the control's moments (O(1) for a normal
  // control) instead of converting them again.
  void EstimatesFromObservations(int16_t PassNObservations, const RealAr1& PassObservations,
                                 const std::string& ParmCodes) override;
  // A trial in double of a mixture of two normal components with every parameter varying and no FORCEEP
  // relation: both samples' terms from the bound samples, the SD floor as in Init; Unsupported otherwise,
  // and wherever an observation lies outside a component's support (the full way gives its penalty).
  TrialStatus TrialNegLnLikelihood(const ParameterSet& PList, const double* Coords, int16_t N,
                                   const RealAr1& Obs, double& Value) override;

 private:
  // The samples as the trials in double read them.
  struct TrialSamples {
    bool Usable;  // both samples bound, the experimental one the program's, its values finite as doubles
    int32_t NControl;
    double ControlMean, ControlCentredSS, ControlMin, ControlMax;
    int32_t NExptl;
    const double* Exptl;
  };
  const TrialSamples* Trials = nullptr;

 public:
  // While it lives, trials in double may be taken on the program's control sample and on Obs[1..N] as the
  // experimental sample, both bound; without one, every trial takes the full way.
  class TrialScope {
   public:
    TrialScope(TCEMixtureRV& PassMix, int16_t PassN, const RealAr1& PassObs);
    ~TrialScope();
    TrialScope(const TrialScope&) = delete;
    TrialScope& operator=(const TrialScope&) = delete;

   private:
    SampleBinding Control, Exptl;
    TCEMixtureRV& Mix;
    TrialSamples Samples{};
  };
};

}  // namespace quorvel
