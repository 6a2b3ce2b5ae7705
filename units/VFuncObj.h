// Function objects of one real variable: numerical integration and zero finding.
#pragma once

#include "VFloats.h"

namespace quorvel {

// Default precision that function objects and distribution objects copy when they are constructed.
extern Extended IntegralPrecision;

void StartVFuncObj();

}  // namespace quorvel
