#include "FitDataSet.h"

#include <cmath>
#include <iostream>
#include <limits>
#include <vector>

#include "CaseScale.h"
#include "MixtureFit.h"
#include "PValues.h"
#include "ParameterUncertainty.h"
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

constexpr Extended NaN = std::numeric_limits<Extended>::quiet_NaN();

// Mean and SD with divisor N - 1 of Obs[1..N].
void Describe(const RealAr1& Obs, int32_t N, Extended& Mean, Extended& SD) {
  Mean = SampleMean(Obs, N);
  const Extended variance = SampleVariance(Obs, N, Mean);
  SD = variance > 0 ? std::sqrt(variance) : 0;
}

// The moment targets when moment starts are on.
void MomentTargets(const RealAr1& Obs, int32_t N, RealAr1& Moments) {
  if (!StudySettings.StartMomentEstimates) return;
  Moments[1] = SampleMean(Obs, N);
  for (int16_t k = 2; k <= StudySettings.NStartMoments; ++k)
    Moments[k] = SampleCenMoment(Obs, N, k, Moments[1]);
}

void MomentStart(GenericRV& RV, const RealAr1& Moments, const std::string& Codes) {
  if (!StudySettings.StartMomentEstimates) return;
  GlobalSearchType = 4;
  RV.EstimatesFromMoments(StudySettings.NStartMoments, Moments, Codes);
}

int16_t FreeParameters(const std::string& Codes) {
  int16_t n = 0;
  for (const char c : Codes) n += c != 'F' && c != 'f';
  return n;
}

// The score a likelihood search gives a trial its distribution refuses.
constexpr Extended RefusedScore = 9999999999.0L;

// Whether the likelihood search that just ended reached a likelihood.
bool SearchReachedLikelihood(const GenericRV& RV) {
  return RV.Initialized && std::isfinite(GlobalSimplexMinimum) && GlobalSimplexMinimum < RefusedScore;
}

// RV's values moved as the data's units move, by the power of two nearest to the ratio of the sample's SD
// to RV's, so that a moment search from them starts at the data's scale (only when no parameter is fixed,
// since fixed values must stay as given).
void MatchSpread(GenericRV& RV, const std::string& Codes, Extended SampleVariance) {
  if (Codes.find_first_of("Ff") != std::string::npos) return;
  const Extended variance = RV.Variance();
  if (!(variance > 0) || !std::isfinite(variance)) return;
  const Extended factor = PowerOfTwoScale(std::sqrt(SampleVariance / variance));
  if (factor == 1) return;
  std::array<Extended, 5> points{};
  for (int i = 0; i < 5; ++i) points[i] = RV.InverseCDF(0.1L + 0.2L * i);
  RescaleParameters(RV, factor, points.data(), 5);
}

// The start that the data give a fit: the family's moment estimates (mean and variance) of the sample, from
// the values RV holds brought to the sample's spread; false for a sample without spread, which gives no
// scale.
bool DataStart(GenericRV& RV, const std::string& Codes, const RealAr1& Obs, int32_t N) {
  static RealAr1 targets(3);
  targets[1] = SampleMean(Obs, N);
  targets[2] = SampleVariance(Obs, N, targets[1]);
  if (!(targets[2] > 0)) return false;
  const bool silent = HiddenSilent;
  HiddenSilent = true;  // a family without a finite variance at these values says so; that is no fault
  MatchSpread(RV, Codes, targets[2]);
  HiddenSilent = silent;
  GlobalSearchType = 4;
  RV.EstimatesFromMoments(2, targets, Codes);
  return RV.Initialized;
}

// Whether RV at its values gives every observation of Obs[1..N] a density: a fit that leaves one impossible
// scores it by a penalty, not by a likelihood.
bool AllPossible(GenericRV& RV, const RealAr1& Obs, int32_t N) {
  if (!RV.Initialized) return false;
  const bool silent = HiddenSilent;
  HiddenSilent = true;
  bool possible = true;
  for (int32_t i = 1; i <= N && possible; ++i) possible = RV.PDF(Obs[i]) > 0;
  HiddenSilent = silent;
  return possible;
}

