// The parameters reader: command line, files, labels, line cleaning and the generic directives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "ParametersReader.h"
#include "VDisplay.h"
#include "VFuncObj.h"
#include "common/TestSupport.h"
#include "dgeneric.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;
using testing_support::TempDir;

// Runs the reader inside a fresh folder, with standard input empty so that pauses return at once.
class ReaderTest : public ::testing::Test {
 protected:
  // Every test starts in its own empty folder, so bare names such as run.rsp resolve there. The
  // reader leaves its results in globals, hence the reset to defaults.
  void SetUp() override {
    old_dir_ = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir_.Path().c_str()), 0);
    old_in_ = std::cin.rdbuf(empty_in_.rdbuf());
    SetReaderDefaults();
  }
  // std::cin must get its own buffer back before empty_in_ is destroyed with the fixture, or it
  // would point at a dead one. The string from getcwd(nullptr, 0) is malloc'ed, so it is released
  // with free.
  void TearDown() override {
    std::cin.rdbuf(old_in_);
    ASSERT_EQ(chdir(old_dir_), 0);
    free(old_dir_);
    SetReaderDefaults();
    StartVDisplay();
  }
  // Nothing is reset between calls: a second Read in one test starts from the settings the first
  // one left, unless SetReaderDefaults is called in between.
  testing_support::StopResult Read(const std::vector<std::string>& args) {
    return CatchStop([&] { ReadParameters(args); });
  }

  TempDir dir_;
  char* old_dir_ = nullptr;
  std::istringstream empty_in_;
  std::streambuf* old_in_ = nullptr;
};

const char* const Unrecognised = "WARNING: Ignoring the following unrecognized line from the input file:\n";

TEST_F(ReaderTest, FirstWordIsUpperCasedAndKeywordsMatchByPrefix) {
  dir_.Write("run.rsp", "outfile MyOut\nAPPENDNAMEX _b\nmissingvalue -1.5\n\tOverwrite\n");
  const auto r = Read({"@run"});
  EXPECT_FALSE(r.Stopped);
  EXPECT_EQ(r.Output, "Reading parameters from run.rsp\n");
  // APPENDNAMEX is taken as APPENDNAME, and the underscore of _b survives because the line comes
  // from a file; on the command line underscores stand for blanks.
  EXPECT_EQ(Generic.OutBase, "MyOut_b");
  EXPECT_EQ(Generic.MissingValue, -1.5L);
  EXPECT_FALSE(Generic.AppendMode);
  // AppendMode being false would not by itself show that the tab-indented, mixed-case Overwrite
  // line was read; this flag does.
  EXPECT_TRUE(Generic.AppendModeGiven);
}

TEST_F(ReaderTest, ArgumentsOfKeywordsKeepTheirCase) {
  dir_.Write("run.rsp", "OUTFILE MixedCase\n");
  // The argument after @run is processed later, so its OUTFILE replaces the one from the file.
  Read({"@run", "outfile_Other"});
  EXPECT_EQ(Generic.OutBase, "Other");
}

TEST_F(ReaderTest, CommentsAndTheCommentDirective) {
  dir_.Write("run.rsp",
             "* note\n"
             "TITLE My study * draft\n"
             "COMMENT ;\n"
             "* note\n"
             "APPENDNAME x ; appended\n");
  const auto r = Read({"@run"});
  // The text is cut at the marker and the blank before it is dropped too.
  EXPECT_EQ(Generic.Title, "My study");
  EXPECT_EQ(Generic.OutBase, "runx");
  EXPECT_EQ(Generic.CommentMarker, ";");
  EXPECT_NE(r.Output.find(std::string(Unrecognised) +
                          "* note\n(in parameters file run.rsp, line 4)\nType enter to continue: "),
            std::string::npos);
  // An empty value switches comments off.
  ProcessParameterLine(nullptr, "COMMENT");
  EXPECT_EQ(Generic.CommentMarker, "");
}

