/*
 * Prints library messages to standard output; the fatal form then passes status 1 to StopProgram,
 * which throws.
 */
#include "URunAbor.h"

#include <iostream>

#include "UStop.h"

namespace quorvel::URunAbor {

void RunAbort(const std::string& Mess) {
  std::cout << "Halted by URunAbor because:\n" << Mess << '\n';
  StopProgram(1);
}

void RunWarning(const std::string& Mess) {
  std::cout << "WARNING: \n" << Mess << '\n';
}

}  // namespace quorvel::URunAbor
