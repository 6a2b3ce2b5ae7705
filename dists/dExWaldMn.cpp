/*
 * Builds an ex-Wald whose exponential stage is set by its mean. Init checks the four values, keeps
 * the mean and passes its reciprocal to the ex-Wald as the rate, so the inherited code works on
 * Mu, Sigma, A and Lambda.
 */
#include "dExWaldMn.h"

#include <memory>

#include "VDisplay.h"
#include "VInfStru.h"

namespace quorvel {

ExWaldMnRV::ExWaldMnRV() {
  StringName = "ExWaldMn";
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
  for (const auto& Check : Checks) {
    // Written as a negated comparison so that a NaN is refused along with zero and negatives; the
    // first bad value in the order Mu, Sigma, A, ExpMean sets the message.
    if (!(Check.Value > 0)) {
      CalcProblem(CalcResultType::IllegalParms, Check.Message);
      return;
    }
  }
  ExpMean = PassExpMean;
  ExWaldRV::Init(PassMu, PassSigma, PassA, 1 / ExpMean);
  if (Initialized) EndInit({Mu, Sigma, A, ExpMean});  // the name shows the mean
}

Extended ExWaldMnRV::FourthParm() const {
  return ExpMean;
}

void ExWaldMnCF(RandomVariable& RV) {
  RV = std::make_unique<ExWaldMnRV>();
}

void ExWaldMnDF(RandomVariable& RV, ParsedCommandType& PC) {
  if (!ArgumentCountIs(PC, 4, "ExWaldMn")) return;
  auto Made = std::make_unique<ExWaldMnRV>();
  Made->Init(PC.Arguments[1].AVal, PC.Arguments[2].AVal, PC.Arguments[3].AVal, PC.Arguments[4].AVal);
  RV = std::move(Made);
}

void StartDExWaldMn() {
  DistDB.AddOneD("ExWaldMn", 4, "Mu,Sigma,A,OneOverRate", "RRRRU", ExWaldMnDF, ExWaldMnCF);
}

}  // namespace quorvel
