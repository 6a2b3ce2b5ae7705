// Numerical-problem reporting: statuses, held and counted messages, and the report line writer.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <string>

namespace quorvel {

enum class CalcResultType : uint8_t {
  OK,
  UnknownFamily,
  WrongNumberParms,
  UnrecognizedParms,
  IllegalParms,
  IllegalProbability,
  DivideByZero,
  NoSuchNumber,
  PrecisionProblem,
  Undefined,
  RVOutOfRange,
  ProgrammerError,
  LimitsExceeded,
  ParsingError,
  FileNotFound,
  NotImplemented
};

inline constexpr int MaxProblemReports = 50;

extern CalcResultType CalcResult;
extern bool HiddenSilent;
extern bool HoldProblemReports;
extern bool ReportToScreen;
extern bool ReportToFile;
extern std::ofstream ReportFile;
extern std::string RespCue;
extern std::string ErrorSignal;
// Entries 1..NProblemsFound are used; index 0 is unused.
extern std::array<std::string, MaxProblemReports + 1> ProblemString;
extern std::array<int32_t, MaxProblemReports + 1> ProblemCount;
extern int16_t NProblemsFound;

void OutString(const std::string& S);
void Pause();
void CalcProblem(CalcResultType Code, const std::string& Warning);
// Adds Warning to the held reports (counted like a held CalcProblem) without changing CalcResult.
void HoldProblemReport(const std::string& Warning);
// When set, held reports go to it instead of into the collection: a fit worker hands its fit's reports, in
// the order they were made, to the process that keeps the run's collection.
extern void (*ProblemReportSink)(const std::string& Warning);
void DumpProblemReports();

// Sets the switches to their start values and empties the collection.
void StartVDisplay();

}  // namespace quorvel
