#include "MixtureFit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "FitDataSet.h"
#include "UDat2Str.h"
#include "VDisplay.h"
#include "VSimplex.h"

namespace quorvel {

namespace {

// The codes of the mixture search: a classic fit frees every parameter of both components; otherwise the
// control component keeps the control fit's codes, so that both models hold the same parameters fixed.
std::string SearchCodes() {
  return StudySettings.ClassicMixtureFit ? CEMixture->DefaultParmCodes : MixtureFitCodes();
}

void MomentStart(GenericRV& RV) {
  if (!StudySettings.StartMomentEstimates) return;
  GlobalSearchType = 4;
  RV.EstimatesFromMoments(StudySettings.NStartMoments, ExptlMoments, SearchCodes());
}

// One search of the mixture model from its present configuration; returns the minimum.
Extended SearchMixture(bool WithMomentStart) {
  if (WithMomentStart) MomentStart(*CEMixture);
  GlobalSearchType = 3;
  CEMixture->EstimatesFromObservations(static_cast<int16_t>(StudySettings.SampleSize2), ExptlObs,
                                       SearchCodes());
  // A classic fit notes every search at its limit; otherwise only the attempt kept is noted (BestAttempt).
  if (StudySettings.ClassicMixtureFit) NoteLikelihoodSearchEnd();
  return GlobalSimplexMinimum;
}

// The effect-present distribution at the best pure fit's values, position by position as the mixture codes
// carry them; positions not carried keep their starting values.
void EffectAtPureFit(const MixtureStart& Start, int16_t BestUni) {
  LoadValues(*FitMixRV, StudySettings.ClassicMixtureFit ? *Start.Effect : *Start.DataEffect);
  MixRetryParms.ReInit();
  FitUniRV[BestUni]->ParmsToList(MixRetryParms);
  MixRetryParms.ReInit();
  FitMixRV->ListToParms(MixRetryParms);
}

// The restart of the classic fit: only when the first attempt ended worse than the pure model, from the
// pure fit with nearly all weight on the effect-present component; the better attempt is kept.
Extended ClassicRestart(const MixtureStart& Start, int16_t BestUni, Extended MinUni, Extended MinMix) {
  if (MinMix <= MinUni) return MinMix;
  CEMixture->PushParms();
  LoadValues(*FitControlRV, ControlFittedParms);
  EffectAtPureFit(Start, BestUni);
  ConfigureCEMixture(0.99999L);
  const Extended retry = SearchMixture(true);
  if (retry < MinMix) return retry;
  CEMixture->PopParms();
  return MinMix;
}

// The effect-present distribution with mean Location and the fitted control distribution's variance: the
// family's moment estimator from its starting values (exact for a location-scale family with two
// parameters, the nearest the family allows otherwise).
void PlaceEffect(const MixtureStart& Start, Extended Location, Extended ControlVariance) {
  static RealAr1 targets(3);
  targets[1] = Location;
  targets[2] = ControlVariance;
  LoadValues(*FitMixRV, *Start.DataEffect);
  GlobalSearchType = 4;
  FitMixRV->EstimatesFromMoments(2, targets, StudySettings.ExptlFitMix.Codes);
}

// The best attempt so far, recorded raw so that it comes back exactly.
class BestAttempt {
 public:
  explicit BestAttempt(Extended MinMix) : min_(MinMix), atLimit_(SearchReachedEvaluationLimit()) {
    InitStartValues(values_, *CEMixture);
    RecordValues(*CEMixture, values_);
  }
  void Offer(Extended MinMix) {
    if (!(MinMix < min_)) return;
    min_ = MinMix;
    atLimit_ = SearchReachedEvaluationLimit();
    RecordValues(*CEMixture, values_);
  }
  // The best attempt back in the objects; a search that ended at its evaluation limit is noted only when it
  // is the one kept.
  Extended Restore() {
    LoadValues(*CEMixture, values_);
    if (atLimit_) FitResults.IterationLimitReached = true;
    return min_;
  }

 private:
  Extended min_;
  bool atLimit_;
  ParameterSet values_;
};

// A fit that ends at the floor is counted in the run's problem report.
void NoteFloorReached() {
  const Extended ratio = StudySettings.EffectSDRatio;
  if (ratio <= 0) return;
  const Extended control = FitControlRV->Variance(), effect = FitMixRV->Variance();
  if (effect > ratio * ratio * control * 1.0201L) return;  // within 1% of the floor in SD
  FitResults.EffectSDAtFloor = true;
  HoldProblemReport("Effect-present SD at its lower limit (EFFECTSDRATIO " + RealToStr(ratio) +
                    " times the control SD).");
}

}  // namespace

Extended SampleQuantile(const RealAr1& Obs, int32_t N, Extended Prob) {
  static std::vector<Extended> sorted;
  sorted.assign(Obs.begin() + 1, Obs.begin() + 1 + N);
  std::sort(sorted.begin(), sorted.end());
  const Extended h = (N - 1) * Prob;
  const auto lo = static_cast<size_t>(std::floor(h));
  const size_t hi = std::min<size_t>(lo + 1, static_cast<size_t>(N - 1));
  return sorted[lo] + (h - lo) * (sorted[hi] - sorted[lo]);
}

Extended FitMixtureModel(const MixtureStart& Start, int16_t BestUni, Extended MinUni) {
  const StudySettingsRecord& s = StudySettings;
  // The default fit's searches end early once headed to a minimum an earlier start reached.
  static TKnownMinima minima;
  minima.Points.clear();
  struct KnownMinimaScope {
    explicit KnownMinimaScope(TKnownMinima* Minima) { GlobalKnownMinima = Minima; }
    ~KnownMinimaScope() { GlobalKnownMinima = nullptr; }
  } scope(s.ClassicMixtureFit ? nullptr : &minima);
  // First attempt, from the starting values.
  LoadValues(*FitControlRV, *Start.Control);
  LoadValues(*FitMixRV, *Start.Effect);
  ConfigureCEMixture(s.StartingP);
  const Extended first = SearchMixture(true);
  if (s.ClassicMixtureFit) return ClassicRestart(Start, BestUni, MinUni, first);

  // The first attempt often ends in the trap next to P = 1, so a small deterministic set of further starts
  // follows: both distributions at the data's starts with the starting P (given values far from the data
  // need not decide the fit), then, each with the control distribution at its fitted values, the pure fit
  // with P = 1 - 1e-5, and for P = 0.5, 0.25 and 0.75 the effect-present distribution at the experimental
  // sample's quantiles 1 - P/2 and P/2 (where the effect would sit above or below the control) with the
  // control's spread.
  BestAttempt best(first);
  LoadValues(*FitControlRV, *Start.DataControl);
  LoadValues(*FitMixRV, *Start.DataEffect);
  ConfigureCEMixture(s.StartingP);
  best.Offer(SearchMixture(false));
  LoadValues(*FitControlRV, ControlFittedParms);
  EffectAtPureFit(Start, BestUni);
  ConfigureCEMixture(1 - 1e-5L);
  best.Offer(SearchMixture(false));
  const int32_t n2 = s.SampleSize2;
  for (const Extended p : {0.5L, 0.25L, 0.75L}) {
    for (const Extended q : {1 - p / 2, p / 2}) {
      LoadValues(*FitControlRV, ControlFittedParms);
      PlaceEffect(Start, SampleQuantile(ExptlObs, n2, q), FitControlRV->Variance());
      ConfigureCEMixture(p);
      best.Offer(SearchMixture(false));
    }
  }
  const Extended minMix = best.Restore();
  NoteFloorReached();
  return minMix;
}

}  // namespace quorvel
