// cmake --install: the programs, the manual pages, the bash completion, the README and the examples in
// the GNU layout under the prefix, and the installed program runs.
#include <set>

#include "InstallSupport.h"

namespace quorvel {
namespace {

using namespace install_testing;
namespace fs = std::filesystem;

// An install writes its list of files to the build folder's install_manifest.txt, from which the README's
// uninstall command removes an install of the user's: the test's own install must leave that list as it
// was.
class KeptManifest {
 public:
  KeptManifest()
      : path_(std::string(QUORVEL_BINARY_DIR) + "/install_manifest.txt"), existed_(fs::exists(path_)) {
    if (existed_) text_ = FileText(path_.string());
  }
  ~KeptManifest() {
    std::error_code ec;
    if (!existed_) {
      fs::remove(path_, ec);
      return;
    }
    std::ofstream(path_, std::ios::binary) << text_;
  }

 private:
  fs::path path_;
  bool existed_;
  std::string text_;
};

TEST(Install, PutsEveryPartInItsFolder) {
  TempDir prefix;
  const KeptManifest userInstall;
  const CommandResult install =
      Shell(Quoted(QUORVEL_CMAKE_COMMAND) + " --install " + Quoted(QUORVEL_BINARY_DIR) + " --prefix " +
            Quoted(prefix.Path().string()));
  ASSERT_EQ(install.Status, 0) << install.Out << install.Err;
  const fs::path p = prefix.Path();
  for (const char* file :
       {"bin/quorvel", "share/man/man1/quorvel.1", "share/bash-completion/completions/quorvel",
        "share/doc/quorvel/README.md", "share/doc/quorvel/docs/demo-chisq.png"})
    EXPECT_TRUE(fs::is_regular_file(p / file)) << file;
  EXPECT_EQ(FileText((p / "share/bash-completion/completions/quorvel").string()),
            FileText(std::string(QUORVEL_SOURCE_DIR) + "/completion/quorvel.bash"));

  // The examples as they stand in the repository, without what a run of them in examples/ leaves there.
  std::set<std::string> examples;
  for (const auto& e : fs::directory_iterator(p / "share/doc/quorvel/examples"))
    examples.insert(e.path().filename().string());
  for (const char* input : {"demo.rsp", "demo.seed", "obs.rsp", "obs.dat", "rt.rsp"})
    EXPECT_EQ(examples.count(input), 1u) << input;
  for (const auto& name : examples)
    for (const char* output : {".txt", ".Dat", ".csv", ".svg"})
      EXPECT_FALSE(name.size() > 4 && name.ends_with(output)) << name;

  const CommandResult version = Shell(Quoted((p / "bin/quorvel").string()) + " --version");
  EXPECT_EQ(version.Status, 0);
  EXPECT_EQ(version.Out, "Quorvel " QUORVEL_VERSION "\n");

  if (!HasCommand("man"))
    GTEST_SKIP() << "man (Debian's man-db) is missing: the installed pages were not looked up";
  // man finds the page under the prefix by name, and quorvel-mpi's page is quorvel's.
  const std::string man = "LC_ALL=C MANWIDTH=80 man -M " + Quoted((p / "share/man").string()) + " ";
  const CommandResult page = Shell(man + "quorvel");
  EXPECT_EQ(page.Status, 0) << page.Err;
  EXPECT_TRUE(testing_support::Contains(page.Out, "quorvel-mpi - fit a pure shift"));
#ifdef QUORVEL_MPI_EXE
  EXPECT_TRUE(fs::is_regular_file(p / "bin/quorvel-mpi"));
  EXPECT_TRUE(fs::is_regular_file(p / "share/bash-completion/completions/quorvel-mpi"));
  EXPECT_EQ(Shell(man + "quorvel-mpi").Out, page.Out);
#endif
}

}  // namespace
}  // namespace quorvel
