// The manual page quorvel(1): it renders without warnings, and it names every option of --help and every
// keyword of README.md's keyword reference.
#include "InstallSupport.h"

namespace quorvel {
namespace {

using namespace install_testing;

// The page as man shows it on an 80-column terminal, in plain ASCII.
CommandResult RenderedPage() {
  return Shell("LC_ALL=C MANWIDTH=80 man --warnings=w -l " + Quoted(QUORVEL_MAN_PAGE));
}

// The lists the other tests compare against: a README or --help that the readers no longer understand
// must fail here rather than make those tests pass on empty lists.
TEST(KeywordLists, AreReadFromReadmeAndHelp) {
  const auto keywords = ReadmeKeywords();
  EXPECT_GT(keywords.size(), 60u);
  for (const char* k : {"TITLE", "GO TO", "SEED SAVE START", "JOBS", "NSIMULATIONS", "ADDEXPTLFITPURE",
                        "FIELD WIDTH", "FORCEEP", "PICTURECASES", "GRIDSEARCH", "RANDOMSEARCH"})
    EXPECT_NE(std::find(keywords.begin(), keywords.end(), k), keywords.end()) << k;
  for (const char* notKeyword : {"ADD", "MEAN", "FORCEEP MEAN"})
    EXPECT_EQ(std::find(keywords.begin(), keywords.end(), notKeyword), keywords.end()) << notKeyword;
  const auto options = HelpOptions();
  for (const char* o : {"--jobs", "-j", "--help", "-h", "--version", "--merge", "--seed-files"})
    EXPECT_NE(std::find(options.begin(), options.end(), o), options.end()) << o;
}

TEST(ManPage, RendersWithoutWarningsInTheUsualSections) {
  if (!HasCommand("man"))
    GTEST_SKIP() << "man (Debian's man-db) is missing: the manual page was not rendered";
  const CommandResult page = RenderedPage();
  EXPECT_EQ(page.Status, 0);
  EXPECT_EQ(page.Err, "") << "warnings from man or groff";
  for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYWORDS", "FILES",
                              "EXIT STATUS", "EXAMPLES", "SEE ALSO"})
    EXPECT_NE(page.Out.find("\n" + std::string(section) + "\n"), std::string::npos) << section;
  for (const char* group : {"Generic directives", "Study keywords", "Minimiser keywords"})
    EXPECT_NE(page.Out.find("\n   " + std::string(group) + "\n"), std::string::npos) << group;
  for (const auto& line : testing_support::Lines(page.Out)) EXPECT_LE(line.size(), 80u) << line;
}

TEST(ManPage, NamesEveryOptionOfHelpAndEveryKeywordOfTheReadme) {
  if (!HasCommand("man"))
    GTEST_SKIP() << "man (Debian's man-db) is missing: the manual page was not rendered";
  const std::string text = OneLine(RenderedPage().Out);
  for (const auto& option : HelpOptions()) EXPECT_TRUE(HasWord(text, option)) << option << " (from --help)";
  for (const auto& keyword : ReadmeKeywords())
    EXPECT_TRUE(HasWord(text, keyword)) << keyword << " (from README.md's keyword reference)";
}

}  // namespace
}  // namespace quorvel
