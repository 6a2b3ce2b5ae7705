#include "FitDataSet.h"

#include <cmath>
#include <iostream>
#include <limits>

#include "MixtureFit.h"
#include "PValues.h"
#include "StudyObjects.h"
#include "UserIO.h"
#include "VDisplay.h"
#include "VSimplex.h"
#include "VdMisc.h"

namespace quorvel {

FitResultsRecord FitResults;

int16_t NParms(int I, int J) {
  if (I == 1) return FitControlRV->NDistParms;
  if (I == 2) return J == 1 ? FitUniRV[FitResults.BestUni]->NDistParms : FitMixRV->NDistParms;
  UserIO::RunAbort("Illegal i in NParms");
}

void StoreParms(GenericRV& RV, int I, int J) {
  const int16_t n = std::min<int16_t>(RV.NDistParms, MaxBoundParms);
  for (int16_t k = 1; k <= n; ++k) FitResults.ParmEst[I][J][k] = RV.IthParm(k);
}

bool ParmsInBounds() {
  const FitResultsRecord& r = FitResults;
  // A fit that produced no number (nan) is a bad parameter estimate, whatever the bounds.
  if (std::isnan(r.MixP) || std::isnan(r.ChiSqObs) || std::isnan(r.p)) return false;
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j)
      for (int k = 1; k <= std::min<int>(NParms(i, j), MaxBoundParms); ++k) {
        const ParmBound& b = StudySettings.ParmBounds[i][j][k];
        const Extended v = r.ParmEst[i][j][k];
        if (std::isnan(v) || (b.Set && (v < b.Lower || v > b.Upper))) return false;
      }
  return true;
}

namespace {

// Mean and SD with divisor N - 1 of Obs[1..N], and the moment targets when moment starts are on.
void Describe(const RealAr1& Obs, int32_t N, Extended& Mean, Extended& SD, RealAr1& Moments) {
  Mean = SampleMean(Obs, N);
  const Extended variance = SampleVariance(Obs, N, Mean);
  SD = variance > 0 ? std::sqrt(variance) : 0;
  if (!StudySettings.StartMomentEstimates) return;
  Moments[1] = Mean;
  for (int16_t k = 2; k <= StudySettings.NStartMoments; ++k) Moments[k] = SampleCenMoment(Obs, N, k, Mean);
}

void MomentStart(GenericRV& RV, const RealAr1& Moments, const std::string& Codes) {
  if (!StudySettings.StartMomentEstimates) return;
  GlobalSearchType = 4;
  RV.EstimatesFromMoments(StudySettings.NStartMoments, Moments, Codes);
}

// The values a fit of this data set starts from: the specified ones; in data-file mode, for a fit whose
// distribution text the parameters file did not give, the family's moment estimates (mean and variance)
// of the sample instead of the default text's values, which know nothing of the data's scale.
void LoadCaseStart(GenericRV& RV, ParameterSet& Specified, const FitSpec& Spec, const RealAr1& Obs,
                   int32_t N) {
  LoadValues(RV, Specified);
  if (StudySettings.SimulateMode || StudySettings.ClassicMixtureFit || !Spec.Place.empty()) return;
  static RealAr1 targets(3);
  targets[1] = SampleMean(Obs, N);
  targets[2] = SampleVariance(Obs, N, targets[1]);
  if (!(targets[2] > 0)) return;  // a sample without spread gives no scale
  GlobalSearchType = 4;
  RV.EstimatesFromMoments(2, targets, Spec.Codes);
}

// Control and effect-present values the mixture fit's first attempt starts from.
ParameterSet ControlCaseStart, EffectCaseStart;

}  // namespace

void NoteLikelihoodSearchEnd() {
  if (SimplexCritSatisfied != "Reached max number of function evaluations.") return;
  FitResults.IterationLimitReached = true;
  // The default fits stop once converged, so reaching the limit says the fit may not have converged; a
  // classic fit reaches it while converged and keeps its report as it was.
  if (!StudySettings.ClassicMixtureFit)
    HoldProblemReport(
        "A likelihood search stopped at its limit of function evaluations (SIMPLEXMAXITERATION) "
        "before converging.");
}

