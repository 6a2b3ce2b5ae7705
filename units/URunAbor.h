// The fatal stop and the plain warning of library code.
#pragma once

#include <string>

namespace quorvel::URunAbor {

// "Halted by URunAbor because:", then Mess; ends the run with status 1.
[[noreturn]] void RunAbort(const std::string& Mess);
// "WARNING: ", then Mess; the run continues.
void RunWarning(const std::string& Mess);

}  // namespace quorvel::URunAbor
