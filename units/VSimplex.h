// The rotating-coordinates (Rosenbrock) minimiser, its multi-start search and its parameters-file keywords.
#pragma once

#include <istream>
#include <string>

namespace quorvel {

// Offers a cleaned parameters line to the minimiser's keywords; true when it consumed the line.
// File is the parameters file being read (null for a command-line directive).
bool SimplexParm(std::istream* File, const std::string& Line, const std::string& LastWord);

}  // namespace quorvel
