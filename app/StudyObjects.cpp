#include "StudyObjects.h"

#include "UDat2Str.h"
#include "UserIO.h"
#include "VDisFStr.h"
#include "VDisplay.h"
#include "VSimplex.h"

namespace quorvel {

RandomVariable FitControlRV;
std::vector<RandomVariable> FitUniRV;
RandomVariable FitMixRV;
RandomVariable ControlGenRV;
RandomVariable ExptlGenRV;
ParameterSet ControlStartParms;
ParameterSet ControlFittedParms;
std::vector<ParameterSet> UniStartParms;
ParameterSet MixStartParms;
ParameterSet MixRetryParms;
std::unique_ptr<TCEMixtureRV> CEMixture;
std::unique_ptr<ChiSquareRV> ChiSqTest;
RealAr1 ControlObs;
RealAr1 ExptlObs;
RealAr1 ControlMoments;
RealAr1 ExptlMoments;

void AllocateStudyObjects() {
  if (!RealAr1Alloc(ControlObs, MaxObservations) || !RealAr1Alloc(ExptlObs, MaxObservations) ||
      !RealAr1Alloc(ControlMoments, MaxMoments) || !RealAr1Alloc(ExptlMoments, MaxMoments))
    UserIO::RunAbort("Unable to allocate RAM: Structure too large or insufficient RAM.");
  CEMixture = std::make_unique<TCEMixtureRV>();
  // The test stays empty here because its degrees of freedom are not known until BuildFitObjects
  // has the fitted distributions.
  ChiSqTest.reset();
  FitControlRV.reset();
  FitMixRV.reset();
  FitUniRV.clear();
  ControlGenRV.reset();
  ExptlGenRV.reset();
}

namespace {

// " (in parameters file a.rsp, line 3)", or nothing for a default.
std::string PlaceSuffix(const std::string& Place) {
  return Place.empty() ? std::string() : " (" + Place + ")";
}

// Builds a distribution from its text with the reporter's messages shown at once; the study cannot go on
// without it, so a text that does not give an initialised object stops the run naming the setting.
RandomVariable BuildDistribution(const std::string& Text, const std::string& Setting,
                                 const std::string& Place) {
  RandomVariable rv;
  // The caller's setting is saved and put back after the parse, so showing messages here does not
  // change how later problems are reported.
  const bool held = HoldProblemReports;
  HoldProblemReports = false;
  const bool built = DistributionFromString(rv, Text);
  HoldProblemReports = held;
  if (!built || !rv || !rv->Initialized)
    UserIO::RunAbort("Could not build the " + Setting + " distribution from \"" + Text + "\"" +
                     PlaceSuffix(Place) + ".");
  return rv;
}

// The codes of a fit: the given ones, or the distribution's defaults when none were given. Given codes
// need one letter per parameter.
std::string FitCodes(FitSpec& Spec, const GenericRV& RV, const std::string& Setting) {
  // Default codes are written back into Spec, so the settings record afterwards shows the codes in
  // use.
  if (Spec.Codes.empty()) Spec.Codes = RV.DefaultParmCodes;
  if (static_cast<int>(Spec.Codes.size()) != RV.NDistParms)
    UserIO::RunAbort("The parameter codes \"" + Spec.Codes + "\" of the " + Setting + " " + Spec.Text +
                     " have " + IntToStr(static_cast<int64_t>(Spec.Codes.size())) +
                     " letters, but the distribution has " + IntToStr(RV.NDistParms) + " parameters" +
                     PlaceSuffix(Spec.Place) + ".");
  return Spec.Codes;
}

// The minimiser keywords a parameters file gave hold for every fit of the study; otherwise each fitted
// family keeps its own step sizes and evaluation limit.
void ApplySearchSettings(GenericRV& RV) {
  if (SearchSettingsGiven.StartStepSize) RV.MyStartStepSize = GlobalStepSize;
  if (SearchSettingsGiven.MinStepSize) RV.MyMinStepSize = GlobalMinStepSize;
  if (SearchSettingsGiven.MaxIteration) RV.MyMaxSearches = SimplexMaxIteration;
}

// The transform flag of a search descriptor; it is left in GlobalTransform for the estimations that follow.
bool TransformFor(int Descriptor) {
  // Besides returning the flag this changes a global, so calling it for another descriptor changes
  // the transform later estimations see.
  GlobalTransform = SearchDescriptor[Descriptor].SearchMode == TSearchMode::OneSimplex;
  return GlobalTransform;
}

}  // namespace

void BuildFitObjects() {
  StudySettingsRecord& s = StudySettings;
  // The default fits stop once converged; a classic fit keeps the specified stop rules alone.
  GlobalLikelihoodTolerance = s.ClassicMixtureFit ? 0 : SearchConvergenceTolerance;
  FastLikelihoodPath = !s.ClassicMixtureFit;
  if (s.StartingP < NearlyZero) s.StartingP = NearlyZero;
  if (s.StartingP > NearlyOne) s.StartingP = NearlyOne;

  FitControlRV = BuildDistribution(s.ControlFit.Text, "control fit (CONTROLFIT)", s.ControlFit.Place);
  FitCodes(s.ControlFit, *FitControlRV, "control fit (CONTROLFIT)");
  InitStartValues(ControlStartParms, *FitControlRV);
  InitStartValues(ControlFittedParms, *FitControlRV);
  FitControlRV->ParmsToList(ControlStartParms);

  FitUniRV.clear();
  FitUniRV.resize(static_cast<size_t>(s.NFitUni) + 1);
  UniStartParms.assign(static_cast<size_t>(s.NFitUni) + 1, ParameterSet());
  for (int k = 1; k <= s.NFitUni; ++k) {
    FitUniRV[k] = BuildDistribution(s.ExptlFitPure[k].Text, "pure experimental fit (EXPTLFITPURE)",
                                    s.ExptlFitPure[k].Place);
    FitCodes(s.ExptlFitPure[k], *FitUniRV[k], "pure experimental fit (EXPTLFITPURE)");
    InitStartValues(UniStartParms[k], *FitUniRV[k]);
    FitUniRV[k]->ParmsToList(UniStartParms[k]);
    if (k > 1 && FitUniRV[k]->NDistParms != FitUniRV[k - 1]->NDistParms)
      UserIO::RunAbort("All FitUni distributions must have the same number of parameters.");
  }

  FitMixRV =
      BuildDistribution(s.ExptlFitMix.Text, "effect-present mixture fit (EXPTLFITMIX)", s.ExptlFitMix.Place);
  const std::string mixCodes = FitCodes(s.ExptlFitMix, *FitMixRV, "effect-present mixture fit (EXPTLFITMIX)");
  InitStartValues(MixStartParms, *FitMixRV);
  FitMixRV->ParmsToList(MixStartParms);
  MixRetryParms.Init(mixCodes, TransformFor(2));

  ApplySearchSettings(*FitControlRV);
  for (int k = 1; k <= s.NFitUni; ++k) ApplySearchSettings(*FitUniRV[k]);
  ApplySearchSettings(*FitMixRV);
  ApplySearchSettings(*CEMixture);

  ConfigureCEMixture(s.StartingP);
  ChiSqTest = std::make_unique<ChiSquareRV>();
  const int df = CEMixture->NDistParms - FitControlRV->NDistParms - FitUniRV[1]->NDistParms;
  ChiSqTest->Init(df);
  if (!ChiSqTest->Initialized)
    UserIO::RunAbort(
        "The mixture model needs more parameters than the pure model; the chi-square test would have " +
        IntToStr(df) + " degrees of freedom.");
}

void InitStartValues(ParameterSet& Set, const GenericRV& RV) {
  // A two-parameter distribution gets the codes "RR", whatever codes its fit uses.
  Set.Init(std::string(static_cast<size_t>(RV.NDistParms), 'R'), false);
}

void RecordValues(GenericRV& RV, ParameterSet& Set) {
  Set.ReInit();
  RV.ParmsToList(Set);
}

void LoadValues(GenericRV& RV, ParameterSet& Set) {
  Set.ReInit();
  RV.ListToParms(Set);
}

// Needs CEMixture, FitControlRV and FitMixRV to exist. Component 1 is the control and component 2
// the effect-present distribution, so P = 0.99 gives weights 0.01 and 0.99. Init comes last, once
// the components and weights are in place.
void ConfigureCEMixture(Extended P) {
  TCEMixtureRV& mix = *CEMixture;
  mix.SimplexAdjustsMixtureProbs = true;
  mix.NDistributions = 2;
  mix.ShareBasis(1, *FitControlRV);
  mix.ShareBasis(2, *FitMixRV);
  mix.MixtureProbabilities[1] = 1 - P;
  mix.MixtureProbabilities[2] = P;
  mix.Init();
}

void BuildGeneratorObjects() {
  ControlGenRV = BuildDistribution(StudySettings.ControlGen, "control generator (CONTROLGEN)",
                                   StudySettings.ControlGenPlace);
  ExptlGenRV = BuildDistribution(StudySettings.ExptlGen, "experimental generator (EXPTLGEN)",
                                 StudySettings.ExptlGenPlace);
}

}  // namespace quorvel
