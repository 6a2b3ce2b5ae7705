#include "CEMixture.h"

#include "StudyObjects.h"
#include "StudySettings.h"
#include "VDisplay.h"

namespace quorvel {

void TCEMixtureRV::Init() {
  MixtureRV::Init();
  if (!Initialized) return;
  Initialized = false;
  GenericRV& control = *Distributions[1];
  GenericRV& effect = *Distributions[2];
  for (int r = 1; r <= StudySettings.NForceRecs; ++r) {
    const TForceRec& rec = StudySettings.ForceRecs[r];
    const bool mean = rec.ForceType == TForceType::tMean;
    const Extended c = mean ? control.Mean() : control.Variance();
    const Extended e = mean ? effect.Mean() : effect.Variance();
    const char* name = mean ? " mean" : " variance";
    if (rec.Relation == TForceRelation::Larger && e < c * rec.Factor) {
      CalcProblem(CalcResultType::IllegalParms,
                  std::string("Effect-present distribution") + name + " is too small.");
      return;
    }
    if (rec.Relation == TForceRelation::Smaller && e > c * rec.Factor) {
      CalcProblem(CalcResultType::IllegalParms,
                  std::string("Effect-present distribution") + name + " is too large.");
      return;
    }
  }
  // The likelihood of a normal mixture has no upper bound: an effect-present SD near 0 on one observation
  // sends it to infinity. The floor keeps the fit among the maxima in the interior. A trial below it is
  // refused like one that breaks a relation, but silently, since searches meet it all the time.
  const StudySettingsRecord& s = StudySettings;
  if (!s.ClassicMixtureFit && s.EffectSDRatio > 0 &&
      effect.Variance() < s.EffectSDRatio * s.EffectSDRatio * control.Variance())
    return;
  Initialized = true;
}

Extended TCEMixtureRV::LnLikelihood(int16_t, const RealAr1&) {
  if (!Initialized) return LnSmallestPos;
  return Distributions[1]->LnLikelihood(static_cast<int16_t>(StudySettings.SampleSize1), ControlObs) +
         GenericRV::LnLikelihood(static_cast<int16_t>(StudySettings.SampleSize2), ExptlObs);
}

void TCEMixtureRV::EstimatesFromObservations(int16_t PassNObservations, const RealAr1& PassObservations,
                                             const std::string& ParmCodes) {
  const SampleBinding Control(StudySettings.SampleSize1, ControlObs);
  MixtureRV::EstimatesFromObservations(PassNObservations, PassObservations, ParmCodes);
}

namespace {
// The i-th target moment: mean, variance, then central moments.
Extended IthMoment(GenericRV& RV, int16_t I) {
  if (I == 1) return RV.Mean();
  if (I == 2) return RV.Variance();
  return RV.CenMoment(I);
}
}  // namespace

Extended TCEMixtureRV::MomentError(int16_t N, const RealAr1&) {
  if (!Initialized) return LargestPos;
  Extended sum = 0;
  for (int16_t i = 1; i <= N; ++i) {
    const Extended mix = IthMoment(*this, i) - ExptlMoments[i];
    const Extended control = IthMoment(*Distributions[1], i) - ControlMoments[i];
    sum += mix * mix + control * control;
  }
  return sum;
}

}  // namespace quorvel
