/*
 * Fits a two-component mixture to the control and experimental samples at once: the first
 * component answers for the control sample, the whole mixture for the experimental one. Init
 * decides whether the present parameters are allowed, and the likelihood and moment error return
 * fixed penalty values when it has refused them. A fit opens a TrialScope around the inherited
 * search; while that lives, TrialNegLnLikelihood can score a trial from its coordinates and the
 * bound samples, and returns Unsupported wherever its shortcut does not apply.
 */
#include "CEMixture.h"

#include <algorithm>
#include <cmath>

#include "StudyObjects.h"
#include "StudySettings.h"
#include "VDisplay.h"

namespace quorvel {

void TCEMixtureRV::Init() {
  MixtureRV::Init();
  if (!Initialized) return;
  // Cleared here and set again on the last line, so that every early return below leaves the
  // mixture refused.
  Initialized = false;
  GenericRV& control = *Distributions[1];
  GenericRV& effect = *Distributions[2];
  for (int r = 1; r <= StudySettings.NForceRecs; ++r) {
    const TForceRec& rec = StudySettings.ForceRecs[r];
    const bool mean = rec.ForceType == TForceType::tMean;
    const Extended c = mean ? control.Mean() : control.Variance();
    const Extended e = mean ? effect.Mean() : effect.Variance();
    const char* name = mean ? " mean" : " variance";
    // Factor applies to the variance itself, not the SD: with Factor 2 and a control variance of
    // 4, Larger needs an effect variance of at least 8. Equality passes in both directions.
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
  // The ratio is one of SDs, hence squared: a ratio of 0.1 with a control variance of 4 refuses
  // effect variances below 0.04, an SD of 0.2.
  if (!s.ClassicMixtureFit && s.EffectSDRatio > 0 &&
      effect.Variance() < s.EffectSDRatio * s.EffectSDRatio * control.Variance())
    return;
  Initialized = true;
}

Extended TCEMixtureRV::LnLikelihood(int16_t, const RealAr1&) {
  if (!Initialized) return LnSmallestPos;
  // The GenericRV qualifier is needed: an unqualified call would reach this override again and
  // recurse without end.
  return Distributions[1]->LnLikelihood(static_cast<int16_t>(StudySettings.SampleSize1), ControlObs) +
         GenericRV::LnLikelihood(static_cast<int16_t>(StudySettings.SampleSize2), ExptlObs);
}

TCEMixtureRV::TrialScope::TrialScope(TCEMixtureRV& PassMix, int16_t PassN, const RealAr1& PassObs)
    : Control(StudySettings.SampleSize1, ControlObs), Exptl(PassN, PassObs), Mix(PassMix) {
  const SampleMoments& M = Control.Moments;
  // Usable requires the program's own ExptlObs, compared by address, because LnLikelihood reads
  // that array whatever it is passed. Exptl.X is borrowed from the binding, which therefore has to
  // live as long as Samples.
  Samples = {
      Control.Source != nullptr && Exptl.Source != nullptr && Exptl.InDoubleRange && &PassObs == &ExptlObs,
      M.N,
      static_cast<double>(M.Mean),
      static_cast<double>(M.CentredSS),
      static_cast<double>(M.Min),
      static_cast<double>(M.Max),
      PassN,
      Exptl.X};
  Mix.Trials = &Samples;
}

TCEMixtureRV::TrialScope::~TrialScope() {
  // Goes back to null, not to an earlier scope's samples, so scopes on one mixture must not be
  // nested.
  Mix.Trials = nullptr;
}

void TCEMixtureRV::EstimatesFromObservations(int16_t PassNObservations, const RealAr1& PassObservations,
                                             const std::string& ParmCodes) {
  // Has to be a named local: it keeps the samples bound until the inherited search returns or
  // throws.
  const TrialScope Scope(*this, PassNObservations, PassObservations);
  MixtureRV::EstimatesFromObservations(PassNObservations, PassObservations, ParmCodes);
}

namespace {
// The mixture probability p_1 at its search coordinate: ListToBounded(0, 1) of a transformed list.
double TrialProbability(double Coord) {
  // Coordinate 0 gives 0.5 and coordinate 2 gives 1 / (1 + exp(-1)), about 0.731.
  return 1 / (1 + std::exp(-0.5 * Coord));
}
}  // namespace

TrialStatus TCEMixtureRV::TrialNegLnLikelihood(const ParameterSet& PList, const double* Coords, int16_t N,
                                               const RealAr1& Obs, double& Value) {
  const StudySettingsRecord& s = StudySettings;
  // Each condition guards an assumption made below: bound samples, two components, a probability
  // that is searched, transformed coordinates and no forced relations to check.
  if (Trials == nullptr || !Trials->Usable || N != Trials->NExptl || NDistributions != 2 ||
      !SimplexAdjustsMixtureProbs || !PList.Transform || s.NForceRecs > 0 ||
      PList.ParmList.find_first_of("Ff") != std::string::npos || &Obs != &ExptlObs)
    return TrialStatus::Unsupported;
  const double P1 = TrialProbability(Coords[0]);
  const double P2 = 1 - P1;
  // A large coordinate rounds P1 to exactly 1 (at 80, exp(-40) vanishes beside 1), which leaves P2
  // at 0 and its logarithm infinite. The negated tests catch nan too.
  if (!(P1 > 0) || !(P2 > 0)) return TrialStatus::Unsupported;
  const double* Next = Coords + 1;
  NormalTrialValues Control, Effect;
  if (Distributions[1]->NormalTrial(Next, Control) != TrialStatus::Ready ||
      Distributions[2]->NormalTrial(Next, Effect) != TrialStatus::Ready)
    return TrialStatus::Unsupported;
  const double Ratio = static_cast<double>(s.EffectSDRatio);
  // Refused is a verdict on the trial, unlike Unsupported; Value is left unset in both cases. This
  // test must agree with the floor in Init, or the two ways would accept different parameters.
  if (!s.ClassicMixtureFit && Ratio > 0 && Effect.Variance < Ratio * Ratio * Control.Variance)
    return TrialStatus::Refused;

  // The control sample from its moments, when every observation is inside the control's support.
  const TrialSamples& T = *Trials;
  const NormalKernel& C = Control.Kernel;
  // The extremes suffice: if both lie inside the support, so does every observation between them.
  if (T.NControl > 0 && (T.ControlMin < C.Bounds.LoIn || T.ControlMax > C.Bounds.HiIn))
    return TrialStatus::Unsupported;
  // The squares about the trial mean are the centred squares plus N times the squared offset. For
  // 1, 2, 3 and a trial mean of 4: 2 + 3 * 4 = 14, the same as 9 + 4 + 1.
  const double Offset = T.ControlMean - Control.Mean;
  Extended Sum =
      T.NControl * C.LnScale - (T.ControlCentredSS + T.NControl * Offset * Offset) * (0.5 / Control.Variance);
  // The experimental sample through the mixture's pass.
  const BatchKernelTable& Kernels = BatchKernels();
  // log1p keeps ln(P2) accurate when P1 is tiny and 1 - P1 would lose its digits.
  const double LnP1 = std::log(P1), LnP2 = std::log1p(-P1);
  for (int32_t Start = 0; Start < N; Start += LikelihoodChunk) {
    const int32_t Length = std::min(LikelihoodChunk, N - Start);
    double Sums[MaxSumLanes], Corrections[MaxSumLanes];
    // One chunk that cannot be done abandons the whole trial, and the partial Sum is dropped with
    // it.
    if (!Kernels.TwoNormalSum(Length, T.Exptl + Start, C, Effect.Kernel, LnP1, LnP2, Sums, Corrections))
      return TrialStatus::Unsupported;
    for (int32_t k = 0; k < MaxSumLanes; ++k)  // the lanes the path has
      if (Sums[k] != 0 || Corrections[k] != 0) Sum += static_cast<Extended>(Sums[k]) + Corrections[k];
  }
  // Negated because the search minimises.
  Value = static_cast<double>(-Sum);
  return TrialStatus::Ready;
}

namespace {
// The i-th target moment: mean, variance, then central moments.
Extended IthMoment(GenericRV& RV, int16_t I) {
  if (I == 1) return RV.Mean();
  if (I == 2) return RV.Variance();
  return RV.CenMoment(I);
}
}  // namespace

// Sums squared differences over the first N moments, the mixture against the experimental targets
// and component 1 against the control targets. The orders are not weighted, so high moments of
// widely spread data can dominate.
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
