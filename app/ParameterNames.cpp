/*
 * Turns the comma-separated names of a family's DistDB entry into snake_case names, and falls back
 * to numbered names for the whole list as soon as one check fails, so that one distribution's
 * names never mix the two kinds.
 */
#include "ParameterNames.h"

#include <cctype>
#include <set>
#include <sstream>

#include "VInfStru.h"
#include "dgeneric.h"

namespace quorvel {

namespace {

bool IsUpper(char C) {
  // The cast is needed because the cctype functions are undefined for negative char values.
  return std::isupper(static_cast<unsigned char>(C)) != 0;
}
bool IsLower(char C) {
  return std::islower(static_cast<unsigned char>(C)) != 0;
}
bool IsDigit(char C) {
  return std::isdigit(static_cast<unsigned char>(C)) != 0;
}

// A name made of letters and digits that starts with a letter.
bool IsPlainName(const std::string& Name) {
  if (Name.empty() || !std::isalpha(static_cast<unsigned char>(Name[0]))) return false;
  for (const char c : Name)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

std::string SnakeCase(const std::string& Name) {
  std::string snake;
  for (size_t i = 0; i < Name.size(); ++i) {
    const char c = Name[i];
    if (IsUpper(c) && i > 0) {
      const char before = Name[i - 1];
      const bool nextLower = i + 1 < Name.size() && IsLower(Name[i + 1]);
      // WaldSDRate gives wald_sd_rate: S follows a lower-case letter, D is inside a run of
      // capitals and gets no "_", and R ends the run because a lower-case letter follows it.
      if (IsLower(before) || IsDigit(before) || (IsUpper(before) && nextLower)) snake += '_';
    }
    snake += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return snake;
}

std::vector<std::string> NumberedParameterNames(int N) {
  std::vector<std::string> names;
  for (int k = 1; k <= N; ++k) names.push_back("parm" + std::to_string(k));
  return names;
}

std::vector<std::string> ParameterNames(const GenericRV& RV) {
  const int n = RV.NDistParms;
  const int16_t entry = DistDB.FindMatch(RV.StringName.FamilyName(), true);
  if (entry < 1) return NumberedParameterNames(n);
  std::vector<std::string> names;
  std::set<std::string> seen;
  std::istringstream list(DistDB.Entry(entry).ParmName);
  for (std::string name; std::getline(list, name, ',');) {
    // A blank after a comma is enough to fail here: "Mu, Sigma" gives parm1, parm2.
    if (!IsPlainName(name)) return NumberedParameterNames(n);
    names.push_back(SnakeCase(name));
    // Distinctness is tested after conversion, since different registered names can meet there: AB
    // and Ab both become ab.
    if (!seen.insert(names.back()).second) return NumberedParameterNames(n);
  }
  if (static_cast<int>(names.size()) != n) return NumberedParameterNames(n);
  return names;
}

}  // namespace quorvel
