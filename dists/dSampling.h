// Helpers shared by the sampling-distribution families: integer arguments of the factories.
#pragma once

#include <cstdint>
#include <string>

#include "VFloats.h"

namespace quorvel {

// Rounds a factory's argument for a 16-bit integer parameter. A value beyond that range is reported
// (IllegalParms) and refused with false, so that a sample size never changes silently.
bool Int16Argument(Extended Value, const std::string& Family, int16_t& Rounded);

}  // namespace quorvel
