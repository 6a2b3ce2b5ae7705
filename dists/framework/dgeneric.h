// The random-variable base class GenericRV and the numerical defaults behind every family: each function a
// family does not compute itself is derived from the ones it does, by sums, integrals, differences or search.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>

#include "VFloats.h"
#include "VMAlloc.h"
#include "VParse.h"
#include "dBatchKernels.h"

namespace quorvel {

class RealFunctionObject;
class ParmTable;

// Copied into InversePrecisP and InversePrecisX of each distribution when it is constructed.
extern Extended DefaultInversePrecisP;
extern Extended DefaultInversePrecisX;
// The width at which the quantile search of the families without a width of their own stops, unless
// INVERSEPRECISIONX has set DefaultInversePrecisX (InversePrecisXGiven), which they then take.
inline constexpr Extended FineInversePrecisX = 1e-8L;
extern bool InversePrecisXGiven;

enum class DistributionType : int32_t { Discrete = 0, Continuous = 1, Mixed = 2 };

// The computable functions of a distribution; FirstFunction and LastFunction name none.
enum class FunctionType : int32_t {
  FirstFunction,
  PDFFn,
  CDFFn,
  InverseCDFFn,
  MeanFn,
  VarianceFn,
  SDFn,
  CVFn,
  RawMomentFn,
  CenMomentFn,
  RawSkewnessFn,
  RelSkewnessFn,
  KurtosisFn,
  RandomFn,
  HazardFn,
  MGFFn,
  MedianFn,
  IntegralXtoNxPDFFn,
  IntegralX_mutoNxPDFFn,
  CDFIntegralFn,
  ConditionalRawMomentFn,
  ConditionalCenMomentFn,
  LnLikelihoodFn,
  GofFChiSqFn,
  MinimumFn,
  MaximumFn,
  SIQRFn,
  MMMSDFn,
  PctileSkewFn,
  PDFBinFn,
  YNProbitLnLikelihoodFn,
  mAFCProbitLnLikelihoodFn,
  LastFunction
};
inline constexpr size_t NFunctionTypes = static_cast<size_t>(FunctionType::LastFunction) + 1;

enum class TPlotType : int32_t { AsciiPlots = 0, TavGraphPlots = 1 };

// The likelihood path's faster arithmetic: a two-component mixture's log-densities summed with one
// exponential per value, its probabilities and the parameter transforms of a trial in double. True at
// start; a study turns it off for CLASSICMIXTUREFIT, whose searches then see exactly the values of the
// earlier versions.
extern bool FastLikelihoodPath;
// When true, a family's Init rebuilds the display name with the parameter values, e.g. "Normal(0,1)".
extern bool ParmsInName;
// Read by the families with exponential components: true takes their rate parameters as rates, false as
// means.
extern bool RateParms;
// Chooses the routine behind PlotFunction.
extern TPlotType PlotType;

// Arguments of ResultFromFuncType and values of a parameter list: indices 0..1500.
inline constexpr int16_t MaxParmArray = 1500;
using ParmArray = std::array<Extended, MaxParmArray + 1>;

// The varying parameters of a distribution in search coordinates, carried between the distribution and the
// simplex. ParmPtr walks the code letters, RealPtr the values; both start at 1.
struct ParameterSet {
  ParmArray RealList{};
  bool Transform = false;
  std::array<bool, MaxParmArray + 1> RoundedParm{};
  std::string ParmList;  // one code letter per parameter: "F" fixed, "I" integer, any other letter real
  int16_t ParmPtr = 1;
  int16_t RealPtr = 1;

  void Init(const std::string& PassParmList, bool PassTransform);
  void ReInit();
  int16_t NParmsVary() const;
  // True when the parameter under the cursor varies; the code cursor advances in every case.
  bool ParmVaries();
  void RealToList(Extended X);
  Extended ListToReal();
  // A parameter that must exceed Min is searched as the square root of its distance from Min.
  void GtToList(Extended X, Extended Min);
  Extended ListToGt(Extended Min);
  // A parameter confined to (Min, Max) is searched through the logistic map with slope 0.5.
  void BoundedToList(Extended X, Extended Min, Extended Max);
  Extended ListToBounded(Extended Min, Extended Max);
  void DisplayValues(std::ostream& F) const;

