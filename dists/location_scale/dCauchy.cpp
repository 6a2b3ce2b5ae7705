/*
 * Works out the Cauchy distribution from an arctangent and its inverse, a tangent. Init checks the
 * scale, stores the parameters with two constants that PDF and CDF reuse, then gets the bounds
 * from InverseCDF, so it must run before those calculations. Moments above order 0 and the MGF are
 * answered with a NoSuchNumber report.
 */
#include "dCauchy.h"

#include <cmath>
#include <numbers>

#include "VDisplay.h"
#include "dLocScaleShared.h"

namespace quorvel {

CauchyRV::CauchyRV() {
  SetFamily(Table);
  SetKnown({FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::InverseCDFFn, FunctionType::RawMomentFn,
            FunctionType::CenMomentFn});
  MyNearlyZero = 1e-4L;
  MyNearlyOne = 1 - 1e-4L;
  SetPrecisions(1e-4L, 1e-8L);
  SetSearch(0.1L, 1e-7L, 10000);
}

void CauchyRV::Init(Extended PassLocation, Extended PassScale) {
  BeginInit();
  if (PassScale <= 0) {
    CalcProblem(CalcResultType::IllegalParms,
                "Trying to initialize Cauchy distrib. with negative/zero scale.");
    return;
  }
  Location = PassLocation;
  Scale = PassScale;
  OneOverPi = 1 / std::numbers::pi_v<Extended>;
  OneOverPiScale = OneOverPi / Scale;
  // Location and Scale must already be set, as InverseCDF reads them. The constructor's 1e-4 and 1
  // - 1e-4 lie strictly inside 0 and 1, so QuantileAtEnds does not hand back the very bounds being
  // computed. They come out about 3183 Scale either side of Location.
  LowerBound = InverseCDF(MyNearlyZero);
  UpperBound = InverseCDF(MyNearlyOne);
  EndInit({Location, Scale});
}

// The density and distribution function hold on the whole line: no bounds test.
Extended CauchyRV::PDF(Extended X) {
  const Extended Z = (X - Location) / Scale;
  return OneOverPiScale / (Z * Z + 1);
}

Extended CauchyRV::CDF(Extended X) {
  return std::atan((X - Location) / Scale) * OneOverPi + 0.5L;
}

Extended CauchyRV::MGF(Extended) {
  CalcProblem(CalcResultType::NoSuchNumber, "MGF does not exist for Cauchy distribution.");
  return 0;
}

Extended CauchyRV::InverseCDF(Extended P) {
  Extended X = 0;
  if (QuantileAtEnds(*this, P, X)) return X;
  // P = 0.75 gives tan(pi/4) = 1, so the quantile is Location + Scale.
  return Location + Scale * std::tan(std::numbers::pi_v<Extended> * (P - 0.5L));
}

Extended CauchyRV::RawMoment(int16_t N) {
  // Order 0 is the total probability, so it exists even here.
  if (N == 0) return 1;
  CalcProblem(CalcResultType::NoSuchNumber, "Raw moments do not exist for Cauchy distribution.");
  return 0;
}

Extended CauchyRV::CenMoment(int16_t N) {
  if (N == 0) return 1;
  CalcProblem(CalcResultType::NoSuchNumber, "Central moments do not exist for Cauchy distribution.");
  return 0;
}

void CauchyRV::EstimatesFromMoments(int16_t, const RealAr1&, const std::string&) {
  CalcProblem(CalcResultType::NoSuchNumber, "Cannot estimate from moments with Cauchy distribution.");
}

void StartDCauchy() {
  CauchyRV::Table.Register();
}

}  // namespace quorvel
