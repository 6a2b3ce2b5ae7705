#include "VFuncObj.h"

namespace quorvel {

Extended IntegralPrecision = 1e-7L;

void StartVFuncObj() {
  IntegralPrecision = 1e-7L;
}

}  // namespace quorvel
