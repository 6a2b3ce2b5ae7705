/*
 * Writes output lines to the screen and the report file, records the latest calculation status,
 * and prints or collects warnings. CalcProblem sets the status, then prints the warning at once or
 * hands it to HoldProblemReport, which counts repeats until DumpProblemReports lists them. The
 * switches and the collection are globals shared by these functions, and StartVDisplay resets
 * them.
 */
#include "VDisplay.h"

#include <iostream>

#include "UDat2Str.h"
#include "UserIO.h"

namespace quorvel {

CalcResultType CalcResult = CalcResultType::OK;
bool HiddenSilent = false;
bool HoldProblemReports = false;
bool ReportToScreen = true;
bool ReportToFile = false;
std::ofstream ReportFile;
std::string RespCue = "   ";
std::string ErrorSignal = "!!!";
std::array<std::string, MaxProblemReports + 1> ProblemString;
std::array<int32_t, MaxProblemReports + 1> ProblemCount{};
int16_t NProblemsFound = 0;
void (*ProblemReportSink)(const std::string& Warning) = nullptr;

void StartVDisplay() {
  CalcResult = CalcResultType::OK;
  HiddenSilent = false;
  HoldProblemReports = false;
  ReportToScreen = true;
  ReportToFile = false;
  RespCue = "   ";
  ErrorSignal = "!!!";
  ProblemString.fill(std::string());
  ProblemCount.fill(0);
  NProblemsFound = 0;
  ProblemReportSink = nullptr;
}

void OutString(const std::string& S) {
  if (ReportToScreen) std::cout << RespCue << S << '\n';
  if (ReportToFile && ReportFile.is_open()) ReportFile << RespCue << S << '\n';
}

void Pause() {
  if (!ReportToScreen) return;
  OutString("Type enter to continue.");
  std::cout.flush();
  std::string line;
  UserIO::ReadAnswerLine(line);  // waits only for a person at a terminal
}

void CalcProblem(CalcResultType Code, const std::string& Warning) {
  // Set before the silence test, so callers can still read the status when no warning is shown.
  CalcResult = Code;
  if (HiddenSilent) return;
  if (!HoldProblemReports) {
    OutString("Warning:  " + Warning);
    return;
  }
  HoldProblemReport(Warning);
}

void HoldProblemReport(const std::string& Warning) {
  if (HiddenSilent) return;
  if (ProblemReportSink != nullptr) {
    // The sink gets each repeat separately; nothing is counted here.
    ProblemReportSink(Warning);
    return;
  }
  for (int i = 1; i <= NProblemsFound; ++i) {
    if (ProblemString[i] == Warning) {
      ++ProblemCount[i];
      return;
    }
  }
  // Once 50 distinct messages are held the index stays at 50, so a further new one replaces the
  // last entry and its count restarts at 1.
  if (NProblemsFound < MaxProblemReports) ++NProblemsFound;
  ProblemString[NProblemsFound] = Warning;
  ProblemCount[NProblemsFound] = 1;
}

void DumpProblemReports() {
  if (NProblemsFound == 0) {
    OutString("No numerical problems encountered :)");
    return;
  }
  OutString(ErrorSignal + " Report of numerical problems encountered:");
  OutString(" N occurrences   Problem");
  for (int i = 1; i <= NProblemsFound; ++i)
    OutString(FormatInt(ProblemCount[i], 14) + "   " + ProblemString[i]);
}

}  // namespace quorvel
