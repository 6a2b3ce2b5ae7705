/*
 * Edits strings byte by byte; case folding goes through UpChar, which changes ASCII a to z and
 * lets other bytes pass. The pop functions move one word per call into OutS and leave the rest in
 * InS for the next call. CIEq folds character by character, while CIPos searches upper-cased
 * copies.
 */
#include "UStringH.h"

namespace quorvel {

namespace {
char UpChar(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
}  // namespace

void NoLeadBlanks(std::string& S) {
  const auto first = S.find_first_not_of(' ');
  S.erase(0, first == std::string::npos ? S.size() : first);
}

void NoTrailBlanks(std::string& S) {
  const auto last = S.find_last_not_of(' ');
  if (last == std::string::npos) {
    if (!S.empty()) S.resize(1);
  } else {
    S.resize(last + 1);
  }
}

// A leading separator yields an empty word: " a b" gives OutS "" and leaves "a b", so strip
// leading blanks first where that matters.
void PopFirstWord(std::string& InS, std::string& OutS) {
  const auto sep = InS.find_first_of(" \t");
  if (sep == std::string::npos) {
    OutS = InS;
    InS.clear();
  } else {
    OutS = InS.substr(0, sep);
    InS.erase(0, sep + 1);
  }
}

// The blank before the word stays in InS: "a b" gives "b" and leaves "a ". The next call then
// returns an empty word and removes that blank.
void PopLastWord(std::string& InS, std::string& OutS) {
  const auto last = InS.rfind(' ');
  if (last == std::string::npos) {
    OutS = InS;
    InS.clear();
  } else if (last + 1 == InS.size()) {
    OutS.clear();
    InS.pop_back();
  } else {
    OutS = InS.substr(last + 1);
    InS.resize(last + 1);
  }
}

void UpperCase(std::string& S) {
  for (char& c : S) c = UpChar(c);
}

std::string UpperCased(std::string S) {
  UpperCase(S);
  return S;
}

std::string PadLeft(const std::string& S, int Width) {
  if (static_cast<int>(S.size()) >= Width) return S;
  return std::string(static_cast<size_t>(Width) - S.size(), ' ') + S;
}

void TabsToSpaces(std::string& S) {
  for (char& c : S)
    if (c == '\t') c = ' ';
}

void KillTrailComment(std::string& S, const std::string& CommentMarker) {
  if (CommentMarker.empty()) return;
  const auto at = S.find(CommentMarker);
  if (at != std::string::npos) S.resize(at);
}

bool CIEq(const std::string& S1, const std::string& S2) {
  if (S1.size() != S2.size()) return false;
  for (size_t i = 0; i < S1.size(); ++i)
    if (UpChar(S1[i]) != UpChar(S2[i])) return false;
  return true;
}

int CIPos(const std::string& S1, const std::string& S2) {
  if (S1.empty()) return 0;
  const auto at = UpperCased(S2).find(UpperCased(S1));
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

}  // namespace quorvel
