#include "dChiSq.h"

#include <cmath>

#include "VDisplay.h"
#include "VMiscFns.h"

namespace quorvel {

namespace {

// GammaFn forms (z + 4.5)^(z - 0.5) through PowerOf, which overflows where that power's logarithm exceeds
// MaxExp; LnGammaFn works from logarithms throughout.
bool GammaFnOverflows(Extended Z) {
  const Extended x = Z - 1;
  return std::fabs((x + 0.5L) * std::log(x + 5.5L)) > MaxExp;
}

}  // namespace

ChiSquareRV::ChiSquareRV() {
  SetFamily(Table);
  SetKnown({FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::MeanFn, FunctionType::VarianceFn,
            FunctionType::RawMomentFn, FunctionType::RelSkewnessFn, FunctionType::KurtosisFn});
  SetPrecisions(1e-8L, 1e-8L);
  SetSearch(0.1L, 1e-7L, 10000);
}

void ChiSquareRV::Init(Extended PassDF) {
  BeginInit();
  if (!(PassDF > 0)) {  // NaN is refused as well
    CalcProblem(CalcResultType::IllegalParms, "Tried to initialize ChiSquare distribution with df <= 0.");
    return;
  }
  // Beyond this the incomplete gamma ratio needs ever more terms (about the square root of df for each value)
  // and loses its accuracy.
  if (PassDF > MaxChiSquareDF) {
    CalcProblem(CalcResultType::IllegalParms,
                "Tried to initialize ChiSquare distribution with df above 1e10.");
    return;
  }
  CalcResult = CalcResultType::OK;
  DF = PassDF;
  HalfDF = DF / 2;
  HalfDFm1 = HalfDF - 1;
  // Large df (the data-file mode sums the statistics of all cases): where GammaFn overflows, ln Gamma comes
  // from LnGammaFn, which agrees with ln GammaFn wherever the latter is finite.
  const bool GammaOverflows = GammaFnOverflows(HalfDF);
  if (GammaOverflows) {
    GammaHalfDF = LargestPos;
    LnGammaHalfDF = LnGammaFn(HalfDF);
  } else {
    GammaHalfDF = GammaFn(HalfDF);
    LnGammaHalfDF = std::log(GammaHalfDF);
  }
  // The density's constant 1 / (2^(DF/2) Gamma(DF/2)); where the product leaves the range of Extended the
  // density is formed from logarithms instead.
  LnInv2ToHalfDFGammaHalfDF = -(HalfDF * LnTwo + LnGammaHalfDF);
  LogDensityOnly = GammaOverflows || -LnInv2ToHalfDFGammaHalfDF > MaxExp - 1;
  Inv2ToHalfDFGammaHalfDF =
      LogDensityOnly ? std::exp(LnInv2ToHalfDFGammaHalfDF) : 1 / (PowerOf(2, HalfDF) * GammaHalfDF);
  IntegralPrecisAbs = 1e-8L;
  IntegralPrecisRel = 1e-8L;

  LowerBound = 0;
  UpperBound = 4;
  while (CDF(UpperBound) < VeryNearlyOne) UpperBound = 2 * UpperBound;
  if (DF > 10) {
    // the bounds of the doubling stand
  } else if (DF > 1) {
    LowerBound = InverseCDF(NearlyZero);
    UpperBound = InverseCDF(NearlyOne);
  } else {
    LowerBound = 1e-8L;
    UpperBound = 18;
    IntegralPrecisAbs = 0.001L;
    IntegralPrecisRel = 0.001L;
  }
  EndInit({DF});
}

// Below 0 the density is 0 (a negative base with a fractional power has no real value).
Extended ChiSquareRV::PDF(Extended X) {
  if (X < 0) return 0;
  if (X > 0 && (LogDensityOnly || std::fabs(HalfDFm1 * std::log(X)) > MaxExp))
    return std::exp(-X / 2 + HalfDFm1 * std::log(X) + LnInv2ToHalfDFGammaHalfDF);
  return std::exp(-X / 2) * Inv2ToHalfDFGammaHalfDF * PowerOf(X, HalfDFm1);
}

// Below 0 the probability is 0.
Extended ChiSquareRV::CDF(Extended X) {
  if (X < 0) return 0;
  return GammaIntegral(X / 2, HalfDF, LnGammaHalfDF);
}

Extended ChiSquareRV::MGF(Extended Theta) {
  if (Theta < 0.5L) return PowerOf(1 - 2 * Theta, -DF / 2);
  CalcProblem(CalcResultType::NoSuchNumber, "MGF of ChiSquare only defined for theta<.5.");
  return 0;
}

Extended ChiSquareRV::RawMoment(int16_t N) {
  Extended Product = 1;
  for (int16_t I = 1; I <= N; ++I) Product *= DF + 2 * (I - 1);
  return Product;
}

Extended ChiSquareRV::Mean() {
  return DF;
}

Extended ChiSquareRV::Variance() {
  return 2 * DF;
}

Extended ChiSquareRV::RelSkewness() {
  return std::sqrt(1 / DF) * 2.82842712474619L;
}

Extended ChiSquareRV::Kurtosis() {
  return 12 / DF + 3;
}

void StartDChiSq() {
  ChiSquareRV::Table.Register();
}

}  // namespace quorvel
