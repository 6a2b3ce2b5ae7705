// Checked file output: a failed write stops the run naming the file and the error; files rewritten whole
// are replaced atomically; append-only files take one whole line per write and never keep a torn line.
#pragma once

#include <cstdint>
#include <string>

namespace quorvel::UFileOut {

// Writes "Could not write file " + Name + ": " + the system's text for Err, and ends the run with status 2.
[[noreturn]] void WriteStop(const std::string& Name, int Err);

// Replaces Name by Text: written to a temporary file in Name's folder and renamed over Name, so that a
// kill leaves either the old or the new complete file.
void ReplaceFile(const std::string& Name, const std::string& Text);

// The whole content of Name, or an empty text when it cannot be read.
std::string ReadWholeFile(const std::string& Name);

// Cuts Name back to the end of its last complete line (a last line without its line end was cut short by
// a kill or a full disk). Returns true when something was cut.
bool CutTornLastLine(const std::string& Name);

// A file opened for appending whole lines. A write that fails leaves the file as it was before the line
// (a partly written line is cut off again) and stops the run.
class AppendFile {
 public:
  AppendFile() = default;
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;
  ~AppendFile();
  // Opens Name for appending; with Truncate the file is emptied first. Failure stops the run.
  void Open(const std::string& Name, bool Truncate);
  // Writes Line (which carries its own line end) in one write.
  void WriteLine(const std::string& Line);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  std::string name_;
};

}  // namespace quorvel::UFileOut