// One maximum-likelihood fit of RV to Obs[1..N] from its present values; the minimum, or infinity when the
// search reached no likelihood.
Extended SearchLikelihood(GenericRV& RV, const std::string& Codes, const RealAr1& Obs, int32_t N,
                          const RealAr1& Moments, int SearchType, bool& AtLimit) {
  MomentStart(RV, Moments, Codes);
  GlobalSearchType = SearchType;
  RV.EstimatesFromObservations(static_cast<int16_t>(N), Obs, Codes);
  AtLimit = SearchReachedEvaluationLimit();
  return SearchReachedLikelihood(RV) ? GlobalSimplexMinimum : std::numeric_limits<Extended>::infinity();
}

// A fit of RV to Obs from each of its starts: the given values (Given), then, unless the fit is classic, the
// data's start, recorded in Data (Given's values when the data give none). The better fit stays in RV
// (ties keep the given start); returns its minimum, infinity when neither reached a likelihood.
Extended FitFromStarts(GenericRV& RV, ParameterSet& Given, ParameterSet& Data, const std::string& Codes,
                       const RealAr1& Obs, int32_t N, const RealAr1& Moments, int SearchType) {
  LoadValues(RV, Given);
  InitStartValues(Data, RV);
  const bool dataStart =
      !StudySettings.ClassicMixtureFit && FreeParameters(Codes) > 0 && DataStart(RV, Codes, Obs, N);
  if (!dataStart) LoadValues(RV, Given);
  RecordValues(RV, Data);
  LoadValues(RV, Given);
  bool atLimit = false;
  Extended best = SearchLikelihood(RV, Codes, Obs, N, Moments, SearchType, atLimit);
  bool bestAtLimit = atLimit;
  if (dataStart) {
    static ParameterSet kept;
    InitStartValues(kept, RV);
    RecordValues(RV, kept);
    LoadValues(RV, Data);
    const Extended fromData = SearchLikelihood(RV, Codes, Obs, N, Moments, SearchType, atLimit);
    if (fromData < best) {
      best = fromData;
      bestAtLimit = atLimit;
    } else {
      LoadValues(RV, kept);
    }
  }
  if (bestAtLimit) FitResults.IterationLimitReached = true;
  return best;
}

// The starting values of a fit in the case's units: Specified divided as the data are (a location or scale
// by Scale, a rate times Scale), into Start, with the roles that moved them (not Found when its parameters
// do not move with the data's units).
ScaleRoles StartInCaseUnits(GenericRV& RV, ParameterSet& Specified, ParameterSet& Start, Extended Scale) {
  LoadValues(RV, Specified);
  InitStartValues(Start, RV);
  ScaleRoles roles;
  roles.Found = true;
  if (Scale != 1) {
    std::array<Extended, 5> points{};
    for (int i = 0; i < 5; ++i) points[i] = RV.InverseCDF(0.1L + 0.2L * i);
    roles = RescaleParameters(RV, 1 / Scale, points.data(), 5);
  }
  RecordValues(RV, Start);
  return roles;
}

// Starting values of the fits in the case's units, their data starts and the fitted control values.
ParameterSet ControlCaseStart, EffectCaseStart, ControlDataStart, EffectDataStart;
std::vector<ParameterSet> UniCaseStart, UniDataStart;
// The roles that moved the starts: the fallback for mapping a fit back.
ScaleRoles ControlRoles, EffectRoles;
std::vector<ScaleRoles> UniRoles;

// The case's samples divided by a power of two near the control SD while it is fitted (location-scale
// fits only), and back to their values after. Power-of-two factors are exact, so the data come back bit
// for bit.
class CaseUnits {
 public:
  CaseUnits(int32_t N1, int32_t N2, Extended SDC, Extended SDE) : n1_(N1), n2_(N2) {
    const StudySettingsRecord& s = StudySettings;
    scale_ = s.ClassicMixtureFit ? 1 : PowerOfTwoScale(SDC > 0 ? SDC : SDE);
    UniCaseStart.resize(static_cast<size_t>(s.NFitUni) + 1);
    UniDataStart.resize(static_cast<size_t>(s.NFitUni) + 1);
    UniRoles.resize(static_cast<size_t>(s.NFitUni) + 1);
    if (!AllStartsMove()) {
      scale_ = 1;
      AllStartsMove();
    }
    Divide(1 / scale_);
  }
  ~CaseUnits() { Divide(scale_); }
  Extended Scale() const { return scale_; }