  // One visit of a family's parameter in ParmsToList: the value goes to the list when the parameter varies.
  void PutReal(Extended X) {
    if (ParmVaries()) RealToList(X);
  }
  void PutGt(Extended X, Extended Min) {
    if (ParmVaries()) GtToList(X, Min);
  }
  void PutBounded(Extended X, Extended Min, Extended Max) {
    if (ParmVaries()) BoundedToList(X, Min, Max);
  }
  // One visit in ListToParms: the value from the list when the parameter varies, else Current.
  Extended TakeReal(Extended Current) { return ParmVaries() ? ListToReal() : Current; }
  Extended TakeGt(Extended Current, Extended Min) { return ParmVaries() ? ListToGt(Min) : Current; }
  Extended TakeBounded(Extended Current, Extended Min, Extended Max) {
    return ParmVaries() ? ListToBounded(Min, Max) : Current;
  }
};

// One remembered integral and a table of at most MaxKnownInts of them (entries 1..Count).
inline constexpr int16_t MaxKnownInts = 100;
struct KnownIntRec {
  Extended HFrom = 0, HTo = 0, HResult = 0;
  int16_t HN = 0;
};
struct KnownIntArray {
  int16_t Count = 0;
  std::array<KnownIntRec, MaxKnownInts + 1> Store{};
};

// The functions a family computes itself, indexed by FunctionType.
class KnownFnTable {
 public:
  bool& operator[](FunctionType Fn) { return Known[static_cast<size_t>(Fn)]; }
  bool operator[](FunctionType Fn) const { return Known[static_cast<size_t>(Fn)]; }

 private:
  std::array<bool, NFunctionTypes> Known{};
};

// One value of a display name: a real (written by RealToStr) or an integer (written by IntToStr).
struct NameParm {
  NameParm() = default;
  NameParm(Extended Real) : Value(Real) {}
  NameParm(double Real) : Value(Real) {}
  NameParm(int32_t Integer) : Value(Integer), IsInteger(true) {}
  Extended Value = 0;
  bool IsInteger = false;
};

// The display name of a distribution. It is a fixed text, or a family name with parameter values, or text
// made by the owner; the last two are formatted only when the name is read, so that re-initialising a
// distribution on every trial of a fit does no string work. Reads see the values given at the last change.
class DisplayName {
 public:
  using Builder = void (*)(const void* Owner, std::string& Name);
  static constexpr int MaxParms = 10;

  DisplayName(const char* Text) : Family(Text) {}
  DisplayName& operator=(const std::string& Text);
  DisplayName& operator=(const char* Text) { return *this = std::string(Text); }
  // The family name followed by the values in parentheses, separated by commas; no values: the bare name.
  void SetParms(std::initializer_list<NameParm> Values);
  // The owner writes the whole name with Build when it is read.
  void SetBuilder(const void* Owner, Builder Build);
  // The text before any parameters (the whole text for a fixed name).
  const std::string& FamilyName() const { return Family; }
  const std::string& Str() const;
  operator const std::string&() const { return Str(); }

