/*
 * Takes the exponential mean in place of the rate, converts it and leaves the calculations to the
 * ex-Gaussian base. ThirdParm hands back the mean, so the parameter stays in the units it was
 * given in.
 */
#include "dExGaussMn.h"

#include <memory>

#include "VDisplay.h"
#include "VInfStru.h"

namespace quorvel {

ExGaussMnRV::ExGaussMnRV() {
  StringName = "ExGaussMn";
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
  // The qualified name matters: a plain Init would call this override again without end. A mean of
  // 200 becomes the rate 0.005.
  ExGaussianRV::Init(PassMu, PassSigma, 1 / ExpMean);
  // Skipped when the base has refused the values, so that a failed object is not marked as
  // finished.
  if (Initialized) EndInit({Mu, Sigma, ExpMean});  // the name shows the mean
}

Extended ExGaussMnRV::ThirdParm() const {
  return ExpMean;
}

void ExGaussMnCF(RandomVariable& RV) {
  RV = std::make_unique<ExGaussMnRV>();
}

void ExGaussMnDF(RandomVariable& RV, ParsedCommandType& PC) {
  if (!ArgumentCountIs(PC, 3, "ExGaussMn")) return;
  auto Made = std::make_unique<ExGaussMnRV>();
  Made->Init(PC.Arguments[1].AVal, PC.Arguments[2].AVal, PC.Arguments[3].AVal);
  RV = std::move(Made);
}

void StartDExGaussMn() {
  DistDB.AddOneD("ExGaussMn", 3, "Mu,Sigma,OneOverRate", "RRUUU", ExGaussMnDF, ExGaussMnCF);
}

}  // namespace quorvel