void FitDataSet() {
  StudySettingsRecord& s = StudySettings;
  FitResultsRecord& r = FitResults;
  r.EffectSDAtFloor = r.IterationLimitReached = false;
  r.PBoot = r.PBootSE = std::numeric_limits<Extended>::quiet_NaN();
  const auto n1 = static_cast<int16_t>(s.SampleSize1), n2 = static_cast<int16_t>(s.SampleSize2);
  Describe(ControlObs, n1, r.MeanC, r.SDC, ControlMoments);
  Describe(ExptlObs, n2, r.MeanE, r.SDE, ExptlMoments);

  // Control fit, from the case's starting values every time.
  LoadCaseStart(*FitControlRV, ControlStartParms, s.ControlFit, ControlObs, n1);
  InitStartValues(ControlCaseStart, *FitControlRV);
  RecordValues(*FitControlRV, ControlCaseStart);
  MomentStart(*FitControlRV, ControlMoments, s.ControlFit.Codes);
  GlobalSearchType = 1;
  FitControlRV->EstimatesFromObservations(n1, ControlObs, s.ControlFit.Codes);
  NoteLikelihoodSearchEnd();
  RecordValues(*FitControlRV, ControlFittedParms);
  r.MinC = GlobalSimplexMinimum;

  // Pure fits: the best candidate wins; ties keep the earlier one.
  Extended best = 1000000;
  r.BestUni = 0;
  for (int k = 1; k <= s.NFitUni; ++k) {
    GenericRV& uni = *FitUniRV[k];
    LoadCaseStart(uni, UniStartParms[k], s.ExptlFitPure[k], ExptlObs, n2);
    MomentStart(uni, ExptlMoments, s.ExptlFitPure[k].Codes);
    GlobalSearchType = 2;
    uni.EstimatesFromObservations(n2, ExptlObs, s.ExptlFitPure[k].Codes);
    NoteLikelihoodSearchEnd();
    r.MinE = GlobalSimplexMinimum;
    if (k == 1 || r.MinE < best) {
      r.BestUni = static_cast<int16_t>(k);
      best = r.MinE;
    }
  }
  r.MinE = best;
  StoreParms(*FitControlRV, 1, 1);
  StoreParms(*FitUniRV[r.BestUni], 2, 1);
  r.MinUni = r.MinE + r.MinC;

  LoadCaseStart(*FitMixRV, MixStartParms, s.ExptlFitMix, ExptlObs, n2);
  InitStartValues(EffectCaseStart, *FitMixRV);
  RecordValues(*FitMixRV, EffectCaseStart);
  r.MinMix = FitMixtureModel({&ControlCaseStart, &EffectCaseStart}, r.BestUni, r.MinUni);
  r.MixP = CEMixture->MixtureProbabilities[2];
  StoreParms(*FitControlRV, 1, 2);
  StoreParms(*FitMixRV, 2, 2);

  r.ChiSqObs = -2 * (r.MinMix - r.MinUni);
  if (r.ChiSqObs <= 0) r.ChiSqObs = 0;  // negative zero included, which would print as -0.000
  // A continuous control sample without spread (all values equal, or one value) has no maximum likelihood
  // under either model: both grow without bound as the control SD shrinks, and their difference says only
  // how far each search went. There is no evidence for a mixture.
  if (!s.ClassicMixtureFit && r.SDC == 0 && FitControlRV->DistType == DistributionType::Continuous &&
      r.ChiSqObs > 0) {
    HoldProblemReport("A control sample without spread has no maximum likelihood; its ChiSq is set to 0.");
    r.ChiSqObs = 0;
  }
  r.p = 1 - ChiSqTest->CDF(r.ChiSqObs);
  r.PBoundary = BoundaryCorrectedP(r.ChiSqObs, ChiSqTest->DF);
}

void ClassifyCase() {
  FitResultsRecord& r = FitResults;
  r.Good = r.MeanE >= r.MeanC + StudySettings.MinEffect && r.MeanE <= r.MeanC + StudySettings.MaxEffect &&
           ParmsInBounds();
  r.Mark = !r.Good ? '?' : (r.p < 0.05L ? '*' : '.');
  std::cout << r.Mark;
  std::cout.flush();
}

}  // namespace quorvel
