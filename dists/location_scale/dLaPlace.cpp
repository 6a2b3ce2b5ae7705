/*
 * Evaluates the Laplace distribution, two exponential tails joined at Location. Init rejects a
 * scale of 0 or less, then stores the parameters before InverseCDF derives the bounds from them;
 * PDF also depends on the factor cached there.
 */
#include "dLaPlace.h"

#include <algorithm>
#include <cmath>

#include "VDisplay.h"

namespace quorvel {

LaPlaceRV::LaPlaceRV() {
  SetFamily(Table);
  SetKnown({FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::InverseCDFFn, FunctionType::MeanFn,
            FunctionType::VarianceFn, FunctionType::RawSkewnessFn, FunctionType::KurtosisFn});
  SetPrecisions(1e-8L, 1e-8L);
  MyNearlyZero = 1e-8L;
  MyNearlyOne = 1 - 1e-8L;
}

void LaPlaceRV::Init(Extended PassLocation, Extended PassScale) {
  BeginInit();
  if (PassScale <= 0) {
    CalcProblem(CalcResultType::IllegalParms,
                "Trying to initialize Laplace distrib. with negative/zero scale.");
    return;
  }
  Location = PassLocation;
  Scale = PassScale;
  OneOverTwoScale = 0.5L / Scale;
  LowerBound = InverseCDF(MyNearlyZero);
  UpperBound = InverseCDF(MyNearlyOne);
  EndInit({Location, Scale});
}

// The density and distribution function hold on the whole line: no bounds test.
Extended LaPlaceRV::PDF(Extended X) {
  return std::exp(-std::fabs(X - Location) / Scale) * OneOverTwoScale;
}

Extended LaPlaceRV::CDF(Extended X) {
  const Extended Z = (X - Location) / Scale;
  return X <= Location ? 0.5L * std::exp(Z) : 1 - 0.5L * std::exp(-Z);
}

Extended LaPlaceRV::InverseCDF(Extended P) {
  // Keeps the logarithm finite at P = 0 and P = 1: those ends and values past them give the
  // practical bounds, about 17.7 Scale from Location.
  P = std::clamp(P, MyNearlyZero, MyNearlyOne);
  // S picks the tail and lets one formula serve both. P = 0.75 gives S = 1 and log(0.5), so
  // Location + 0.693 Scale; P = 0.25 gives the mirror image.
  const Extended S = P > 0.5L ? 1 : -1;
  return Location - S * Scale * std::log(1 - S * (2 * P - 1));
}

Extended LaPlaceRV::Mean() {
  return Location;
}

Extended LaPlaceRV::Variance() {
  return 2 * Scale * Scale;
}

Extended LaPlaceRV::RawSkewness() {
  return 0;
}

Extended LaPlaceRV::Kurtosis() {
  // The fourth standardised moment, not the excess over a normal's 3.
  return 6;
}

void StartDLaPlace() {
  LaPlaceRV::Table.Register();
}

}  // namespace quorvel
