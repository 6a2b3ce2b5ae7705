/*
 * Writes sets of files and lists them with their descriptions.
 */
#include "WrittenFiles.h"

#include <algorithm>

#include "ParametersReader.h"
#include "UFileOut.h"

namespace quorvel {

void ReplaceFiles(const std::vector<FileText>& Files, std::vector<WrittenFile>& Written) {
  for (const FileText& f : Files) {
    // A file joins the list only after its replacement returns.
    UFileOut::ReplaceFile(f.File.Name, f.Text);
    Written.push_back(f.File);
  }
}

std::string StudyTitle() {
  // A title still at its default counts as none.
  return Generic.Title == GenericSettings().Title ? std::string() : Generic.Title;
}

void ListWrittenFiles(std::ostream& Dest, const std::vector<WrittenFile>& Files) {
  if (Files.empty()) return;
  // Aligns the descriptions: names of 5 and 8 characters get 6 and 3 blanks.
  size_t width = 0;
  for (const WrittenFile& f : Files) width = std::max(width, f.Name.size());
  Dest << "Tables and pictures:\n";
  for (const WrittenFile& f : Files)
    Dest << "  " << f.Name << std::string(width + 3 - f.Name.size(), ' ') << f.What << '\n';
}

}  // namespace quorvel
