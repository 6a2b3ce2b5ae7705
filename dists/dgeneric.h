// The random-variable base class GenericRV and the numerical defaults behind every family.
#pragma once

#include "VFloats.h"

namespace quorvel {

// Copied into InversePrecisP and InversePrecisX of each distribution when it is constructed.
extern Extended DefaultInversePrecisP;
extern Extended DefaultInversePrecisX;

class GenericRV {
 public:
  virtual ~GenericRV() = default;
};

void StartDGeneric();

}  // namespace quorvel
