/*
 * Computes a mixture by averaging a function of RV1 over the values theta that RV2 gives to one of
 * RV1's parameters. Each evaluation changes RV1 itself: SetMixed puts theta in, the function is
 * read, and a MixingScope held by the calling operation restores the given value at the end.
 * Continuous mixing goes through the integrand objects, discrete mixing through SumOverValues.
 * Because RV1 and the integrands are shared state, two evaluations on one object must not overlap.
 */
#include "dInfMix.h"

#include <algorithm>
#include <cmath>

#include "UDat2Str.h"
#include "VInfStru.h"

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

InfMixRV::InfMixRV() : MultiBasisRV("InfMix", "bb", "", "InfMix", "InfMixRV.") {
  SetKnown({FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::RawMomentFn, FunctionType::RandomFn});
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
  // Parameter numbers start at 1; the check also protects the index MixParm - 1 below.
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
  // Must be read before the scope opens, since the scope's destructor writes this value back into
  // RV1.
  GivenValue = Parent.IthParm(MixParm);
  {
    MixingScope Mixing_(*this);
    bool Found = false;
    for (Extended Limit : {Mixing.LowerBound, Mixing.UpperBound}) {
      if (!SetMixed(Limit)) continue;  // a limit RV1 refuses adds nothing to the range
      // The first accepted limit sets the range and the second can only widen it: ranges of -5 to
      // 5 and -4 to 6 give -5 to 6.
      LowerBound = Found ? std::min(LowerBound, Parent.LowerBound) : Parent.LowerBound;
      UpperBound = Found ? std::max(UpperBound, Parent.UpperBound) : Parent.UpperBound;
      Found = true;
    }
    // With both limits refused, the range is that of RV1 at its given value.
    if (!Found) {
      SetMixed(GivenValue);
      LowerBound = Parent.LowerBound;
      UpperBound = Parent.UpperBound;
    }
  }
  // The scope has closed, so this is the count for RV1 at its given value.
  NValues = Parent.NValues;
  EndBasesInit(BuildName);
}

Extended InfMixRV::IntegralOverRange(RealFunctionObject& Integrand, const char* Message) {
  Extended Result = 0;
  // Without convergence the problem is reported and whatever estimate Integrate left in Result is
  // still returned.
  if (!Integrate(Integrand, RV2()->LowerBound, RV2()->UpperBound, Result))
    CalcProblem(CalcResultType::PrecisionProblem, Message);
  return Result;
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
  // A mixed RV2 passes both tests, so its integral and its sum over point masses are added; a
  // purely continuous or discrete one passes just one.
  if (RV2()->DistType != Discrete) {
    CDFIntegrand.X = X;
    Result = IntegralOverRange(CDFIntegrand, "InfMixRV.CDF: Integral did not converge.");
  }
  if (RV2()->DistType != Continuous) Result += SumOverValues([X](GenericRV& RV) { return RV.CDF(X); });
  return Result;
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

Extended InfMixRV::InverseCDF(Extended P) {
  // Discrete and mixed cases, and P at or beyond 0 and 1, go straight to the base search.
  if (DistType != Continuous || !(P > 0 && P < 1)) return GenericRV::InverseCDF(P);
  Extended Guess = 0, Step = 0;
  {
    MixingScope Scope(*this);
    if (!SetMixed(RV2()->InverseCDF(0.5L))) return GenericRV::InverseCDF(P);
    GenericRV& Parent = *RV1();
    Guess = std::clamp(Parent.InverseCDF(P), LowerBound, UpperBound);
    // The step is RV1's interquartile range at the median theta, kept from being zero so that the
    // doubling always makes headway.
    Step = std::max(Parent.InverseCDF(0.75L) - Parent.InverseCDF(0.25L), InversePrecisX);
  }
  // Outward by doubling steps from the guess until the CDF brackets P (or a limit is reached).
  constexpr int MaxSteps = 200;
  Extended Below = Guess, Above = Guess;
  // From a guess of 10 with step 2, Below goes to 8, 4 and -4. Only one of the two loops moves, as
  // the CDF at the guess cannot be both above and below P; the other end stays at the guess.
  for (int K = 0, D = 0; K < MaxSteps && Below > LowerBound && CDF(Below) > P; ++K, ++D)
    Below = std::max(LowerBound, Below - Step * std::ldexp(1.0L, D));
  for (int K = 0, D = 0; K < MaxSteps && Above < UpperBound && CDF(Above) < P; ++K, ++D)
    Above = std::min(UpperBound, Above + Step * std::ldexp(1.0L, D));
  // The base search works between the object's own bounds, so these are narrowed to the bracket
  // for that one call and must be put back afterwards.
  const Extended SavedLower = LowerBound, SavedUpper = UpperBound;
  LowerBound = Below;
  UpperBound = Above;
  const Extended Result = GenericRV::InverseCDF(P);
  LowerBound = SavedLower;
  UpperBound = SavedUpper;
  return Result;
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
  return RV1()->IthValue(I);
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
