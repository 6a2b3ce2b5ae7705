/*
 * Stops by exception, so locals are destroyed on the way to a handler.
 */
#include "UStop.h"

#include <iostream>

namespace quorvel {

void StopProgram(int status) {
  std::cout.flush();
  throw ProgramStop(status);
}

}  // namespace quorvel
