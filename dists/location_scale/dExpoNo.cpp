/*
 * Turns each question about X into one about a standard normal Z. ZToX scales Z by Sigma, adds Mu
 * and applies the logistic function; Init and Random go through it, and CDF undoes its steps in
 * reverse.
 */
#include "dExpoNo.h"

#include <cmath>

#include "VDisplay.h"
#include "dNormal.h"

namespace quorvel {

ExpoNoRV::ExpoNoRV() {
  SetFamily(Table);
  SetKnown({FunctionType::RandomFn, FunctionType::CDFFn});
  SetPrecisions(1e-8L, 1e-8L);
  SetSearch(0.1L, 1e-7L, 10000);
}

void ExpoNoRV::Init(Extended PassMu, Extended PassSigma) {
  BeginInit();
  if (PassSigma <= 0) {
    CalcProblem(CalcResultType::IllegalParms,
                "Trying to initialize ExpoNo distrib. with negative standard deviation.");
    return;
  }
  Mu = PassMu;
  Sigma = PassSigma;
  LowerBound = ZToX(Standard_Normal->LowerBound);
  UpperBound = ZToX(Standard_Normal->UpperBound);
  EndInit({Mu, Sigma});
}

// Where e^Y itself overflows the ratio is 1.
Extended ExpoNoRV::ZToX(Extended Z) const {
  const Extended Y = Z * Sigma + Mu;
  if (Y > MaxExp) return 1;
  const Extended E = std::exp(Y);
  return E / (E + 1);
}

Extended ExpoNoRV::Random() {
  return ZToX(Standard_Normal->Random());
}

Extended ExpoNoRV::CDF(Extended X) {
  // Both bounds lie within 0 and 1, so these two tests also keep the logit below away from X = 0
  // and X = 1, where it is infinite.
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  return Standard_Normal->CDF((std::log(X / (1 - X)) - Mu) / Sigma);
}

void StartDExpoNo() {
  ExpoNoRV::Table.Register();
}

}  // namespace quorvel
