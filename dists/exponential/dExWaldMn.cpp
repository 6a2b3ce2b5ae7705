/*
 * Accepts the mean of the exponential stage, passes its reciprocal to the ex-Wald base, and
 * registers the family.
 */
#include "dExWaldMn.h"

#include "VDisplay.h"

namespace quorvel {

ExWaldMnRV::ExWaldMnRV() {
  SetFamily(Table);
}

void ExWaldMnRV::Init(Extended PassMu, Extended PassSigma, Extended PassA, Extended PassExpMean) {
  BeginInit();
  const struct {
    Extended Value;
    const char* Message;
  } Checks[] = {
      {PassMu, "Trying to initialize ExWaldMn distrib. with negative Mu."},
      {PassSigma, "Trying to initialize ExWaldMn distrib. with negative Sigma."},
      {PassA, "Trying to initialize ExWaldMn distrib. with negative A."},
      {PassExpMean, "Trying to initialize ExWaldMn distrib. with negative ExpMean."},
  };
  // The first failing entry, in table order, supplies the message. The negated test also refuses 0
  // and NaN, so the reciprocal below never divides by 0.
  for (const auto& Check : Checks) {
    if (!(Check.Value > 0)) {
      CalcProblem(CalcResultType::IllegalParms, Check.Message);
      return;
    }
  }
  ExpMean = PassExpMean;
  // An ExpMean of 0.5 becomes a Lambda of 2.
  ExWaldRV::Init(PassMu, PassSigma, PassA, 1 / ExpMean);
  if (Initialized) EndInit({Mu, Sigma, A, ExpMean});  // the name shows the mean
}

void StartDExWaldMn() {
  ExWaldMnRV::Table.Register();
}

}  // namespace quorvel