 private:
  std::string Family;
  std::array<NameParm, MaxParms> Parms{};
  int NParms = 0;
  const void* BuildOwner = nullptr;
  Builder Build = nullptr;
  mutable std::string Text;
  mutable bool Stale = false;
};

inline std::string operator+(const std::string& A, const DisplayName& B) {
  return A + B.Str();
}
inline std::string operator+(const char* A, const DisplayName& B) {
  return A + B.Str();
}
inline std::string operator+(const DisplayName& A, const std::string& B) {
  return A.Str() + B;
}
inline std::string operator+(const DisplayName& A, const char* B) {
  return A.Str() + B;
}
inline bool operator==(const DisplayName& A, const std::string& B) {
  return A.Str() == B;
}
inline bool operator==(const DisplayName& A, const char* B) {
  return A.Str() == B;
}
inline std::ostream& operator<<(std::ostream& S, const DisplayName& N) {
  return S << N.Str();
}

// The outcome of a likelihood trial taken in double (GenericRV::TrialNegLnLikelihood).
enum class TrialStatus : uint8_t { Unsupported, Refused, Ready };
// A normal component of a trial: its kernel, mean and variance.
struct NormalTrialValues {
  NormalKernel Kernel;
  double Mean;
  double Variance;
};

// Observations per pass of the batched likelihood: a chunk and its terms stay in the first-level cache.
inline constexpr int32_t LikelihoodChunk = 512;

// The base of every distribution. Virtual operations are declared in slot order; families override those they
// compute better and mark them in KnownFn. A family's constructor calls SetFamily and SetKnown and sets any
// precisions of its own; its non-virtual Init runs BeginInit, the checks (each reporting IllegalParms and
// returning), stores the parameters, sets LowerBound and UpperBound, and ends with EndInit.
class GenericRV {
 public:
  GenericRV();
  GenericRV(const GenericRV&) = delete;
  GenericRV& operator=(const GenericRV&) = delete;

  // Slots 0..54.
  virtual ~GenericRV();
  virtual bool LegalValue(Extended X);
  virtual Extended NearestLegal(Extended X);
  virtual Extended IthValue(int32_t I);
  virtual Extended Random();
  virtual Extended PDF(Extended X);
  virtual Extended CDF(Extended X);
  virtual Extended MGF(Extended Theta);
  virtual Extended InverseCDF(Extended P);
  virtual Extended IntegralXToNxPDF(Extended FromX, Extended ToX, int16_t N);
  virtual Extended IntegralX_muToNxPDF(Extended FromX, Extended ToX, Extended Mu, int16_t N);
  virtual Extended CDFIntegral(Extended FromX, Extended ToX, int16_t N);
  virtual Extended RawMoment(int16_t I);
  virtual Extended CenMoment(int16_t I);
  virtual Extended ConditionalRawMoment(Extended FromX, Extended ToX, int16_t I);
  virtual Extended ConditionalCenMoment(Extended FromX, Extended ToX, int16_t I);
  virtual Extended Median();
  virtual Extended Mean();
  virtual Extended Variance();
  virtual Extended SD();
  virtual Extended CV();
  virtual Extended RawSkewness();
  virtual Extended RelSkewness();
  virtual Extended Kurtosis();
  virtual Extended Hazard(Extended X);
  // Observations Obs[1..N].
  virtual Extended LnLikelihood(int16_t N, const RealAr1& Obs);
  // Stimulus values Cs[1..N], trial counts Ns[1..N], response counts NGs[1..N].
  virtual Extended YNProbitLnLikelihood(int16_t N, const RealAr1& Cs, const IntAr1& Ns, const IntAr1& NGs);
  virtual Extended YNProbitChiSq(int16_t N, const RealAr1& Cs, const IntAr1& Ns, const IntAr1& NGs);
  virtual Extended mAFCProbitLnLikelihood(int16_t M, int16_t N, const RealAr1& Cs, const IntAr1& Ns,
                                          const IntAr1& NGs);
  virtual Extended mAFCProbitChiSq(int16_t M, int16_t N, const RealAr1& Cs, const IntAr1& Ns,
                                   const IntAr1& NGs);
  // Bin edges BinBounds[0..NBins], observed proportions BinProbs[1..NBins].
  virtual Extended GofFChiSq(int16_t NBins, const RealAr1& BinBounds, const RealAr1& BinProbs);
  virtual Extended Minimum();
  virtual Extended Maximum();
  virtual Extended SIQR();
  virtual Extended MMMSD();
  virtual Extended PctileSkew(Extended P);
  virtual Extended PDFBin(Extended X, Extended Width);
  virtual void PlotFunction(FunctionType Fn, Extended FromX, Extended ToX);
  virtual void SetBounds(Extended& BotVal, Extended& TopVal);
  virtual Extended IthParm(int16_t IParm);
  // Args[0] holds the number of arguments given, Args[1..] the arguments.
  virtual Extended ResultFromFuncType(FunctionType Fn, const ParmArray& Args);
  virtual void ParmsToList(ParameterSet& PList);
  virtual void ListToParms(ParameterSet& PList);
  virtual void ResetParm(int16_t IParm, Extended NewVal);
  virtual Extended MomentError(int16_t N, const RealAr1& Moments);
  virtual Extended PercentileError(int16_t N, const RealAr1& XValues, const RealAr1& TargetCDFs);
  // The fits (module dEstimators): each searches from the current parameters, varying those ParmCodes mark,
  // with the search descriptor GlobalSearchType selects. Afterwards the object holds the best parameters
  // found and GlobalSimplexMinimum the minimised error (minus the log-likelihood for
  // EstimatesFromObservations).
  virtual void EstimatesFromMoments(int16_t PassNMoments, const RealAr1& PassMoments,
                                    const std::string& ParmCodes);
  virtual void EstimatesFromPercentiles(int16_t PassNPercentiles, const RealAr1& PassXValues,
                                        const RealAr1& PassTargetCDFs, const std::string& ParmCodes);
  virtual void EstimatesFromChiSquare(int16_t PassNBins, const RealAr1& PassBinBounds,
                                      const RealAr1& PassBinProbs, const std::string& ParmCodes);
  virtual void EstimatesFromObservations(int16_t PassNObservations, const RealAr1& PassObservations,
                                         const std::string& ParmCodes);
  virtual void EstimatesFromYNProbitLnLike(int16_t PassNObservations, const RealAr1& PassConstants,
                                           const IntAr1& PassNTrials, const IntAr1& PassNGreater,
                                           const std::string& ParmCodes);
  virtual void EstimatesFromYNProbitChiSq(int16_t PassNObservations, const RealAr1& PassConstants,
                                          const IntAr1& PassNTrials, const IntAr1& PassNGreater,
                                          const std::string& ParmCodes);
  virtual void EstimatesFromAFCProbitLnLike(int16_t M, int16_t PassNObservations,
                                            const RealAr1& PassConstants, const IntAr1& PassNTrials,
                                            const IntAr1& PassNGreater, const std::string& ParmCodes);
  virtual void EstimatesFromAFCProbitChiSq(int16_t M, int16_t PassNObservations, const RealAr1& PassConstants,
                                           const IntAr1& PassNTrials, const IntAr1& PassNGreater,
                                           const std::string& ParmCodes);
  virtual void BinsWrite(const std::string& FName);

