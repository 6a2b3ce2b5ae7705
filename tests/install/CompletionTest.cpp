// Bash completion of quorvel: the function is called as bash calls it (COMP_LINE, COMP_POINT,
// COMP_WORDS, COMP_CWORD set; the command, bash's word and the word before it as arguments) and its
// COMPREPLY is read back. Bash's word is what readline replaces; the rows give it as bash 5.2 passes it,
// seen with a logging completion function in an interactive bash: it holds '@' and '(' but no opening
// quote.
#include <set>

#include "InstallSupport.h"

namespace quorvel {
namespace {

using namespace install_testing;

const std::string Script = std::string(QUORVEL_SOURCE_DIR) + "/completion/quorvel.bash";

// COMPREPLY of the completion of Line (the cursor at its end), run in Dir after the shell command Setup.
std::set<std::string> Complete(const TempDir& Dir, const std::string& Line, const std::string& BashWord,
                               const std::string& Setup) {
  const std::string command = Line.substr(0, Line.find(' '));
  const std::string program = command == "quorvel" ? std::string(QUORVEL_EXE) : command;
  Dir.Write(".complete.bash", Setup + "\nsource " + Quoted(Script) + "\nCOMP_LINE=" + Quoted(Line) + R"(
COMP_POINT=${#COMP_LINE}
read -ra COMP_WORDS <<<"$COMP_LINE"
[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=('')
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
_quorvel )" + Quoted(program) + " " +
                                  Quoted(BashWord) + R"( "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}"
)");
  const CommandResult r = Shell("cd " + Quoted(Dir.Path().string()) + " && bash .complete.bash");
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  std::set<std::string> replies;
  for (const auto& l : testing_support::Lines(r.Out))
    if (!l.empty()) replies.insert(l);
  return replies;
}

// A folder with parameters files, one in a subfolder, a results file, a seed file and other files.
struct StudyFolder {
  TempDir Dir;
  StudyFolder() {
    for (const char* f : {"a.rsp", "b.rsp", "b.Dat", "run.seed", "notes.txt", "x:y.dat"}) Dir.Write(f, "");
    std::filesystem::create_directory(Dir / "sub");
    Dir.Write("sub/c.rsp", "");
  }
};

struct CompletionCase {
  const char* Line;
  const char* BashWord;
  std::set<std::string> Replies;
};

TEST(Completion, OffersOptionsParametersFilesKeywordsAndFamilies) {
  const StudyFolder folder;
  const std::vector<CompletionCase> cases = {
      {"quorvel --li", "--li", {"--list-distributions"}},
      {"quorvel --s", "--s", {"--seed-files"}},
      {"quorvel-mpi --", "--", {"--help", "--version"}},  // the only options quorvel-mpi takes
      {"quorvel @", "@", {"@a", "@b", "@sub/"}},
      {"quorvel @b", "@b", {"@b"}},  // b.rsp without its extension, not b.Dat
      {"quorvel @sub/", "@sub/", {"@sub/c"}},
      {"quorvel nsim", "nsim", {"NSIMULATIONS_"}},  // the first word is upper-cased by the program
      {"quorvel NOTAB", "NOTAB", {"NOTABULATE"}},   // no value: no '_'
      {"quorvel SEED_S", "SEED_S", {"SEED_SAVE_END_", "SEED_SAVE_START_", "SEED_START_"}},
      {"quorvel GRIDS", "GRIDS", {}},  // reads the lines after it: parameters files only
      {"quorvel seed_start_r", "seed_start_r", {"seed_start_run.seed"}},
      {"quorvel DATAFILE_x:y", "y", {"y.dat"}},  // bash's word starts after the ':'

      // Family names after a generator or fit keyword, '(' escaped for the shell outside quotes.
      {"quorvel CONTROLGEN_Nor", "CONTROLGEN_Nor", {"CONTROLGEN_Normal\\("}},
      {"quorvel exptlfitpure_logn", "exptlfitpure_logn", {"exptlfitpure_LogNormal\\("}},
      {"quorvel CONTROLGEN_cos", "CONTROLGEN_cos", {"CONTROLGEN_Cosine"}},  // no parameters
      {"quorvel EXPTLGEN_ExGauss",
       "EXPTLGEN_ExGauss",
       {"EXPTLGEN_ExGaussian\\(", "EXPTLGEN_ExGaussMn\\(", "EXPTLGEN_ExGaussRat\\("}},
      // Inside a distribution text, typed with '\(' or in quotes.
      {"quorvel CONTROLGEN_Mixture\\(0.3,Wei",
       "CONTROLGEN_Mixture\\(0.3,Wei",
       {"CONTROLGEN_Mixture\\(0.3,Weibull\\("}},
      {"quorvel 'ADDEXPTLFITUNI_Mixture(0.3,Nor",
       "ADDEXPTLFITUNI_Mixture(0.3,Nor",
       {"ADDEXPTLFITUNI_Mixture(0.3,Normal("}},
      {"quorvel CLASSICMIXTUREFIT_", "CLASSICMIXTUREFIT_", {}},  // no distribution text follows it
      {"quorvel --merge all.Dat b", "b", {"b.Dat", "b.rsp"}},    // only files after --merge
      {"quorvel --jobs ", "", {}},
      {"quorvel --seed-files 4 ", "", {}},
  };
  // Interactive shells with Debian's bash-completion have extglob on, which changes what some patterns mean.
  for (const char* setup : {"shopt -u extglob", "shopt -s extglob"})
    for (const auto& c : cases)
      EXPECT_EQ(Complete(folder.Dir, c.Line, c.BashWord, setup), c.Replies) << c.Line << " (" << setup << ")";
}

TEST(Completion, EmptyArgumentOffersParametersFilesAndOptionsOnly) {
  const StudyFolder folder;
  const auto replies = Complete(folder.Dir, "quorvel ", "", "");
  for (const char* r : {"@a", "@b", "--jobs", "--help"}) EXPECT_EQ(replies.count(r), 1u) << r;
  for (const auto& r : replies) EXPECT_TRUE(r[0] == '@' || r[0] == '-') << r;
}

// The completion's own keyword lists, words separated by blanks.
std::vector<std::string> ScriptList(const std::string& Variable) {
  const CommandResult r = Shell("bash -c " + Quoted("source " + Quoted(Script) + "; echo $" + Variable));
  std::vector<std::string> words;
  std::istringstream in(r.Out);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

TEST(Completion, CoversEveryOptionOfHelpAndEveryKeywordOfTheReadme) {
  const auto options = ScriptList("_quorvel_options");
  for (const auto& o : HelpOptions())
    EXPECT_NE(std::find(options.begin(), options.end(), o), options.end()) << o << " (from --help)";
  std::set<std::string> known;
  for (const char* list :
       {"_quorvel_value_keywords", "_quorvel_flag_keywords", "_quorvel_file_only_keywords"})
    for (std::string k : ScriptList(list)) {
      if (k.back() == '_') k.pop_back();
      known.insert(k);
    }
  for (std::string k : ReadmeKeywords()) {
    std::replace(k.begin(), k.end(), ' ', '_');
    EXPECT_EQ(known.count(k), 1u) << k << " (from README.md's keyword reference)";
  }
}

// Every keyword the completion offers is one the program knows: given on the command line, it is never
// the unrecognised line that the program warns about.
TEST(Completion, OffersOnlyKeywordsTheProgramRecognises) {
  TempDir dir;
  for (const char* list : {"_quorvel_value_keywords", "_quorvel_flag_keywords"})
    for (const auto& keyword : ScriptList(list)) {
      const std::string argument = keyword.back() == '_' ? keyword + "1" : keyword;
      const auto r = testing_support::RunProgram(dir, argument + " NSIMULATIONS_0 --jobs 1", 20);
      EXPECT_FALSE(testing_support::Contains(r.Output, "unrecognized line")) << argument;
    }
}

}  // namespace
}  // namespace quorvel
