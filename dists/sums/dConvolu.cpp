#include "dConvolu.h"

#include "VInfStru.h"
#include "VMiscFns.h"

namespace quorvel {

namespace {
constexpr const char* BasisFailure = "Error initializing Convolution basis distribution.";
}  // namespace

ConvolutionRV::ConvolutionRV()
    : SumOfTwoRV("Convolution", 1,
                 {"Tried to initialize convolution with uninitialized bases.",
                  "ConvolutionRV.PDF: Integral did not converge.",
                  "Cannot compute PDF for this type of convolution.",
                  "ConvolutionRV.CDF: Integral did not converge.",
                  "Cannot compute CDF for this type of convolution."}) {
  SetKnown({FunctionType::MGFFn, FunctionType::RawSkewnessFn});
}

void ConvolutionRV::InitFrom2RVs(RandomVariable PassRV1, RandomVariable PassRV2) {
  SetBasis(1, std::move(PassRV1));
  SetBasis(2, std::move(PassRV2));
  Init();
}

RealFunctionObject& ConvolutionRV::DensityIntegrand(Extended X) {
  Product.RV1 = RV1();
  Product.RV2 = RV2();
  Product.Sum = X;
  Product.FirstTable = FirstTable();
  Product.SecondTable = SecondTable();
  return Product;
}

Extended ConvolutionRV::MGF(Extended Theta) {
  const Extended First = RV1()->MGF(Theta);
  return First * RV2()->MGF(Theta);
}

Extended ConvolutionRV::RawSkewness() {
  const Extended S1 = RV1()->RawSkewness();
  const Extended S2 = RV2()->RawSkewness();
  // For S1 = 1 and S2 = -2 the sum is 1 - 8 = -7, and the result is about -1.913.
  const Extended Cubes = PowerOf(S1, 3) + PowerOf(S2, 3);
  // A negative sum would be a fractional power of a negative number: its cube root is the negative one.
  return Cubes < 0 ? -PowerOf(-Cubes, 1.0L / 3) : PowerOf(Cubes, 1.0L / 3);
}

void ConvolutionRV::BuildName(const void* Owner, std::string& Name) {
  const auto* Self = static_cast<const ConvolutionRV*>(Owner);
  // These are copies, so stripping the prefix leaves the bases' own names intact.
  std::string First = Self->RV1()->StringName.Str(), Second = Self->RV2()->StringName.Str();
  KillConvInName(First);
  KillConvInName(Second);
  Name = "Convolution(" + First + "," + Second + ")";
}

void KillConvInName(std::string& S) {
  static const std::string Prefix = "Convolution(";
  if (S.compare(0, Prefix.size(), Prefix) != 0) return;
  S.erase(0, Prefix.size());
  S.pop_back();
}

void ConvolutionCF(RandomVariable& RV) {
  RV = std::make_unique<ConvolutionRV>();
}

namespace {

// The sum of arguments First..Last of PC, nested to the right: the second basis (the sum of the rest) is
// built before the first, as from the text "Convolution(" + the rest + ")", but from the parsed arguments, so
// that a long ConvolutionIID is not cut by the 255 characters a distribution text may have.
bool SumOfArguments(const ParsedCommandType& PC, int16_t First, RandomVariable& Sum) {
  if (First == PC.NArguments) return BasisFromText(PC.Arguments[First].AStr, Sum);
  RandomVariable Second, FirstBasis;
  if (!SumOfArguments(PC, static_cast<int16_t>(First + 1), Second) ||
      !BasisFromText(PC.Arguments[First].AStr, FirstBasis))
    return false;
  auto Made = std::make_unique<ConvolutionRV>();
  Made->InitFrom2RVs(std::move(FirstBasis), std::move(Second));
  Sum = std::move(Made);
  return Sum->Initialized;
}

}  // namespace

void ConvolutionDF(RandomVariable& RV, ParsedCommandType& PC) {
  // One basis or none names no sum.
  if (PC.NArguments < 2) {
    RefuseBuild(BasisFailure, CalcResultType::WrongNumberParms);
    return;
  }
  RandomVariable Made;
  if (!SumOfArguments(PC, 1, Made)) {
    RefuseBuild(BasisFailure, CalcResultType::ParsingError);
    return;
  }
  RV = std::move(Made);
}

void ConvolutionIIDCF(RandomVariable& RV) {
  ConvolutionCF(RV);
}

void ConvolutionIIDDF(RandomVariable& RV, ParsedCommandType& PC) {
  // The upper limit on N is tested before the loop below writes N entries into the argument array.
  const bool Legal = PC.NArguments == 2 && PC.Arguments[1].ATyp == ArgumentType::IntegerArg &&
                     PC.Arguments[2].ATyp == ArgumentType::StringArg && PC.Arguments[1].AVal <= MaxArguments;
  if (!Legal) {
    RefuseBuild("Illegal argument list for ConvolutionIID", CalcResultType::WrongNumberParms);
    return;
  }
  ParsedCommandType Copies = PC;
  // A negative N becomes 0 here, and ConvolutionDF then refuses it, as it does 0 and 1.
  Copies.NArguments = static_cast<int16_t>(std::max<int32_t>(RoundToLongInt(PC.Arguments[1].AVal), 0));
  for (int16_t K = 1; K <= Copies.NArguments; ++K) Copies.Arguments[K] = PC.Arguments[2];
  ConvolutionDF(RV, Copies);
}

void StartDConvolu() {
  // This name must agree with the text that ConvolutionDF composes and the prefix that
  // KillConvInName removes.
  DistDB.AddOneD("Convolution", 0, "Basis1(Parms),Basis2(Parms)", "UUUUU", ConvolutionDF, ConvolutionCF);
  DistDB.AddOneD("ConvolutionIID", 0, "N,Basis(Parms)", "UUUUU", ConvolutionIIDDF, ConvolutionIIDCF);
}

}  // namespace quorvel