TEST_F(ReaderTest, LabelStartsReadingAfterItAndNamesTheOutput) {
  dir_.Write("run.rsp", "APPENDNAME _first\nb2\nAPPENDNAME _second\n");
  const auto r = Read({"@run(B2)"});
  EXPECT_EQ(r.Output, "Reading parameters from run.rsp at B2\n");
  // The label takes the place of the file name in the output base, and _first is missing because
  // it stands above the label.
  EXPECT_EQ(Generic.OutBase, "B2_second");
}

TEST_F(ReaderTest, TwoFilesGiveAnOutputBaseOfBothNamesUnlessOutfileWasGiven) {
  dir_.Write("a.rsp", "\n");
  dir_.Write("b.rsp", "\n");
  Read({"@a", "@b"});
  EXPECT_EQ(Generic.OutBase, "ab");
  // Without this reset the base "ab" of the first run would still be set when the second run
  // begins.
  SetReaderDefaults();
  dir_.Write("a.rsp", "OUTFILE fixed\n");
  Read({"@a", "@b"});
  EXPECT_EQ(Generic.OutBase, "fixed");
}

TEST_F(ReaderTest, EndStopsTheFileButLaterArgumentsStillCount) {
  dir_.Write("a.rsp", "APPENDNAME 1\nEND\nAPPENDNAME 2\n");
  dir_.Write("b.rsp", "APPENDNAME 3\n");
  Read({"@a", "@b"});
  // Names and suffixes join in reading order: a, 1, b, 3. END drops only the 2 that follows it in
  // a.rsp.
  EXPECT_EQ(Generic.OutBase, "a1b3");
  // END must be the whole line.
  const auto r = Read({"ENDING"});
  EXPECT_NE(r.Output.find(Unrecognised), std::string::npos);
}

TEST_F(ReaderTest, GotoSkipsForwardOnlyAndAMissingLabelStops) {
  // Labels match whatever their case and surrounding blanks, and both spellings, GOTO and GO TO,
  // are followed here.
  dir_.Write("fwd.rsp", "GOTO there\nAPPENDNAME skipped\n  THERE  \nGO TO later\nlater\nAPPENDNAME kept\n");
  Read({"@fwd"});
  EXPECT_EQ(Generic.OutBase, "fwdkept");
  // The label exists, but above the GOTO; the search only runs forward, so it reaches the end of
  // the file and stops with status 2.
  dir_.Write("back.rsp", "above\nGOTO above\n");
  const auto r = Read({"@back"});
  EXPECT_TRUE(r.Stopped);
  EXPECT_EQ(r.Status, 2);
  EXPECT_NE(r.Output.find("Could not find requested label ABOVE in specs file.\n"), std::string::npos);
  // On the command line there is no file to skip in, and the message says so.
  const auto cmd = Read({"GOTO_x"});
  EXPECT_EQ(cmd.Status, 2);
  EXPECT_NE(cmd.Output.find("GOTO X cannot be used on the command line"), std::string::npos) << cmd.Output;
  // "GO to" is not "GO TO": only the first word is upper-cased.
  const auto lower = Read({"GO_to_x"});
  EXPECT_FALSE(lower.Stopped);
  EXPECT_NE(lower.Output.find(Unrecognised), std::string::npos);
}

TEST_F(ReaderTest, DirectivesSetTheValuesOtherModulesRead) {
  // These precisions are globals that other code reads, so they are saved here and put back at the
  // end for later tests in the same process.
  const Extended integral = IntegralPrecision, invP = DefaultInversePrecisP, invX = DefaultInversePrecisX;
  Read({"INTEGRALPRECIS_1e-9", "INVERSEPRECISIONP_2e-8", "INVERSEPRECISIONX_0.5", "NOWARNINGS",
        "seed_start_Start.sd", "Seed_Save_start_S1.sd", "SEED_SAVE_END_e.sd", "saveeveryseed", "APPENDFILE"});
  // The expected value is the double 1e-9 widened, which differs from 1e-9L where Extended is
  // wider than double. 0.5 is exact in both, so its check below needs no cast.
  EXPECT_EQ(IntegralPrecision, static_cast<Extended>(1e-9));
  EXPECT_EQ(DefaultInversePrecisP, static_cast<Extended>(2e-8));
  EXPECT_EQ(DefaultInversePrecisX, 0.5L);
  EXPECT_TRUE(InversePrecisXGiven);  // the families with the fine default take it too
  EXPECT_TRUE(HiddenSilent);
  EXPECT_EQ(Generic.SeedStartFile, "Start.sd");
  EXPECT_EQ(Generic.SeedSaveStartFile, "S1.sd");
  EXPECT_EQ(Generic.SeedSaveEndFile, "e.sd");
  EXPECT_TRUE(Generic.SaveEverySeed);
  EXPECT_TRUE(Generic.AppendMode && Generic.AppendModeGiven);
  IntegralPrecision = integral;
  DefaultInversePrecisP = invP;
  DefaultInversePrecisX = invX;
  InversePrecisXGiven = false;
}