 private:
  bool AllStartsMove() {
    const StudySettingsRecord& s = StudySettings;
    ControlRoles = StartInCaseUnits(*FitControlRV, ControlStartParms, ControlCaseStart, scale_);
    bool moved = ControlRoles.Found;
    for (int k = 1; k <= s.NFitUni; ++k) {
      UniRoles[k] = StartInCaseUnits(*FitUniRV[k], UniStartParms[k], UniCaseStart[k], scale_);
      moved = moved && UniRoles[k].Found;
    }
    EffectRoles = StartInCaseUnits(*FitMixRV, MixStartParms, EffectCaseStart, scale_);
    return moved && EffectRoles.Found;
  }
  void Divide(Extended Factor) {
    if (scale_ == 1) return;
    for (int32_t i = 1; i <= n1_; ++i) ControlObs[i] *= Factor;
    for (int32_t i = 1; i <= n2_; ++i) ExptlObs[i] *= Factor;
  }
  int32_t n1_, n2_;
  Extended scale_ = 1;
};

// Stores RV's values as distribution I under model J in the data's own units, RV's values in the case's
// units moved by the roles found at their fit (or, failing that, by StartRoles, those of its start); RV is
// left in the case's units.
void StoreInDataUnits(GenericRV& RV, int I, int J, Extended Scale, const RealAr1& Obs, int32_t N,
                      const std::vector<Extended>& SE, const ScaleRoles& StartRoles) {
  FitResultsRecord& r = FitResults;
  static ParameterSet fitted;
  InitStartValues(fitted, RV);
  RecordValues(RV, fitted);
  ScaleRoles roles;
  if (Scale != 1) {
    const std::array<Extended, 5> points = CheckPoints(Obs, N);
    roles = RescaleParameters(RV, Scale, points.data(), 5);
    if (!roles.Found) {
      roles = StartRoles;
      ApplyScaleRoles(RV, roles, Scale);
    }
  }
  StoreParms(RV, I, J);
  const int16_t n = std::min<int16_t>(RV.NDistParms, MaxBoundParms);
  for (int16_t k = 1; k <= n; ++k)
    r.ParmSE[I][J][k] = k < static_cast<int16_t>(SE.size()) ? ScaledValue(SE[k], roles.Role[k], Scale) : NaN;
  LoadValues(RV, fitted);
}

// The standard errors of the free parameters of the pure model's control fit and of candidate BestUni, the
// objects at their fits (in the case's units).
void PureModelErrors(bool Wanted, std::vector<Extended>& Control, std::vector<Extended>& Exptl) {
  const StudySettingsRecord& s = StudySettings;
  Control.clear();
  Exptl.clear();
  if (!Wanted) return;
  const bool c = FitStandardErrors(*FitControlRV, s.ControlFit.Codes, s.SampleSize1, ControlObs, Control);
  const bool e = FitStandardErrors(*FitUniRV[FitResults.BestUni], s.ExptlFitPure[FitResults.BestUni].Codes,
                                   s.SampleSize2, ExptlObs, Exptl);
  if (!c || !e) FitResults.Information |= PureInformationSingular;
}

// The same for the mixture model at its fit: P, then the control and the effect-present distribution.
void MixtureModelErrors(bool Wanted, std::vector<Extended>& Control, std::vector<Extended>& Effect) {
  FitResultsRecord& r = FitResults;
  Control.clear();
  Effect.clear();
  r.MixPSE = NaN;
  if (!Wanted) return;
  if (!(r.MixP > NearlyZero && r.MixP < NearlyOne)) {
    r.Information |= MixPOnBoundary;
    return;
  }
  const std::string codes = MixtureFitCodes();
  std::vector<Extended> all;
  if (!FitStandardErrors(*CEMixture, codes, StudySettings.SampleSize2, ExptlObs, all))
    r.Information |= MixtureInformationSingular;
  r.MixPSE = all[1];
  const size_t nc = static_cast<size_t>(FitControlRV->NDistParms);
  Control.assign(all.begin() + 1, all.begin() + 2 + static_cast<std::ptrdiff_t>(nc));
  Control[0] = NaN;
  Effect.assign(all.begin() + 1 + static_cast<std::ptrdiff_t>(nc), all.end());
  Effect[0] = NaN;
}

