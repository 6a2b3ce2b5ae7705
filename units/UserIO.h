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
// Single-key menu; returns the upper-cased accepted key. At end of input the first key of Legal is taken.
char GetLegit(const std::string& Prompt, const std::string& Legal);
char GetELegit(const std::string& Prompt, const std::string& Legal, const std::string& ExtLegal);
// True when the key accepted by the last GetELegit was an extended (function or cursor) key.
extern bool LastKeyExtended;
// The file an output named Name goes to, asking before an existing file is overwritten: a "+" prefix
// appends, "!" forces; Append tells whether the new text goes after the old.
void CarefulTarget(const std::string& Name, std::string& Target, bool& Append);
// Opens F for output, asking before an existing file is overwritten; "+" prefix appends, "!" forces.
void CarefulRewrite(std::ofstream& F, const std::string& Name);

}  // namespace quorvel::UserIO