// A malformed number is bad input: the stop names the file, the line and the keyword (or the command line).
TEST_F(ReaderTest, MalformedNumberStopsNamingItsPlace) {
  const auto r = Read({"MISSINGVALUE_abc"});
  EXPECT_TRUE(r.Stopped);
  EXPECT_EQ(r.Status, 2);
  EXPECT_EQ(r.Output,
            "Error converting string \"abc\" to real in UDat2Str.StrToReal: abc\n"
            "  on the command line (MISSINGVALUE)\n");
  dir_.Write("n.rsp", "TITLE t\n* a comment\n\nnsimulations 1x\n");
  const auto f = Read({"@n"});
  EXPECT_EQ(f.Status, 2);
  EXPECT_NE(f.Output.find("Error converting string \"1x\" to integer in UDat2Str.StrToInt: 1x\n"
                          "  in parameters file n.rsp, line 4 (NSIMULATIONS)\n"),
            std::string::npos)
      << f.Output;
  // Lines read by a keyword (aggregation sizes) count towards the line numbers of later lines.
  dir_.Write("m.rsp", "NUMNSUBSTOAGGREGATE 2\n3\n4\nMINEFFECT x\n");
  EXPECT_NE(Read({"@m"}).Output.find("in parameters file m.rsp, line 4 (MINEFFECT)"), std::string::npos);
}

// Precisions at or below 0 would never let a search or an integration stop.
TEST_F(ReaderTest, NonPositivePrecisionsAreRefused) {
  for (const char* arg : {"INTEGRALPRECIS_0", "INVERSEPRECISIONP_-1e-7", "INVERSEPRECISIONX_0"}) {
    const auto r = Read({arg});
    EXPECT_EQ(r.Status, 2) << arg;
    EXPECT_NE(r.Output.find("is refused: a precision must be above 0 (on the command line)."),
              std::string::npos)
        << r.Output;
  }
}

TEST_F(ReaderTest, MissingOrUnreadableParametersFileStops) {
  const auto missing = Read({"@nothere"});
  EXPECT_TRUE(missing.Stopped);
  EXPECT_EQ(missing.Status, 2);
  EXPECT_EQ(missing.Output, "Could not find parameters file nothere.rsp\n");
  // A directory has the right name and exists, yet must give the same message as an absent file.
  std::filesystem::create_directory(dir_ / "folder.rsp");
  const auto folder = Read({"@folder"});
  EXPECT_EQ(folder.Output, "Could not find parameters file folder.rsp\n");
}

TEST_F(ReaderTest, CrlfLongLinesAndBinaryJunk) {
  std::string junk = "APPENDNAME ";
  junk += std::string(400, 'x');
  junk += "\r\n";
  // The explicit length is needed because the first byte is NUL, which would otherwise end the
  // string at once. 13 covers the 12 characters and the literal's closing NUL.
  junk += std::string("\0\x01\xff garbage\n", 13);
  dir_.Write("odd.rsp", junk);
  const auto r = Read({"@odd"});
  EXPECT_FALSE(r.Stopped);
  // All 400 characters arrive, so no line length limit cuts them, and the carriage return is gone.
  EXPECT_EQ(Generic.OutBase, "odd" + std::string(400, 'x'));
  EXPECT_NE(r.Output.find(Unrecognised), std::string::npos);
}

}  // namespace
}  // namespace quorvel