void InformationCriteria(bool Wanted, Extended MinUni, Extended MinMix) {
  FitResultsRecord& r = FitResults;
  const StudySettingsRecord& s = StudySettings;
  r.AICUni = r.AICMix = r.BICUni = r.BICMix = NaN;
  if (!Wanted) return;
  const int16_t control = FreeParameters(s.ControlFit.Codes);
  const int16_t uni = control + FreeParameters(s.ExptlFitPure[r.BestUni].Codes);
  const int16_t mix = FreeParameters(MixtureFitCodes());
  const Extended lnN = std::log(static_cast<Extended>(s.SampleSize1 + s.SampleSize2));
  r.AICUni = 2 * uni + 2 * MinUni;
  r.AICMix = 2 * mix + 2 * MinMix;
  r.BICUni = uni * lnN + 2 * MinUni;
  r.BICMix = mix * lnN + 2 * MinMix;
}

}  // namespace

bool SearchReachedEvaluationLimit() {
  return SimplexCritSatisfied == "Reached max number of function evaluations.";
}

void NoteLikelihoodSearchEnd() {
  if (SearchReachedEvaluationLimit()) FitResults.IterationLimitReached = true;
}

std::string MixtureFitCodes() {
  return (CEMixture->SimplexAdjustsMixtureProbs ? "R" : "F") + StudySettings.ControlFit.Codes +
         FitMixRV->DefaultParmCodes;
}

Extended DecidingP(const FitResultsRecord& R) {
  return std::isnan(R.PBoot) ? R.p : R.PBoot;
}

const char* CaseClass(const FitResultsRecord& R) {
  const Extended p = DecidingP(R);
  if (std::isnan(p)) return "NA";
  if (StudySettings.ClassicMixtureFit) return p <= 0.05L ? "Mix" : "Uni";  // the earlier versions' rule
  return p < 0.05L ? "Mix" : "Uni";
}

std::string FailureText(int8_t Failure) {
  switch (static_cast<FitFailure>(Failure)) {
    case FitFailure::Control:
      return "the control fit reached no likelihood (some observation has density 0 at its end)";
    case FitFailure::Pure:
      return "the pure experimental fit reached no likelihood (some observation has density 0 at its end)";
    case FitFailure::Mixture:
      return "the mixture fit reached no likelihood (some observation has density 0 at its end)";
    case FitFailure::None:
      break;
  }
  return std::string();
}

