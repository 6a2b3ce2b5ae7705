/*
 * Computes Student's t by one of two routes, chosen in Init from the df and remembered in
 * UsingNormalApprox, which every statistic tests first. Init must therefore succeed before the
 * others are called. On the exact route the density uses constants cached by Init, while the CDF,
 * the draws and the bounds come from ParentF. Those constants and ParentF are not refreshed on the
 * normal route, so they may then belong to an earlier df.
 */
#include "dT.h"

#include <cmath>
#include <numbers>

#include "UDat2Str.h"
#include "VDisplay.h"
#include "VMiscFns.h"
#include "VRandom.h"

namespace quorvel {

TRV::TRV() {
  SetFamily(Table);
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::MeanFn,
            FunctionType::VarianceFn, FunctionType::RawSkewnessFn, FunctionType::KurtosisFn});
  UseFineQuantileWidth();
}

TRV::~TRV() = default;

void TRV::Init(Extended PassDF) {
  BeginInit();
  // Written as a negated test so that a NaN df is rejected too.
  if (!(PassDF >= 1)) {
    CalcProblem(CalcResultType::IllegalParms,
                "Tried to initialize t distribution with " + RealToStr(PassDF) + " degrees of freedom.");
    return;
  }
  RDF = PassDF;
  UsingNormalApprox = RDF > NormalApproxFrom;
  if (UsingNormalApprox) {
    if (!NormalConstructed) {
      NormalApprox = std::make_unique<NormalRV>();
      NormalConstructed = true;
    }
    // Infinite df is the standard normal itself.
    NormalApprox->Init(0, std::isinf(RDF) ? 1 : std::sqrt(RDF / (RDF - 2)));
    LowerBound = NormalApprox->LowerBound;
    UpperBound = NormalApprox->UpperBound;
  } else {
    LnGamHalfSum = LnGammaFn((1 + RDF) / 2);
    LnGamHalf = LnGammaFn(RDF / 2);
    SqrtPiRDF = std::sqrt(RDF * std::numbers::pi_v<Extended>);
    ParentF.Init(1, RDF);
    // Since t squared follows ParentF, the root of its upper bound limits t on both sides.
    UpperBound = std::sqrt(ParentF.UpperBound);
    LowerBound = -UpperBound;
  }
  EndInit({RDF});
}

// The square root of an F(1, df) variate, negative when the next uniform is at most 0.5.
Extended TRV::Random() {
  if (UsingNormalApprox) return NormalApprox->Random();
  const Extended Size = std::sqrt(ParentF.Random());
  return CurrentRNG->RealRNG() <= 0.5L ? -Size : Size;
}

Extended TRV::PDF(Extended X) {
  if (UsingNormalApprox) return NormalApprox->PDF(X);
  if (X < LowerBound || X > UpperBound) return 0;
  // Working in logs keeps the gamma functions from overflowing at large df.
  return std::exp(LnGamHalfSum - LnGamHalf - (1 + RDF) / 2 * std::log1p(X * X / RDF)) / SqrtPiRDF;
}

Extended TRV::CDF(Extended X) {
  if (UsingNormalApprox) return NormalApprox->CDF(X);
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  // Half is the probability between 0 and |X|: if ParentF.CDF gives 0.9, the result is 0.95 for
  // positive X and 0.05 for negative X.
  const Extended Half = ParentF.CDF(X * X) / 2;
  return X >= 0 ? 0.5L + Half : 0.5L - Half;
}

Extended TRV::Mean() {
  if (UsingNormalApprox) return NormalApprox->Mean();
  return 0;
}

Extended TRV::MissingMoment(const char* Message) {
  // Variance and Kurtosis share this flag and Init does not clear it.
  if (!EvenMomentWarned) {
    EvenMomentWarned = true;
    CalcProblem(CalcResultType::NoSuchNumber, Message);
  }
  return Unknown;
}

Extended TRV::Variance() {
  if (UsingNormalApprox) return NormalApprox->Variance();
  if (RDF > 2) return RDF / (RDF - 2);
  return MissingMoment("2nd & higher even moments do not exist for t distribution with 2 or fewer df.");
}

Extended TRV::RawSkewness() {
  if (UsingNormalApprox) return NormalApprox->RawSkewness();
  return 0;
}

Extended TRV::Kurtosis() {
  if (UsingNormalApprox) return NormalApprox->Kurtosis();
  if (RDF > 4) return 6 / (RDF - 4) + 3;
  return MissingMoment("4th & higher even moments do not exist for t distribution with 4 or fewer df.");
}

void StartDT() {
  TRV::Table.Register();
}

}  // namespace quorvel
