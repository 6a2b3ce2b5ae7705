/*
 * Describes an ex-Wald by the mean and standard deviation of its Wald part and the mean of its
 * exponential part. Init converts these to the drift, barrier and rate that the ex-Wald base works
 * with, while the three given values are kept for IthParm, the parameter list and the name.
 */
#include "dExWaldMSM.h"

#include <cmath>
#include <memory>

#include "VDisplay.h"
#include "VInfStru.h"

namespace quorvel {

namespace {
// The smallest Wald mean and SD, and the bound the exponential mean must exceed; also the search bounds. It
// is the double nearest 0.001, as parameters read from text are, so that a given 0.001 meets it exactly.
constexpr Extended SmallestMSMParm = 0.001;
}  // namespace

ExWaldMSMRV::ExWaldMSMRV() {
  SetFamily(DistributionType::Continuous, 3, "RRR", "ExWaldMSM");
}

void ExWaldMSMRV::Init(Extended PassWaldMean, Extended PassWaldSD, Extended PassExpMean) {
  BeginInit();
  // Written as a negated comparison so that a NaN, for which every comparison is false, is refused
  // as well.
  if (!(PassWaldMean >= SmallestMSMParm)) {
    CalcProblem(CalcResultType::IllegalParms, "Trying to initialize ExWaldMSM distrib. with too small Mean.");
    return;
  }
  if (!(PassWaldSD >= SmallestMSMParm)) {
    CalcProblem(CalcResultType::IllegalParms, "Trying to initialize ExWaldMSM distrib. with too small SD.");
    return;
  }
  if (!(PassExpMean > SmallestMSMParm)) {
    CalcProblem(CalcResultType::IllegalParms,
                "Trying to initialize ExWaldMSM distrib. with too small ExpMean.");
    return;
  }
  WaldMean = PassWaldMean;
  WaldSD = PassWaldSD;
  ExpMean = PassExpMean;
  // A Wald with drift m, unit variance and barrier A has mean A/m and variance A/m^3. Solving for
  // a given mean and SD gives A = mean^1.5 / SD and m = A / mean. Mean 4 and SD 2 give A = 8/2 = 4
  // and m = 1, which lead back to mean 4 and variance 4.
  const Extended NewA = std::pow(WaldMean, 1.5L) / WaldSD;
  ExWaldRV::Init(NewA / WaldMean, 1, NewA, 1 / ExpMean);
  // The second EndInit replaces the base's parameters with the three given ones, and only if the
  // base accepted the converted values.
  if (Initialized) EndInit({WaldMean, WaldSD, ExpMean});
}

Extended ExWaldMSMRV::IthParm(int16_t IParm) {
  if (IParm == 1) return WaldMean;
  if (IParm == 2) return WaldSD;
  if (IParm == 3) return ExpMean;
  ReportIllegalIthParm("ExWaldMSM");
  return Unknown;
}

void ExWaldMSMRV::ParmsToList(ParameterSet& PList) {
  PList.PutGt(WaldMean, SmallestMSMParm);
  PList.PutGt(WaldSD, SmallestMSMParm);
  PList.PutGt(ExpMean, SmallestMSMParm);
}

void ExWaldMSMRV::ListToParms(ParameterSet& PList) {
  CalcResult = CalcResultType::OK;
  const Extended NewWaldMean = PList.TakeGt(WaldMean, SmallestMSMParm);
  const Extended NewWaldSD = PList.TakeGt(WaldSD, SmallestMSMParm);
  const Extended NewExpMean = PList.TakeGt(ExpMean, SmallestMSMParm);
  Init(NewWaldMean, NewWaldSD, NewExpMean);
}

void ExWaldMSMRV::ResetParm(int16_t IParm, Extended NewVal) {
  if (IParm == 1) {
    // A new mean alters both the drift and the barrier, so the whole conversion is repeated with
    // the other two values unchanged.
    Init(NewVal, WaldSD, ExpMean);
  } else if (IParm == 2) {
    Init(WaldMean, NewVal, ExpMean);
  } else if (IParm == 3) {
    Init(WaldMean, WaldSD, NewVal);
  } else {
    ReportIllegalResetParm("ExWaldMSM");
  }
}

void ExWaldMSMCF(RandomVariable& RV) {
  RV = std::make_unique<ExWaldMSMRV>();
}

void ExWaldMSMDF(RandomVariable& RV, ParsedCommandType& PC) {
  if (!ArgumentCountIs(PC, 3, "ExWaldMSM")) return;
  auto Made = std::make_unique<ExWaldMSMRV>();
  Made->Init(PC.Arguments[1].AVal, PC.Arguments[2].AVal, PC.Arguments[3].AVal);
  RV = std::move(Made);
}

void StartDExWaldMSM() {
  DistDB.AddOneD("ExWaldMSM", 3, "WaldMean,WaldSD,ExpMean", "RRRUU", ExWaldMSMDF, ExWaldMSMCF);
}

}  // namespace quorvel