void FitDataSet(FitPurpose Purpose) {
  StudySettingsRecord& s = StudySettings;
  FitResultsRecord& r = FitResults;
  r.EffectSDAtFloor = r.IterationLimitReached = false;
  r.PBoot = r.PBootSE = r.PBootLower = r.PBootUpper = NaN;
  r.Failure = static_cast<int8_t>(FitFailure::None);
  r.Information = 0;
  for (auto& distribution : r.ParmSE)
    for (auto& model : distribution) model.fill(NaN);
  const int32_t n1 = s.SampleSize1, n2 = s.SampleSize2;
  Describe(ControlObs, n1, r.MeanC, r.SDC);
  Describe(ExptlObs, n2, r.MeanE, r.SDE);
  const bool information = Purpose == FitPurpose::DataSet && !s.SimulateMode && !s.ClassicMixtureFit;

  // The fits run in the case's units; the likelihoods are those of the data in their own units, which
  // differ by the same log Jacobian for both models.
  const CaseUnits units(n1, n2, r.SDC, r.SDE);
  r.Scale = units.Scale();
  const Extended lnScale = std::log(r.Scale);
  MomentTargets(ControlObs, n1, ControlMoments);
  MomentTargets(ExptlObs, n2, ExptlMoments);

  r.MinC = FitFromStarts(*FitControlRV, ControlCaseStart, ControlDataStart, s.ControlFit.Codes, ControlObs,
                         n1, ControlMoments, 1);
  RecordValues(*FitControlRV, ControlFittedParms);
  const bool controlFailed = !std::isfinite(r.MinC) || !AllPossible(*FitControlRV, ControlObs, n1);

  // Pure fits: the best candidate wins; ties keep the earlier one.
  Extended best = std::numeric_limits<Extended>::infinity();
  r.BestUni = 1;
  for (int k = 1; k <= s.NFitUni; ++k) {
    GenericRV& uni = *FitUniRV[k];
    const Extended minE = FitFromStarts(uni, UniCaseStart[k], UniDataStart[k], s.ExptlFitPure[k].Codes,
                                        ExptlObs, n2, ExptlMoments, 2);
    if (k == 1 || minE < best) {
      r.BestUni = static_cast<int16_t>(k);
      best = minE;
    }
  }
  r.MinE = best;
  if (!AllPossible(*FitUniRV[r.BestUni], ExptlObs, n2)) r.MinE = std::numeric_limits<Extended>::infinity();
  const Extended minUni = r.MinE + r.MinC;
  std::vector<Extended> controlSE, exptlSE;
  PureModelErrors(information && !controlFailed && std::isfinite(best), controlSE, exptlSE);
  StoreInDataUnits(*FitControlRV, 1, 1, r.Scale, ControlObs, n1, controlSE, ControlRoles);
  StoreInDataUnits(*FitUniRV[r.BestUni], 2, 1, r.Scale, ExptlObs, n2, exptlSE, UniRoles[r.BestUni]);

  LoadValues(*FitMixRV, EffectCaseStart);
  InitStartValues(EffectDataStart, *FitMixRV);
  if (s.ClassicMixtureFit || !DataStart(*FitMixRV, s.ExptlFitMix.Codes, ExptlObs, n2))
    LoadValues(*FitMixRV, EffectCaseStart);
  RecordValues(*FitMixRV, EffectDataStart);
  const Extended minMix = FitMixtureModel(
      {&ControlCaseStart, &EffectCaseStart, &ControlDataStart, &EffectDataStart}, r.BestUni, minUni);
  const bool mixtureFailed = !CEMixture->Initialized || !std::isfinite(minMix) || minMix >= RefusedScore ||
                             !AllPossible(*CEMixture, ExptlObs, n2) ||
                             !AllPossible(*FitControlRV, ControlObs, n1);
  r.MixP = CEMixture->MixtureProbabilities[2];
  std::vector<Extended> mixControlSE, effectSE;
  MixtureModelErrors(information && !mixtureFailed, mixControlSE, effectSE);
  StoreInDataUnits(*FitControlRV, 1, 2, r.Scale, ControlObs, n1, mixControlSE, ControlRoles);
  StoreInDataUnits(*FitMixRV, 2, 2, r.Scale, ExptlObs, n2, effectSE, EffectRoles);

  // The likelihoods of the data in their own units.
  r.MinC += n1 * lnScale;
  r.MinE += n2 * lnScale;
  r.MinUni = r.MinE + r.MinC;
  r.MinMix = minMix + (n1 + n2) * lnScale;
  InformationCriteria(information, r.MinUni, r.MinMix);

  // A gain of the mixture that the searches do not resolve is none.
  const Extended gain = minUni - minMix;
  r.ChiSqObs = 2 * gain;
  if (!s.ClassicMixtureFit && gain <= LikelihoodGainResolution * std::max<Extended>(std::fabs(minUni), 1))
    r.ChiSqObs = 0;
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
  // A fit that reached no likelihood gives no statistic: its case is bad (a results line holds nan).
  const FitFailure failure = controlFailed            ? FitFailure::Control
                             : !std::isfinite(r.MinE) ? FitFailure::Pure
                             : mixtureFailed          ? FitFailure::Mixture
                                                      : FitFailure::None;
  if (failure != FitFailure::None) {
    r.Failure = static_cast<int8_t>(failure);
    r.ChiSqObs = r.p = r.MixP = NaN;
    HoldProblemReport("A data set whose fits failed is bad: " + FailureText(r.Failure) + ".");
  }
  // The default fits stop once converged, so a kept fit that reached the limit may not have converged; a
  // classic fit reaches it while converged and keeps its report as it was. One report per data set.
  if (r.IterationLimitReached && !s.ClassicMixtureFit)
    HoldProblemReport(
        "A likelihood search stopped at its limit of function evaluations (SIMPLEXMAXITERATION) "
        "before converging.");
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
