#include "dInfMix.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "UDat2Str.h"
#include "VDisplay.h"
#include "VGaussKronrod.h"
#include "VInfStru.h"
#include "VMiscFns.h"
#include "dDiscrete.h"

namespace quorvel {

using enum DistributionType;

// While an operation sets RV1's mixed parameter again and again, RV1 builds no name; afterwards the switch
// is as it was and RV1 has its own value back, so that its parameters and name read as given.
class MixingScope {
 public:
  // The old switch is saved before it is cleared. Scopes can nest, as when InverseCDF falls back
  // on the base search and that calls CDF: the inner one saves and restores false, and only the
  // outermost brings the names back.
  explicit MixingScope(InfMixRV& PassMix) : Mix(PassMix), SavedNames(ParmsInName) { ParmsInName = false; }
  ~MixingScope() {
    // The switch comes first, so that the SetMixed that follows runs with names as the caller had
    // them.
    ParmsInName = SavedNames;
    Mix.SetMixed(Mix.GivenValue);
  }
  // A copy would restore the switch and the parameter a second time.
  MixingScope(const MixingScope&) = delete;
  MixingScope& operator=(const MixingScope&) = delete;

 private:
  InfMixRV& Mix;
  bool SavedNames;
};

Extended InfMixIntegrand::F(Extended Theta) {
  // A theta that RV1 refuses carries no probability.
  if (!Parent.SetMixed(Theta)) return 0;
  // RV1 must already be at theta when OfRV1 reads it, which the SetMixed test above ensures. It is
  // left there for the next theta; the operation that started the integral puts it back.
  return Parent.RV2()->PDF(Theta) * OfRV1(*Parent.RV1());
}

Extended InfMixIntegrand::OfTheta(Extended Theta) {
  return Parent.SetMixed(Theta) ? OfRV1(*Parent.RV1()) : 0;
}

namespace {

// E[(X - Centre)^N] of RV from its mean m and central moments mu_k: sum over k of C(N, k) mu_k (m -
// Centre)^(N-k).
Extended MomentAbout(GenericRV& RV, int16_t N, Extended Centre) {
  const Extended Shift = RV.Mean() - Centre;
  Extended Sum = IntPower(Shift, N);
  for (int16_t K = 2; K <= N; ++K) Sum += NChooseK(N, K) * RV.CenMoment(K) * IntPower(Shift, N - K);
  return Sum;
}

// The quadrature over theta: smooth pieces converge to this relative precision within a few hundred
// evaluations, and the moments of a mixture are wanted to the last digits that its bases give.
constexpr Extended ThetaPrecision = 1e-12L;
// RV2's quantiles at which the first pieces end (those inside its limits, each once): dense in the tails,
// where a mixing density may be unbounded or fall over many decades.
constexpr Extended PieceProbabilities[] = {1e-12L, 1e-9L, 1e-6L, 1e-3L, 0.02L,     0.1L,      0.3L,
                                           0.5L,   0.7L,  0.9L,  0.98L, 1 - 1e-3L, 1 - 1e-6L, 1 - 1e-9L};
}  // namespace

Extended InfMixCentral::OfRV1(GenericRV& RV1) {
  return MomentAbout(RV1, N, Centre);
}

InfMixRV::InfMixRV() : MultiBasisRV("InfMix", "bb", "", "InfMix", "InfMixRV.") {
  SetKnown({FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::RawMomentFn, FunctionType::CenMomentFn,
            FunctionType::RandomFn});
  IntMinSteps = 10;
  ParmsToListClearsResult = true;
  UseFineQuantileWidth();
}

// RV1 keeps the new setting after the call, so callers hold a MixingScope.
bool InfMixRV::SetMixed(Extended Theta) {
  RV1()->ResetParm(MixParm, Theta);
  return RV1()->Initialized;
}

void InfMixRV::Init(int16_t PassMixParm) {
  MixParm = PassMixParm;
  if (!BeginBasesInit("Tried to initialize InfMix distrib with uninitialized bases.")) return;
  GenericRV& Parent = *RV1();
  GenericRV& Mixing = *RV2();
  if (MixParm < 1 || MixParm > Parent.NDistParms) {
    Refuse(CalcResultType::IllegalParms, "Tried to initialize InfMix distrib. with mixed parameter number " +
                                             IntToStr(MixParm) + " of a distribution with " +
                                             IntToStr(Parent.NDistParms) + " parameters.");
    return;
  }
  // The mixed parameter is set by every evaluation; a fit moving it would search a direction without effect.
  DefaultParmCodes[static_cast<size_t>(MixParm - 1)] = 'F';
  MyParmStore.Init(DefaultParmCodes, true);
  DistType = Parent.DistType;
  GivenValue = Parent.IthParm(MixParm);
  {
    MixingScope Mixing_(*this);
    bool Found = false;
    for (Extended Limit : {Mixing.LowerBound, Mixing.UpperBound}) {
      if (!SetMixed(Limit)) continue;  // a limit RV1 refuses adds nothing to the range
      LowerBound = Found ? std::min(LowerBound, Parent.LowerBound) : Parent.LowerBound;
      UpperBound = Found ? std::max(UpperBound, Parent.UpperBound) : Parent.UpperBound;
      Found = true;
    }
    if (!Found) {
      SetMixed(GivenValue);
      LowerBound = Parent.LowerBound;
      UpperBound = Parent.UpperBound;
    }
  }
  ListValues();
  PlaceThetaEnds();
  EndBasesInit(BuildName);
}

// RV1 lists the values it takes with its own parameter, which may stop far short of those it takes at other
// values of theta (Poisson(1) stops at 15, Poisson(20) at 58): a mixture's sums over them lost the rest.
void InfMixRV::ListValues() {
  NValues = 0;
  WholeValues = false;
  Listed.Clear();
  if (DistType == DistributionType::Continuous) return;
  GenericRV& Parent = *RV1();
  MixingScope Scope(*this);
  for (Extended Theta : {GivenValue, RV2()->LowerBound, RV2()->UpperBound})
    if (SetMixed(Theta)) Listed.AddValuesOf(Parent);
  const int32_t Count = Listed.Finish();
  if (Count == 0) return;
  bool Whole = true;
  for (int32_t I = 1; I <= Count && Whole; ++I) Whole = IsWholeNumber(Listed.Ith(I));
  if (Whole) {
    // A theta between the limits may reach values that neither limit does: every whole number in between.
    WholeValues = true;
    FirstWhole = Listed.Ith(1);
    NValues = CountOfValues(FirstWhole, Listed.Ith(Count));
    Listed.Clear();
  } else {
    NValues = Count;
  }
}

void InfMixRV::PlaceThetaEnds() {
  GenericRV& Mixing = *RV2();
  NThetaEnds = 0;
  for (LimitTail& Tail : MixingTails) Tail.Clear();
  if (Mixing.DistType == DistributionType::Discrete || !(Mixing.UpperBound > Mixing.LowerBound)) return;
  ThetaEnds[NThetaEnds++] = Mixing.LowerBound;
  const CalcResultType Held = CalcResult;
  // The masses one step inside each limit, where the CDF is not 0 or 1 by definition.
  const Extended Low = Mixing.LowerBound, High = Mixing.UpperBound;
  for (int Side = 0; Side < 2; ++Side) {
    const Extended Limit = Side == 0 ? Low : High;
    const int Outward = Side == 0 ? -1 : 1;
    const Extended F = Mixing.CDF(std::nextafter(Limit, Side == 0 ? High : Low));
    MixingTails[Side].Fit(
        Limit, Outward, Side == 0 ? F : 1 - F,
        [&](Extended T) {
          const Extended Theta = Limit - Outward * T;
          const Extended G = Theta >= Low && Theta <= High ? Mixing.PDF(Theta) : 0;
          return G > 0 ? std::log(G) : -std::numeric_limits<Extended>::infinity();
        },
        High - Low);
    // A tail that reaches values of theta RV1 refuses (a Poisson mean below 0, say) sits at the limit: the
    // check runs silently, and RV1 gets its own value back.
    if (MixingTails[Side].FarEnd() != Limit) {
      MixingScope Scope(*this);
      const bool SavedSilent = HiddenSilent;
      HiddenSilent = true;
      if (!SetMixed(MixingTails[Side].FarEnd())) MixingTails[Side].KeepAtLimit();
      HiddenSilent = SavedSilent;
    }
  }
  for (Extended P : PieceProbabilities) {
    const Extended Theta = Mixing.InverseCDF(P);
    if (Theta > ThetaEnds[NThetaEnds - 1] && Theta < Mixing.UpperBound) ThetaEnds[NThetaEnds++] = Theta;
  }
  CalcResult = Held;
  ThetaEnds[NThetaEnds++] = Mixing.UpperBound;
}

Extended InfMixRV::IntegralOverRange(InfMixIntegrand& Integrand, const char* Message) {
  Extended Result = 0;
  if (NThetaEnds < 2) return 0;
  for (const LimitTail& Tail : MixingTails)
    Result +=
        Tail.Integral([&Integrand](Extended Theta) { return Integrand.OfTheta(Theta); }, ThetaPrecision);
  Extended Body = 0;
  if (!KronrodIntegralOnPieces(Integrand, ThetaEnds.data(), NThetaEnds,
                               std::min(ThetaPrecision, IntegralPrecisAbs),
                               std::min(ThetaPrecision, IntegralPrecisRel), Body))
    CalcProblem(CalcResultType::PrecisionProblem, Message);
  return Result + Body;
}

template <class Fn>
Extended InfMixRV::SumOverValues(Fn Of) {
  GenericRV& Mixing = *RV2();
  Extended Sum = 0;
  for (int32_t K = 1; K <= Mixing.NValues; ++K) {
    const Extended Theta = Mixing.IthValue(K);
    // A theta that RV1 refuses is skipped, as in the integrand. Weights 0.3 and 0.7 with function
    // values 0.9 and 0.5 add up to 0.27 + 0.35 = 0.62.
    if (SetMixed(Theta)) Sum += Mixing.PDF(Theta) * Of(*RV1());
  }
  return Sum;
}

Extended InfMixRV::PDF(Extended X) {
  MixingScope Scope(*this);
  switch (RV2()->DistType) {
    case Continuous:
      PDFIntegrand.X = X;
      return IntegralOverRange(PDFIntegrand, "InfMixRV.PDF: Integral did not converge.");
    case Discrete:
      return SumOverValues([X](GenericRV& RV) { return RV.PDF(X); });
    case Mixed:
      break;
  }
  CalcProblem(CalcResultType::NotImplemented, "Cannot compute InfMix PDF for mixed parameter distributions.");
  return 0;
}

Extended InfMixRV::CDF(Extended X) {
  MixingScope Scope(*this);
  Extended Result = 0;
  if (RV2()->DistType != Discrete) {
    CDFIntegrand.X = X;
    Result = IntegralOverRange(CDFIntegrand, "InfMixRV.CDF: Integral did not converge.");
  }
  if (RV2()->DistType != Continuous) Result += SumOverValues([X](GenericRV& RV) { return RV.CDF(X); });
  // Rounding in the integral (and the tails) may pass 1 by a unit in the last place.
  return std::clamp<Extended>(Result, 0, 1);
}

// Raw moments can be averaged over theta directly; central moments could not, because the mean of
// RV1 may shift with theta.
Extended InfMixRV::RawMoment(int16_t N) {
  MixingScope Scope(*this);
  Extended Result = 0;
  if (RV2()->DistType != Discrete) {
    MomentIntegrand.N = N;
    Result = IntegralOverRange(MomentIntegrand, "InfMixRV.RawMoment: Integral did not converge.");
  }
  if (RV2()->DistType != Continuous) Result += SumOverValues([N](GenericRV& RV) { return RV.RawMoment(N); });
  return Result;
}

Extended InfMixRV::CenMoment(int16_t N) {
  if (N <= 0) return 1;
  if (N == 1) return 0;
  const Extended Centre = Mean();
  MixingScope Scope(*this);
  Extended Result = 0;
  if (RV2()->DistType != Discrete) {
    CentralIntegrand.N = N;
    CentralIntegrand.Centre = Centre;
    Result = IntegralOverRange(CentralIntegrand, "InfMixRV.CenMoment: Integral did not converge.");
  }
  if (RV2()->DistType != Continuous)
    Result += SumOverValues([N, Centre](GenericRV& RV) { return MomentAbout(RV, N, Centre); });
  return Result;
}

Extended InfMixRV::InverseCDF(Extended P) {
  if (DistType != Continuous || !(P > 0 && P < 1)) return GenericRV::InverseCDF(P);
  Extended Guess = 0, Step = 0;
  {
    MixingScope Scope(*this);
    if (!SetMixed(RV2()->InverseCDF(0.5L))) return GenericRV::InverseCDF(P);
    GenericRV& Parent = *RV1();
    Guess = Parent.InverseCDF(P);
    Step = Parent.InverseCDF(0.75L) - Parent.InverseCDF(0.25L);
  }
  return QuantileFromGuess(P, Guess, Step);
}

Extended InfMixRV::Random() {
  MixingScope Scope(*this);
  SetMixed(RV2()->Random());
  return RV1()->Random();
}

bool InfMixRV::LegalValue(Extended X) {
  return RV1()->LegalValue(X);
}

Extended InfMixRV::NearestLegal(Extended X) {
  return RV1()->NearestLegal(X);
}

Extended InfMixRV::IthValue(int32_t I) {
  if (DistType == Continuous) return RV1()->IthValue(I);
  const int32_t Index = std::clamp<int32_t>(I, 1, std::max<int32_t>(NValues, 1));
  return WholeValues ? FirstWhole + (Index - 1) : Listed.Ith(Index);
}

void InfMixRV::BuildName(const void* Owner, std::string& Name) {
  const auto* Self = static_cast<const InfMixRV*>(Owner);
  Name = "InfMix(" + Self->RV1()->StringName + "," + IntToStr(Self->MixParm) + "," + Self->RV2()->StringName +
         ")";
}

void InitInfMixDist(RandomVariable& NewDist, RandomVariable RV1, RandomVariable RV2, int16_t MixParm) {
  auto Made = std::make_unique<InfMixRV>();
  Made->SetBasis(1, std::move(RV1));
  Made->SetBasis(2, std::move(RV2));
  // Init reads both bases, so it has to follow the two SetBasis calls.
  Made->Init(MixParm);
  NewDist = std::move(Made);
}

void InfMixCF(RandomVariable& RV) {
  RV = std::make_unique<InfMixRV>();
}

void InfMixDF(RandomVariable& RV, ParsedCommandType& PC) {
  // Three arguments, the second a parameter number; anything else names no mixture.
  if (PC.NArguments != 3) {
    CalcProblem(CalcResultType::WrongNumberParms, "InfMix distribution requires 3 parameters.");
    return;
  }
  const ArgumentRecord& Number = PC.Arguments[2];
  if (Number.ATyp != ArgumentType::IntegerArg) {
    RefuseBuild("Illegal parameter number " + Number.AStr, CalcResultType::IllegalParms);
    return;
  }
  RandomVariable Parent, Mixing;
  if (!BasisFromText(PC.Arguments[1].AStr, Parent)) {
    RefuseBuild("Error initializing InfMix parent distribution " + PC.Arguments[1].AStr,
                CalcResultType::ParsingError);
    return;
  }
  if (!BasisFromText(PC.Arguments[3].AStr, Mixing)) {
    RefuseBuild("Error initializing InfMix parm distribution " + PC.Arguments[3].AStr,
                CalcResultType::ParsingError);
    return;
  }
  // Whether the number fits RV1 is decided in Init, where the parameter count is known.
  InitInfMixDist(RV, std::move(Parent), std::move(Mixing), static_cast<int16_t>(RoundToLongInt(Number.AVal)));
}

void StartDInfMix() {
  DistDB.AddOneD("InfMix", 3, "RV1,MixParm,RV2(Parms)", "UUUUU", InfMixDF, InfMixCF);
}

}  // namespace quorvel
