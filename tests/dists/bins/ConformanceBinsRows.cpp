// Conformance rows of the bin types: tables from bins files and approximations to a basis.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Conformance.h"

namespace {

// The rows name their bins files by path, and the test names are made from the rows' texts, so the files lie
// in a folder of the system's temporary folder whose name does not change from one test process to the next.
// Each process writes them under a name of its own first, so that processes running at once never read half a
// file. The text parser drops blanks and underscores, so a temporary folder with either in its path is
// replaced by /tmp.
std::string BinsFolder() {
  std::string Base = std::filesystem::temp_directory_path().string();
  if (Base.find_first_of(" _") != std::string::npos) Base = "/tmp";
  const std::filesystem::path Folder = std::filesystem::path(Base) / "quorvel-conformance-bins";
  std::error_code Error;
  std::filesystem::create_directories(Folder, Error);
  return Folder.string();
}

std::string BinsFile(const std::string& Name, const std::string& Text) {
  static const std::string Folder = BinsFolder();
  const std::string Path = Folder + "/" + Name;
  const std::string Temporary = Path + "." + std::to_string(getpid());
  {
    std::ofstream File(Temporary);
    File << Text;
  }
  std::error_code Error;
  std::filesystem::rename(Temporary, Path, Error);
  return Path;
}

// Five bins over -1..4 whose polygon from the lower density 0.1 stays positive (edge densities about 0.24,
// 0.33, 0.24, 0.1 and 0.07), one of them empty for the histogram's sake in the second file.
const std::string Smooth = BinsFile("smooth.bins", "-1 4 5\n0.1\n0.15\n0.25\n0.25\n0.15\n0.075\n");
const std::string Gappy = BinsFile("gappy.bins", "0 10 4\n0\n1\n2\n0\n4\n");

// The approximations' quantiles and draws: a draw comes from the basis while the quantile is the table's, so
// the rows use enough bins for the two to agree within sampling error.
CONFORMANCE_ROWS({"Histogram(" + Smooth + ")"}, {"Histogram(" + Gappy + ")"}, {"Polygon(" + Smooth + ")"},
                 {"FreqPolygon(" + Smooth + ")"}, {"FreqPolygon(" + Gappy + ")"}, {"BinCen(" + Smooth + ")"},
                 {"BinCen(" + Gappy + ")"}, {"ApprHistogram(Normal(0,1),1000)"},
                 {"ApprHistogram(Uniform(2,5),30)"}, {"ApprPolygon(Normal(5,2),800)"},
                 {"ApprFreqPolygon(Normal(0,1),1000)"}, {"ApprFreqPolygon(Uniform(0,1),10)"},
                 {"ApprBinCen(Normal(0,1),2000)"}, {"ApprBinCen(Uniform(0,10),100)"});

}  // namespace
