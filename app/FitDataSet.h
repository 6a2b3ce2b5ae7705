// Fitting one data set: the pure and the mixture model by maximum likelihood, the likelihood-ratio test,
// and the classification of the case with its progress mark.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "StudySettings.h"
#include "VFloats.h"
#include "VSimplex.h"

namespace quorvel {

class GenericRV;

struct FitResultsRecord {
  Extended MeanC = 0, SDC = 0, MeanE = 0, SDE = 0;
  Extended MinC = 0, MinE = 0, MinUni = 0, MinMix = 0;
  Extended MixP = 0;
  Extended ChiSqObs = 0;
  Extended p = 0;
  int16_t BestUni = 1;
  // [distribution 1..2][model 1..2][parameter 1..50]; index 0 unused.
  std::array<std::array<std::array<Extended, MaxBoundParms + 1>, 3>, 3> ParmEst{};
  // The boundary-corrected p; the parametric bootstrap's p and its Monte Carlo standard error (NaN unless a
  // bootstrap ran).
  Extended PBoundary = 1;
  Extended PBoot = 0, PBootSE = 0;
  // The 95% Clopper-Pearson interval of the bootstrap's p (NaN unless a bootstrap ran).
  Extended PBootLower = 0, PBootUpper = 0;
  // The power of two both samples were divided by for the fits (1: fitted as given).
  Extended Scale = 1;
  // Which fit failed (FitFailure::None when all gave a likelihood); such a case is bad.
  int8_t Failure = 0;
  // Standard errors of the fitted parameters (as ParmEst) and of MixP from the observed information, and
  // the information criteria of the two models (data-file mode; NaN otherwise); Information says where the
  // standard errors are not available.
  std::array<std::array<std::array<Extended, MaxBoundParms + 1>, 3>, 3> ParmSE{};
  Extended MixPSE = 0;
  Extended AICUni = 0, AICMix = 0, BICUni = 0, BICMix = 0;
  uint8_t Information = 0;
  // The mixture fit ended at the floor on the effect-present SD; some likelihood search of the data set
  // stopped at its limit on function evaluations.
  bool EffectSDAtFloor = false;
  bool IterationLimitReached = false;
  bool Good = false;
  char Mark = '.';
};

extern FitResultsRecord FitResults;

// Values of FitResults.Failure.
enum class FitFailure : int8_t { None, Control, Pure, Mixture };
// Bits of FitResults.Information.
inline constexpr uint8_t PureInformationSingular = 1, MixtureInformationSingular = 2, MixPOnBoundary = 4;

// The smallest gain in log-likelihood of the mixture model over the pure model that the fits resolve,
// relative to -ln L of the pure model (at least 1): each likelihood search ends once two stages in a row
// lower -ln L by at most SearchConvergenceTolerance of it, so two maxima closer than a hundred times that are
// one, and ChiSqObs is then 0 exactly.
inline constexpr Extended LikelihoodGainResolution = 100 * SearchConvergenceTolerance;

// What a fit is for: a case or simulated data set, or a bootstrap replicate (which needs no standard
// errors).
enum class FitPurpose { DataSet, Replicate };

// Parameters of distribution I (1 control, 2 experimental) under model J (1 pure, 2 mixture).
int16_t NParms(int I, int J);
void StoreParms(GenericRV& RV, int I, int J);
bool ParmsInBounds();
void FitDataSet(FitPurpose Purpose = FitPurpose::DataSet);
// The parameter codes of the mixture fit: P, the control fit's own codes, the effect-present defaults.
std::string MixtureFitCodes();
// The p that decides a case's class: the bootstrap's when one ran, else the chi-square p.
Extended DecidingP(const FitResultsRecord& R);
// "Mix" when the deciding p is below .05 (the rule of the summary's rates; a classic fit keeps its earlier
// p <= .05), "Uni" otherwise, "NA" where it is undefined (a failed fit).
const char* CaseClass(const FitResultsRecord& R);
// Why a failed fit makes its case bad, for the report ("" when no fit failed).
std::string FailureText(int8_t Failure);
// Whether the likelihood search that just ended stopped at its limit on function evaluations, and the same
// noted in FitResults.
bool SearchReachedEvaluationLimit();
void NoteLikelihoodSearchEnd();
// Sets Good and Mark and writes the mark to standard output.
void ClassifyCase();

}  // namespace quorvel