  // Batched densities, the likelihood path's slots after the per-value ones: Out[i] := PDF(X[i]) and
  // Out[i] := ln PDF(X[i]) for i in [0, N), in double, into the caller's buffer. LnPDFs gives -infinity where
  // the density is 0 and stops the run on a negative density. The defaults loop over PDF; a family that can
  // do better overrides both (PDFs through PDFsFromLnPDFs).
  virtual void PDFs(int32_t N, const double* X, double* Out);
  virtual void LnPDFs(int32_t N, const double* X, double* Out);
  // The likelihood's pass over at most LikelihoodChunk values: the compensated sum of the finite ln PDF(X[i])
  // as per-lane sums and corrections (BatchKernelTable::SumFinite); returns how many are -infinity, and when
  // there are any, Terms[0..N) holds every ln PDF(X[i]) so that the caller can find them. The default is
  // LnPDFs into Terms and SumFinite; a family that sums faster than it lists overrides it.
  virtual int32_t SumLnPDFs(int32_t N, const double* X, double* Terms, double* Sums, double* Corrections);
  // The parameters of the normal kernel when this distribution's log-density is a normal one (null
  // otherwise): a mixture then computes its components' log-densities inside its own pass.
  virtual const NormalKernel* NormalLnPDF();
  // A trial of a likelihood fit in double, without installing its parameters (the search installs only the
  // point it ends at, and reports the full likelihood there). TrialNegLnLikelihood: minus the
  // log-likelihood of Obs[1..N] at the search coordinates Coords[0..) that PList's codes and transform
  // describe. NormalTrial: a family whose log-density is normal reads its own coordinates (every parameter
  // varying, transformed) from Coords, advancing it. Both say Unsupported where only the full way can
  // tell, and Refused where Init would refuse the values silently.
  virtual TrialStatus TrialNegLnLikelihood(const ParameterSet& PList, const double* Coords, int16_t N,
                                           const RealAr1& Obs, double& Value);
  virtual TrialStatus NormalTrial(const double*& Coords, NormalTrialValues& Values);

