// The parameters reader: command line, parameters files, line cleaning, dispatch and generic directives.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "VFloats.h"

namespace quorvel {

inline const std::string ProgramName = "Quorvel";

// Generic settings of the reader; the directives that set them are listed in the README.
struct GenericSettings {
  std::string CommentMarker = "*";
  std::string Title = "None specified.";
  std::string OutBase = ProgramName;
  bool AutoOutputNaming = true;
  bool AppendMode = true;
  bool AppendModeGiven = false;
  // The double nearest the code, as StrToReal gives it, so that data values read from text match it.
  Extended MissingValue = static_cast<double>(-999999.9999);
  std::string SeedStartFile;
  std::string SeedStartPlace;  // where SEED START was given
  std::string SeedSaveStartFile;
  std::string SeedSaveEndFile;
  bool SaveEverySeed = false;
  // Processes that fit data sets (JOBS, --jobs); 0: one per processor the program may use.
  int32_t Jobs = 0;
  bool EndOfFile = false;
};

inline constexpr int32_t MaxJobs = 1024;

extern GenericSettings Generic;

void SetReaderDefaults();
// Processes the command-line arguments left to right: "@file", "@file(label)" or a directive.
void ReadParameters(const std::vector<std::string>& Args);
// Handles one raw line; File is the parameters file being read, null for a command-line directive.
void ProcessParameterLine(std::istream* File, const std::string& Line);
// Reads the next text line of a parameters file, without its line end (LF or CRLF).
bool ReadParameterFileLine(std::istream& File, std::string& Line);
// While a line is processed: "in parameters file a.rsp, line 3" or "on the command line"; empty otherwise.
std::string CurrentLinePlace();
// Refuses the line being processed: Message and its place, then a study stop.
[[noreturn]] void RefuseLine(const std::string& Message);

}  // namespace quorvel
