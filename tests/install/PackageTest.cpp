// The Debian packages that cpack builds: their dependencies, and the program unpacked from them
// (dpkg -x into a scratch root) runs the demo to the report of the build's own program.
#include <map>

#include "InstallSupport.h"

namespace quorvel {
namespace {

using namespace install_testing;
namespace fs = std::filesystem;

// The report and the results file of the demo, run by Program on a copy of the examples in Examples
// (50 of its 200 data sets: as telling for the comparison, at a quarter of the time).
std::pair<std::string, std::string> DemoOutputs(const std::string& Program, const fs::path& Examples) {
  TempDir dir;
  for (const char* f : {"demo.rsp", "demo.seed"}) fs::copy_file(Examples / f, dir / f);
  const CommandResult run = Shell("cd " + Quoted(dir.Path().string()) + " && " + Quoted(Program) +
                                  " @demo NSIMULATIONS_50 --jobs 2");
  EXPECT_EQ(run.Status, 0) << run.Out;
  EXPECT_TRUE(testing_support::Contains(run.Out, "Quorvel terminated normally."));
  return {dir.Read("demo.txt"), dir.Read("demo.Dat")};
}

TEST(Package, InstallsAProgramThatRunsTheDemoAsTheBuildDoes) {
  if (!HasCommand("dpkg-deb")) GTEST_SKIP() << "dpkg-deb is missing: the Debian packages were not built";
  if (!fs::exists(QUORVEL_CPACK_COMMAND))
    GTEST_SKIP() << "cpack is missing: the Debian packages were not built";
  TempDir packages;
  const CommandResult cpack =
      Shell("cd " + Quoted(QUORVEL_BINARY_DIR) + " && " + Quoted(QUORVEL_CPACK_COMMAND) + " -G DEB -B " +
            Quoted(packages.Path().string()));
  ASSERT_EQ(cpack.Status, 0) << cpack.Out << cpack.Err;
  // The packages by name: quorvel_VERSION_ARCH.deb gives quorvel.
  std::map<std::string, fs::path> built;
  for (const auto& e : fs::directory_iterator(packages.Path())) {
    const std::string file = e.path().filename().string();
    if (e.path().extension() == ".deb") built[file.substr(0, file.find('_'))] = e.path();
  }
  ASSERT_EQ(built.count("quorvel"), 1u) << cpack.Out;

  const auto field = [](const fs::path& Deb, const std::string& Name) {
    return Shell("dpkg-deb -f " + Quoted(Deb.string()) + " " + Name).Out;
  };
  EXPECT_TRUE(testing_support::Contains(field(built["quorvel"], "Depends"), "libsleef3"));
  EXPECT_FALSE(testing_support::Contains(field(built["quorvel"], "Depends"), "openmpi"));

  TempDir root;
  for (const auto& [name, path] : built) {
    const CommandResult unpack =
        Shell("dpkg-deb -x " + Quoted(path.string()) + " " + Quoted(root.Path().string()));
    ASSERT_EQ(unpack.Status, 0) << unpack.Err;
  }
  const fs::path usr = root / "usr";
  EXPECT_TRUE(fs::is_regular_file(usr / "share/man/man1/quorvel.1"));
  EXPECT_TRUE(fs::is_regular_file(usr / "share/bash-completion/completions/quorvel"));
  const auto installed = DemoOutputs((usr / "bin/quorvel").string(), usr / "share/doc/quorvel/examples");
  const auto own = DemoOutputs(QUORVEL_EXE, fs::path(QUORVEL_SOURCE_DIR) / "examples");
  EXPECT_FALSE(own.first.empty());
  EXPECT_EQ(installed.first, own.first);
  EXPECT_EQ(installed.second, own.second);

#ifdef QUORVEL_MPI_EXE
  ASSERT_EQ(built.count("quorvel-mpi"), 1u);
  const std::string depends = field(built["quorvel-mpi"], "Depends");
  EXPECT_TRUE(testing_support::Contains(depends, "quorvel (= " QUORVEL_VERSION ")")) << depends;
  EXPECT_TRUE(testing_support::Contains(depends, "libopenmpi3")) << depends;
  EXPECT_TRUE(testing_support::Contains(field(built["quorvel-mpi"], "Recommends"), "openmpi-bin"));
  EXPECT_TRUE(fs::is_regular_file(usr / "bin/quorvel-mpi"));
#endif
}

}  // namespace
}  // namespace quorvel