  // Saves the current varying parameters in MyParmStore, and restores them (re-initialising the object).
  void PushParms();
  void PopParms();
  // The memo of integrals: emptied by every Init; at most MaxKnownInts results are kept per table.
  void KnownNew();
  static void KnownStore(KnownIntArray& KA, Extended From, Extended To, int16_t N, Extended Result);
  // Index 1..Count of the entry with exactly this key, or 0.
  static int16_t KnownFind(const KnownIntArray& KA, Extended From, Extended To, int16_t N);
  void AsciiPlotFunction(FunctionType Fn, Extended FromX, Extended ToX);
  void TavGraphPlotFunction(FunctionType Fn, Extended FromX, Extended ToX);
  // Self-tests of Random: counts in NBins bins against CDF, and the range of NRandom draws.
  void RNGBinsCheck(int32_t NRandom, int16_t NBins, bool EqualProbBins, Extended& Mean, Extended& SD,
                    Extended& ChiSq, int32_t& NBelow, int32_t& NAbove, bool ShowBins);
  void RNGBoundsCheck(int32_t NRandom, Extended& Mean, Extended& SD, Extended& Min, Extended& Max,
                      int32_t& NBelow, int32_t& NAbove);

  bool DepthDestruct = true;
  bool DepthNew = true;
  bool Initialized = false;
  Extended LowerBound = 0;
  Extended UpperBound = 0;
  int16_t NDistParms = 0;
  int32_t NValues = 0;
  DistributionType DistType = DistributionType::Continuous;
  std::string DefaultParmCodes;
  DisplayName StringName{"Generic"};
  int16_t IntMinSteps = 3;
  Extended InversePrecisP;
  Extended InversePrecisX;
  Extended PDFDx = 1e-8L;
  Extended MyNearlyZero;
  Extended MyNearlyOne;
  Extended MinCDF = 0;
  Extended MaxCDF = 1;
  Extended MyStartStepSize;
  Extended MyMinStepSize;
  Extended IntegralPrecisAbs;
  Extended IntegralPrecisRel;
  int32_t MyMaxSearches;
  KnownFnTable KnownFn;
  KnownIntArray KnownXToN;
  KnownIntArray KnownX_muToN;
  KnownIntArray KnownCDFIntegral;
  ParameterSet MyParmStore;

  // The reports of an illegal parameter index, worded with the family's registered name.
  static void ReportIllegalResetParm(const std::string& Family);
  static void ReportIllegalIthParm(const std::string& Family);

