/*
 * Evaluates a symmetric triangular distribution whose peak lies midway between Min and Max. Init
 * derives Center and HeightFac, from which the density, the distribution function and the quantile
 * are built; CDF takes its triangle heights from PDF.
 */
#include "dTriangular.h"

#include <cmath>

#include "UDat2Str.h"
#include "VDisplay.h"
#include "VRandom.h"
#include "dLocScaleShared.h"

namespace quorvel {

TriangularRV::TriangularRV() {
  SetFamily(Table);
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::InverseCDFFn,
            FunctionType::MeanFn, FunctionType::VarianceFn, FunctionType::RawSkewnessFn,
            FunctionType::KurtosisFn});
}

void TriangularRV::Init(Extended PassMin, Extended PassMax) {
  BeginInit();
  if (PassMin >= PassMax) {
    CalcProblem(CalcResultType::IllegalParms, "Trying to initialize Triangular distrib. with Min >= Max.");
    return;
  }
  Min = PassMin;
  Max = PassMax;
  Center = (Min + Max) / 2;
  // The slope of each side, chosen so that the area is 1. For Min = 0 and Max = 2 it is 1, and the
  // peak at Center is 1.
  HeightFac = 4 / ((Max - Min) * (Max - Min));
  LowerBound = Min;
  UpperBound = Max;
  EndInit({Min, Max});
}

// The difference of two uniforms, U1 drawn first.
Extended TriangularRV::Random() {
  const Extended U1 = CurrentRNG->RealRNG();
  const Extended U2 = CurrentRNG->RealRNG();
  // U1 - U2 lies between -1 and 1 with a triangular density, and is stretched by the half-width.
  return (U1 - U2) * (Center - Min) + Center;
}

Extended TriangularRV::PDF(Extended X) {
  if (X <= Min || X >= Max) return 0;
  return X <= Center ? HeightFac * (X - Min) : HeightFac * (Max - X);
}

Extended TriangularRV::CDF(Extended X) {
  if (X <= Min) return 0;
  if (X >= Max) return 1;
  // Each side is the area of a small triangle: on 0 to 2, X = 0.5 gives 0.5 * 0.5 / 2 = 0.125.
  return X <= Center ? PDF(X) * (X - Min) / 2 : 1 - PDF(X) * (Max - X) / 2;
}

// A probability outside [0, 1] is reported and answered with the nearer end.
Extended TriangularRV::InverseCDF(Extended P) {
  if (P < 0 || P > 1)
    CalcProblem(CalcResultType::IllegalProbability,
                "Requested TriangularRV.InverseCDF of P = " + RealToStr(P));
  Extended X = 0;
  if (QuantileAtEnds(*this, P, X)) return X;
  // Solves the upper triangle's area for X, so P = 0.875 on 0 to 2 gives 2 - 0.5 = 1.5.
  if (P > 0.5L) return Max - std::sqrt((1 - P) * 2 / HeightFac);
  return Min + std::sqrt(P * 2 / HeightFac);
}

Extended TriangularRV::Mean() {
  return Center;
}

Extended TriangularRV::Variance() {
  return (Max - Min) * (Max - Min) / 24;
}

Extended TriangularRV::RawSkewness() {
  return 0;
}

Extended TriangularRV::Kurtosis() {
  return 2.4L;
}

void StartDTriangular() {
  TriangularRV::Table.Register();
}

}  // namespace quorvel
