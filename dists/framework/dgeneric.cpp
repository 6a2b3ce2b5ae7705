/*
 * Computes what a probability distribution can be asked for (densities, quantiles, moments,
 * likelihoods, fit measures, plots, test draws) from whichever functions a family supplies. A
 * family names itself with SetFamily, flags its own functions in KnownFn, and brackets each Init
 * with BeginInit and EndInit; the defaults then read the flags and DistType to choose a closed
 * form, a sum over IthValue or a numerical integral. Integrals are remembered per object until
 * KnownNew, so parameters may change only through an Init that clears them. Problems go through
 * the shared CalcResult, which several statistics reset before they start. A fit walks parameters
 * through a ParameterSet in search coordinates and evaluates its sample through SumOfLnPDFs, which
 * reuses the doubles of a SampleBinding when one is active.
 */
#include "dgeneric.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iostream>
#include <limits>
#include <vector>

#include "UDat2Str.h"
#include "URunAbor.h"
#include "UStop.h"
#include "UStringH.h"
#include "UserIO.h"
#include "VDisplay.h"
#include "VFuncObj.h"
#include "VGaussKronrod.h"
#include "VMiscFns.h"
#include "VRandom.h"
#include "VSimplex.h"
#include "dFamilyTable.h"

namespace quorvel {

// The constructor copies both defaults into each new object, so a later change reaches only
// objects built afterwards, except through UseFineQuantileWidth, which reads the X default when it
// is called. StartDGeneric assigns the same values again; keep the two places equal.
Extended DefaultInversePrecisP = 1e-7L;
Extended DefaultInversePrecisX = 1e-3L;
bool InversePrecisXGiven = false;
// When this is off, EndInit hands no values to the name, and StringName stays the bare family word
// that SetFamily assigned.
bool ParmsInName = true;
bool FastLikelihoodPath = true;
bool RateParms = true;
TPlotType PlotType = TPlotType::TavGraphPlots;

using enum CalcResultType;
using enum FunctionType;

namespace {

// CalcResult is shared by every object, so a statistic built from several calls tests it between
// them and gives up with 0 as soon as one of them has reported a problem.
bool ResultOK() {
  return CalcResult == OK;
}

// A base operation that a family must supply was reached: the message is shown even when reports are held
// or hidden, and the run ends.
[[noreturn]] void MissingOperation(const std::string& Message) {
  // The problem is recorded first, then written directly when reports are held or hidden, because
  // the run ends before held reports could be shown. Control must not come back from here: callers
  // such as IthValue have no return statement after this call.
  CalcProblem(ProgrammerError, Message);
  if (HiddenSilent || HoldProblemReports) OutString(Message);
  StopProgram(1);
}

Extended RefuseMixed(const char* Operation) {
  // The 0 is only a placeholder that lets the caller's expression finish; the NotImplemented
  // status is what tells a caller that no value was computed.
  CalcProblem(NotImplemented, std::string("Cannot compute ") + Operation + " for a Mixed RV.");
  return 0;
}

// Reading N values from an array that holds fewer would read past its end.
void CheckCount(const char* Operation, int32_t N, size_t Size) {
  // Arrays here are used from index 1, so N values need N + 1 entries: N = 5 passes with Size 6
  // and is refused with Size 5. A count of 0 or below reads nothing and passes; it is tested first
  // because the cast to size_t would turn a negative N into a huge number.
  if (N <= 0 || static_cast<size_t>(N) < Size) return;
  URunAbor::RunAbort(std::string(Operation) + " was asked for " + IntToStr(N) +
                     " values of an array that holds " + IntToStr(static_cast<int64_t>(Size) - 1) + ".");
}

// x^N * PDF(x).
class XToNxPDF final : public RealFunctionObject {
 public:
  XToNxPDF(GenericRV& PassRV, int16_t PassN) : N(PassN), RV(PassRV) {}
  Extended F(Extended X) override { return IntPower(X, N) * RV.PDF(X); }

 private:
  int16_t N;
  GenericRV& RV;
};

// (x - Mu)^N * PDF(x).
class X_muToNxPDF final : public RealFunctionObject {
 public:
  X_muToNxPDF(GenericRV& PassRV, int16_t PassN, Extended PassMu) : N(PassN), Mu(PassMu), RV(PassRV) {}
  Extended F(Extended X) override { return IntPower(X - Mu, N) * RV.PDF(X); }

 private:
  int16_t N;
  Extended Mu;
  GenericRV& RV;
};

// exp(x * Theta) * PDF(x).
class ExpThetaXxPDF final : public RealFunctionObject {
 public:
  ExpThetaXxPDF(GenericRV& PassRV, Extended PassTheta) : Theta(PassTheta), RV(PassRV) {}
  Extended F(Extended X) override { return std::exp(X * Theta) * RV.PDF(X); }

 private:
  Extended Theta;
  GenericRV& RV;
};

// Mult * (x - Centre)^Power * G(x), G the CDF or its complement: the integrand of a moment by parts (a raw
// moment about Centre = 0).
class CDFIntegrator final : public RealFunctionObject {
 public:
  CDFIntegrator(GenericRV& PassRV, int16_t PassMult, int16_t PassPower)
      : Mult(PassMult), Power(PassPower), RV(PassRV) {}
  Extended F(Extended X) override {
    // RV.CDF is the virtual call, so a family's closed form is used when it has one. The
    // complement is chosen per part of the range: CDFIntegral and CentralVariance switch
    // UseComplement between two integrals of the same object, so it must be set before each of
    // them.
    const Extended G = UseComplement ? 1 - RV.CDF(X) : RV.CDF(X);
    return Mult * IntPower(X - Centre, Power) * G;
  }
  bool UseComplement = false;
  Extended Centre = 0;

