/*
 * Raises a nonnegative basis variable to a fixed nonzero power. Init derives the inverse power and
 * the direction that TransformRV's shared methods rely on, so a change of Power has to go through
 * Init.
 */
#include "dPowerTrans.h"

#include <cmath>

#include "VMiscFns.h"

namespace quorvel {

PowerTransRV::PowerTransRV() : TransformRV(Table, "PowerTrans", "PowerTransRV.") {
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::InverseCDFFn});
}

Extended PowerTransRV::Image(Extended X) const {
  // PowerOf gives 0 for a base of 0, which would put this image at the wrong end of a decreasing
  // transform.
  if (X == 0 && Power < 0) return LargestPos;
  return PowerOf(X, Power);
}

Extended PowerTransRV::PreImage(Extended Y) const {
  return PowerOf(Y, InversePower);
}

void PowerTransRV::Init(Extended PassPower) {
  Power = PassPower;
  if (!BeginBasisInit("Tried to initialize PowerTrans distrib. before its PreTransRV basis.")) return;
  if (PassPower == 0) {
    Refuse(CalcResultType::IllegalParms, "Power transformation cannot use Power equal 0.");
    return;
  }
  // Follows the zero check because it divides by Power.
  InversePower = 1 / Power;
  PowerMin1 = Power - 1;
  if (PreTransRV()->LowerBound < 0) {
    Refuse(CalcResultType::IllegalParms, "Power transformation still limited to strictly positive BasisRVs.");
    return;
  }
  // Needed before the limits are placed: with Power = -1 a basis on [2, 4] has its lower limit at
  // 1/4, the image of 4.
  Decreasing = Power < 0;
  if (!PlaceDiscreteBounds()) PlaceSteppedBounds();
  EndBasisInit();
}

// f(x)/|Power x^(Power - 1)|; at x = 0 a negative Power - 1 makes the factor infinite and the density 0
// (PowerOf gives 0 for every power of 0).
Extended PowerTransRV::ContinuousPDF(Extended, Extended X) {
  const Extended F = PreTransRV()->PDF(X);
  if (F == 0) return 0;
  if (X == 0 && PowerMin1 < 0) return 0;
  // For Power = 2 and X = 3 the divisor is 2 * 3 = 6.
  return F / std::fabs(Power * PowerOf(X, PowerMin1));
}

void InitPowerTransDist(RandomVariable& NewDist, RandomVariable OldDist, Extended PassPower) {
  InitWithBasis<PowerTransRV>(NewDist, std::move(OldDist), PassPower);
}

void StartDPowerTrans() {
  RegisterWithBasis<PowerTransRV>();
}

}  // namespace quorvel
