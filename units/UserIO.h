// Console and file dialogues: file tests, the careful overwrite, single-key menus, the study's fatal stop.
#pragma once

#include <fstream>
#include <string>

namespace quorvel::UserIO {

// True when Name is a file that can be opened for reading (a folder is not).
bool FileExists(const std::string& Name);
// The exit status of a study, input or write stop (a library stop has 1, a normal end 0).
inline constexpr int StudyStopStatus = 2;
// Writes Mess as one line and ends the run with StudyStopStatus.
[[noreturn]] void RunAbort(const std::string& Mess);
// Reads an answer line from standard input, without its line end; false when there is none. On a terminal
// it waits for the person there. Without one no person can answer, so it never waits: it takes a line
// already given (a file, answers piped ahead) and returns false at once when none is there.
bool ReadAnswerLine(std::string& Line);
// Single-key menu; returns the upper-cased accepted key. Without an answer (end of input, or no terminal and
// nothing given) the first key of Legal is taken.
char GetLegit(const std::string& Prompt, const std::string& Legal);
char GetELegit(const std::string& Prompt, const std::string& Legal, const std::string& ExtLegal);
// True when the key accepted by the last GetELegit was an extended (function or cursor) key.
extern bool LastKeyExtended;
// A closed console (a pipe whose reader has ended, as with "| head -1") must not end the study: console
// writes then fail quietly and the run goes on to write its files. Called once at the start of main.
void KeepRunningWithoutConsole();
// The exit status of a run that could not write its console output (a closed pipe, a full disk behind a
// redirection) but ended normally otherwise: every file was written.
inline constexpr int ConsoleLostStatus = 3;
// Status, or ConsoleLostStatus for a normal end whose console output could not all be written; in that case
// a line on standard error says so.
int StatusWithConsole(int Status);
// The file an output named Name goes to, asking before an existing file is overwritten: a "+" prefix
// appends, "!" forces; Append tells whether the new text goes after the old.
void CarefulTarget(const std::string& Name, std::string& Target, bool& Append);
// Opens F for output, asking before an existing file is overwritten; "+" prefix appends, "!" forces.
void CarefulRewrite(std::ofstream& F, const std::string& Name);

}  // namespace quorvel::UserIO
