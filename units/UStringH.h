// Short-string editing: word by word, case folding and comment stripping.
#pragma once

#include <string>

namespace quorvel {

void NoLeadBlanks(std::string& S);
// A text made only of blanks keeps its first blank.
void NoTrailBlanks(std::string& S);
// The word ends at the first blank or tab; InS loses the word and that one separator.
void PopFirstWord(std::string& InS, std::string& OutS);
// Looks at blanks only; appending OutS back to InS restores the text.
void PopLastWord(std::string& InS, std::string& OutS);
void UpperCase(std::string& S);
void TabsToSpaces(std::string& S);
// Removes everything from the first occurrence of the marker on; an empty marker removes nothing.
void KillTrailComment(std::string& S, const std::string& CommentMarker);
bool CIEq(const std::string& S1, const std::string& S2);
// 1-based position of S1 within S2 ignoring case, 0 when absent.
int CIPos(const std::string& S1, const std::string& S2);

// S right-aligned in Width characters (unchanged when it is wider).
std::string PadLeft(const std::string& S, int Width);

// Copy-returning form of UpperCase, for comparisons.
std::string UpperCased(std::string S);

}  // namespace quorvel
