#include "dNakaRushton.h"

#include <cmath>
#include <numbers>

#include "VDisplay.h"

namespace quorvel {

NakaRusRV::NakaRusRV() {
  SetFamily(Table);
  SetKnown({FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::InverseCDFFn, FunctionType::MeanFn});
  SetPrecisions(1e-8L, 1e-8L);
}

void NakaRusRV::Init(Extended PassScale) {
  BeginInit();
  if (PassScale <= 0) {
    CalcProblem(CalcResultType::IllegalParms, "Trying to initialize Naka-Rushton distrib. with Scale <= 0.");
    return;
  }
  Scale = PassScale;
  ScaleSqr = Scale * Scale;
  LowerBound = 0;
  UpperBound = InverseCDF(NearlyOne);
  EndInit({Scale});
}

// No test against the upper bound: the long right tail is kept. Negative values have no probability (the
// formula would give them a negative density).
Extended NakaRusRV::PDF(Extended X) {
  if (X < 0) return 0;
  const Extended D = ScaleSqr * X * X + 1;
  return 2 * ScaleSqr * X / (D * D);
}

Extended NakaRusRV::CDF(Extended X) {
  if (X <= 0) return 0;
  const Extended S = ScaleSqr * X * X;
  return S / (S + 1);
}

Extended NakaRusRV::InverseCDF(Extended P) {
  if (P > NearlyOne) return UpperBound;
  if (P <= 0) return 0;
  return std::sqrt(P / ((1 - P) * ScaleSqr));
}

Extended NakaRusRV::Mean() {
  return std::numbers::pi_v<Extended> / (2 * Scale);
}

void StartDNakaRushton() {
  NakaRusRV::Table.Register();
}

}  // namespace quorvel
