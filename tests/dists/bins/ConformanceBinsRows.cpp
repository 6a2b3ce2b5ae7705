// Conformance rows of the bin types (tables from bins files and approximations to a basis) and of the
// signal-detection distributions.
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

// The signal-detection distributions: adjusted and excluded extremes, a d' table of bins (more than 10000
// pairs of counts), and the symmetric forms.
CONFORMANCE_ROWS({"ZfromP(10,0.5,0.5)"}, {"ZfromP(20,0.3,0)"}, {"ZfromP(500,0.6,0.5)"},
                 {"YNdPrime(10,0.8,10,0.3,0.5)"}, {"YNdPrime(20,0.7,20,0.2,0)"},
                 {"YNdPrime(1000,0.6,1000,0.4,0.5)"}, {"YNdPrimeSym(30,1,0.5)"}, {"APrime(10,0.8,10,0.3)"},
                 {"APrime(300,0.7,300,0.4)"}, {"APrimeSym(20,0.8)"});

}  // namespace
