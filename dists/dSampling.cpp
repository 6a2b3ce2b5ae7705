/*
 * Converts a real command argument to a 16-bit integer, refusing values that would not fit.
 */
#include "dSampling.h"

#include <cmath>

#include "UDat2Str.h"
#include "VDisplay.h"
#include "dgeneric.h"

namespace quorvel {

bool Int16Argument(Extended Value, const std::string& Family, int16_t& Rounded) {
  const Extended Nearest = std::nearbyint(Value);
  // The negated test also refuses NaN, which fails both comparisons. The range applies after
  // rounding, so 32767.4 passes as 32767.
  if (!(Nearest >= INT16_MIN && Nearest <= INT16_MAX)) {
    CalcProblem(CalcResultType::IllegalParms, Family + " distribution parameter " + RealToStr(Value) +
                                                  " lies outside the integer range -32768 to 32767.");
    return false;
  }
  Rounded = RoundToInt(Value);
  return true;
}

}  // namespace quorvel
