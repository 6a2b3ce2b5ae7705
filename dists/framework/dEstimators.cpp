/*
 * Fits a distribution's parameters to data by simplex search. Each GenericRV operation at the end
 * builds a temporary estimator around the distribution itself and runs Estimate, which loads the
 * varying parameters into the search's Parameters array and starts Search. The search scores its
 * trials through the estimator's Error, where InstallTrial writes a trial back into the
 * distribution before its misfit is measured; the likelihood fit can score a trial without that
 * step and makes up for it in AfterSearch. Results come back through shared state and not as
 * return values: the parameters left in the distribution, and GlobalSimplexMinimum.
 */
#include "dEstimators.h"

#include "UDat2Str.h"
#include "VDisplay.h"

namespace quorvel {

// Only the address of PassRV is kept, so the distribution must outlive the estimator, and every
// installed trial changes the caller's own object.
DistributionEstimator::DistributionEstimator(GenericRV& PassRV) : RV(&PassRV) {
  Silent();
}

// The list must be initialised with the codes before ParmsToList fills it, and filled before the
// varying parameters are counted. With three parameters and the codes "RFR", the middle one is
// held fixed, NVary is 2 and the search works on Parameters[1] and Parameters[2].
void DistributionEstimator::Estimate(const std::string& ParmCodes) {
  PList.Init(ParmCodes, GlobalTransform);
  RV->ParmsToList(PList);
  const int16_t NVary = PList.NParmsVary();
  // The limit also protects the likelihood fit, whose Error copies NParms values into an array of
  // MaxSimplexParms. Returning here skips both the search and the write to GlobalSimplexMinimum,
  // so the report is the sign of the refusal.
  if (NVary > MaxSimplexParms) {
    CalcProblem(CalcResultType::LimitsExceeded, "Cannot fit " + IntToStr(NVary) + " parameters of " +
                                                    RV->StringName + "; the search takes at most " +
                                                    IntToStr(MaxSimplexParms) + ".");
    return;
  }
  NParms = NVary;
  for (int16_t k = 1; k <= NParms; ++k) {
    Parameters[k] = PList.RealList[k];
    Rounding[k] = PList.RoundedParm[k];
  }
  const bool SavedHiddenSilent = HiddenSilent;
  // Step sizes and the iteration limit belong to the distribution, so a family can set the scale
  // of its own search. They have to be in place before Search starts.
  StartStepSize = RV->MyStartStepSize;
  MinStepSize = RV->MyMinStepSize;
  MaxIteration = RV->MyMaxSearches;
  Search();
  // AfterSearch may replace BestErr, so it has to run before the minimum is published on the next
  // line.
  AfterSearch();
  GlobalSimplexMinimum = BestErr;
  HiddenSilent = SavedHiddenSilent;
}

// Parameters holds list values, which ListToParms turns back into the distribution's own
// parameters. ReInit comes before each such pass because taking values moves the list's cursors.
// The result is the Initialized flag as the distribution's Init left it.
bool DistributionEstimator::InstallTrial() {
  for (int16_t k = 1; k <= NParms; ++k) PList.RealList[k] = Parameters[k];
  PList.ReInit();
  RV->ListToParms(PList);
  return RV->Initialized;
}

MomentEstimator::MomentEstimator(GenericRV& PassRV, int16_t PassNMoments, const RealAr1& PassMoments)
    : DistributionEstimator(PassRV), NMoments(PassNMoments), Moments(&PassMoments) {}

Extended MomentEstimator::Error() {
  // A refused trial gets a large finite score, which the simplex can still compare with others,
  // and the moments of a distribution that is not initialised are never asked for.
  if (!InstallTrial()) return InfeasibleTrialError;
  return RV->MomentError(NMoments, *Moments);
}

PercentileEstimator::PercentileEstimator(GenericRV& PassRV, int16_t PassNPercentiles,
                                         const RealAr1& PassXValues, const RealAr1& PassTargetCDFs)
    : DistributionEstimator(PassRV),
      NPercentiles(PassNPercentiles),
      XValues(&PassXValues),
      TargetCDFs(&PassTargetCDFs) {}

Extended PercentileEstimator::Error() {
  if (!InstallTrial()) return InfeasibleTrialError;
  return RV->PercentileError(NPercentiles, *XValues, *TargetCDFs);
}

BinEstimator::BinEstimator(GenericRV& PassRV, int16_t PassNBins, const RealAr1& PassBinBounds,
                           const RealAr1& PassBinProbs)
    : DistributionEstimator(PassRV), NBins(PassNBins), BinBounds(&PassBinBounds), BinProbs(&PassBinProbs) {}

// The proportions are compared by chi-square, which is 0 for a perfect match and grows with the
// misfit, so it serves as the error without a change of sign.
Extended BinEstimator::Error() {
  if (!InstallTrial()) return InfeasibleTrialError;
  return RV->GofFChiSq(NBins, *BinBounds, *BinProbs);
}

MaximumLikelihoodEstimator::MaximumLikelihoodEstimator(GenericRV& PassRV, int16_t PassNObservations,
                                                       const RealAr1& PassObservations)
    : DistributionEstimator(PassRV),
      NObservations(PassNObservations),
      Observations(&PassObservations),
      Bound(PassNObservations, PassObservations) {
  // Minus a log-likelihood is negative wherever the densities at the data multiply to more than 1, so no
  // error level means the search is done: the stop on an acceptable error is switched off.
  AcceptableError = -1;
  // Both globals are read when the estimator is built, so they must be set before the estimation
  // call.
  ConvergenceTolerance = GlobalLikelihoodTolerance;
  KnownMinima = GlobalKnownMinima;
}

// The fast path scores the trial in double from a 0-based copy of the 1-based Parameters and
// leaves the distribution's parameters alone. Ready gives the value, Unsupported falls through to
// the installing path below, and any other status counts as an infeasible trial.
Extended MaximumLikelihoodEstimator::Error() {
  if (FastLikelihoodPath) {
    double Coords[MaxSimplexParms];
    for (int16_t k = 1; k <= NParms; ++k) Coords[k - 1] = static_cast<double>(Parameters[k]);
    double Value = 0;
    const TrialStatus Status = RV->TrialNegLnLikelihood(PList, Coords, NObservations, *Observations, Value);
    if (Status != TrialStatus::Unsupported) {
      // Cleared for a refused trial too, since the distribution does not hold that one either.
      LastTrialInstalled = false;
      return Status == TrialStatus::Ready ? Value : InfeasibleTrialError;
    }
  }
  // Set before the installation is tried, so AfterSearch does not repeat it even when the
  // distribution refuses the parameters.
  LastTrialInstalled = true;
  if (!InstallTrial()) return InfeasibleTrialError;
  return -RV->LnLikelihood(NObservations, *Observations);
}

// InstallTrial reads Parameters, so this relies on Search leaving its best point there. BestErr is
// scored again because the fast path's value was computed in double, and CurrentErr is set with it
// so that the two agree.
void MaximumLikelihoodEstimator::AfterSearch() {
  if (LastTrialInstalled) return;
  LastTrialInstalled = true;
  BestErr = InstallTrial() ? -RV->LnLikelihood(NObservations, *Observations) : InfeasibleTrialError;
  CurrentErr = BestErr;
}

// The arrays are kept as pointers and must stay alive through Estimate. The yes-no estimators pass
// 0 for M and do not read it.
ProbitEstimator::ProbitEstimator(GenericRV& PassRV, int16_t PassM, int16_t PassNObservations,
                                 const RealAr1& PassConstants, const IntAr1& PassNTrials,
                                 const IntAr1& PassNGreater)
    : DistributionEstimator(PassRV),
      M(PassM),
      NObservations(PassNObservations),
      Constants(&PassConstants),
      NTrials(&PassNTrials),
      NGreater(&PassNGreater) {}

// The psychometric estimators score every trial, refused or not.
YNProbitLnLikeEstimator::YNProbitLnLikeEstimator(GenericRV& PassRV, int16_t PassNObservations,
                                                 const RealAr1& PassConstants, const IntAr1& PassNTrials,
                                                 const IntAr1& PassNGreater)
    : ProbitEstimator(PassRV, 0, PassNObservations, PassConstants, PassNTrials, PassNGreater) {}

// The search minimises, so the log-likelihood changes sign: a value of -120.5 is scored, and
// published, as 120.5.
Extended YNProbitLnLikeEstimator::Error() {
  InstallTrial();
  return -RV->YNProbitLnLikelihood(NObservations, *Constants, *NTrials, *NGreater);
}

YNProbitChiSqEstimator::YNProbitChiSqEstimator(GenericRV& PassRV, int16_t PassNObservations,
                                               const RealAr1& PassConstants, const IntAr1& PassNTrials,
                                               const IntAr1& PassNGreater)
    : ProbitEstimator(PassRV, 0, PassNObservations, PassConstants, PassNTrials, PassNGreater) {}

// Chi-square is already smaller for a better fit, so it is returned as it is, and
// GlobalSimplexMinimum then holds the chi-square itself.
Extended YNProbitChiSqEstimator::Error() {
  InstallTrial();
  return RV->YNProbitChiSq(NObservations, *Constants, *NTrials, *NGreater);
}

mAFCProbitLnLikeEstimator::mAFCProbitLnLikeEstimator(GenericRV& PassRV, int16_t PassM,
                                                     int16_t PassNObservations, const RealAr1& PassConstants,
                                                     const IntAr1& PassNTrials, const IntAr1& PassNGreater)
    : ProbitEstimator(PassRV, PassM, PassNObservations, PassConstants, PassNTrials, PassNGreater) {}

Extended mAFCProbitLnLikeEstimator::Error() {
  InstallTrial();
  return -RV->mAFCProbitLnLikelihood(M, NObservations, *Constants, *NTrials, *NGreater);
}

mAFCProbitChiSqEstimator::mAFCProbitChiSqEstimator(GenericRV& PassRV, int16_t PassM,
                                                   int16_t PassNObservations, const RealAr1& PassConstants,
                                                   const IntAr1& PassNTrials, const IntAr1& PassNGreater)
    : ProbitEstimator(PassRV, PassM, PassNObservations, PassConstants, PassNTrials, PassNGreater) {}

Extended mAFCProbitChiSqEstimator::Error() {
  InstallTrial();
  return RV->mAFCProbitChiSq(M, NObservations, *Constants, *NTrials, *NGreater);
}

// ---------------------------------------------------------------------------------------------------------
// The estimation operations of GenericRV: each builds its estimator for the one call and runs it.

void GenericRV::EstimatesFromMoments(int16_t PassNMoments, const RealAr1& PassMoments,
                                     const std::string& ParmCodes) {
  // The temporary estimator lives to the end of this statement, which covers the whole search, so
  // the references it took to the caller's data stay valid.
  MomentEstimator(*this, PassNMoments, PassMoments).Estimate(ParmCodes);
}

void GenericRV::EstimatesFromPercentiles(int16_t PassNPercentiles, const RealAr1& PassXValues,
                                         const RealAr1& PassTargetCDFs, const std::string& ParmCodes) {
  PercentileEstimator(*this, PassNPercentiles, PassXValues, PassTargetCDFs).Estimate(ParmCodes);
}

void GenericRV::EstimatesFromChiSquare(int16_t PassNBins, const RealAr1& PassBinBounds,
                                       const RealAr1& PassBinProbs, const std::string& ParmCodes) {
  BinEstimator(*this, PassNBins, PassBinBounds, PassBinProbs).Estimate(ParmCodes);
}

void GenericRV::EstimatesFromObservations(int16_t PassNObservations, const RealAr1& PassObservations,
                                          const std::string& ParmCodes) {
  // The estimator's sample binding is made once here and lasts for this one fit; another call
  // binds its observations anew.
  MaximumLikelihoodEstimator(*this, PassNObservations, PassObservations).Estimate(ParmCodes);
}

void GenericRV::EstimatesFromYNProbitLnLike(int16_t PassNObservations, const RealAr1& PassConstants,
                                            const IntAr1& PassNTrials, const IntAr1& PassNGreater,
                                            const std::string& ParmCodes) {
  YNProbitLnLikeEstimator(*this, PassNObservations, PassConstants, PassNTrials, PassNGreater)
      .Estimate(ParmCodes);
}

void GenericRV::EstimatesFromYNProbitChiSq(int16_t PassNObservations, const RealAr1& PassConstants,
                                           const IntAr1& PassNTrials, const IntAr1& PassNGreater,
                                           const std::string& ParmCodes) {
  YNProbitChiSqEstimator(*this, PassNObservations, PassConstants, PassNTrials, PassNGreater)
      .Estimate(ParmCodes);
}

void GenericRV::EstimatesFromAFCProbitLnLike(int16_t M, int16_t PassNObservations,
                                             const RealAr1& PassConstants, const IntAr1& PassNTrials,
                                             const IntAr1& PassNGreater, const std::string& ParmCodes) {
  // M comes before the observation count, and both are int16_t, so the compiler would not notice
  // if they were swapped.
  mAFCProbitLnLikeEstimator(*this, M, PassNObservations, PassConstants, PassNTrials, PassNGreater)
      .Estimate(ParmCodes);
}

void GenericRV::EstimatesFromAFCProbitChiSq(int16_t M, int16_t PassNObservations,
                                            const RealAr1& PassConstants, const IntAr1& PassNTrials,
                                            const IntAr1& PassNGreater, const std::string& ParmCodes) {
  mAFCProbitChiSqEstimator(*this, M, PassNObservations, PassConstants, PassNTrials, PassNGreater)
      .Estimate(ParmCodes);
}

}  // namespace quorvel
