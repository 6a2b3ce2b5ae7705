// Helpers shared by the sampling-distribution families: the integer arguments of the factories.
#pragma once

#include <cstdint>
#include <string>

#include "VParse.h"

namespace quorvel {

// The check of a factory whose arguments are 16-bit integer parameters, rounded by Init: the first that
// lies beyond that range is reported (IllegalParms) and refused with false, so that a sample size never
// changes silently.
bool Int16Arguments(const ParsedCommandType& PC, const char* Family);

}  // namespace quorvel
