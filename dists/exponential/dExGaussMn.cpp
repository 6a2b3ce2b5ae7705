/*
 * Checks an exponential mean, turns it into a rate for the ex-Gaussian base, and registers the
 * family.
 */
#include "dExGaussMn.h"

#include "VDisplay.h"

namespace quorvel {

ExGaussMnRV::ExGaussMnRV() {
  SetFamily(Table);
}

void ExGaussMnRV::Init(Extended PassMu, Extended PassSigma, Extended PassExpMean) {
  BeginInit();
  if (!(PassSigma >= 0)) {
    CalcProblem(CalcResultType::IllegalParms,
                "Trying to initialize ExGaussMn distrib. with negative standard deviation.");
    return;
  }
  if (!(PassExpMean > 0)) {
    CalcProblem(CalcResultType::IllegalParms,
                "Trying to initialize ExGaussMn distrib. with zero or negative ExpMean.");
    return;
  }
  ExpMean = PassExpMean;
  // An ExpMean of 0.25 passes a rate of 4. The qualified name matters: Init is virtual, so a bare
  // call would come back here.
  ExGaussianRV::Init(PassMu, PassSigma, 1 / ExpMean);
  if (Initialized) EndInit({Mu, Sigma, ExpMean});  // the name shows the mean
}

void StartDExGaussMn() {
  ExGaussMnRV::Table.Register();
}

}  // namespace quorvel
