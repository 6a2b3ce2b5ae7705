// Checked file output: a failed write stops the run naming the file and the error; files rewritten whole
// are replaced atomically; append-only files take one whole line per write and never keep a torn line.
#pragma once

#include <cstdint>
#include <string>

namespace quorvel::UFileOut {

// Writes "Could not write file " + Name + ": " + the system's text for Err, and ends the run with status 2.
[[noreturn]] void WriteStop(const std::string& Name, int Err);

// A file that replaces Target when it is complete. It is written in Target's folder under no name (an
// O_TMPFILE file, or a locked hidden temporary file where the file system has none), then named for a
// moment and renamed over Target in one step: a kill leaves the old or the new complete Target, and no
// temporary file that outlives its writer (the first write of a target removes hidden temporaries of it
// that a killed writer left).
class NewFile {
 public:
  // Stops the run naming Target when its folder cannot take a new file.
  explicit NewFile(const std::string& Target);
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  // A file that was not published vanishes.
  ~NewFile();
  // Writes Text in one write; a failure stops the run naming Target.
  void Write(const std::string& Text);
  // Puts the file in Target's place.
  void Publish();

 private:
  void Fail(int Err);
  int fd_ = -1;
  std::string target_;
  std::string named_;  // the hidden temporary name, while the file has one
};

// Replaces Name by Text through a NewFile.
void ReplaceFile(const std::string& Name, const std::string& Text);

// Removes the hidden temporary files of Name (".Name.XXXXXX" in its folder) that no live writer holds.
void RemoveStaleTemporaries(const std::string& Name);

// Why Name cannot be written, or an empty text when it can: its folder must exist and take a new file, and
// Name must not be a folder; an existing file that is Appended to must open for writing. Nothing is left
// behind by the check.
std::string WhyNotWritable(const std::string& Name, bool Appended);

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
