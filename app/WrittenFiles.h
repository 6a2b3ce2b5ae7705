// The tables and pictures a run writes beside its report: each file replaced in one step, and their list
// for the report and the console.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quorvel {

struct WrittenFile {
  std::string Name;
  std::string What;
};

// A file to write: its entry in the list and its content.
struct FileText {
  WrittenFile File;
  std::string Text;
};

// Replaces each file by its text (UFileOut::ReplaceFile) and appends its entry to Written.
void ReplaceFiles(const std::vector<FileText>& Files, std::vector<WrittenFile>& Written);

// The study's TITLE for the pictures' subtitles; empty when the parameters gave none.
std::string StudyTitle();

// "Tables and pictures:" and one line per file with what it holds; nothing for no file.
void ListWrittenFiles(std::ostream& Dest, const std::vector<WrittenFile>& Files);

}  // namespace quorvel
