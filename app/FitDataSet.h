// Fitting one data set: the pure and the mixture model by maximum likelihood, the likelihood-ratio test,
// and the classification of the case with its progress mark.
#pragma once

#include <array>
#include <cstdint>

#include "StudySettings.h"
#include "VFloats.h"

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
  // The mixture fit ended at the floor on the effect-present SD; some likelihood search of the data set
  // stopped at its limit on function evaluations.
  bool EffectSDAtFloor = false;
  bool IterationLimitReached = false;
  bool Good = false;
  char Mark = '.';
};

extern FitResultsRecord FitResults;

// Parameters of distribution I (1 control, 2 experimental) under model J (1 pure, 2 mixture).
int16_t NParms(int I, int J);
void StoreParms(GenericRV& RV, int I, int J);
bool ParmsInBounds();
void FitDataSet();
// Notes in FitResults whether the likelihood search that just ended stopped at its evaluation limit.
void NoteLikelihoodSearchEnd();
// Sets Good and Mark and writes the mark to standard output.
void ClassifyCase();

}  // namespace quorvel
