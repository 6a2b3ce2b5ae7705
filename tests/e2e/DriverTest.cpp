// The built program end to end: banner and closing, fatal stops with their exit status, options.
#include <gtest/gtest.h>

#include "common/TestSupport.h"

namespace quorvel {
namespace {

using testing_support::Contains;
using testing_support::RunProgram;
using testing_support::TempDir;

// One observed case, so that a run with the default (data-file) mode reaches its end.
const char* const OneCase = "0.1 -0.5 1.2 0.3 -1.1 0.8\n1.9 2.4 0.2 3.1 2.2 -0.3\n";

// study.rsp names no data file, so the cases come from the file that shares its base name,
// study.dat; without it the run would stop with status 2.
TEST(Driver, ParametersFileRunEndsWithProblemReportAndClosingLine) {
  TempDir dir;
  dir.Write("study.rsp", "TITLE demo\n* a comment\n");
  dir.Write("study.dat", OneCase);
  const auto r = RunProgram(dir, "@study");
  EXPECT_EQ(r.Status, 0);
  EXPECT_TRUE(Contains(r.Output, "Quorvel"));
  EXPECT_TRUE(Contains(r.Output, "Reading parameters from study.rsp\n"));
  // One string spans the problem report, the blank line and the closing line, so their order and
  // spacing are checked too.
  EXPECT_TRUE(
      Contains(r.Output, "   No numerical problems encountered :)\n\nQuorvel terminated normally.\n\n"))
      << r.Output;
}

// The same empty command line runs twice in one directory, first without Quorvel.dat and then with
// it, so the file alone makes the difference.
TEST(Driver, NoArgumentsRunsOnTheDefaults) {
  TempDir dir;
  const auto r = RunProgram(dir, "");
  EXPECT_EQ(r.Status, 2);
  // With a start position of 0, rfind can match only at index 0, so the output must begin with
  // this text.
  EXPECT_EQ(r.Output.rfind("\nQuorvel ", 0), 0u) << r.Output;
  EXPECT_TRUE(Contains(r.Output, "Could not find data input file Quorvel.dat\n")) << r.Output;
  dir.Write("Quorvel.dat", OneCase);
  EXPECT_TRUE(Contains(RunProgram(dir, "").Output, "Quorvel terminated normally."));
}

TEST(Driver, FatalStopsPrintTheirMessageAndStatus) {
  TempDir dir;
  // The label row needs this file to exist, or it would stop earlier with the message of the
  // @absent row.
  dir.Write("lab.rsp", "TITLE x\n");
  const struct {
    // An underscore stands for a blank in a directive: INTEGRALPRECIS_1x is reported with the
    // value 1x. An option gets no such treatment, so --jobs_2 is unknown as a whole.
    const char* args;
    const char* message;
    int status;
  } cases[] = {
      {"@absent", "Could not find parameters file absent.rsp\n", 2},
      {"'@lab(nolabel)'", "Could not find requested label NOLABEL in specs file.\n", 2},
      {"INTEGRALPRECIS_1x",
       "Error converting string \"1x\" to real in UDat2Str.StrToReal: 1x\n  on the command line "
       "(INTEGRALPRECIS)\n",
       2},
      {"--foo", "Unknown option --foo\n\nQuorvel ", 2},
      {"'CONTROLFIT_Normal(0,1)_FFF'",
       "The parameter codes \"FFF\" of the control fit (CONTROLFIT) Normal(0,1) have 3 "
       "letters, but the distribution has 2 parameters (on the command line).",
       2},
      {"'EXPTLFITMIX_Normal(2,1))'",
       "Could not build the effect-present mixture fit (EXPTLFITMIX) distribution from \"Normal(2,1))\" (on "
       "the "
       "command line).",
       2},
      {"-j", "Option -j needs a number of jobs\n", 2},
      {"--jobs_2", "Unknown option --jobs_2", 2},
  };
  for (const auto& c : cases) {
    const auto r = RunProgram(dir, c.args);
    EXPECT_EQ(r.Status, c.status) << c.args;
    EXPECT_TRUE(Contains(r.Output, c.message)) << r.Output;
    EXPECT_FALSE(Contains(r.Output, "terminated normally")) << c.args;
  }
}

TEST(Driver, UnrecognisedLinePauseReturnsAtEndOfInput) {
  TempDir dir;
  // With a valid case in place, status 0 depends only on the run getting past the pause.
  dir.Write("Quorvel.dat", OneCase);
  const auto r = RunProgram(dir, "BOGUS", 20);
  EXPECT_EQ(r.Status, 0);
  EXPECT_TRUE(Contains(r.Output,
                       "WARNING: Ignoring the following unrecognized line from the input file:\nBOGUS\n"
                       "(on the command line)\nType enter to continue: "));
  EXPECT_TRUE(Contains(r.Output, "terminated normally."));
}

TEST(Driver, BinaryJunkGivesWarningsNotACrash) {
  TempDir dir;
  std::string junk;
  // The counter is an int because a char never reaches 256 and the loop would not end. The bytes
  // include 0 and the line feed (10), so the junk spans several lines.
  for (int i = 0; i < 256; ++i) junk += static_cast<char>(i);
  junk += "\n\xff\xfe(((\n";
  dir.Write("junk.rsp", junk);
  dir.Write("junk.dat", OneCase);
  const auto r = RunProgram(dir, "@junk", 20);
  EXPECT_EQ(r.Status, 0);
  EXPECT_TRUE(Contains(r.Output, "unrecognized line"));
  EXPECT_TRUE(Contains(r.Output, "terminated normally."));
}

// The directory has no data file, which would end an ordinary run with status 2; status 0 shows
// that these options are answered without one.
TEST(Driver, HelpAndVersionAreNotDirectives) {
  TempDir dir;
  for (const char* opt : {"--help", "-h"}) {
    const auto r = RunProgram(dir, opt);
    EXPECT_EQ(r.Status, 0);
    EXPECT_TRUE(Contains(r.Output, "Usage: quorvel"));
    EXPECT_FALSE(Contains(r.Output, "unrecognized"));
  }
  const auto v = RunProgram(dir, "--version");
  EXPECT_EQ(v.Status, 0);
  // QUORVEL_VERSION must expand to a string literal, since it is joined to the text before it at
  // compile time.
  EXPECT_TRUE(Contains(v.Output, "Quorvel " QUORVEL_VERSION));
}

}  // namespace
}  // namespace quorvel
