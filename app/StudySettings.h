// Every setting of a study with its keyword and default.
#pragma once

#include <istream>
#include <string>

namespace quorvel {

// Offers a cleaned parameters line first to the minimiser's keywords, then to the study keywords;
// true when one of them consumed the line.
bool StudyKeyword(std::istream* File, const std::string& Line, const std::string& LastWord);

}  // namespace quorvel
