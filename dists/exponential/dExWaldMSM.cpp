/*
 * Converts the mean and SD of a Wald and an exponential mean into the four ex-Wald parameters,
 * then leaves the distribution's computations to ExWaldRV.
 */
#include "dExWaldMSM.h"

#include <cmath>

#include "VDisplay.h"

namespace quorvel {

ExWaldMSMRV::ExWaldMSMRV() {
  SetFamily(Table);
}

void ExWaldMSMRV::Init(Extended PassWaldMean, Extended PassWaldSD, Extended PassExpMean) {
  BeginInit();
  if (!(PassWaldMean >= SmallestParm)) {
    CalcProblem(CalcResultType::IllegalParms, "Trying to initialize ExWaldMSM distrib. with too small Mean.");
    return;
  }
  if (!(PassWaldSD >= SmallestParm)) {
    CalcProblem(CalcResultType::IllegalParms, "Trying to initialize ExWaldMSM distrib. with too small SD.");
    return;
  }
  if (!(PassExpMean > SmallestParm)) {
    CalcProblem(CalcResultType::IllegalParms,
                "Trying to initialize ExWaldMSM distrib. with too small ExpMean.");
    return;
  }
  WaldMean = PassWaldMean;
  WaldSD = PassWaldSD;
  ExpMean = PassExpMean;
  // The Wald mean is A/Mu and, with Sigma 1, its variance is A/Mu^3. Mean 4 and SD 2 give A = 8/2
  // = 4 and Mu = 1, hence variance 4 again.
  const Extended NewA = std::pow(WaldMean, 1.5L) / WaldSD;
  ExWaldRV::Init(NewA / WaldMean, 1, NewA, 1 / ExpMean);
  if (Initialized) EndInit({WaldMean, WaldSD, ExpMean});
}

void StartDExWaldMSM() {
  ExWaldMSMRV::Table.Register();
}

}  // namespace quorvel
