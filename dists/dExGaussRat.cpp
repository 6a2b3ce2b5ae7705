/*
 * Sets up an ex-Gaussian whose exponential mean is a multiple of Sigma. Init turns the ratio into
 * a rate for the base's SetParameters, and ThirdParm returns the ratio itself.
 */
#include "dExGaussRat.h"

#include <cmath>
#include <memory>

#include "VDisplay.h"
#include "VInfStru.h"

namespace quorvel {

ExGaussRatRV::ExGaussRatRV() {
  StringName = "ExGaussRat";
}

void ExGaussRatRV::Init(Extended PassMu, Extended PassSigma, Extended PassRatio) {
  BeginInit();
  if (!(PassSigma >= 0)) {
    CalcProblem(CalcResultType::IllegalParms,
                "Trying to initialize ExGaussRat distrib. with negative standard deviation.");
    return;
  }
  if (!(PassRatio >= 0)) {
    CalcProblem(CalcResultType::IllegalParms,
                "Trying to initialize ExGaussRat distrib. with negative ratio.");
    return;
  }
  // The rate is 1/(Sigma Ratio): a zero product has none.
  const Extended NewRate = 1 / (PassSigma * PassRatio);
  // Zero passes both sign tests above and is caught here, as its reciprocal is infinite. So is a
  // product too small for its reciprocal to be represented.
  if (!std::isfinite(NewRate)) {
    CalcProblem(CalcResultType::IllegalParms,
                "Trying to initialize ExGaussRat distrib. with zero standard deviation or ratio.");
    return;
  }
  Ratio = PassRatio;
  // With Sigma 20 and Ratio 5 the exponential mean is 100 and the rate 0.01. The values are stored
  // only once every check has passed.
  SetParameters(PassMu, PassSigma, NewRate);
  EndInit({Mu, Sigma, Ratio});
}

Extended ExGaussRatRV::ThirdParm() const {
  return Ratio;
}

void ExGaussRatCF(RandomVariable& RV) {
  RV = std::make_unique<ExGaussRatRV>();
}

void ExGaussRatDF(RandomVariable& RV, ParsedCommandType& PC) {
  if (!ArgumentCountIs(PC, 3, "ExGaussRat")) return;
  auto Made = std::make_unique<ExGaussRatRV>();
  Made->Init(PC.Arguments[1].AVal, PC.Arguments[2].AVal, PC.Arguments[3].AVal);
  RV = std::move(Made);
}

void StartDExGaussRat() {
  DistDB.AddOneD("ExGaussRat", 3, "Mu,Sigma,Ratio", "RRRUU", ExGaussRatDF, ExGaussRatCF);
}

}  // namespace quorvel
