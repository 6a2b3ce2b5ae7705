// Helpers of the installation tests: shell commands with their output, and the lists of options and
// keywords that the manual page and the completion must cover, read at test time from the program's
// --help and from README.md's keyword reference, so that none of the three can drift from the others.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/TestSupport.h"

namespace quorvel::install_testing {

using testing_support::TempDir;

struct CommandResult {
  int Status = -1;
  std::string Out;
  std::string Err;
};

// Runs Command with /bin/sh, standard input from /dev/null.
inline CommandResult Shell(const std::string& Command) {
  TempDir capture;
  const std::string out = (capture / "out").string(), err = (capture / "err").string();
  const std::string line = "( " + Command + " ) </dev/null >'" + out + "' 2>'" + err + "'";
  const int raw = std::system(line.c_str());
  CommandResult r;
  r.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.Out = capture.Read("out");
  r.Err = capture.Read("err");
  return r;
}

inline bool HasCommand(const std::string& Name) {
  return Shell("command -v " + Name).Status == 0;
}

// Text in single quotes for the shell.
inline std::string Quoted(const std::string& Text) {
  std::string q = "'";
  for (char c : Text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline std::string FileText(const std::string& Path) {
  std::ifstream f(Path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Whitespace runs as single blanks, so that a phrase broken over lines is found as one.
inline std::string OneLine(const std::string& Text) {
  std::string s;
  for (char c : Text) {
    const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
    if (!blank)
      s += c;
    else if (!s.empty() && s.back() != ' ')
      s += ' ';
  }
  return s;
}

// Whether Word occurs in Text as a whole word: not inside a longer name, option or keyword.
inline bool HasWord(const std::string& Text, const std::string& Word) {
  const auto partOfName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (auto at = Text.find(Word); at != std::string::npos; at = Text.find(Word, at + 1)) {
    const bool startsWord = at == 0 || (!partOfName(Text[at - 1]) && Text[at - 1] != '-');
    const size_t end = at + Word.size();
    if (startsWord && (end == Text.size() || !partOfName(Text[end]))) return true;
  }
  return false;
}

// The options that quorvel --help names (--jobs, -j, ...), each once.
inline std::vector<std::string> HelpOptions() {
  const CommandResult help = Shell(Quoted(QUORVEL_EXE) + " --help");
  std::vector<std::string> options;
  static const std::regex option(R"((^|[^A-Za-z0-9-])(--?[a-z][a-z-]*))");
  for (std::sregex_iterator m(help.Out.begin(), help.Out.end(), option), end; m != end; ++m)
    if (std::find(options.begin(), options.end(), (*m)[2].str()) == options.end())
      options.push_back((*m)[2].str());
  return options;
}

// The keywords of README.md's keyword reference: in the first column of its tables, each backticked
// name's leading words in capitals ("SEED SAVE START file" gives SEED SAVE START, "FORCEEP MEAN|VAR ..."
// gives FORCEEP). "ADD" stands for the ADD... synonyms there; it is no keyword of its own.
inline std::vector<std::string> ReadmeKeywords() {
  const std::string readme = FileText(std::string(QUORVEL_SOURCE_DIR) + "/README.md");
  const auto start = readme.find("\n## Keyword reference\n");
  if (start == std::string::npos) return {};
  const auto stop = readme.find("\n## ", start + 1);
  std::istringstream section(readme.substr(start, stop - start));
  std::vector<std::string> keywords;
  for (std::string line; std::getline(section, line);) {
    if (line.empty() || line[0] != '|') continue;
    std::vector<std::string> spans;
    bool inCode = false;
    for (size_t i = 1; i < line.size() && (inCode || line[i] != '|'); ++i) {
      if (line[i] == '`') {
        inCode = !inCode;
        if (inCode) spans.emplace_back();
      } else if (inCode) {
        spans.back() += line[i];
      }
    }
    for (const std::string& span : spans) {
      std::istringstream words(span);
      std::string keyword;
      for (std::string w; words >> w && std::regex_match(w, std::regex("[A-Z][A-Z0-9]*"));)
        keyword += (keyword.empty() ? "" : " ") + w;
      if (!keyword.empty() && keyword != "ADD" &&
          std::find(keywords.begin(), keywords.end(), keyword) == keywords.end())
        keywords.push_back(keyword);
    }
  }
  return keywords;
}

}  // namespace quorvel::install_testing
