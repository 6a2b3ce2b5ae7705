// The command parser: splits a text Name(arg,...) into a name and typed arguments, nested texts kept whole.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "VFloats.h"

namespace quorvel {

enum class ArgumentType : int32_t { IntegerArg = 0, LongIntArg = 1, RealArg = 2, StringArg = 3 };

struct ArgumentRecord {
  std::string AStr;  // the argument's text, blanks and underscores removed
  Extended AVal = 0;
  ArgumentType ATyp = ArgumentType::StringArg;
};

inline constexpr int MaxArguments = 20;
inline constexpr size_t MaxCommandNameLength = 20;
// Longest text the parser takes: texts are short strings.
inline constexpr size_t MaxParsedTextLength = 255;

struct ParsedCommandType {
  std::string CommandName;
  int16_t NArguments = 0;
  std::array<ArgumentRecord, MaxArguments + 1> Arguments;  // 1..NArguments; index 0 unused
};

// Parses and consumes the front of S; text after the closing parenthesis stays in S.
bool CommandParser(std::string& S, ParsedCommandType& ParsedCommand);
// Parses a whole distribution text: as CommandParser, but text left after the closing parenthesis
// ("Normal(2,1))") is refused with a message.
bool DistributionTextParser(std::string S, ParsedCommandType& ParsedCommand);
// Writes a parsed command for checking.
void OutParsedCommand(const ParsedCommandType& PC);

}  // namespace quorvel
