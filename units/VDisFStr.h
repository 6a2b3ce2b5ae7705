// Distribution objects from text: parse, look the family up in DistDB and call its factory.
#pragma once

#include <string>

#include "VInfStru.h"

namespace quorvel {

// Deepest nesting of distribution texts a factory may build (deeper texts are refused).
inline constexpr int MaxDistributionNesting = 50;

// InitDistFromString, then true when CalcResult is OK.
bool DistributionFromString(RandomVariable& D, const std::string& S);
// Builds D from RVName; problems are reported through CalcProblem and leave D unchanged or uninitialised.
void InitDistFromString(RandomVariable& D, const std::string& RVName);
// True exactly when the family was found and its factory reported no problem.
bool DistributionFromParsedCommand(RandomVariable& D, ParsedCommandType& PC);

}  // namespace quorvel
