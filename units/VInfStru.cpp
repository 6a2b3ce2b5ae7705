/*
 * Keeps registries of named entries with their parameter descriptions, and finds, sorts and lists
 * them. AddOne fills an entry; AddOneD then attaches the two function pointers to it. Stored owns
 * the entries and its slot 0 stays null, so valid indices run from 1 to NStored. StartVInfStru
 * empties DistDB, so it has to run before families are registered.
 */
#include "VInfStru.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>

#include "UStringH.h"
#include "UserIO.h"
#include "VDisplay.h"

namespace quorvel {

DistBase DistDB;

void StartVInfStru() {
  DistDB = DistBase();
}

void DFCBase::ParseError(int16_t Index, const std::string& ErrorDescrip) const {
  OutString("Error parsing user input:");
  OutString("   " + ErrorDescrip);
  // FindMatch gives -1 for no match; such an index prints the message without a syntax line.
  if (Index >= 1 && Index <= NStored)
    OutString("   Correct syntax is: " + Stored[Index]->Name + "(" + Stored[Index]->ParmName + ")");
}

void DFCBase::ElementExchange(int16_t I, int16_t J) {
  std::swap(Stored[I], Stored[J]);
}

bool DFCBase::AddOne(const std::string& ThisName, int16_t ThisNParms, const std::string& ThisParmName,
                     const std::string& ThisParmTypes) {
  if (ThisParmTypes.size() > MaxParmTypes || ThisName.size() > 50 || ThisParmName.size() > 100) {
    CalcProblem(CalcResultType::ProgrammerError, "name or parameter name or type list too long: " + ThisName +
                                                     " " + ThisParmName + " " + ThisParmTypes);
    return false;
  }
  if (NStored >= MaxRegistryEntries) {
    CalcProblem(CalcResultType::ProgrammerError, "registry full: " + ThisName);
    return false;
  }
  auto entry = std::make_unique<InfoRecord>();
  entry->Name = ThisName;
  entry->NParms = ThisNParms;
  entry->ParmName = ThisParmName;
  // Short lists are padded: "RI" gives 'R', 'I', then 'U' in slots 3 to 10.
  for (int i = 1; i <= MaxParmTypes; ++i)
    entry->ParmTypes[i] = i <= static_cast<int>(ThisParmTypes.size()) ? ThisParmTypes[i - 1] : 'U';
  Stored.push_back(std::move(entry));
  ++NStored;
  return true;
}

// The full-name pass comes first, so a name that also begins a longer one is still found. With
// Beta and Binomial stored and abbreviations allowed, "B" fits both and gives -1, while "Be" gives
// Beta's index.
int16_t DFCBase::FindMatch(const std::string& S, bool ExactMatchOnly) const {
  if (S.empty()) return -1;
  for (int16_t i = 1; i <= NStored; ++i)
    if (CIEq(S, Stored[i]->Name)) return i;
  if (ExactMatchOnly) return -1;
  int16_t found = -1, count = 0;
  for (int16_t i = 1; i <= NStored; ++i) {
    if (CIPos(S, Stored[i]->Name) == 1) {
      ++count;
      found = i;
    }
  }
  return count == 1 ? found : -1;
}

// Shell sort that swaps the owning pointers, so an index obtained earlier may afterwards refer to
// another entry.
void DFCBase::Sort(bool CaseSensitive) {
  auto key = [&](int16_t i) { return CaseSensitive ? Stored[i]->Name : UpperCased(Stored[i]->Name); };
  int16_t d = 2;
  while (2 * d < NStored) d *= 2;
  // Gaps are one less than powers of two: 10 entries give 7, 3, 1.
  for (d = static_cast<int16_t>(d - 1); d > 0; d /= 2) {
    for (int16_t i = 1; i <= NStored - d; ++i) {
      for (int16_t j = i; j > 0 && key(j) > key(static_cast<int16_t>(j + d)); j = static_cast<int16_t>(j - d))
        ElementExchange(j, static_cast<int16_t>(j + d));
    }
  }
}

void DFCBase::InfoList(const std::string& PreString, int16_t ArrayMin, int16_t ArrayMax) const {
  for (int16_t i = std::max<int16_t>(ArrayMin, 1); i <= std::min(ArrayMax, NStored); ++i) {
    const InfoRecord& e = *Stored[i];
    OutString(PreString + e.Name + (e.ParmName.empty() ? "" : "(" + e.ParmName + ")"));
  }
}

namespace {
int ConsoleLines() {
  winsize w{};
  // The caller subtracts 2, so more than 2 rows are needed for a page to hold an entry and the
  // listing to advance.
  if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &w) == 0 && w.ws_row > 2) return w.ws_row;
  return 25;
}
}  // namespace

void DFCBase::InfoListWithPause(const std::string& PreString, bool BatchInput, bool RedirectedInput) const {
  const int winLines = ConsoleLines() - 2;
  int from = 1;
  int to = (BatchInput || RedirectedInput) ? NStored : winLines;
  do {
    // With 50 entries and 23 per page, the pages are 1-23, 24-46 and 47-50; the cap prevents a
    // prompt after the last.
    to = std::min<int>(to, NStored);
    InfoList(PreString, static_cast<int16_t>(from), static_cast<int16_t>(to));
    if (to < NStored) {
      std::cout << RespCue << "Type c<return> to continue or e<return> to end list: ";
      std::cout.flush();
      std::string answer;
      if (!UserIO::ReadAnswerLine(answer) || (!answer.empty() && (answer[0] == 'E' || answer[0] == 'e')))
        to = NStored + 1;
    }
    from = to + 1;
    to += winLines;
  } while (from <= NStored);
}

bool DistBase::AddOneD(const std::string& ThisName, int16_t ThisNParms, const std::string& ThisParmName,
                       const std::string& ThisParmTypes, FactoryProc ThisFactory,
                       ConstructorProc ThisConstructor) {
  if (!AddOne(ThisName, ThisNParms, ThisParmName, ThisParmTypes)) return false;
  // A successful AddOne appends, so the new entry is the one at NStored.
  Stored[NStored]->DistFactory = ThisFactory;
  Stored[NStored]->DistCons = ThisConstructor;
  return true;
}

}  // namespace quorvel
