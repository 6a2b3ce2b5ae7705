#include "StartModules.h"

#include "VDisplay.h"
#include "VFloats.h"
#include "VFuncObj.h"
#include "VMiscFns.h"
#include "dgeneric.h"

namespace quorvel {

void StartModules() {
  static bool started = false;
  if (started) return;
  started = true;
  // Support and engine.
  StartVFloats();
  StartVDisplay();
  StartVFuncObj();
  StartVMiscFns();
  // Distribution framework.
  StartDGeneric();
  // Families, in registration order.
}

}  // namespace quorvel
