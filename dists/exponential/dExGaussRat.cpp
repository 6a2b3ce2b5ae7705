/*
 * Sets up an ex-Gaussian from Mu, Sigma and a ratio, deriving the rate itself and handing it to
 * the base through SetParameters.
 */
#include "dExGaussRat.h"

#include <cmath>

#include "VDisplay.h"

namespace quorvel {

ExGaussRatRV::ExGaussRatRV() {
  SetFamily(Table);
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
  // Sigma 2 and Ratio 3 give a rate of 1/6. A product of 0, whether given or underflowed, makes
  // the quotient infinite and is caught here, before Ratio is stored.
  if (!std::isfinite(NewRate)) {
    CalcProblem(CalcResultType::IllegalParms,
                "Trying to initialize ExGaussRat distrib. with zero standard deviation or ratio.");
    return;
  }
  Ratio = PassRatio;
  SetParameters(PassMu, PassSigma, NewRate);
  EndInit({Mu, Sigma, Ratio});
}

void StartDExGaussRat() {
  ExGaussRatRV::Table.Register();
}

}  // namespace quorvel
