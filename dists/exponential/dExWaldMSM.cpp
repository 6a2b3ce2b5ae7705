#include "dExWaldMSM.h"

#include <cmath>

#include "VDisplay.h"

namespace quorvel {

namespace {
// The smallest Wald mean and SD, and the bound the exponential mean must exceed; also the search bounds. It
// is the double nearest 0.001, as parameters read from text are, so that a given 0.001 meets it exactly.
constexpr Extended SmallestMSMParm = 0.001;
}  // namespace

constinit const FamilyTable<ExWaldMSMRV> ExWaldMSMRV::Table{
    {.Name = "ExWaldMSM"},
    {{"WaldMean", &ExWaldMSMRV::WaldMean, Above(SmallestMSMParm)},
     {"WaldSD", &ExWaldMSMRV::WaldSD, Above(SmallestMSMParm)},
     {"ExpMean", &ExWaldMSMRV::ExpMean, Above(SmallestMSMParm)}}};

ExWaldMSMRV::ExWaldMSMRV() {
  SetFamily(Table);
}

void ExWaldMSMRV::Init(Extended PassWaldMean, Extended PassWaldSD, Extended PassExpMean) {
  BeginInit();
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
  const Extended NewA = std::pow(WaldMean, 1.5L) / WaldSD;
  ExWaldRV::Init(NewA / WaldMean, 1, NewA, 1 / ExpMean);
  if (Initialized) EndInit({WaldMean, WaldSD, ExpMean});
}

void StartDExWaldMSM() {
  ExWaldMSMRV::Table.Register();
}

}  // namespace quorvel
