// The program-wide objects of a study: fit and generator distributions, their parameter sets, the
// control-experimental mixture, the chi-square reference distribution and the two samples.
#pragma once

#include <memory>
#include <vector>

#include "CEMixture.h"
#include "StudySettings.h"
#include "VMAlloc.h"
#include "dChiSq.h"
#include "dgeneric.h"

namespace quorvel {

inline constexpr int32_t MaxObservations = 100000;
inline constexpr int16_t MaxMoments = 20;

extern RandomVariable FitControlRV;
extern std::vector<RandomVariable> FitUniRV;  // 1..NFitUni
extern RandomVariable FitMixRV;
extern RandomVariable ControlGenRV;
extern RandomVariable ExptlGenRV;

// Starting and fitted values hold every parameter of their distribution, fixed ones included, so that each
// fit of every data set starts from exactly these values whatever an earlier fit left in the objects.
extern ParameterSet ControlStartParms;
extern ParameterSet ControlFittedParms;
extern std::vector<ParameterSet> UniStartParms;  // 1..NFitUni
extern ParameterSet MixStartParms;
extern ParameterSet MixRetryParms;

extern std::unique_ptr<TCEMixtureRV> CEMixture;
extern std::unique_ptr<ChiSquareRV> ChiSqTest;

extern RealAr1 ControlObs;  // 1..SampleSize1
extern RealAr1 ExptlObs;    // 1..SampleSize2
extern RealAr1 ControlMoments;
extern RealAr1 ExptlMoments;

// Allocates the samples and moment arrays and constructs the mixture model.
void AllocateStudyObjects();
// Builds the fit distributions with their parameter sets, configures the mixture and the chi-square test.
void BuildFitObjects();
// Builds the two generator distributions (simulation mode).
void BuildGeneratorObjects();
// A set for every parameter of RV, fixed ones included, held raw (no transform) so that the recorded values
// come back bit for bit; RecordValues writes RV's values into it, LoadValues puts them back into RV.
void InitStartValues(ParameterSet& Set, const GenericRV& RV);
void RecordValues(GenericRV& RV, ParameterSet& Set);
void LoadValues(GenericRV& RV, ParameterSet& Set);
// Shares the control and effect-present distributions into CEMixture with probabilities (1 - P, P) and
// initialises it.
void ConfigureCEMixture(Extended P);

}  // namespace quorvel
