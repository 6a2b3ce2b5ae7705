/*
 * Turns text into a distribution: the parser fills a command, DistDB finds the family, and its
 * factory works on D, possibly coming back here for a nested text. Success travels through the
 * global CalcResult, which DistributionFromParsedCommand resets first so that a code left by
 * earlier work does not count as failure.
 */
#include "VDisFStr.h"

#include "VDisplay.h"

namespace quorvel {

namespace {
// Nesting depth of the factory calls in progress; nested texts recurse through DistributionFromParsedCommand.
int NestingDepth = 0;

struct NestingGuard {
  NestingGuard() { ++NestingDepth; }
  ~NestingGuard() { --NestingDepth; }
};
}  // namespace

bool DistributionFromString(RandomVariable& D, const std::string& S) {
  InitDistFromString(D, S);
  return CalcResult == CalcResultType::OK;
}

void InitDistFromString(RandomVariable& D, const std::string& RVName) {
  ParsedCommandType pc;
  if (!DistributionTextParser(RVName, pc)) {
    CalcProblem(CalcResultType::ParsingError, "Could not parse " + RVName);
    return;
  }
  if (!DistributionFromParsedCommand(D, pc))
    CalcProblem(CalcResultType::UnknownFamily,
                "Unrecognized or improperly specified distribution family: " + RVName);
}

bool DistributionFromParsedCommand(RandomVariable& D, ParsedCommandType& PC) {
  CalcResult = CalcResultType::OK;
  // The outermost call sees depth 0, so 50 calls can be in progress and the 51st is refused before
  // its guard would raise the count.
  if (NestingDepth >= MaxDistributionNesting) {
    CalcProblem(CalcResultType::ParsingError, "Distribution text nested too deeply: " + PC.CommandName);
    return false;
  }
  const int16_t distNo = DistDB.FindMatch(PC.CommandName, false);
  if (distNo < 1) {
    CalcProblem(CalcResultType::UnknownFamily, "Unrecognized distribution family: " + PC.CommandName);
    return false;
  }
  NestingGuard guard;
  DistDB.Entry(distNo).DistFactory(D, PC);
  return CalcResult == CalcResultType::OK;
}

}  // namespace quorvel
