/*
 * Turns a command text into a name and at most 20 arguments, each stored as text and, where it
 * reads as a number, as a value with its type. CommandParser works on the front of S and builds a
 * local record, so the caller's record changes only when the whole command was readable. Failures
 * go through Discard, which empties S. DistributionTextParser runs the same parser and then
 * requires S to be empty.
 */
#include "VParse.h"

#include <cmath>

#include "UDat2Str.h"
#include "VDisplay.h"

namespace quorvel {

namespace {

bool IsSpacer(char c) {
  return c == ' ' || c == '_';
}

void DeleteLeadingSpacers(std::string& S) {
  size_t i = 0;
  while (i < S.size() && IsSpacer(S[i])) ++i;
  S.erase(0, i);
}

bool Discard(std::string& S, const std::string& Message) {
  OutString(Message);
  OutString("Discarding: " + S);
  S.clear();
  return false;
}

void Classify(ArgumentRecord& A) {
  int32_t i = 0;
  Extended x = 0;
  if (TryStrToInt(A.AStr, i)) {
    A.AVal = i;
    // 32767 is an IntegerArg and 32768 a LongIntArg; -32768 is a LongIntArg too, because the test
    // is on the absolute value.
    A.ATyp = std::abs(i) <= 32767 ? ArgumentType::IntegerArg : ArgumentType::LongIntArg;
  } else if (TryStrToReal(A.AStr, x)) {
    A.AVal = x;
    A.ATyp = ArgumentType::RealArg;
  } else {
    A.AVal = 0;
    A.ATyp = ArgumentType::StringArg;
  }
}

}  // namespace

bool CommandParser(std::string& S, ParsedCommandType& ParsedCommand) {
  DeleteLeadingSpacers(S);
  if (S.empty()) return false;
  if (S.size() > MaxParsedTextLength)
    return Discard(S, "Command Parser Error: Text longer than 255 characters.");
  // Without any of these characters the result is npos, and the whole text is then the name.
  const size_t nameEnd = S.find_first_of(" (_");
  if (nameEnd == 0)
    return Discard(S, RespCue + "Command Parse Error: Command cannot start with (, _, or space.");
  const std::string name = S.substr(0, nameEnd);
  S.erase(0, name.size());
  DeleteLeadingSpacers(S);
  ParsedCommandType pc;
  pc.CommandName = name.substr(0, MaxCommandNameLength);
  if (!S.empty() && S[0] == '(') {
    S.erase(0, 1);
    int depth = 0;
    size_t close = 0;
    for (; close < S.size(); ++close) {
      if (S[close] == '(') ++depth;
      // The opening parenthesis is already gone, so depth 0 is inside the list and the matching
      // one takes it to -1.
      if (S[close] == ')' && --depth == -1) break;
    }
    if (close == S.size()) return Discard(S, "Command Parser Error: Missing ) in argument list.");
    std::string args;
    for (size_t i = 0; i < close; ++i)
      if (!IsSpacer(S[i])) args += S[i];
    S.erase(0, close + 1);
    while (!args.empty()) {
      size_t comma = 0;
      // Commas inside nested parentheses do not split: Normal(0,1),2 is cut at index 11, giving
      // Normal(0,1) and then 2.
      for (int level = 0; comma < args.size(); ++comma) {
        if (args[comma] == '(') ++level;
        if (args[comma] == ')') --level;
        if (args[comma] == ',' && level == 0) break;
      }
      if (pc.NArguments == MaxArguments)
        return Discard(S, "Command Parser Error: More than 20 arguments in " + name + ".");
      ArgumentRecord& a = pc.Arguments[++pc.NArguments];
      a.AStr = args.substr(0, comma);
      Classify(a);
      args.erase(0, comma < args.size() ? comma + 1 : comma);
    }
  }
  DeleteLeadingSpacers(S);
  ParsedCommand = pc;
  return true;
}

// The copy keeps the caller's text intact; ParsedCommand is already filled when leftover text is
// refused.
bool DistributionTextParser(std::string S, ParsedCommandType& ParsedCommand) {
  if (!CommandParser(S, ParsedCommand)) return false;
  if (S.empty()) return true;
  return Discard(S, "Command Parser Error: Unexpected text after the distribution's closing parenthesis.");
}

void OutParsedCommand(const ParsedCommandType& PC) {
  OutString("Parsed Command name: " + PC.CommandName + " with " + IntToStr(PC.NArguments) + " arguments.");
  for (int i = 1; i <= PC.NArguments; ++i) {
    const ArgumentRecord& a = PC.Arguments[i];
    std::string value;
    switch (a.ATyp) {
      case ArgumentType::IntegerArg:
        value = "Integer = " + IntToStr(std::llround(a.AVal));
        break;
      case ArgumentType::LongIntArg:
        value = "LongInt = " + IntToStr(std::llround(a.AVal));
        break;
      case ArgumentType::RealArg:
        value = "Real = " + RealToStr(a.AVal);
        break;
      case ArgumentType::StringArg:
        value = "String = " + a.AStr;
        break;
    }
    OutString("Parameter " + IntToStr(i) + ": " + value);
  }
}

}  // namespace quorvel