 private:
  int16_t Mult;
  int16_t Power;
  GenericRV& RV;
};

// The chi-square term of one bin; a bin with no expected mass but observations weighs heavily.
Extended BinTerm(Extended O, Extended E) {
  // With O = 0.1 and E = 0.2 the term is 0.01 / 0.2 = 0.05. With O = 0.1 and E = 0 it is (1000 *
  // 0.1)^2 = 10000, finite but large enough to push a search away from parameters that rule out an
  // observed bin.
  if (E > 0) return (O - E) * (O - E) / E;
  if (O > 0) return (1000 * O) * (1000 * O);
  return 0;
}

// The psychometric sums: p = CDF(C) clamped away from 0 and 1, then p' = Guess + p (1 - Guess).
enum class ProbitMeasure { LnLikelihood, ChiSq };
Extended ProbitSum(GenericRV& RV, ProbitMeasure Measure, Extended Guess, int16_t N, const RealAr1& Cs,
                   const IntAr1& Ns, const IntAr1& NGs) {
  CheckCount("The psychometric functions", N, std::min({Cs.size(), Ns.size(), NGs.size()}));
  Extended Sum = 0;
  for (int32_t i = 1; i <= N; ++i) {
    Extended p = RV.CDF(Cs[i]);
    if (p <= NearlyZero) p = NearlyZero;
    if (p >= NearlyOne) p = NearlyOne;
    // The clamp comes before the guessing correction and keeps log(p) and log(1 - p) finite when
    // Guess is 0. With Guess = 0.5 a CDF value of 0.6 becomes 0.5 + 0.6 * 0.5 = 0.8.
    p = Guess + p * (1 - Guess);
    if (Measure == ProbitMeasure::LnLikelihood) {
      Sum += (Ns[i] - NGs[i]) * std::log(p) + NGs[i] * std::log(1 - p);
    } else if (Ns[i] > 0) {  // a condition without trials adds nothing (its proportion is undefined)
      // NGs counts the responses that go with 1 - p, so the observed proportion is 1 - NGs / Ns.
      // With 20 trials, NGs = 5 and p = 0.8, d is 0.8 - 0.75 = 0.05 and the term is 20 * 0.0025 /
      // 0.16 = 0.3125.
      const Extended d = p - (1 - static_cast<Extended>(NGs[i]) / Ns[i]);
      Sum += Ns[i] * d * d / (p * (1 - p));
    }
  }
  return Sum;
}

// Numbers the plot files of one run from 1, so a later run in the same directory writes over the
// files of an earlier one.
int32_t PlotFileCount = 0;

constexpr int32_t BatchChunk = LikelihoodChunk;

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Small shared helpers.

Extended IntPower(Extended X, int32_t N) {
  // A power of 0 or below gives 1, also for X = 0. The integrands rely on this for power 0, where
  // x^0 * PDF(x) has to be the density itself even at x = 0.
  Extended R = 1;
  for (int32_t i = 1; i <= N; ++i) R *= X;
  return R;
}

Extended NormalGammaMoment(int16_t N, const NormalGammaCumulants& C, bool Central) {
  // Builds the moment from cumulants, which simply add for the normal and the gamma part: m_n is
  // the sum over k of C(n-1, k-1) kappa_k m_(n-k). With Mu = 1, Sigma = 2 and no gamma part,
  // kappa_1 = 1 and kappa_2 = 4, so m_1 = 1 and m_2 = 1 * 1 + 4 * 1 = 5; with Central set, kappa_1
  // = 0 and m_2 = 4.
  if (N <= 0) return 1;
  // m_0..m_N, the cumulants kappa_1..kappa_N and one row of Pascal's triangle; on the stack for the orders a
  // fit asks for (at most 20), so that a moment start allocates nothing per trial.
  constexpr int16_t OnStack = 32;
  std::array<Extended, OnStack + 1> MBuf, KappaBuf, RowBuf;
  std::vector<Extended> MHeap, KappaHeap, RowHeap;
  Extended* M = MBuf.data();
  Extended* Kappa = KappaBuf.data();
  Extended* Row = RowBuf.data();
  if (N > OnStack) {
    MHeap.resize(N + 1);
    KappaHeap.resize(N + 1);
    RowHeap.resize(N + 1);
    M = MHeap.data();
    Kappa = KappaHeap.data();
    Row = RowHeap.data();
  }
  // The update in the loop turns one cumulant into the next without factorials. For Shape 2 and
  // Rate 4, kappa_1 is 0.5 and kappa_2 is 0.5 * 1 / 4 = 0.125, which equals 2 * 1! / 4^2.
  Extended GammaTerm = C.Shape == 0 ? 0 : C.Shape / C.Rate;  // Shape (k-1)!/Rate^k, from k = 1 up
  for (int32_t k = 1; k <= N; ++k) {
    Kappa[k] = GammaTerm;
    GammaTerm = GammaTerm * k / C.Rate;
  }
  // A shift of the variable changes the first cumulant and no other, so setting it to 0 is enough
  // to make the same recursion yield moments about the mean. This has to follow the loop, which
  // writes the gamma share into Kappa[1].
  Kappa[1] = Central ? 0 : C.Mu + Kappa[1];
  if (N >= 2) Kappa[2] += C.Sigma * C.Sigma;
  M[0] = 1;
  Row[0] = 1;  // Row[j] = C(n-1, j) while m_n is formed
  for (int32_t n = 1; n <= N; ++n) {
    Extended Sum = 0;
    for (int32_t k = 1; k <= n; ++k) Sum += Row[k - 1] * Kappa[k] * M[n - k];
    M[n] = Sum;
    Row[n] = 1;
    // Runs downward so that Row[j - 1] still belongs to the old row. From 1 2 1, after the closing
    // 1 is appended, it gives Row[2] = 1 + 2 = 3 and Row[1] = 2 + 1 = 3; running upward would add
    // entries already changed.
    for (int32_t j = n - 1; j >= 1; --j) Row[j] += Row[j - 1];
  }
  return M[N];
}

bool ArgumentCountIs(const ParsedCommandType& PC, int16_t NParms, const std::string& Family) {
  if (PC.NArguments == NParms) return true;
  CalcProblem(WrongNumberParms, Family + " distribution requires " + IntToStr(NParms) +
                                    (NParms == 1 ? " parameter." : " parameters."));
  return false;
}

int32_t RoundToLongInt(Extended X) {
  // A nan fails both range comparisons below and would reach the cast, whose result is then
  // undefined, so it is turned into 0 first. In the default rounding mode halves go to the even
  // neighbour: 2.5 gives 2 and 3.5 gives 4.
  if (std::isnan(X)) return 0;
  const Extended R = std::nearbyint(X);
  if (R >= static_cast<Extended>(INT32_MAX)) return INT32_MAX;
  if (R <= static_cast<Extended>(INT32_MIN)) return INT32_MIN;
  return static_cast<int32_t>(R);
}

int16_t RoundToInt(Extended X) {
  // Saturates twice, first to 32 bits and then to 16, so 40000 becomes 32767 instead of wrapping
  // to a negative count or power.
  return static_cast<int16_t>(std::clamp<int32_t>(RoundToLongInt(X), INT16_MIN, INT16_MAX));
}

// ---------------------------------------------------------------------------------------------------------
// ParameterSet.

namespace {
int16_t CheckedListIndex(int16_t Ptr) {
  if (Ptr < 1 || Ptr > MaxParmArray)
    URunAbor::RunAbort("A parameter list holds at most " + IntToStr(MaxParmArray) + " values.");
  return Ptr;
}
// Read on every trial of a fit, for every parameter: a comparison instead of the locale's toupper.
bool IsFixedCode(char C) {
  return C == 'F' || C == 'f';
}
}  // namespace

void ParameterSet::Init(const std::string& PassParmList, bool PassTransform) {
  ParmList = PassParmList;
  Transform = PassTransform;
  ReInit();
  int16_t k = 0;
  for (char C : ParmList) {
    if (IsFixedCode(C)) continue;
    ++k;
    RoundedParm[CheckedListIndex(k)] = std::toupper(static_cast<unsigned char>(C)) == 'I';
  }
}

void ParameterSet::ReInit() {
  // ParmPtr walks the codes and RealPtr the stored values, and they advance separately. Both must
  // be back at 1 before a list is written and again before it is read, as PushParms and PopParms
  // see to.
  ParmPtr = 1;
  RealPtr = 1;
}

int16_t ParameterSet::NParmsVary() const {
  return static_cast<int16_t>(
      std::count_if(ParmList.begin(), ParmList.end(), [](char C) { return !IsFixedCode(C); }));
}

bool ParameterSet::ParmVaries() {
  // A position beyond the codes counts as fixed. The pointer moves on whatever the answer, so a
  // walk must ask exactly once per parameter and in the order of the codes; a skipped or repeated
  // question shifts the answers for the parameters that follow.
  const bool Varies = ParmPtr >= 1 && static_cast<size_t>(ParmPtr) <= ParmList.size() &&
                      !IsFixedCode(ParmList[static_cast<size_t>(ParmPtr) - 1]);
  ++ParmPtr;
  return Varies;
}

void ParameterSet::RealToList(Extended X) {
  // The index is checked before the write, so a list with more than MaxParmArray values ends the
  // run instead of writing past the array.
  RealList[CheckedListIndex(RealPtr)] = X;
  ++RealPtr;
}

Extended ParameterSet::ListToReal() {
  const Extended V = RealList[CheckedListIndex(RealPtr)];
  ++RealPtr;
  return V;
}

void ParameterSet::GtToList(Extended X, Extended Min) {
  // A value at or below the bound is searched from the bound itself.
  RealToList(Transform ? std::sqrt(std::max<Extended>(X - Min, 0)) : X);
}

Extended ParameterSet::ListToGt(Extended Min) {
  const Extended V = ListToReal();
  // Squaring makes each coordinate that the search may try, negative ones included, a value not
  // below Min. With Min = 2 the parameter 11 is stored as sqrt(9) = 3 and comes back as 2 + 9 =
  // 11; a coordinate of -3 gives 11 as well.
  return Transform ? Min + V * V : V;
}

namespace {
// Beyond this search coordinate the logistic map with slope 0.5 is at its bound in Extended arithmetic.
Extended BoundedSaturation() {
  return 2 * MaxExp;
}
}  // namespace

// A value at or beyond a bound is searched from the coordinate that maps back to that bound itself.
void ParameterSet::BoundedToList(Extended X, Extended Min, Extended Max) {
  // InvLogit is reached only for X strictly between the bounds, since its coordinate grows without
  // limit toward either of them. The coordinates stored for the bounds meet the inclusive
  // comparisons in ListToBounded, so a parameter at its limit survives a round trip exactly.
  if (!Transform) {
    RealToList(X);
  } else if (X <= Min) {
    RealToList(-BoundedSaturation());
  } else if (X >= Max) {
    RealToList(BoundedSaturation());
  } else {
    RealToList(InvLogit(Min, Max, 0.5L, X));
  }
}

// Coordinates in the saturated tails give the bound exactly, without the overflow report of Logit.
Extended ParameterSet::ListToBounded(Extended Min, Extended Max) {
  const Extended V = ListToReal();
  if (!Transform) return V;
  if (V <= -BoundedSaturation()) return Min;
  if (V >= BoundedSaturation()) return Max;
  return Logit(Min, Max, 0.5L, V);
}

void ParameterSet::DisplayValues(std::ostream& F) const {
  const size_t N = std::min<size_t>(ParmList.size(), MaxParmArray);
  for (size_t i = 1; i <= N; ++i) F << "Parm " << i << " = " << RealToStr(RealList[i]) << '\n';
}

// ---------------------------------------------------------------------------------------------------------
// DisplayName.

DisplayName& DisplayName::operator=(const std::string& PassText) {
  // Plain text replaces the family word and drops parameter values and any builder, so Str returns
  // exactly this text until SetParms or SetBuilder is called.
  Family = PassText;
  NParms = 0;
  BuildOwner = nullptr;
  Build = nullptr;
  Stale = false;
  return *this;
}

void DisplayName::SetParms(std::initializer_list<NameParm> Values) {
  // Too many values end the run before the copy into the fixed array. The numbers are merely
  // stored here and the text is written when Str is next called, so an Init repeated on each trial
  // of a fit formats no numbers.
  if (Values.size() > MaxParms)
    URunAbor::RunAbort("A display name takes at most " + IntToStr(MaxParms) + " parameter values: " + Family);
  std::copy(Values.begin(), Values.end(), Parms.begin());
  NParms = static_cast<int>(Values.size());
  BuildOwner = nullptr;
  Build = nullptr;
  Stale = true;
}

void DisplayName::SetBuilder(const void* Owner, Builder PassBuild) {
  NParms = 0;
  // The pointer is kept without ownership and used when Str next rebuilds the text. The owner must
  // still exist at that moment, and the name then shows the owner's state at that time, not its
  // state at this call.
  BuildOwner = Owner;
  Build = PassBuild;
  Stale = true;
}

const std::string& DisplayName::Str() const {
  // With neither values nor a builder the family word is the whole name. Otherwise the text is
  // made once and kept until the values or the builder change: Family X with the integers 3 and 5
  // gives X(3,5). The returned reference points into this object, so a later rebuild changes what
  // the caller sees.
  if (Build == nullptr && NParms == 0) return Family;
  if (Stale) {
    Text.clear();
    if (Build != nullptr) {
      Build(BuildOwner, Text);
    } else {
      Text = Family + "(";
      for (int i = 0; i < NParms; ++i) {
        if (i > 0) Text += ",";
        Text +=
            Parms[i].IsInteger ? IntToStr(static_cast<int64_t>(Parms[i].Value)) : RealToStr(Parms[i].Value);
      }
      Text += ")";
    }
    Stale = false;
  }
  return Text;
}

// ---------------------------------------------------------------------------------------------------------
// Construction, memo tables and the helpers of family Init.

GenericRV::GenericRV()
    : InversePrecisP(DefaultInversePrecisP),
      InversePrecisX(DefaultInversePrecisX),
      MyNearlyZero(NearlyZero),
      MyNearlyOne(NearlyOne),
      MyStartStepSize(GlobalStepSize),
      MyMinStepSize(GlobalMinStepSize),
      IntegralPrecisAbs(IntegralPrecision),
      IntegralPrecisRel(IntegralPrecision),
      MyMaxSearches(GlobalSimplexMaxSearches) {
  // The base class computes both integrals itself from the density, so they are marked from the
  // start; a family adds the functions it supplies through SetKnown.
  KnownFn[IntegralXtoNxPDFFn] = true;
  KnownFn[IntegralX_mutoNxPDFFn] = true;
}

GenericRV::~GenericRV() = default;

void GenericRV::SetFamily(DistributionType Type, int16_t NParms, const std::string& Codes, const char* Name) {
  DistType = Type;
  NDistParms = NParms;
  DefaultParmCodes = Codes;
  // The store is set up from the codes just assigned, with the transformation on, so PushParms
  // writes search coordinates and not the raw parameters. The codes must therefore be assigned
  // before this line.
  MyParmStore.Init(DefaultParmCodes, true);
  StringName = Name;
}

void GenericRV::SetFamily(const ParmTable& Table) {
  SetFamily(Table.Facts.Kind, Table.NParms, Table.Codes(), Table.Facts.Name);
  // Once the table is set, the default IthParm, ParmsToList, ListToParms and ResetParm hand their
  // work to it; a family without a table has to override them.
  ParmsDeclared = &Table;
}

void GenericRV::UseFineQuantileWidth() {
  // A width that the user chose takes precedence over the family's finer one, so this call never
  // narrows a quantile search against an explicit setting.
  InversePrecisX = InversePrecisXGiven ? DefaultInversePrecisX : FineInversePrecisX;
}

void GenericRV::SetKnown(std::initializer_list<FunctionType> Fns) {
  // A flag promises that the family has its own version, and the defaults choose their route by
  // it. Marking both PDFFn and CDFFn without overriding either would be fatal: CPDF would call
  // CDF, CCDF would integrate PDF, and the two would call each other without end.
  for (FunctionType Fn : Fns) KnownFn[Fn] = true;
}

void GenericRV::SetPrecisions(Extended Integral, Extended Inverse) {
  IntegralPrecisAbs = Integral;
  IntegralPrecisRel = Integral;
  InversePrecisP = Inverse;
  InversePrecisX = Inverse;
}

void GenericRV::SetSearch(Extended StartStep, Extended MinStep, int32_t MaxSearches) {
  MyStartStepSize = StartStep;
  MyMinStepSize = MinStep;
  MyMaxSearches = MaxSearches;
}

void GenericRV::BeginInit() {
  // The remembered integrals belong to the old parameters and are keyed by limits and power alone,
  // so they must go before anything is computed with new ones. Initialized stays false if the
  // family's Init returns early, and LnLikelihood then answers LnSmallestPos without evaluating a
  // density.
  KnownNew();
  Initialized = false;
}

void GenericRV::EndInit(std::initializer_list<NameParm> NameValues) {
  if (ParmsInName) StringName.SetParms(NameValues);
  Initialized = true;
}

bool GenericRV::Integrate(RealFunctionObject& Fn, Extended From, Extended To, Extended& Result) const {
  return Fn.Integral(From, To, IntegralPrecisAbs, IntegralPrecisRel, IntMinSteps, Result);
}

bool GenericRV::OwnMeanAndSD(Extended& M, Extended& S) {
  // PlacingPieces guards against recursion. Mean or Variance may need a moment integral
  // themselves, which comes back here through IntegrateMoment; the inner request is then refused
  // and that integral runs over its undivided interval.
  if (PlacingPieces || !KnownFn[MeanFn] || !KnownFn[VarianceFn]) return false;
  PlacingPieces = true;
  // Mean and Variance reset CalcResult in their default versions and may report problems of their
  // own. This is only a side question about where to cut an integral, so the caller's status is
  // put back afterwards.
  const CalcResultType Held = CalcResult;
  M = Mean();
  const Extended V = Variance();
  CalcResult = Held;
  PlacingPieces = false;
  // A negative variance gives nan here, which the finiteness test rejects, so the caller falls
  // back to a single piece.
  S = std::sqrt(V);
  return std::isfinite(M) && std::isfinite(S) && S > 0;
}

bool GenericRV::IntegrateMoment(RealFunctionObject& Fn, Extended From, Extended To, Extended& Result) {
  // Cuts the interval at multiples of the SD around the mean, so that a density that is narrow
  // against its range cannot slip between the quadrature points. From 0 to 10 with mean 3 and SD 1
  // the ends are 0, 1, 2, 3, 4, 5, 7, 10; the points -5, -1 and 11 fall outside. The ends must
  // ascend strictly, and the array has room for all nine cuts plus both limits.
  constexpr Extended SDSteps[] = {-8, -4, -2, -1, 0, 1, 2, 4, 8};
  std::array<Extended, std::size(SDSteps) + 2> Ends;
  int16_t NEnds = 0;
  Ends[NEnds++] = From;
  Extended M = 0, S = 0;
  if (To > From && OwnMeanAndSD(M, S))
    for (const Extended Z : SDSteps)
      if (const Extended X = M + Z * S; X > Ends[NEnds - 1] && X < To) Ends[NEnds++] = X;
  Ends[NEnds++] = To;
  return KronrodIntegralOnPieces(Fn, Ends.data(), NEnds, IntegralPrecisAbs, IntegralPrecisRel, Result);
}

void GenericRV::ReportIllegalResetParm(const std::string& Family) {
  CalcProblem(ProgrammerError, "Tried to reset illegal parameter of " + Family);
}

void GenericRV::ReportIllegalIthParm(const std::string& Family) {
  CalcProblem(ProgrammerError, "Tried to retrieve illegal parameter in " + Family);
}

void GenericRV::KnownNew() {
  KnownXToN.Count = 0;
  KnownX_muToN.Count = 0;
  KnownCDFIntegral.Count = 0;
}

void GenericRV::KnownStore(KnownIntArray& KA, Extended From, Extended To, int16_t N, Extended Result) {
  // When the table is full, a new result is simply not kept: the answer stays correct and is
  // integrated again at the next request. Entries run from 1 to Count, which leaves 0 free as the
  // answer for not found.
  if (KA.Count >= MaxKnownInts) return;
  ++KA.Count;
  KA.Store[KA.Count] = KnownIntRec{From, To, Result, N};
}

int16_t GenericRV::KnownFind(const KnownIntArray& KA, Extended From, Extended To, int16_t N) {
  for (int16_t i = 1; i <= KA.Count; ++i) {
    const KnownIntRec& R = KA.Store[i];
    // The limits are compared exactly. This suits repeated requests with the same bounds; a limit
    // that differs in its last digit counts as a new integral.
    if (R.HFrom == From && R.HTo == To && R.HN == N) return i;
  }
  return 0;
}

void GenericRV::PushParms() {
  // PushParms and PopParms form a pair over one store: ParmsToList and ListToParms must visit the
  // parameters in the same order and agree on which of them vary, or values end up in the wrong
  // parameters.
  MyParmStore.ReInit();
  ParmsToList(MyParmStore);
}

void GenericRV::PopParms() {
  MyParmStore.ReInit();
  ListToParms(MyParmStore);
}

// ---------------------------------------------------------------------------------------------------------
// Values, and the dispatch on the kind of distribution.

bool GenericRV::LegalValue(Extended X) {
  // The bounds alone decide legality only for a continuous variable. For the other kinds values
  // between the bounds may be impossible, so a family that does not override this ends the run,
  // whereas NearestLegal below only reports and returns X unchanged.
  if (DistType != DistributionType::Continuous)
    MissingOperation("Function GenericRV.LegalValue not defined.");
  return LowerBound <= X && X <= UpperBound;
}

Extended GenericRV::NearestLegal(Extended X) {
  if (DistType != DistributionType::Continuous) {
    CalcProblem(ProgrammerError, "Function GenericRV.NearestLegal not defined.");
    return X;
  }
  return std::clamp(X, LowerBound, UpperBound);
}

Extended GenericRV::IthValue(int32_t) {
  MissingOperation("Function GenericRV.IthValue not defined.");
}

Extended GenericRV::Random() {
  // The dispatch follows DistType, and the same split serves PDF, CDF, MGF and InverseCDF below. A
  // Mixed distribution has no default method for these and must override them to get more than a
  // report and 0.
  if (DistType == DistributionType::Continuous) return CRandom();
  if (DistType == DistributionType::Discrete) return DRandom();
  return RefuseMixed("Random");
}

Extended GenericRV::PDF(Extended X) {
  if (DistType == DistributionType::Continuous) return CPDF(X);
  if (DistType == DistributionType::Discrete) return DPDF(X);
  return RefuseMixed("PDF");
}

Extended GenericRV::CDF(Extended X) {
  if (DistType == DistributionType::Continuous) return CCDF(X);
  if (DistType == DistributionType::Discrete) return DCDF(X);
  return RefuseMixed("CDF");
}

Extended GenericRV::MGF(Extended Theta) {
  if (DistType == DistributionType::Continuous) return CMGF(Theta);
  if (DistType == DistributionType::Discrete) return DMGF(Theta);
  return RefuseMixed("MGF");
}

Extended GenericRV::InverseCDF(Extended P) {
  if (DistType == DistributionType::Continuous) return CInverseCDF(P);
  if (DistType == DistributionType::Discrete) return DInverseCDF(P);
  return RefuseMixed("InverseCDF");
}

Extended GenericRV::CRandom() {
  if (!KnownFn[InverseCDFFn] && !KnownFn[CDFFn] && !KnownFn[PDFFn]) {
    CalcProblem(NotImplemented, "CRandom needs InverseCDF, CDF, or PDF.");
    return 0;
  }
  // Sends a uniform number through the quantile function. Without a family InverseCDF this runs
  // the bracketing search for each draw, which costs many CDF calls, so a family that is sampled
  // heavily gains much from its own Random or InverseCDF.
  return InverseCDF(CurrentRNG->RealRNG());
}

Extended GenericRV::DRandom() {
  const Extended U = CurrentRNG->RealRNG();
  Extended Sum = 0;
  for (int32_t i = 1; i <= NValues; ++i) {
    const Extended X = IthValue(i);
    // Walks the cumulative probabilities until they reach U. With probabilities 0.2, 0.5 and 0.3,
    // a U of 0.6 passes 0.2 and stops at 0.7, the second value. If rounding leaves the full sum
    // just below U, the last value is returned after the loop.
    Sum += PDF(X);
    if (U <= Sum) return X;
  }
  return IthValue(NValues);
}

Extended GenericRV::CPDF(Extended X) {
  if (X < LowerBound || X > UpperBound) return 0;
  if (!KnownFn[CDFFn] && !KnownFn[InverseCDFFn]) {
    CalcProblem(NotImplemented, "CPDF needs CDF or InverseCDF.");
    return 0;
  }
  // A forward difference over PDFDx. Within PDFDx of the upper bound the first call lies beyond
  // the support, which the default CDF answers with 1.
  const Extended Above = CDF(X + PDFDx);
  return (Above - CDF(X)) / PDFDx;
}

Extended GenericRV::DPDF(Extended X) {
  if (X < LowerBound || X > UpperBound) return 0;
  if (!LegalValue(X)) return 0;
  if (!KnownFn[CDFFn] && !KnownFn[InverseCDFFn]) {
    CalcProblem(NotImplemented, "DPDF needs CDF or InverseCDF.");
    return 0;
  }
  // The jump of the CDF at X is its probability. This holds as long as PDFDx is smaller than the
  // gap to the next lower value, so that the second call still lies above that value.
  const Extended AtX = CDF(X);
  return AtX - CDF(X - PDFDx);
}

Extended GenericRV::CCDF(Extended X) {
  // The limits are answered without an integral, so the CDF is exactly 1 and 0 there however well
  // the quadrature performs. Inside them the power 0 makes the remembered integral a probability.
  if (X >= UpperBound) return 1;
  if (X <= LowerBound) return 0;
  if (!KnownFn[PDFFn]) {
    CalcProblem(NotImplemented, "CCDF needs PDF or InverseCDF.");
    return 0;
  }
  return IntegralXToNxPDF(LowerBound, X, 0);
}

Extended GenericRV::DCDF(Extended X) {
  if (!KnownFn[PDFFn]) {
    CalcProblem(ProgrammerError, "DCDF needs PDF.");
    return 0;
  }
  Extended Sum = 0;
  for (int32_t i = 1; i <= NValues; ++i) {
    const Extended V = IthValue(i);
    // Stopping here requires IthValue to return its values in ascending order. The second test,
    // after the sum, ends the walk on an exact match without fetching one more value.
    if (V > X) break;
    Sum += PDF(V);
    if (V >= X) break;
  }
  return Sum;
}

Extended GenericRV::CMGF(Extended Theta) {
  ExpThetaXxPDF Integrand(*this, Theta);
  Extended Result = 0;
  // Failure to converge is reported, but the best value reached is still returned; a caller that
  // needs to know has to look at CalcResult.
  if (!Integrate(Integrand, LowerBound, UpperBound, Result))
    CalcProblem(PrecisionProblem, "CMGF(" + RealToStr(Theta) + ") did not converge.");
  return Result;
}

Extended GenericRV::DMGF(Extended Theta) {
  Extended Sum = 0;
  for (int32_t i = 1; i <= NValues; ++i) {
    const Extended X = IthValue(i);
    Sum += PDF(X) * std::exp(Theta * X);
  }
  return Sum;
}

// Brackets P between an expanding search up from LowerBound and down from UpperBound, then bisects.
Extended GenericRV::CInverseCDF(Extended P) {
  constexpr int BracketSteps = 10000;
  constexpr int BisectionSteps = 10001;
  if (!KnownFn[CDFFn] && !KnownFn[PDFFn]) {
    CalcProblem(NotImplemented, "CInverseCDF needs PDF or CDF.");
    return 0;
  }
  Extended BelowX = LowerBound;
  Extended FLo = CDF(LowerBound);
  if (P < FLo) {
    CalcProblem(PrecisionProblem, StringName + ".InverseCDF unable to achieve desired low P.");
    return LowerBound;
  }
  // Moving toward zero by halving never reaches it, so once within NearlyZero of zero the search steps onto
  // zero and leaves it by NearlyZero, as from a start at zero; this spares thousands of useless CDF calls.
  Extended X = LowerBound;
  Extended F = FLo;
  // BelowX keeps the last point whose CDF is still under P. With LowerBound = 1 and a quantile
  // near 5 the points are 2, 4 and 8, which leaves BelowX = 4. The search down from an UpperBound
  // of 100 tries 50, 25, 12.5, 6.25 and 3.125 and leaves AboveX = 6.25, so bisection starts from
  // [4, 6.25].
  for (int Step = 0; Step < BracketSteps && F < P; ++Step) {
    if (X > 0) {
      X = 2 * X;
    } else if (X < 0) {
      X = X / 2;
      if (X > -NearlyZero) X = 0;
    } else {
      X = NearlyZero;
    }
    F = CDF(X);
    if (F < P) {
      BelowX = X;
      FLo = F;
    }
  }
  Extended AboveX = UpperBound;
  Extended FHi = CDF(UpperBound);
  if (FHi < P) {
    CalcProblem(PrecisionProblem, StringName + ".InverseCDF unable to achieve desired hi P.");
    return UpperBound;
  }
  X = UpperBound;
  F = FHi;
  for (int Step = 0; Step < BracketSteps && F > P; ++Step) {
    if (X > 0) {
      X = X / 2;
      if (X < NearlyZero) X = 0;
    } else if (X < 0) {
      X = 2 * X;
    } else {
      X = -NearlyZero;
    }
    F = CDF(X);
    if (F > P) {
      AboveX = X;
      FHi = F;
    }
  }
  for (int Step = 0; Step < BisectionSteps && AboveX - BelowX > InversePrecisX; ++Step) {
    const Extended Mid = (BelowX + AboveX) / 2;
    F = CDF(Mid);
    if (F > P) {
      AboveX = Mid;
      FHi = F;
    } else {
      FLo = F;
      BelowX = Mid;
      // An exact hit closes the bracket from both sides, so its width becomes 0 and the loop ends
      // on this point.
      if (F == P) {
        AboveX = Mid;
        FHi = F;
      }
    }
  }
  Extended Result = (BelowX + AboveX) / 2;
  // An end whose CDF equals P exactly is a better answer than the midpoint, which is used only
  // when neither end hits P.
  if (FLo == P) {
    Result = BelowX;
  } else if (FHi == P) {
    Result = AboveX;
  }
  // Reached with a wide bracket only when the step limits ran out first. The bracket and both CDF
  // values are reported in detail, and the result is still returned.
  if (AboveX - BelowX > InversePrecisX) {
    CalcProblem(PrecisionProblem,
                "  Warning: " + StringName + ".InverseCDF(" + RealToStr(P) + ") did not converge.");
    CalcProblem(PrecisionProblem, " AboveX-BelowX = " + RealToStr(AboveX - BelowX) +
                                      " compared with precision " + RealToStr(InversePrecisX));
    CalcProblem(PrecisionProblem, " FHi-FLo = " + RealToStr(FHi - FLo) + " compared with precision " +
                                      RealToStr(InversePrecisP));
    CalcProblem(PrecisionProblem, " BelowX = " + RealToStr(BelowX) + ", AboveX = " + RealToStr(AboveX));
    CalcProblem(PrecisionProblem, "  FLo   =" + RealToStr(FLo) + ", FHi   =" + RealToStr(FHi));
  }
  return Result;
}

namespace {

// The zero of F(x) - P in [A, B], where F(A) - P and F(B) - P have opposite signs (or one is 0), by Brent's
// method: Brent, "Algorithms for Minimization without Derivatives" (1973), chapter 4, procedure zero. Secant
// and inverse quadratic steps inside the bracket, with bisection whenever they would not shrink it fast
// enough; it stops when the bracket is narrower than 2 Width(b), b the best point so far.
template <class CDFFn, class WidthFn>
Extended BrentQuantile(CDFFn F, Extended P, Extended A, Extended FA, Extended B, Extended FB, WidthFn Width) {
  constexpr int MaxSteps = 200;
  constexpr Extended Epsilon = std::numeric_limits<Extended>::epsilon();
  // Subtracting P turns the quantile into a zero of the function. From here on FA, FB and FC hold
  // differences from P, and new evaluations at the end of the loop subtract it too.
  FA -= P;
  FB -= P;
  Extended C = A, FC = FA, D = B - A, E = D;
  for (int Step = 0; Step < MaxSteps; ++Step) {
    // The zero has to lie between B and C. When their values have the same sign, C goes back to A,
    // the previous best point, which lies on the other side, and the remembered step lengths
    // restart from the new bracket.
    if ((FB > 0 && FC > 0) || (FB < 0 && FC < 0)) {
      C = A;
      FC = FA;
      D = E = B - A;
    }
    // Exchanges the points so that B has the smaller distance from P; B is the point that is
    // returned and from which the next step starts.
    if (std::fabs(FC) < std::fabs(FB)) {
      A = B;
      B = C;
      C = A;
      FA = FB;
      FB = FC;
      FC = FA;
    }
    // The first part keeps the tolerance above the rounding error of B itself, so that the steps
    // do not stall when Width is very small or 0.
    const Extended Tol = 2 * Epsilon * std::fabs(B) + Width(B) / 2;
    const Extended Half = (C - B) / 2;
    if (std::fabs(Half) <= Tol || FB == 0) return B;
    if (std::fabs(E) >= Tol && std::fabs(FA) > std::fabs(FB)) {
      const Extended S = FB / FA;
      Extended Pn = 0, Qn = 0;
      // With just two distinct points the step is a secant step; with three it comes from inverse
      // quadratic interpolation. Both are kept as a fraction Pn / Qn so that the division happens
      // only once the step has been accepted.
      if (A == C) {
        Pn = 2 * Half * S;
        Qn = 1 - S;
      } else {
        const Extended Q = FA / FC, R = FB / FC;
        Pn = S * (2 * Half * Q * (Q - R) - (B - A) * (R - 1));
        Qn = (Q - 1) * (R - 1) * (S - 1);
      }
      if (Pn > 0) {
        Qn = -Qn;
      } else {
        Pn = -Pn;
      }
      // The interpolated step is taken only if it stays within three quarters of the way from B to
      // C and is less than half the step before last. Otherwise the interval is halved, which
      // bounds the cost where the CDF is flat or sharply bent.
      if (2 * Pn < std::min(3 * Half * Qn - std::fabs(Tol * Qn), std::fabs(E * Qn))) {
        E = D;
        D = Pn / Qn;
      } else {
        D = Half;
        E = D;
      }
    } else {
      D = Half;
      E = D;
    }
    A = B;
    FA = FB;
    // The point moves by at least Tol toward C. A smaller step could vanish in rounding and leave
    // B where it was.
    B += std::fabs(D) > Tol ? D : std::copysign(Tol, Half);
    FB = F(B) - P;
  }
  return B;
}

}  // namespace

Extended GenericRV::QuantileFromGuess(Extended P, Extended Guess, Extended Step) {
  constexpr int MaxSteps = 200;
  Guess = std::clamp(Guess, LowerBound, UpperBound);
  // A zero or tiny Step would make the doubling below start from almost nothing, so it is raised
  // to the quantile width.
  Step = std::max(Step, InversePrecisX);
  Extended Below = Guess, Above = Guess;
  Extended FBelow = CDF(Below), FAbove = FBelow;
  // The steps double: from Guess = 10 with Step = 1 the points are 9, 7, 3, -5, held at
  // LowerBound. Above follows one point behind, so the bracket is only as wide as the last step.
  // If this loop moves, FAbove is above P and the upward loop does not run.
  for (int K = 0; K < MaxSteps && Below > LowerBound && FBelow > P; ++K) {
    Above = Below;
    FAbove = FBelow;
    Below = std::max(LowerBound, Below - std::ldexp(Step, K));
    FBelow = CDF(Below);
  }
  for (int K = 0; K < MaxSteps && Above < UpperBound && FAbove < P; ++K) {
    Below = Above;
    FBelow = FAbove;
    Above = std::min(UpperBound, Above + std::ldexp(Step, K));
    FAbove = CDF(Above);
  }
  if (FBelow >= P) return Below;  // P at or below the CDF at the lower limit
  if (FAbove <= P) return Above;
  // The width is normally relative to the quantile, 1e-10 * |X|, which would shrink to 0 for a
  // quantile near 0. Floor keeps it positive: on a range from 0 to 1 it is 1e-12, and on a very
  // wide range InversePrecisX caps it. A width the user gave replaces both.
  const Extended Floor = std::min(InversePrecisX, 1e-12L * (UpperBound - LowerBound));
  const bool Given = InversePrecisXGiven;
  const Extended Width = InversePrecisX;
  return BrentQuantile(
      [this](Extended X) { return CDF(X); }, P, Below, FBelow, Above, FAbove,
      [Given, Width, Floor](Extended X) { return Given ? Width : 1e-10L * std::fabs(X) + Floor; });
}

Extended GenericRV::DInverseCDF(Extended P) {
  Extended Sum = 0;
  for (int32_t i = 1; i <= NValues; ++i) {
    const Extended X = IthValue(i);
    Sum += PDF(X);
    // Returns the smallest value whose cumulative probability reaches P, so P = 0 gives the first
    // value. A P that rounding keeps out of reach gives the last one.
    if (Sum >= P) return X;
  }
  return IthValue(NValues);
}

// ---------------------------------------------------------------------------------------------------------
// Moment integrals with their memo tables.

// Power 0 (or below) is the probability integral behind CDF, by the trapezoid rule; powers from 1 up are
// moments, by the bounded quadrature.
bool GenericRV::IntegrateProbabilityOrMoment(RealFunctionObject& Fn, int16_t N, Extended From, Extended To,
                                             Extended& Result) {
  return N >= 1 ? IntegrateMoment(Fn, From, To, Result) : Integrate(Fn, From, To, Result);
}

Extended GenericRV::DIntegralSum(Extended FromX, Extended ToX, Extended Mu, int16_t N, bool Checked) {
  // Finds the index range whose values lie in [FromX, ToX], both ends included. For the values 1,
  // 2, 3, 4 with limits 1.5 and 3, FromI is 2 and ToI is 3. When no value fits, ToI stays at FromI
  // - 1, the loop below does not run and the sum is 0.
  int32_t FromI = 1;
  while (FromI <= NValues && IthValue(FromI) < FromX) ++FromI;
  int32_t ToI = FromI - 1;
  while (ToI < NValues && IthValue(ToI + 1) <= ToX) ++ToI;
  Extended Sum = 0;
  Extended Total = 0;
  for (int32_t i = FromI; i <= ToI; ++i) {
    const Extended X = IthValue(i);
    const Extended P = PDF(X);
    Sum += P * PowerOf(X - Mu, N);
    Total += P;
  }
  if (Checked && Total > 1) {
    std::cout << "FromI, ToI, IthValue(FromI), IthValue(ToI) = " << FromI << " " << ToI << " "
              << RealToStr(IthValue(FromI)) << " " << RealToStr(IthValue(ToI)) << '\n'
              << " gives total probability of " << FormatFixed(Total, 10, 7) << '\n';
    CalcProblem(PrecisionProblem, "Incorrect probability sum in DIntegralXToNxPDF");
  }
  return Sum;
}

Extended GenericRV::IntegralXToNxPDF(Extended FromX, Extended ToX, int16_t N) {
  if (DistType == DistributionType::Mixed) return RefuseMixed("IntegralXToNxPDF");
  const bool Continuous = DistType == DistributionType::Continuous;
  // Equal limits enclose no probability for a continuous variable, but a discrete one may have a
  // value exactly there, so only reversed limits give 0 at once.
  if (Continuous ? ToX <= FromX : ToX < FromX) return 0;
  if (const int16_t i = KnownFind(KnownXToN, FromX, ToX, N); i >= 1) return KnownXToN.Store[i].HResult;
  Extended Result = 0;
  if (Continuous) {
    XToNxPDF Integrand(*this, N);
    if (!IntegrateProbabilityOrMoment(Integrand, N, FromX, ToX, Result))
      CalcProblem(PrecisionProblem, "CIntegralXToNxPDF(" + RealToStr(FromX) + "," + RealToStr(ToX) + "," +
                                        IntToStr(N) + ") did not converge.");
  } else {
    Result = DIntegralSum(FromX, ToX, 0, N, true);
  }
  // A result that did not converge is stored as well, so the same request later returns it from
  // the table without a second report.
  KnownStore(KnownXToN, FromX, ToX, N, Result);
  return Result;
}

Extended GenericRV::IntegralX_muToNxPDF(Extended FromX, Extended ToX, Extended Mu, int16_t N) {
  if (DistType == DistributionType::Mixed) return RefuseMixed("IntegralX_muToNxPDF");
  const bool Continuous = DistType == DistributionType::Continuous;
  if (Continuous ? ToX <= FromX : ToX < FromX) return 0;
  // The key holds no Mu: callers use one Mu per interval and power within one parameter setting.
  if (const int16_t i = KnownFind(KnownX_muToN, FromX, ToX, N); i >= 1) return KnownX_muToN.Store[i].HResult;
  Extended Result = 0;
  if (Continuous) {
    X_muToNxPDF Integrand(*this, N, Mu);
    if (!IntegrateProbabilityOrMoment(Integrand, N, FromX, ToX, Result))
      CalcProblem(PrecisionProblem, "CIntegralX_muToNxPDF(" + RealToStr(FromX) + "," + RealToStr(ToX) + "," +
                                        IntToStr(N) + ") did not converge.");
  } else {
    Result = DIntegralSum(FromX, ToX, Mu, N, false);
  }
  KnownStore(KnownX_muToN, FromX, ToX, N, Result);
  return Result;
}

// The integration-by-parts term of E[X^N]: N x^(N-1) (1 - F) above zero, minus N x^(N-1) F below zero.
Extended GenericRV::CDFIntegral(Extended FromX, Extended ToX, int16_t N) {
  if (ToX <= FromX) return 0;
  if (const int16_t i = KnownFind(KnownCDFIntegral, FromX, ToX, N); i >= 1)
    return KnownCDFIntegral.Store[i].HResult;
  Extended Result = 0;
  if (DistType == DistributionType::Discrete) {
    for (int32_t i = 1; i <= NValues; ++i) {
      const Extended X = IthValue(i);
      Result += PowerOf(X, N) * CDF(X);
    }
  } else {
    CDFIntegrator Integrand(*this, N, static_cast<int16_t>(N - 1));
    const auto Part = [&](Extended From, Extended To, bool Complement, const std::string& Key) {
      Integrand.UseComplement = Complement;
      Extended Value = 0;
      if (!IntegrateMoment(Integrand, From, To, Value))
        CalcProblem(PrecisionProblem, "CDFIntegral(" + Key + "," + IntToStr(N) + ") did not converge.");
      return Value;
    };
    const std::string From = RealToStr(FromX), To = RealToStr(ToX);
    // The range is split at 0 because the formula for each side differs. For a uniform variable on
    // [-1, 1] and N = 1 the upper part is the integral of (1 - x) / 2 from 0 to 1, 0.25, the lower
    // part is 0.25 too, and the difference 0 is the mean.
    if (FromX >= 0) {
      Result = Part(FromX, ToX, true, From + "," + To);
    } else if (ToX <= 0) {
      Result = -Part(FromX, ToX, false, From + "," + To);
    } else {
      const Extended Pos = Part(0, ToX, true, "0," + To);
      Result = Pos - Part(FromX, 0, false, From + ",0");
    }
  }
  KnownStore(KnownCDFIntegral, FromX, ToX, N, Result);
  return Result;
}

Extended GenericRV::RawMoment(int16_t I) {
  const bool Discrete = DistType == DistributionType::Discrete;
  // The cheapest exact route comes first: sums over the values for a discrete variable, then
  // integration by parts when only the CDF is known, and finally the integral of the density.
  if (Discrete && KnownFn[PDFFn]) {
    Extended Sum = 0;
    for (int32_t i = 1; i <= NValues; ++i) {
      const Extended X = IthValue(i);
      Sum += PDF(X) * IntPower(X, I);
    }
    return Sum;
  }
  if (Discrete && KnownFn[CDFFn]) {
    Extended Sum = 0;
    Extended Previous = 0;
    for (int32_t i = 1; i <= NValues; ++i) {
      const Extended X = IthValue(i);
      const Extended F = CDF(X);
      // The rise of the CDF from the previous value is the probability of this one, so the values
      // must come in ascending order.
      Sum += IntPower(X, I) * (F - Previous);
      Previous = F;
    }
    return Sum;
  }
  if (DistType == DistributionType::Continuous && KnownFn[CDFFn] && !KnownFn[PDFFn]) {
    if (I == 0) return IntegralXToNxPDF(LowerBound, UpperBound, 0);
    const Extended ByParts = CDFIntegral(LowerBound, UpperBound, I);
    // Integration by parts leaves a boundary term when the support does not contain 0. For a
    // uniform variable on [2, 4] the integral of 1 - F is 1, and adding the lower bound 2 gives
    // the mean 3.
    if (LowerBound > 0) return ByParts + PowerOf(LowerBound, I);
    if (UpperBound < 0) return ByParts + PowerOf(UpperBound, I);
    return ByParts;
  }
  if (!KnownFn[PDFFn]) {
    // Without density or CDF only the first two raw moments can be rebuilt, from the mean and the
    // variance. Any other order ends the run rather than return a wrong number.
    if (I == 1 && KnownFn[MeanFn]) return Mean();
    if (I == 2 && KnownFn[MeanFn] && KnownFn[VarianceFn]) {
      const Extended M = Mean();
      return M * M + Variance();
    }
    MissingOperation("Unable to compute GenericRV.RawMoment " + IntToStr(I) + " for " + StringName);
  }
  return IntegralXToNxPDF(LowerBound, UpperBound, I);
}

Extended GenericRV::CenMoment(int16_t I) {
  if (I == 1) return 0;
  if (KnownFn[RawMomentFn]) {
    const Extended M = Mean();
    Extended Sum = 0;
    for (int16_t k = 0; k <= I; ++k) {
      const Extended Term = NChooseK(I, k) * RawMoment(static_cast<int16_t>(I - k)) * PowerOf(M, k);
      Sum += (k % 2 == 0) ? Term : -Term;
    }
    return Sum;
  }
  return IntegralX_muToNxPDF(LowerBound, UpperBound, Mean(), I);
}

// The mean (I = 1) of a density integrated numerically is taken about the interval's point nearest to 0, as
// in DefaultMean, so that its error scales with the interval and not with the location.
Extended GenericRV::ConditionalRawMoment(Extended FromX, Extended ToX, int16_t I) {
  const Extended F1 = CDF(FromX);
  const Extended F2 = CDF(ToX);
  if (F2 - F1 == 0) return 0;
  if (I == 1 && DistType == DistributionType::Continuous && KnownFn[PDFFn] && ToX > FromX) {
    // The integral holds (x - c) f(x) over the interval, so it is divided by the interval's
    // probability before the centre c is added back. The test above has already excluded a
    // probability of 0.
    return MomentCentre(FromX, ToX) + CentredIntegral(FromX, ToX) / (F2 - F1);
  }
  return IntegralXToNxPDF(FromX, ToX, I) / (F2 - F1);
}

Extended GenericRV::ConditionalCenMoment(Extended FromX, Extended ToX, int16_t I) {
  const Extended F1 = CDF(FromX);
  const Extended F2 = CDF(ToX);
  if (F2 - F1 == 0 || I == 1) return 0;
  const Extended Mu = ConditionalRawMoment(FromX, ToX, 1);
  return IntegralX_muToNxPDF(FromX, ToX, Mu, I) / (F2 - F1);
}

// ---------------------------------------------------------------------------------------------------------
// Summary statistics.

Extended GenericRV::Median() {
  // Clears the shared status so that it describes this request alone. Mean, Variance, RelSkewness
  // and Hazard do the same, so a caller that wants an earlier problem must read or save CalcResult
  // before calling them.
  CalcResult = OK;
  return InverseCDF(0.5L);
}

Extended GenericRV::Mean() {
  CalcResult = OK;
  return DefaultMean();
}

// The integral of x f(x) converges to a relative precision of its value, which a large location dominates
// (ApprFreqPolygon(Normal(1e6,1),1000) had the mean 999999.07); about the range's point nearest to 0 the
// error scales with the range instead.
Extended GenericRV::DefaultMean() {
  if (DistType != DistributionType::Continuous || !KnownFn[PDFFn] || KnownFn[RawMomentFn])
    return RawMoment(1);
  return MomentCentre(LowerBound, UpperBound) + CentredIntegral(LowerBound, UpperBound);
}

// The point of [FromX, ToX] nearest to 0: 0 itself inside, else the nearer end, so that the integrand
// (x - c) f(x) is the raw one where the raw one loses nothing and never grows with the location. The memo's
// key (FromX, ToX, 1) holds no Mu: with the power 1 the framework uses this centre alone (the central
// moments of power 1 are 0 without an integral).
Extended GenericRV::MomentCentre(Extended FromX, Extended ToX) {
  return std::clamp<Extended>(0, FromX, ToX);
}

Extended GenericRV::CentredIntegral(Extended FromX, Extended ToX) {
  return IntegralX_muToNxPDF(FromX, ToX, MomentCentre(FromX, ToX), 1);
}

// RawMoment(2) - Mean^2 cancels to nothing when the location is large against the spread (Uniform(1e6,
// 1e6 + 0.001) gave -25.6): a discrete distribution, and a continuous one without closed-form raw moments,
// take the central moment, which costs one integral or sum as the raw one does.
Extended GenericRV::Variance() {
  CalcResult = OK;
  if (KnownFn[CenMomentFn]) return CenMoment(2);
  const Extended M = KnownFn[MeanFn] ? Mean() : DefaultMean();
  // A discrete sum about M costs what the raw one does, closed form or not.
  const bool Central = DistType == DistributionType::Discrete ||
                       (!KnownFn[RawMomentFn] && DistType == DistributionType::Continuous &&
                        (KnownFn[PDFFn] || KnownFn[CDFFn]));
  if (Central) return CentralVariance(M);
  // The subtraction remains for variables with raw moments of their own and no central route,
  // where it needs no new integral of the density.
  return RawMoment(2) - M * M;
}

// With a density (or a discrete distribution): the integral of (x - M)^2 f(x). With only a CDF, by parts on
// either side of M: 2 Int (M - x) F(x) dx below M plus 2 Int (x - M) (1 - F(x)) dx above it.
Extended GenericRV::CentralVariance(Extended M) {
  if (DistType == DistributionType::Discrete || KnownFn[PDFFn])
    return IntegralX_muToNxPDF(LowerBound, UpperBound, M, 2);
  // Multiplier 2 and power 1 give the integrand 2 (x - M) G(x), the derivative of (x - M)^2 times
  // the tail.
  CDFIntegrator Integrand(*this, 2, 1);
  Integrand.Centre = M;
  const auto Part = [&](Extended From, Extended To, bool Complement) {
    Integrand.UseComplement = Complement;
    Extended Value = 0;
    if (To > From && !Integrate(Integrand, From, To, Value))
      CalcProblem(PrecisionProblem,
                  "CDFIntegral(" + RealToStr(From) + "," + RealToStr(To) + ",2) did not converge.");
    return Value;
  };
  // M may come from a numerical integral and land slightly outside the support; holding it inside
  // keeps both parts from having reversed limits.
  const Extended Centre = std::clamp(M, LowerBound, UpperBound);
  // Below M the factor x - M is negative, so subtracting that part adds to the variance. For a
  // uniform variable on [0, 2] with M = 1 the upper part is 1/6 and the lower one -1/6, together
  // 1/3.
  return Part(Centre, UpperBound, true) - Part(LowerBound, Centre, false);
}

Extended GenericRV::SD() {
  const Extended V = Variance();
  // Cancellation can leave a slightly negative variance. It is reported and 0 returned instead of
  // nan, and RelSkewness then stops on the status.
  if (V < 0) {
    CalcProblem(PrecisionProblem, "Found negative variance of " + RealToStr(V) + " when computing SD.");
    return 0;
  }
  return std::sqrt(V);
}

Extended GenericRV::CV() {
  const Extended M = Mean();
  if (M == 0) {
    CalcProblem(DivideByZero, "Cannot compute CV of distribution with mean = 0.");
    return 0;
  }
  return SD() / M;
}

Extended GenericRV::RawSkewness() {
  Extended M3 = 0;
  if (KnownFn[CenMomentFn]) {
    M3 = CenMoment(3);
  } else if (KnownFn[RelSkewnessFn]) {
    // Recovers the third central moment as the relative skewness times SD^3. RelSkewnessFn may be
    // marked only by a family with its own version, since the default RelSkewness calls back into
    // this method.
    const Extended Rel = RelSkewness();
    const Extended V = Variance();
    M3 = Rel * V * std::sqrt(V);
  } else if (KnownFn[RawMomentFn]) {
    const Extended M1 = RawMoment(1);
    const Extended M2 = RawMoment(2);
    const Extended RawM3 = RawMoment(3);
    M3 = 2 * M1 * M1 * M1 + (RawM3 - 3 * M1 * M2);
  } else {
    M3 = CenMoment(3);
  }
  if (!ResultOK() || M3 == 0) return 0;
  // The root is taken of the absolute value and the sign restored, because a fractional power of a
  // negative number is not real: M3 = -8 gives -2. The unit is therefore that of the variable
  // itself.
  const Extended Root = PowerOf(std::fabs(M3), 1.0L / 3);
  return M3 < 0 ? -Root : Root;
}

Extended GenericRV::RelSkewness() {
  CalcResult = OK;
  const Extended S = SD();
  if (!ResultOK() || S == 0) return 0;
  const Extended R = RawSkewness();
  if (!ResultOK()) return 0;
  return R * R * R / (S * S * S);
}

Extended GenericRV::Kurtosis() {
  const Extended V = Variance();
  if (!ResultOK()) return 0;
  const Extended M4 = CenMoment(4);
  if (!ResultOK()) return 0;
  if (V == 0) {
    CalcProblem(PrecisionProblem, "Cannot compute Kurtosis because variance is zero.");
    return 0;
  }
  // This is the plain ratio without subtracting 3, so a normal distribution gives 3.
  return M4 / (V * V);
}

Extended GenericRV::Hazard(Extended X) {
  CalcResult = OK;
  const Extended Survival = 1 - CDF(X);
  if (!ResultOK()) return 0;
  if (Survival > 0) return PDF(X) / Survival;
  // Beyond the last possible value the hazard has no meaning. Only the status is set here, without
  // a message, so scanning or plotting past the upper limit does not fill the output.
  CalcResult = Undefined;
  return 0;
}

// ---------------------------------------------------------------------------------------------------------
// Likelihoods and goodness of fit.

Extended GenericRV::LnLikelihood(int16_t N, const RealAr1& Obs) {
  if (!Initialized) return LnSmallestPos;
  CheckCount("LnLikelihood", N, Obs.size());
  return SumOfLnPDFs(N, Obs);
}

Extended GenericRV::ZeroDensityPenalty(Extended X) const {
  // Makes the penalty grow with the distance from the support. With LowerBound = 0, X = -4 gives
  // Distance 50 and X = -9 gives 100, which lowers the logarithm by ln 2. A zero density inside
  // the support keeps Distance 1. The lower limit on P keeps the logarithm finite for very large
  // distances.
  Extended Distance = 1;
  if (X < LowerBound) {
    Distance = 10 * (1 + (LowerBound - X));
  } else if (X > UpperBound) {
    Distance = 10 * (1 + (X - UpperBound));
  }
  Extended P = VeryNearlyZero / Distance;
  if (P < SmallestPos) P = SmallestPos;
  return std::log(P);
}

// The sample goes through LnPDFs in chunks that stay in the first-level cache; each chunk's finite terms are
// summed with compensation and the lanes' sums added in Extended, so no digits are lost for any sample size.
// An impossible observation gets a tiny density that falls with its distance outside the support, so the
// search is led back to parameters under which it is possible.
Extended GenericRV::SumOfLnPDFs(int32_t N, const RealAr1& Obs) {
  // A binding for this same array and count supplies the doubles ready converted; otherwise each
  // chunk is converted below. Doubles count from 0 and Obs from 1, hence the + 1 wherever the
  // original value is needed.
  const SampleBinding* Bound = SampleBinding::Find(N, Obs);
  double Converted[BatchChunk];
  double Terms[BatchChunk];
  Extended Sum = 0;
  for (int32_t Start = 0; Start < N; Start += BatchChunk) {
    const int32_t Length = std::min(BatchChunk, N - Start);
    const double* X = Converted;
    bool InRange = true;
    if (Bound != nullptr) {
      X = Bound->X + Start;
      // This flag describes the whole bound sample, so one observation beyond the range of doubles
      // sends every chunk through the Extended densities. Without a binding, only the chunk that
      // holds it takes that path.
      InRange = Bound->InDoubleRange;
    } else {
      for (int32_t k = 0; k < Length; ++k) {
        const Extended Value = Obs[static_cast<size_t>(Start + k + 1)];
        Converted[k] = static_cast<double>(Value);
        // Looks for values that were finite before the conversion and are not afterwards. An
        // observation that is itself infinite or nan does not count as out of range.
        if (!std::isfinite(Converted[k]) && std::isfinite(Value)) InRange = false;
      }
    }
    if (!InRange) {
      // An observation beyond the range of doubles: this chunk takes the densities in Extended.
      for (int32_t k = 0; k < Length; ++k) {
        const Extended Value = Obs[static_cast<size_t>(Start + k + 1)];
        const Extended P = PDF(Value);
        if (P < 0) URunAbor::RunAbort("Negative PDF obtained in LnLikelihood.");
        Sum += P == 0 ? ZeroDensityPenalty(Value) : std::log(P);
      }
      continue;
    }
    // The last partial vector of any path lies in the last MaxSumLanes slots: one that a kernel leaves
    // unwritten sums to nan, never to a value an earlier call left there.
    constexpr double Unwritten = std::numeric_limits<double>::quiet_NaN();
    const int32_t Tail = std::min(Length, MaxSumLanes);
    std::fill_n(Terms + (Length - Tail), Tail, Unwritten);
    double Sums[MaxSumLanes], Corrections[MaxSumLanes];
    std::fill_n(Sums, MaxSumLanes, Unwritten);
    std::fill_n(Corrections, MaxSumLanes, Unwritten);
    const int32_t Impossible = SumLnPDFs(Length, X, Terms, Sums, Corrections);
    for (int32_t k = 0; k < MaxSumLanes; ++k) Sum += static_cast<Extended>(Sums[k]) + Corrections[k];
    if (Impossible == 0) continue;
    // A nonzero count means that Terms marks the impossible observations with -HUGE_VAL, which the
    // sums leave out. An override of SumLnPDFs that returns such a count must therefore have
    // filled Terms for the whole chunk, or penalties would be missed.
    for (int32_t k = 0; k < Length; ++k)
      if (Terms[k] == -HUGE_VAL) Sum += ZeroDensityPenalty(Obs[static_cast<size_t>(Start + k + 1)]);
  }
  return Sum;
}

void GenericRV::PDFs(int32_t N, const double* X, double* Out) {
  for (int32_t i = 0; i < N; ++i) Out[i] = static_cast<double>(PDF(X[i]));
}

void GenericRV::LnPDFs(int32_t N, const double* X, double* Out) {
  for (int32_t i = 0; i < N; ++i) Out[i] = LnPDFOfValue(X[i]);
}

int32_t GenericRV::SumLnPDFs(int32_t N, const double* X, double* Terms, double* Sums, double* Corrections) {
  // A family that overrides only LnPDFs gets its batched sum from here. SumFinite leaves out the
  // terms that are not finite and returns how many it found impossible, which SumOfLnPDFs then
  // replaces by penalties.
  LnPDFs(N, X, Terms);
  return BatchKernels().SumFinite(N, Terms, Sums, Corrections);
}

const NormalKernel* GenericRV::NormalLnPDF() {
  return nullptr;
}

TrialStatus GenericRV::TrialNegLnLikelihood(const ParameterSet&, const double*, int16_t, const RealAr1&,
                                            double&) {
  return TrialStatus::Unsupported;
}

TrialStatus GenericRV::NormalTrial(const double*&, NormalTrialValues&) {
  return TrialStatus::Unsupported;
}

double GenericRV::LnPDFOfValue(Extended X) {
  const Extended P = PDF(X);
  if (P < 0) URunAbor::RunAbort("Negative PDF obtained in LnLikelihood.");
  // The logarithm is taken in Extended before narrowing, so a density of 1e-400, which a double
  // would hold as 0, still yields about -921. Only a true zero becomes the marker -HUGE_VAL.
  return P == 0 ? -HUGE_VAL : static_cast<double>(std::log(P));
}

void GenericRV::PDFsFromLnPDFs(int32_t N, const double* X, double* Out) {
  // Out serves as the work array: it receives the logarithms first and is then exponentiated in
  // place, so no second buffer is needed.
  LnPDFs(N, X, Out);
  BatchKernels().Exp(N, Out);
}

// ---------------------------------------------------------------------------------------------------------
// Bound samples and the helpers of the families' batched densities.

namespace {
// Active bindings form a chain from the innermost outward, shared by the whole program without
// locking. They must end in the reverse order of their creation, as local objects in nested scopes
// do.
const SampleBinding* InnermostBinding = nullptr;
// The doubles of each nesting depth of bindings, kept so that the next fit reuses them.
std::vector<std::vector<double>> BindingStore;
int32_t BindingDepth = 0;

SampleMoments MakeMoments(int32_t N, const RealAr1& Obs) {
  SampleMoments M;
  M.N = N;
  // An empty sample returns here before Obs[1] is read, with only N filled in.
  if (N < 1) return M;
  Extended Sum = 0;
  M.Min = M.Max = Obs[1];
  for (int32_t i = 1; i <= N; ++i) {
    const Extended X = Obs[static_cast<size_t>(i)];
    Sum += X;
    M.Min = std::min(M.Min, X);
    M.Max = std::max(M.Max, X);
  }
  M.Mean = Sum / N;
  for (int32_t i = 1; i <= N; ++i) {
    // The squares are taken about the finished mean in a second pass. Subtracting N * Mean^2 from
    // a sum of raw squares would lose digits when the mean is large against the spread.
    const Extended D = Obs[static_cast<size_t>(i)] - M.Mean;
    M.CentredSS += D * D;
  }
  return M;
}
}  // namespace

SampleBinding::SampleBinding(int32_t PassN, const RealAr1& PassObs)
    : N(std::max<int32_t>(PassN, 0)),
      Source(&PassObs),
      X(nullptr),
      InDoubleRange(true),
      Outer(InnermostBinding) {
  // A count the array cannot hold binds nothing: the likelihood's own check reports it when it is used.
  if (static_cast<size_t>(N) >= PassObs.size()) {
    // A null Source marks a binding that was never entered in the chain; the destructor checks it
    // so that it does not lower a depth that was not raised.
    Source = nullptr;
    return;
  }
  // Adding a depth may move the inner vectors to new storage, but moving a vector keeps its own
  // buffer, so the X pointers of outer bindings stay valid.
  if (static_cast<size_t>(BindingDepth) >= BindingStore.size()) BindingStore.emplace_back();
  std::vector<double>& Store = BindingStore[static_cast<size_t>(BindingDepth)];
  ++BindingDepth;
  if (Store.size() < static_cast<size_t>(N) + 1) Store.resize(static_cast<size_t>(N) + 1);
  for (int32_t i = 0; i < N; ++i) {
    const Extended Value = PassObs[static_cast<size_t>(i + 1)];
    Store[static_cast<size_t>(i)] = static_cast<double>(Value);
    if (!std::isfinite(Store[static_cast<size_t>(i)]) && std::isfinite(Value)) InDoubleRange = false;
  }
  X = Store.data();
  Moments = MakeMoments(N, PassObs);
  // Entered in the chain last, when the doubles and the moments are complete, so that Find cannot
  // return a half-filled binding.
  InnermostBinding = this;
}

SampleBinding::~SampleBinding() {
  if (Source == nullptr) return;
  InnermostBinding = Outer;
  --BindingDepth;
}

const SampleBinding* SampleBinding::Find(int32_t N, const RealAr1& Obs) {
  for (const SampleBinding* B = InnermostBinding; B != nullptr; B = B->Outer)
    if (B->Source == &Obs && B->N == N) return B;
  return nullptr;
}

SampleMoments MomentsOfSample(int32_t N, const RealAr1& Obs) {
  if (const SampleBinding* Bound = SampleBinding::Find(N, Obs)) return Bound->Moments;
  CheckCount("The moments of a sample", N, Obs.size());
  return MakeMoments(N, Obs);
}

namespace {
// The neighbouring double towards +infinity (Up) or -infinity, without the library call: every trial of a
// fit converts its family's bounds.
double NextDouble(double X, bool Up) {
  if (!std::isfinite(X)) return X;
  // Zero needs its own answer, because lowering its bit pattern by one would not give a
  // neighbouring number.
  if (X == 0) return Up ? __DBL_DENORM_MIN__ : -__DBL_DENORM_MIN__;
  // For a finite double, adding 1 to the bit pattern gives the next larger magnitude and
  // subtracting 1 the next smaller. Going up from -1 therefore subtracts, since the magnitude has
  // to shrink.
  const auto Bits = std::bit_cast<uint64_t>(X);
  return std::bit_cast<double>((X > 0) == Up ? Bits + 1 : Bits - 1);
}
}  // namespace

BatchBounds BoundsInDouble(Extended Lo, Extended Hi, bool OpenLo, bool OpenHi) {
  double LoIn = static_cast<double>(Lo);
  // Rounding to double may land outside the Extended interval, so the bound is moved one double
  // inward in that case, and also when an open bound converts exactly. An open bound at 0 becomes
  // the smallest positive double. A closed comparison with the results then agrees with the
  // original interval.
  if (LoIn < Lo || (OpenLo && LoIn == Lo)) LoIn = NextDouble(LoIn, true);
  double HiIn = static_cast<double>(Hi);
  if (HiIn > Hi || (OpenHi && HiIn == Hi)) HiIn = NextDouble(HiIn, false);
  return {LoIn, HiIn};
}

SplitLocation SplitInDouble(Extended X) {
  const double Hi = static_cast<double>(X);
  // The second part holds what the conversion dropped, so that a batched density can subtract the
  // location in two steps without losing it. For an infinite first part the difference would be
  // infinite or nan, hence 0.
  return {Hi, std::isfinite(Hi) ? static_cast<double>(X - Hi) : 0.0};
}

Extended GenericRV::YNProbitLnLikelihood(int16_t N, const RealAr1& Cs, const IntAr1& Ns, const IntAr1& NGs) {
  return ProbitSum(*this, ProbitMeasure::LnLikelihood, 0, N, Cs, Ns, NGs);
}

Extended GenericRV::YNProbitChiSq(int16_t N, const RealAr1& Cs, const IntAr1& Ns, const IntAr1& NGs) {
  return ProbitSum(*this, ProbitMeasure::ChiSq, 0, N, Cs, Ns, NGs);
}

Extended GenericRV::mAFCProbitLnLikelihood(int16_t M, int16_t N, const RealAr1& Cs, const IntAr1& Ns,
                                           const IntAr1& NGs) {
  // An observer who guesses among M alternatives is right with probability 1 / M, so M = 2 sets
  // the lower limit of the curve at 0.5.
  return ProbitSum(*this, ProbitMeasure::LnLikelihood, 1.0L / M, N, Cs, Ns, NGs);
}

Extended GenericRV::mAFCProbitChiSq(int16_t M, int16_t N, const RealAr1& Cs, const IntAr1& Ns,
                                    const IntAr1& NGs) {
  return ProbitSum(*this, ProbitMeasure::ChiSq, 1.0L / M, N, Cs, Ns, NGs);
}

Extended GenericRV::GofFChiSq(int16_t NBins, const RealAr1& BinBounds, const RealAr1& BinProbs) {
  CheckCount("GofFChiSq", NBins, std::min(BinBounds.size(), BinProbs.size()));
  // A continuous variable starts its first bin at BinBounds[0] and leaves out the probability
  // below it. For a discrete one the first bin takes in everything up to BinBounds[1], and entry 0
  // is not used.
  Extended Previous = DistType == DistributionType::Continuous ? CDF(BinBounds[0]) : 0;
  Extended Total = 0;
  Extended ChiSq = 0;
  for (int32_t i = 1; i <= NBins; ++i) {
    const Extended O = BinProbs[i];
    Total += O;
    const Extended C = CDF(BinBounds[i]);
    ChiSq += BinTerm(O, C - Previous);
    Previous = C;
  }
  // Observed mass missing from the bins is compared with the probability above the last bound.
  // With a total of 0.9 and a CDF of 0.95 there, the term is (0.1 - 0.05)^2 / 0.05 = 0.05. The
  // result is in proportions and is not multiplied by a sample size.
  if (Total < 1) ChiSq += BinTerm(1 - Total, 1 - Previous);
  return ChiSq;
}

// ---------------------------------------------------------------------------------------------------------
// Range and shape statistics.

Extended GenericRV::Minimum() {
  return LowerBound;
}

Extended GenericRV::Maximum() {
  return UpperBound;
}

Extended GenericRV::SIQR() {
  const Extended Q3 = InverseCDF(0.75L);
  return (Q3 - InverseCDF(0.25L)) / 2;
}

Extended GenericRV::MMMSD() {
  const Extended S = SD();
  if (S == 0) return 0;
  const Extended M = Mean();
  return (M - Median()) / S;
}

Extended GenericRV::PctileSkew(Extended P) {
  const Extended Md = Median();
  const Extended Q1 = InverseCDF(P);
  const Extended Q2 = InverseCDF(1 - P);
  if (Q1 == Q2) {
    CalcProblem(DivideByZero, "Tried to divide by zero in PctileSkew.");
    return 0;
  }
  // The sign depends on P. For quartiles 1 and 5 around a median of 2, P = 0.25 gives (6 - 4) / (1
  // - 5) = -0.5 and P = 0.75 gives 0.5.
  return ((Q1 + Q2) - 2 * Md) / (Q1 - Q2);
}

Extended GenericRV::PDFBin(Extended X, Extended Width) {
  const Extended AtX = CDF(X);
  return CDF(X + Width) - AtX;
}

// ---------------------------------------------------------------------------------------------------------
// Plots.

void GenericRV::PlotFunction(FunctionType Fn, Extended FromX, Extended ToX) {
  if (ToX <= FromX) {
    CalcProblem(IllegalParms, "Upper bound fails to exceed lower bound.");
    return;
  }
  switch (PlotType) {
    case TPlotType::AsciiPlots:
      AsciiPlotFunction(Fn, FromX, ToX);
      return;
    case TPlotType::TavGraphPlots:
      TavGraphPlotFunction(Fn, FromX, ToX);
      return;
  }
  CalcProblem(ProgrammerError, "Undefined plot type in PlotFunction");
}

void GenericRV::EvaluateForPlot(FunctionType Fn, Extended FromX, Extended ToX, int32_t NPoints,
                                RealAr1& Values) {
  ParmArray Args{};
  // Follows the argument layout of ResultFromFuncType: entry 0 is the number of arguments and
  // entry 1 the value. NPoints must be at least 2, since the spacing divides by NPoints - 1.
  Args[0] = 1;
  Values.assign(static_cast<size_t>(NPoints) + 1, 0);
  const Extended Spacing = (ToX - FromX) / (NPoints - 1);
  for (int32_t j = 1; j <= NPoints; ++j) {
    Extended X = FromX + (j - 1) * Spacing;
    // Between two possible values a discrete density would be 0 almost everywhere, so the point
    // moves to the nearest value. The argument of the MGF is not a value of the variable and stays
    // as it is.
    if (DistType == DistributionType::Discrete && Fn != MGFFn) X = NearestLegal(X);
    Args[1] = X;
    Values[j] = ResultFromFuncType(Fn, Args);
  }
}

void GenericRV::AsciiPlotFunction(FunctionType Fn, Extended FromX, Extended ToX) {
  constexpr int32_t NPoints = 60;
  constexpr int NLevels = 16;
  constexpr int LabelWidth = 9;  // label, "|" and 60 points make 70 columns
  RealAr1 Values;
  EvaluateForPlot(Fn, FromX, ToX, NPoints, Values);
  // The limits start the wrong way round, so that Hi < Lo afterwards means that no finite value
  // was found.
  Extended Lo = LargestPos, Hi = LargestNeg;
  for (int32_t j = 1; j <= NPoints; ++j) {
    if (!std::isfinite(Values[j])) continue;
    Lo = std::min(Lo, Values[j]);
    Hi = std::max(Hi, Values[j]);
  }
  if (Hi < Lo) {
    OutString("No finite values to plot.");
    return;
  }
  // A constant curve has no height to scale by; a single row of stars is drawn instead of dividing
  // by Hi - Lo = 0.
  if (Hi == Lo) {
    OutString(std::string(NPoints, '*'));
    return;
  }
  for (int Level = NLevels; Level >= 1; --Level) {
    std::string Label = Level == NLevels ? RealToStr(Hi) : Level == 1 ? RealToStr(Lo) : "";
    std::string Row = PadLeft(Label, LabelWidth) + "|";
    for (int32_t j = 1; j <= NPoints; ++j) {
      // Maps Lo to level 1 and Hi to level 16. A value halfway between gives 0.5 * 15 = 7.5, which
      // rounds to 8 and so marks level 9.
      const bool Mark =
          std::isfinite(Values[j]) &&
          1 + static_cast<int>(std::nearbyint((Values[j] - Lo) / (Hi - Lo) * (NLevels - 1))) == Level;
      Row += Mark ? '*' : ' ';
    }
    OutString(Row);
  }
  OutString(std::string(LabelWidth, ' ') + "|" + std::string(NPoints, '_'));
  const std::string Left = RealToStr(FromX), Right = RealToStr(ToX);
  // The lengths are compared before the subtraction because they are unsigned: two long labels
  // would otherwise wrap around to an enormous gap. They are then set one blank apart.
  const size_t Gap = NPoints + 1 > Left.size() + Right.size() ? NPoints + 1 - Left.size() - Right.size() : 1;
  OutString(std::string(LabelWidth, ' ') + Left + std::string(Gap, ' ') + Right);
}

// There is no graphics window: the curve is written as an SVG picture whose file name is shown.
void GenericRV::TavGraphPlotFunction(FunctionType Fn, Extended FromX, Extended ToX) {
  constexpr int Width = 640, Height = 440, Margin = 60, PlotWidth = Width - 2 * Margin,
                PlotHeight = Height - 2 * Margin;
  // One point for every two pixels: the plot is 640 - 120 = 520 wide, which makes 261 points.
  constexpr int32_t NPoints = PlotWidth / 2 + 1;
  RealAr1 Values;
  EvaluateForPlot(Fn, FromX, ToX, NPoints, Values);
  Extended Lo = LargestPos, Hi = LargestNeg;
  for (int32_t j = 1; j <= NPoints; ++j) {
    if (!std::isfinite(Values[j])) continue;
    Lo = std::min(Lo, Values[j]);
    Hi = std::max(Hi, Values[j]);
  }
  const bool AnyFinite = Lo <= Hi;
  // A constant curve uses a span of 1, which avoids a division by 0 and draws the curve along the
  // bottom edge.
  const Extended Span = AnyFinite && Hi > Lo ? Hi - Lo : 1;
  const char* Title = Fn == PDFFn ? "PDF" : Fn == CDFFn ? "CDF" : Fn == MGFFn ? "MGF" : "";
  const std::string FileName = "QuorvelPlot" + IntToStr(++PlotFileCount) + ".svg";
  std::ofstream Svg(FileName);
  Svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Width << "\" height=\"" << Height << "\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
      << "<text x=\"" << Width / 2 << "\" y=\"30\" text-anchor=\"middle\">" << Title << "</text>\n"
      << "<rect x=\"" << Margin << "\" y=\"" << Margin << "\" width=\"" << PlotWidth << "\" height=\""
      << PlotHeight << "\" fill=\"none\" stroke=\"black\"/>\n"
      << "<polyline fill=\"none\" stroke=\"blue\" points=\"";
  for (int32_t j = 1; j <= NPoints && AnyFinite; ++j) {
    if (!std::isfinite(Values[j])) continue;
    const Extended PixelX = Margin + static_cast<Extended>(j - 1) * PlotWidth / (NPoints - 1);
    // Pixel rows of an SVG picture count downward, so the height is subtracted from the bottom
    // edge at Margin + PlotHeight = 380.
    const Extended PixelY = Margin + PlotHeight - (Values[j] - Lo) / Span * PlotHeight;
    Svg << FormatFixed(PixelX, 0, 1) << "," << FormatFixed(PixelY, 0, 1) << " ";
  }
  Svg << "\"/>\n";
  const auto Label = [&](int X, int Y, const char* Anchor, Extended Value) {
    Svg << "<text x=\"" << X << "\" y=\"" << Y << "\" text-anchor=\"" << Anchor << "\">" << RealToStr(Value)
        << "</text>\n";
  };
  Label(Margin, Height - Margin + 20, "start", FromX);
  Label(Width - Margin, Height - Margin + 20, "end", ToX);
  if (AnyFinite) {
    Label(Margin - 5, Margin + 5, "end", Hi);
    Label(Margin - 5, Height - Margin, "end", Lo);
  }
  Svg << "</svg>\n";
  // The file is closed before the stream is tested, because a write that fails while the buffer is
  // emptied shows only then.
  Svg.close();
  if (!Svg) {
    CalcProblem(FileNotFound, "Could not write the plot file " + FileName);
    return;
  }
  OutString("Plot written to " + FileName);
  std::cout << "   Inspect Graph Window, then type ENTER to continue: " << std::flush;
  std::string Line;
  UserIO::ReadAnswerLine(Line);  // waits only for a person at a terminal
}

void GenericRV::SetBounds(Extended& BotVal, Extended& TopVal) {
  BotVal = InverseCDF(0.01L);
  TopVal = InverseCDF(0.99L);
  // The tenth is fixed before either end moves, so both ends are judged by the same width. For a
  // uniform variable on [0, 1] the quantiles are 0.01 and 0.99 and the tenth is 0.098, so both
  // ends snap to the true limits; a long tail keeps its quantile.
  const Extended Tenth = 0.1L * (TopVal - BotVal);
  if (Tenth > std::fabs(BotVal - LowerBound)) BotVal = LowerBound;
  if (Tenth > std::fabs(UpperBound - TopVal)) TopVal = UpperBound;
}

// ---------------------------------------------------------------------------------------------------------
// Parameters, the function-text dispatch and the estimation defaults.

Extended GenericRV::IthParm(int16_t IParm) {
  if (ParmsDeclared != nullptr) return ParmsDeclared->IthParm(*this, IParm);
  MissingOperation("ithParm function not implemented for " + StringName + " distributions.");
}

Extended GenericRV::ResultFromFuncType(FunctionType Fn, const ParmArray& Args) {
  // Checks the highest index a request will read before any argument is copied, so a large count
  // in the arguments leads to a report and not to a read past the array.
  const auto ArgsFit = [](int32_t LastIndex) {
    if (LastIndex <= MaxParmArray) return true;
    CalcProblem(IllegalParms, "Too many arguments for GenericRV.ResultFromFuncType.");
    return false;
  };
  switch (Fn) {
    case PDFFn:
      return PDF(Args[1]);
    case CDFFn:
      return CDF(Args[1]);
    case InverseCDFFn:
      return InverseCDF(Args[1]);
    case HazardFn:
      return Hazard(Args[1]);
    case MGFFn:
      return MGF(Args[1]);
    case PctileSkewFn:
      return PctileSkew(Args[1]);
    case MeanFn:
      return Mean();
    case VarianceFn:
      return Variance();
    case SDFn:
      return SD();
    case CVFn:
      return CV();
    case RawSkewnessFn:
      return RawSkewness();
    case RelSkewnessFn:
      return RelSkewness();
    case KurtosisFn:
      return Kurtosis();
    case RandomFn:
      return Random();
    case MedianFn:
      return Median();
    case MinimumFn:
      return Minimum();
    case MaximumFn:
      return Maximum();
    case SIQRFn:
      return SIQR();
    case MMMSDFn:
      return MMMSD();
    case RawMomentFn:
      return RawMoment(RoundToInt(Args[1]));
    case CenMomentFn:
      return CenMoment(RoundToInt(Args[1]));
    case IntegralXtoNxPDFFn:
      return IntegralXToNxPDF(Args[1], Args[2], RoundToInt(Args[3]));
    case CDFIntegralFn:
      return CDFIntegral(Args[1], Args[2], RoundToInt(Args[3]));
    case ConditionalRawMomentFn:
      return ConditionalRawMoment(Args[1], Args[2], RoundToInt(Args[3]));
    case IntegralX_mutoNxPDFFn:
      return IntegralX_muToNxPDF(Args[1], Args[2], Args[3], RoundToInt(Args[4]));
    case PDFBinFn:
      return PDFBin(Args[1], Args[2]);
    case LnLikelihoodFn: {
      const int16_t N = std::max<int16_t>(RoundToInt(Args[0]), 0);
      if (!ArgsFit(N)) return 0;
      // The copy includes entry 0, the count, to keep the observations at 1..N as LnLikelihood
      // expects; entry 0 itself is not read as data.
      RealAr1 Obs(Args.begin(), Args.begin() + N + 1);
      return LnLikelihood(N, Obs);
    }
    case GofFChiSqFn: {
      // The arguments alternate bound, proportion, bound and so on. Five arguments b0, p1, b1, p2,
      // b2 give (5 - 1) / 2 = 2 bins, and the last index read is 2 * 2 + 1 = 5.
      const int16_t NBins = std::max<int16_t>(static_cast<int16_t>((RoundToInt(Args[0]) - 1) / 2), 0);
      if (!ArgsFit(2 * NBins + 1)) return 0;
      RealAr1 BinBounds(static_cast<size_t>(NBins) + 1), BinProbs(static_cast<size_t>(NBins) + 1);
      BinBounds[0] = Args[1];
      for (int32_t i = 1; i <= NBins; ++i) {
        BinProbs[i] = Args[2 * i];
        BinBounds[i] = Args[2 * i + 1];
      }
      return GofFChiSq(NBins, BinBounds, BinProbs);
    }
    case YNProbitLnLikelihoodFn: {
      // The number of conditions is itself the first argument, followed by three blocks of that
      // length. For N = 2, Cs is in entries 2 and 3, Ns in 4 and 5, and NGs in 6 and 7.
      const int16_t N = std::max<int16_t>(RoundToInt(Args[1]), 0);
      if (!ArgsFit(3 * N + 1)) return 0;
      RealAr1 Cs(static_cast<size_t>(N) + 1);
      IntAr1 Ns(static_cast<size_t>(N) + 1), NGs(static_cast<size_t>(N) + 1);
      for (int32_t i = 1; i <= N; ++i) {
        Cs[i] = Args[i + 1];
        Ns[i] = RoundToInt(Args[N + i + 1]);
        NGs[i] = RoundToInt(Args[2 * N + i + 1]);
      }
      return YNProbitLnLikelihood(N, Cs, Ns, NGs);
    }
    default:
      CalcProblem(NotImplemented, "GenericRV.ResultFromFuncType cannot located requested function.");
      return 0;
  }
}

void GenericRV::ParmsToList(ParameterSet& PList) {
  if (ParmsDeclared != nullptr) return ParmsDeclared->ParmsToList(*this, PList);
  CalcProblem(NotImplemented, "Cannot report parameters for requested distrib.");
}

void GenericRV::ListToParms(ParameterSet& PList) {
  if (ParmsDeclared != nullptr) return ParmsDeclared->ListToParms(*this, PList);
  CalcProblem(NotImplemented, "Cannot set parameters for requested distrib.");
}

void GenericRV::ResetParm(int16_t IParm, Extended NewVal) {
  if (ParmsDeclared != nullptr) return ParmsDeclared->ResetParm(*this, IParm, NewVal);
  CalcProblem(NotImplemented, "Cannot set parameters for requested distrib.");
}

// Squared distances from the target mean, variance and central moments 3..N.
Extended GenericRV::MomentError(int16_t N, const RealAr1& Moments) {
  CheckCount("MomentError", N, Moments.size());
  Extended Sum = 0;
  for (int16_t i = 1; i <= N; ++i) {
    // Entry 1 of the targets is the mean and entry 2 the variance; from 3 on they are central
    // moments. The squared differences are not scaled, so high orders with large values dominate
    // the sum.
    const Extended M = i == 1 ? Mean() : i == 2 ? Variance() : CenMoment(i);
    Sum += (M - Moments[i]) * (M - Moments[i]);
  }
  return Sum;
}

// Squared distances from target CDF values; where the CDF is flat at 0 or 1 the distance is taken in X.
Extended GenericRV::PercentileError(int16_t N, const RealAr1& XValues, const RealAr1& TargetCDFs) {
  CheckCount("PercentileError", N, std::min(XValues.size(), TargetCDFs.size()));
  Extended Sum = 0;
  for (int32_t i = 1; i <= N; ++i) {
    const Extended X = XValues[i];
    const Extended T = TargetCDFs[i];
    if (X < LowerBound && T > 0) {
      // Outside the support the CDF no longer changes with the parameters, so the squared distance
      // to the bound is used; it falls as the support moves toward the point and gives a search a
      // direction.
      Sum += (LowerBound - X) * (LowerBound - X);
    } else if (X > UpperBound && T < 1) {
      Sum += (X - UpperBound) * (X - UpperBound);
    } else {
      const Extended F = CDF(X);
      if ((F <= VeryNearlyZero && T > NearlyZero) || (F >= VeryNearlyOne && T < NearlyOne)) {
        const Extended D = X - InverseCDF(T);
        // A CDF of 1 at X = 5 with target 0.5 and a median of 3 adds 100 * 2^2 = 400, whereas a
        // CDF of 0.6 against 0.5 adds only 0.01. The factor keeps flat regions unattractive.
        Sum += 100 * D * D;
      } else {
        Sum += (F - T) * (F - T);
      }
    }
  }
  return Sum;
}

void GenericRV::BinsWrite(const std::string&) {
  CalcProblem(ProgrammerError, "BinsWrite only defined for bin-type approximations.");
}

// ---------------------------------------------------------------------------------------------------------
// Self-tests of Random.

namespace {
struct DrawSums {
  Extended Sum = 0, SumSq = 0;
  void Add(Extended X) {
    Sum += X;
    SumSq += X * X;
  }
  void Results(int32_t N, Extended& Mean, Extended& SD) const {
    Mean = N > 0 ? Sum / N : 0;
    // The sample variance with divisor N - 1, and 0 for fewer than two draws. Rounding can make
    // the difference slightly negative when the draws are nearly equal, so it is held at 0 before
    // the root.
    const Extended V = N > 1 ? (SumSq - N * Mean * Mean) / (N - 1) : 0;
    SD = std::sqrt(std::max<Extended>(V, 0));
  }
};
}  // namespace

void GenericRV::RNGBinsCheck(int32_t NRandom, int16_t NBins, bool EqualProbBins, Extended& Mean, Extended& SD,
                             Extended& ChiSq, int32_t& NBelow, int32_t& NAbove, bool ShowBins) {
  const int32_t Bins = std::max<int16_t>(NBins, 1);
  RealAr1 Edges(static_cast<size_t>(Bins) + 1), Expected(static_cast<size_t>(Bins) + 1),
      Observed(static_cast<size_t>(Bins) + 1);
  for (int32_t t = 1; t <= Bins; ++t) {
    if (EqualProbBins) {
      // The last edge is the upper bound itself and not a quantile near 1, so that each draw
      // within the limits has a bin.
      Edges[t] = t < Bins ? InverseCDF(static_cast<Extended>(t) / Bins) : UpperBound;
    } else {
      Edges[t] = LowerBound + t * (UpperBound - LowerBound) / Bins;
    }
  }
  NBelow = 0;
  NAbove = 0;
  DrawSums Sums;
  for (int32_t n = 1; n <= NRandom; ++n) {
    const Extended X = Random();
    Sums.Add(X);
    if (X < LowerBound) {
      ++NBelow;
      URunAbor::RunWarning("RNGBinCheck generated value " + RealToStr(X) + " below lower bound " +
                           RealToStr(LowerBound));
    } else if (X > UpperBound) {
      ++NAbove;
      URunAbor::RunWarning("RNGBinCheck generated value " + RealToStr(X) + " above upper bound " +
                           RealToStr(UpperBound));
    } else {
      // Finds the first edge not below X, so a draw equal to an edge counts in the bin that ends
      // there, as the CDF at that edge does. With edges 1, 2, 3 a draw of 2 goes to bin 2. If
      // rounding puts the last edge just under the bound, such a draw goes to the last bin.
      const auto Edge = std::lower_bound(Edges.begin() + 1, Edges.end(), X);
      Observed[Edge == Edges.end() ? Bins : Edge - Edges.begin()] += 1;
    }
  }
  Sums.Results(NRandom, Mean, SD);
  ChiSq = 0;
  Extended Previous = 0;
  for (int32_t t = 1; t <= Bins; ++t) {
    const Extended C = CDF(Edges[t]);
    // The first bin takes the whole CDF at its edge, so any probability sitting exactly on the
    // lower bound is expected there.
    Expected[t] = NRandom * (t == 1 ? C : C - Previous);
    Previous = C;
    const Extended O = Observed[t], E = Expected[t];
    ChiSq += E > 0 ? (O - E) * (O - E) / E : O * O * 1000;
  }
  if (!ShowBins) return;
  std::cout << "    BinMax    Expected N    Observed N\n";
  for (int32_t t = 1; t <= Bins; ++t)
    std::cout << PadLeft(RealToStr(Edges[t]), 10) << PadLeft(RealToStr(Expected[t]), 13)
              << PadLeft(RealToStr(Observed[t]), 14) << '\n';
}

void GenericRV::RNGBoundsCheck(int32_t NRandom, Extended& Mean, Extended& SD, Extended& Min, Extended& Max,
                               int32_t& NBelow, int32_t& NAbove) {
  // The extremes start beyond any ordinary draw and shrink toward the data; with no draws they
  // keep these starting values.
  Min = LargePositive;
  Max = VeryLargeNegative;
  NBelow = 0;
  NAbove = 0;
  DrawSums Sums;
  for (int32_t n = 1; n <= NRandom; ++n) {
    const Extended X = Random();
    Sums.Add(X);
    if (X < LowerBound) {
      ++NBelow;
    } else if (X > UpperBound) {
      ++NAbove;
    }
    Min = std::min(Min, X);
    Max = std::max(Max, X);
  }
  Sums.Results(NRandom, Mean, SD);
}

void StartDGeneric() {
  // Storage for the bound samples of nested fits, made once, so that no fit allocates for its sample: a
  // sample holds at most 32767 observations (a 16-bit count).
  constexpr size_t PreparedDepths = 4;
  if (BindingStore.size() < PreparedDepths) BindingStore.resize(PreparedDepths);
  // With this reserve a binding of up to 32767 values resizes its store without allocating. Deeper
  // nesting or a longer sample still works, since the constructor of SampleBinding enlarges the
  // store as needed.
  for (std::vector<double>& Store : BindingStore) Store.reserve(static_cast<size_t>(INT16_MAX) + 1);
  // Puts the settings back to the values they are defined with, so that a new start does not
  // inherit changes made earlier in the same process. Objects that already exist keep the
  // precisions they were built with.
  DefaultInversePrecisP = 1e-7L;
  DefaultInversePrecisX = 1e-3L;
  InversePrecisXGiven = false;
  ParmsInName = true;
  FastLikelihoodPath = true;
  RateParms = true;
  PlotType = TPlotType::TavGraphPlots;
  HiddenSilent = false;
}

}  // namespace quorvel