 protected:
  // The settings every family constructor makes: its kind, parameter count, default codes (also loaded into
  // MyParmStore, transformed) and bare display name.
  void SetFamily(DistributionType Type, int16_t NParms, const std::string& Codes, const char* Name);
  // The same from the family's parameter table (dFamilyTable), which then serves the parameter slots.
  void SetFamily(const ParmTable& Table);
  // Marks the functions a family computes itself.
  void SetKnown(std::initializer_list<FunctionType> Fns);
  // The precisions of the family's integrals (absolute and relative) and of its quantile search (in P and
  // in X).
  void SetPrecisions(Extended Integral, Extended Inverse);
  // The fit's search: its starting and smallest steps and its number of searches.
  void SetSearch(Extended StartStep, Extended MinStep, int32_t MaxSearches);
  // For a family whose quantile is the base class's search: InversePrecisX := FineInversePrecisX, or the
  // parameters file's INVERSEPRECISIONX when one was given.
  void UseFineQuantileWidth();
  // The quantile of P of a continuous distribution whose CDF is costly (each value an integral): bracketed
  // by steps that double from Step outward from Guess (held within the range), then found by Brent's method.
  // It stops when the bracket is narrower than InversePrecisX where INVERSEPRECISIONX gave it, and otherwise
  // narrower than 1e-10 of the quantile (or 1e-12 of the range, at most InversePrecisX, near 0): a few CDF
  // values where the bisection took some fifty.
  Extended QuantileFromGuess(Extended P, Extended Guess, Extended Step);
  // The first steps of every family Init: forget remembered integrals and mark the object uninitialised.
  void BeginInit();
  // The last steps: the display name gets the parameter values (when ParmsInName), the object is initialised.
  void EndInit(std::initializer_list<NameParm> NameValues);
  // ln PDF(X) in double as the default LnPDFs takes it (-infinity for 0, a stop for a negative density): for
  // the values a family's kernel leaves to the per-value density.
  double LnPDFOfValue(Extended X);
  // PDFs as e^LnPDFs, for a family whose LnPDFs is its own.
  void PDFsFromLnPDFs(int32_t N, const double* X, double* Out);
  // The sum over Obs[1..N] of LnPDFs, each zero density replaced by the penalty for its observation: the
  // generic LnLikelihood after its checks.
  Extended SumOfLnPDFs(int32_t N, const RealAr1& Obs);
  // ln of the density an impossible observation X gets instead of 0: the further outside the support, the
  // smaller.
  Extended ZeroDensityPenalty(Extended X) const;
  // Integrates Fn with this distribution's precisions and IntMinSteps; true when it converged.
  bool Integrate(RealFunctionObject& Fn, Extended From, Extended To, Extended& Result) const;
  // The same for the integrand of a moment, by adaptive Gauss-Kronrod quadrature with a bounded number of
  // evaluations (VGaussKronrod): a fit that asks for numerical moments at every trial stays fast. When the
  // family computes its mean and variance itself, the first pieces end at the mean and at 1, 2, 4 and 8
  // standard deviations either side, where the mass (and any sharp rise of the density) lies.
  bool IntegrateMoment(RealFunctionObject& Fn, Extended From, Extended To, Extended& Result);
  bool IntegrateProbabilityOrMoment(RealFunctionObject& Fn, int16_t N, Extended From, Extended To,
                                    Extended& Result);

 private:
  // The family's own mean and standard deviation, when it computes both and they are finite with SD > 0;
  // CalcResult is left as it was. PlacingPieces keeps a mean that is itself numerical from recursing.
  bool OwnMeanAndSD(Extended& M, Extended& S);
  bool PlacingPieces = false;
  // The family's parameter table, when it declares one: IthParm, ParmsToList, ListToParms and ResetParm
  // then come from it.
  const ParmTable* ParmsDeclared = nullptr;

