#include "dExpSumT.h"

#include <algorithm>
#include <cmath>

#include "VDisplay.h"
#include "dExponential.h"

namespace quorvel {

ExpSumTRV::ExpSumTRV() {
  SetFamily(Table);
  SetKnown({FunctionType::CDFFn});
  SetPrecisions(1e-8L, 1e-8L);
  MyStartStepSize = 1e-4L;
  MyMinStepSize = 1e-8L;
  MyNearlyZero = 1e-5L;
}

void ExpSumTRV::Init(Extended PassRate1, Extended PassRate2, Extended PassCutoff) {
  BeginInit();
  if (PassRate1 == PassRate2) {
    PassRate2 += NearlyZero / 2;
    PassRate1 -= NearlyZero / 2;
    // Rates so large that the steps are lost in rounding are moved apart by the same relative steps.
    if (PassRate1 == PassRate2) {
      PassRate2 *= 1 + NearlyZero / 2;
      PassRate1 *= 1 - NearlyZero / 2;
    }
  }
  if (!(PassRate1 > MyNearlyZero && PassRate2 > MyNearlyZero && PassCutoff > MyNearlyZero &&
        -(PassRate1 - PassRate2) * PassCutoff <= MaxExp && -PassRate1 * PassCutoff <= MaxExp)) {
    CalcProblem(CalcResultType::IllegalParms,
                "Trying to initialize ExpSumT distrib. with negative rate or cutoff or overflows.");
    return;
  }
  Rate1 = PassRate1;
  Rate2 = PassRate2;
  Cutoff = PassCutoff;
  StoreDif = Rate1 - Rate2;
  Store1 = -1 / std::expm1(-Rate1 * Cutoff);
  StoreMult = Rate1 / StoreDif * -std::expm1(-StoreDif * Cutoff) * Store1;
  // NearlyZero, or a thousandth of the time scale Cutoff + 1/Rate2 when that is smaller (as for ExpSum).
  LowerBound = std::min<Extended>(NearlyZero, 1e-3L * (Cutoff + 1 / Rate2));
  UpperBound = Standard_Exponential->InverseCDF(VeryNearlyOne) / Rate2 + Cutoff;
  PDFDx = (UpperBound - LowerBound) * 1e-8L;
  LowerBound = InverseCDF(VeryNearlyZero);
  UpperBound = InverseCDF(VeryNearlyOne);
  EndInit({Rate1, Rate2, Cutoff});
}

// Up to the cutoff: Store1 [(1 - e^(-Rate1 x)) - (Rate1/StoreDif) e^(-Rate2 x) (1 - e^(-StoreDif x))];
// beyond it: 1 - StoreMult e^(-Rate2 x).
Extended ExpSumTRV::CDF(Extended X) {
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  if (X > Cutoff) return 1 - StoreMult * std::exp(-Rate2 * X);
  const Extended Second = Rate1 / StoreDif * std::exp(-Rate2 * X) * -std::expm1(-StoreDif * X);
  return Store1 * (-std::expm1(-Rate1 * X) - Second);
}

void StartDExpSumT() {
  ExpSumTRV::Table.Register();
}

}  // namespace quorvel
