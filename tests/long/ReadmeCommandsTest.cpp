// The commands README.md shows, run as written in a folder laid out as a checkout (examples/ and build/):
// the demo and the report it shows, the MPI identity check, and the shards' seed files, runs, merge and
// tabulation. The commands are read from README.md itself, so the README cannot drift from what holds. Only
// the install and build steps are left out: this test's own build has made build/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/TestSupport.h"

namespace quorvel {
namespace {

using testing_support::Contains;
using testing_support::Lines;
using testing_support::TempDir;

std::string ReadmeText() {
  std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/README.md");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The indented code block (four blanks) that holds a line containing Marker, without its indent.
std::vector<std::string> BlockWith(const std::string& Marker) {
  std::vector<std::string> block;
  bool found = false;
  for (const std::string& line : Lines(ReadmeText())) {
    if (line.rfind("    ", 0) == 0) {
      block.push_back(line.substr(4));
      found = found || Contains(line, Marker);
      continue;
    }
    if (found) return block;
    block.clear();
  }
  return found ? block : std::vector<std::string>();
}

// The commands of a line joined by "&&" at the outermost level.
std::vector<std::string> Steps(const std::string& Line) {
  std::vector<std::string> steps(1);
  int depth = 0;
  for (size_t i = 0; i < Line.size(); ++i) {
    depth += Line[i] == '(' ? 1 : Line[i] == ')' ? -1 : 0;
    if (depth == 0 && Line.compare(i, 4, " && ") == 0) {
      steps.emplace_back();
      i += 3;
      continue;
    }
    steps.back() += Line[i];
  }
  return steps;
}

// Install and build steps, which the test's build has done.
bool Builds(const std::string& Step) {
  for (const char* start : {"(pkg-config", "(command -v", "cmake ", "ctest "})
    if (Step.rfind(start, 0) == 0) return true;
  return false;
}

// The block's lines without their install and build steps, as one script.
std::string Script(const std::vector<std::string>& Block) {
  std::string script;
  for (const std::string& line : Block) {
    std::string kept;
    for (const std::string& step : Steps(line))
      if (!Builds(step)) kept += (kept.empty() ? "" : " && ") + step;
    if (!kept.empty()) script += kept + "\n";
  }
  return script;
}

struct ScriptRun {
  int Status = -1;
  std::string Output;
};

// Runs Script with bash in Dir, stopping at the first command that fails. mpirun may run as root and with
// more ranks than processors, as the README's note on mpirun says.
ScriptRun RunScript(const TempDir& Dir, const std::string& Script) {
  Dir.Write(".script", "set -e\n" + Script);
  const std::string out = (Dir / ".output").string();
  const std::string cmd = "cd '" + Dir.Path().string() +
                          "' && OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 "
                          "OMPI_MCA_rmaps_base_oversubscribe=1 timeout 600 bash .script </dev/null >'" +
                          out + "' 2>&1";
  const int raw = std::system(cmd.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Dir.Read(".output")};
}

// A folder laid out as the top of a checkout: a copy of examples/ and build/ pointing at this build.
void LayOutCheckout(const TempDir& Dir) {
  std::filesystem::copy(std::string(QUORVEL_SOURCE_DIR) + "/examples", Dir / "examples",
                        std::filesystem::copy_options::recursive);
  std::filesystem::create_directory_symlink(std::filesystem::path(QUORVEL_EXE).parent_path(), Dir / "build");
}

// The demo run of "The two commands", and the report the README shows for it: every line of its excerpt is a
// line of examples/demo.txt.
TEST(Readme, DemoRunGivesTheReportShown) {
  TempDir dir;
  LayOutCheckout(dir);
  const std::vector<std::string> block = BlockWith("../build/quorvel @demo)");
  ASSERT_FALSE(block.empty()) << "README.md shows no demo command";
  const auto run = RunScript(dir, Script(block));
  ASSERT_EQ(run.Status, 0) << run.Output;
  const std::vector<std::string> excerpt = BlockWith("Pr(ChiSqObs sig .05):");
  ASSERT_GT(excerpt.size(), 10u);
  const std::string report = dir.Read("examples/demo.txt");
  for (const std::string& line : excerpt) {
    if (line.find_first_not_of(' ') != std::string::npos && line.substr(line.find_first_not_of(' ')) == "...")
      continue;  // the excerpt leaves lines out here
    EXPECT_TRUE(Contains(report, line + "\n")) << "README shows \"" << line << "\"\n" << report;
  }
}

// "Planning a study": the README's command runs on the example file as written, but with a range and a
// count of data sets that keep it quick (the numbers the README shows come from the command as written, two
// minutes of CPU); its report starts as the excerpt does and the files the README names are written.
TEST(Readme, PlanningExampleRuns) {
  TempDir dir;
  LayOutCheckout(dir);
  const std::vector<std::string> block = BlockWith("../build/quorvel @plan");
  ASSERT_EQ(block.size(), 1u) << "README.md shows no planning command";
  std::string command = Script(block);
  command.pop_back();  // its line end
  const auto run = RunScript(dir, command + " POWERNRANGE_5_40 POWERMAXSIMS_10 --jobs 2\n");
  ASSERT_EQ(run.Status, 0) << run.Output;
  const std::vector<std::string> excerpt = BlockWith("Sample-Size Search:");
  ASSERT_GT(excerpt.size(), 5u);
  const std::string report = dir.Read("examples/plan.txt");
  for (size_t k = 0; k < 2; ++k)
    EXPECT_TRUE(Contains(report, excerpt[k] + "\n")) << excerpt[k] << "\n" << report;
  for (const char* file : {"examples/plan.power.csv", "examples/plan.power.svg", "examples/plan.n5.Dat"})
    EXPECT_TRUE(std::filesystem::exists(dir / file)) << file;
  EXPECT_TRUE(std::filesystem::exists(std::string(QUORVEL_SOURCE_DIR) + "/docs/plan-power.png"));
}

// "Large studies": the MPI run and its identity check print "identical" (where quorvel-mpi was built), and
// the shards' commands run as shown, their merge tabulating to the 800 data sets of four shards.
TEST(Readme, LargeStudyCommandsHoldAsWritten) {
  TempDir dir;
  LayOutCheckout(dir);
  const std::vector<std::string> mpi = BlockWith("../build/quorvel-mpi @demo");
  ASSERT_GE(mpi.size(), 3u) << "README.md shows no MPI identity check";
  std::string script = Script({mpi[1]});  // the folders to work in
  ASSERT_TRUE(Contains(script, "cd out")) << script;
#ifdef QUORVEL_MPI_EXE
  script += Script(std::vector<std::string>(mpi.begin() + 2, mpi.end()));
#else
  std::cout << "quorvel-mpi was not built (CMake found no MPI): the MPI identity check is left out\n";
#endif
  for (const char* marker :
       {"--seed-files 4 shard", "for k in 1 2 3 4", "--merge all.Dat", "OUTFILE_all TABULATEONLY"}) {
    const std::vector<std::string> block = BlockWith(marker);
    ASSERT_FALSE(block.empty()) << marker;
    for (const std::string& line : block)
      if (Contains(line, marker)) script += Script({line});
  }
  const auto run = RunScript(dir, script);
  ASSERT_EQ(run.Status, 0) << script << "\n" << run.Output;
#ifdef QUORVEL_MPI_EXE
  EXPECT_TRUE(Contains(run.Output, "identical\n")) << run.Output;
#endif
  EXPECT_TRUE(Contains(run.Output, "  all 4 files: ")) << run.Output;
  EXPECT_TRUE(Contains(dir.Read("out/all.txt"), "  N good cases:      800\n")) << dir.Read("out/all.txt");
  EXPECT_EQ(Lines(dir.Read("out/all.sims.csv")).size(), Lines(dir.Read("out/all.Dat")).size() + 1);
}

}  // namespace
}  // namespace quorvel