  Extended CRandom();
  Extended DRandom();
  Extended CPDF(Extended X);
  Extended DPDF(Extended X);
  Extended CCDF(Extended X);
  Extended DCDF(Extended X);
  Extended CMGF(Extended Theta);
  Extended DMGF(Extended Theta);
  Extended CInverseCDF(Extended P);
  Extended DInverseCDF(Extended P);
  // The discrete sum over the values in [FromX, ToX] of PDF(x) * (x - Mu)^N; Checked adds the probability
  // test.
  Extended DIntegralSum(Extended FromX, Extended ToX, Extended Mu, int16_t N, bool Checked);
  // The mean without the closed forms: for a density integrated numerically, c = MomentCentre of the range
  // plus the integral of (x - c) f(x), whose accuracy (relative to its own size) then does not depend on the
  // location; otherwise RawMoment(1).
  Extended DefaultMean();
  // The point of [FromX, ToX] nearest to 0, and the integral of (x - it) f(x) over [FromX, ToX].
  static Extended MomentCentre(Extended FromX, Extended ToX);
  Extended CentredIntegral(Extended FromX, Extended ToX);
  // E[(X - M)^2] by an integral (or sum) about M itself: the central second moment of Variance where the raw
  // one would be numerical anyway.
  Extended CentralVariance(Extended M);
  // Evaluates Fn at NPoints equally spaced points from FromX to ToX into Values[1..NPoints].
  void EvaluateForPlot(FunctionType Fn, Extended FromX, Extended ToX, int32_t NPoints, RealAr1& Values);
};

using RandomVariable = std::unique_ptr<GenericRV>;

// The moments of a sample that the normal family's likelihood reads, in Extended.
struct SampleMoments {
  int32_t N = 0;
  Extended Mean = 0;
  Extended CentredSS = 0;  // sum of (x - Mean)^2
  Extended Min = 0;
  Extended Max = 0;
};

// While a binding lives, likelihoods over its observations Obs[1..N] read the doubles and moments made here
// once, instead of converting the sample on every call: a fit binds its sample for as long as it searches,
// and the observations must not change meanwhile. Bindings nest; the storage is kept for the next binding.
class SampleBinding {
 public:
  SampleBinding(int32_t PassN, const RealAr1& PassObs);
  ~SampleBinding();
  SampleBinding(const SampleBinding&) = delete;
  SampleBinding& operator=(const SampleBinding&) = delete;

  // The binding of exactly these observations (this array and count), innermost first; null when none.
  static const SampleBinding* Find(int32_t N, const RealAr1& Obs);

  int32_t N;
  const RealAr1* Source;
  const double* X;        // X[0..N-1] = Obs[1..N]
  bool InDoubleRange;     // every observation finite in Extended is finite as a double too
  SampleMoments Moments;  // made with the binding

 private:
  const SampleBinding* Outer;
};

// The moments of Obs[1..N]: those of its binding, or made now. N is checked against the array's size.
SampleMoments MomentsOfSample(int32_t N, const RealAr1& Obs);

// The doubles inside a family's support [Lo, Hi] (or (Lo, Hi) where Open), for the batched kernels.
BatchBounds BoundsInDouble(Extended Lo, Extended Hi, bool OpenLo = false, bool OpenHi = false);
// X as a leading double and the remainder.
SplitLocation SplitInDouble(Extended X);

// The factory check of every family: true when PC has NParms arguments, else the report
// "<Family> distribution requires <NParms> parameters." (WrongNumberParms; "parameter." for one).
bool ArgumentCountIs(const ParsedCommandType& PC, int16_t NParms, const std::string& Family);

// x multiplied by itself N times; 1 when N <= 0.
Extended IntPower(Extended X, int32_t N);

// A normal (Mu, Sigma) plus an independent gamma part of shape Shape and rate Rate (none when Shape is 0).
// Its cumulants are kappa_1 = Mu + Shape/Rate, kappa_2 = Sigma^2 + Shape/Rate^2 and
// kappa_k = Shape (k-1)!/Rate^k for k >= 3; the normal, exponential, Erlang and ex-Gaussian families are of
// this form (Shape 0, 1, N and 1), so one recursion gives their moments of every order in closed form.
struct NormalGammaCumulants {
  Extended Mu = 0;
  Extended Sigma = 0;
  Extended Shape = 0;
  Extended Rate = 1;
};
// E[X^N], or with Central E[(X - E[X])^N], by the moment-cumulant recursion
// m_n = sum over k = 1..n of C(n-1, k-1) kappa_k m_(n-k), m_0 = 1. The central moments take kappa_1 as 0,
// which leaves only non-negative terms: they are exact to rounding, with no cancellation. 1 for N <= 0.
Extended NormalGammaMoment(int16_t N, const NormalGammaCumulants& C, bool Central);

// Nearest integer, halves to even, held within the range of the 32-bit (or 16-bit) result.
int32_t RoundToLongInt(Extended X);
int16_t RoundToInt(Extended X);

void StartDGeneric();

}  // namespace quorvel
