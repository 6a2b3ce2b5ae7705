/*
 * Rounds parsed arguments in turn and stops at the first that 16 bits cannot hold, leaving the
 * arguments themselves unchanged.
 */
#include "dSampling.h"

#include <cmath>

#include "UDat2Str.h"
#include "VDisplay.h"

namespace quorvel {

bool Int16Arguments(const ParsedCommandType& PC, const char* Family) {
  for (int16_t K = 1; K <= PC.NArguments; ++K) {
    const Extended Value = PC.Arguments[static_cast<size_t>(K)].AVal;
    const Extended Nearest = std::nearbyint(Value);
    // The rounded value decides, so 32767.4 passes and 32767.6 is refused; the negation refuses
    // NaN too.
    if (!(Nearest >= INT16_MIN && Nearest <= INT16_MAX)) {
      CalcProblem(CalcResultType::IllegalParms, std::string(Family) + " distribution parameter " +
                                                    RealToStr(Value) +
                                                    " lies outside the integer range -32768 to 32767.");
      return false;
    }
  }
  return true;
}

}  // namespace quorvel
