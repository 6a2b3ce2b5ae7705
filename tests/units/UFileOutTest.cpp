// Checked file output: atomic replacement, whole-line appends, torn-line cuts and failed writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "UFileOut.h"
#include "common/TestSupport.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;
using testing_support::TempDir;

// The text read through a descriptor from its start.
std::string ReadDescriptor(int Fd) {
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = pread(Fd, buffer, sizeof buffer, static_cast<off_t>(text.size()))) > 0;)
    text.append(buffer, static_cast<size_t>(n));
  return text;
}

// The replacement is a new file put in the old one's place in one step: a reader that holds the old file (an
// open descriptor, a hard link) still sees all of its old text, whatever moment it looked, and the name leads
// to a new inode. A replacement in place (truncate and write) fails this however it is timed.
TEST(UFileOut, ReplaceFileLeavesTheNewTextAndNoTemporaryFile) {
  TempDir dir;
  const std::string name = (dir / "r.txt").string(), link = (dir / "old-link").string();
  UFileOut::ReplaceFile(name, "old\n");
  const int held = open(name.c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::link(name.c_str(), link.c_str()), 0);
  struct stat before {};
  ASSERT_EQ(fstat(held, &before), 0);
  UFileOut::ReplaceFile(name, "new text\n");
  EXPECT_EQ(dir.Read("r.txt"), "new text\n");
  EXPECT_EQ(UFileOut::ReadWholeFile(name), "new text\n");
  EXPECT_EQ(ReadDescriptor(held), "old\n");
  EXPECT_EQ(dir.Read("old-link"), "old\n");
  struct stat after {};
  ASSERT_EQ(stat(name.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);
  close(held);
  std::filesystem::remove(link);
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1u);
  // A replaced file gets the permissions of a newly created one, not the private ones of a temporary file.
  struct stat st {};
  ASSERT_EQ(stat(name.c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IRGRP, 0u);
}

TEST(UFileOut, TornLastLineIsCutBackToTheLastLineEnd) {
  TempDir dir;
  const struct {
    const char* text;
    const char* kept;
    bool cut;
  } cases[] = {
      {"a\tb\nc\td\n", "a\tb\nc\td\n", false},
      {"a\tb\nc\t", "a\tb\n", true},
      {"no line end", "", true},
      {"", "", false},
  };
  for (const auto& c : cases) {
    dir.Write("t.Dat", c.text);
    EXPECT_EQ(UFileOut::CutTornLastLine((dir / "t.Dat").string()), c.cut) << c.text;
    EXPECT_EQ(dir.Read("t.Dat"), c.kept) << c.text;
  }
  // A fragment longer than one read block is cut as a whole.
  dir.Write("t.Dat", "line\n" + std::string(10000, 'x'));
  EXPECT_TRUE(UFileOut::CutTornLastLine((dir / "t.Dat").string()));
  EXPECT_EQ(dir.Read("t.Dat"), "line\n");
}

TEST(UFileOut, AppendFileWritesWholeLinesAndTruncatesOnRequest) {
  TempDir dir;
  const std::string name = (dir / "a.Dat").string();
  {
    UFileOut::AppendFile f;
    f.Open(name, true);
    f.WriteLine("1\n");
    f.WriteLine("2\n");
  }
  UFileOut::AppendFile g;
  g.Open(name, false);
  g.WriteLine("3\n");
  g.Close();
  EXPECT_EQ(dir.Read("a.Dat"), "1\n2\n3\n");
  g.Open(name, true);
  g.Close();
  EXPECT_EQ(dir.Read("a.Dat"), "");
}

// Every failed write stops the run with status 2, naming the file and the system's reason.
TEST(UFileOut, FailedWritesStopNamingTheFileAndTheError) {
  UFileOut::AppendFile full;
  full.Open("/dev/full", false);
  const auto r = CatchStop([&] { full.WriteLine("a line\n"); });
  EXPECT_TRUE(r.Stopped);
  EXPECT_EQ(r.Status, 2);
  EXPECT_EQ(r.Output, "\nCould not write file /dev/full: No space left on device\n");
  TempDir dir;
  const std::string absent = (dir / "no-folder" / "x.txt").string();
  const auto replace = CatchStop([&] { UFileOut::ReplaceFile(absent, "text"); });
  EXPECT_EQ(replace.Status, 2);
  EXPECT_EQ(replace.Output, "\nCould not write file " + absent + ": No such file or directory\n");
  UFileOut::AppendFile none;
  EXPECT_EQ(CatchStop([&] { none.Open(absent, false); }).Status, 2);
}

}  // namespace
}  // namespace quorvel
