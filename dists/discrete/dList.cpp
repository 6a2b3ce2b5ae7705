/*
 * Keeps a distribution as parallel tables of values, probabilities and running sums, used from
 * index 1. Init makes the room, the caller fills XVal and PDFVal, and Summarize must then run
 * before any lookup, because it sorts, merges and cumulates them. Lookups go through the binary
 * search in NearestBelow, where position 0 means below the first value. ListDF takes the same path
 * for a probability file, after ReadProbabilityFile has checked its contents.
 */
#include "dList.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "UDat2Str.h"
#include "VDisplay.h"
#include "VInfStru.h"
#include "dDiscrete.h"

namespace quorvel {

ListRV::ListRV() {
  SetFamily(DistributionType::Discrete, 0, "", "List");
  SetKnown({FunctionType::PDFFn, FunctionType::CDFFn});
}

void ListRV::Init(int32_t PassMaxNeeded) {
  BeginInit();
  // Old tables go before the new size is checked, so a rejected size leaves an empty list with no
  // room.
  FreeSpace();
  if (PassMaxNeeded < 1) {
    CalcProblem(CalcResultType::IllegalParms, "Tried to initialize List with fewer than 1 value.");
    return;
  }
  MaxNeeded = PassMaxNeeded;
  AllocateTable(XVal, MaxNeeded);
  AllocateTable(PDFVal, MaxNeeded);
  AllocateTable(CDFVal, MaxNeeded);
  SpaceAllocated = true;
  LowerBound = 0;
  EndInit({});
}

void ListRV::FreeSpace() {
  // Deallocation is given the size the tables were allocated with, so MaxNeeded may be zeroed only
  // afterwards.
  RealAr1Dealloc(XVal, MaxNeeded);
  RealAr1Dealloc(PDFVal, MaxNeeded);
  RealAr1Dealloc(CDFVal, MaxNeeded);
  SpaceAllocated = false;
  MaxNeeded = 0;
  NValues = 0;
}

void ListRV::Summarize(int32_t N) {
  if (!SpaceAllocated || N < 1 || N > MaxNeeded) {
    CalcProblem(CalcResultType::ProgrammerError, "List.Summarize was given " + IntToStr(N) +
                                                     " values for room of " + IntToStr(MaxNeeded) + ".");
    return;
  }
  NValues = N;
  // The order matters: RemoveDups compares neighbours and so needs sorted values, and it can lower
  // NValues, which the upper bound and Cumulate then rely on.
  Sort();
  RemoveDups();
  LowerBound = XVal[1];
  UpperBound = XVal[NValues];
  Cumulate();
}

// Shell sort with gaps halving from the largest power of two not above NValues/2.
void ListRV::Sort() {
  // Ten values give NValues/2 = 5, so the gaps are 4, 2 and 1. The last pass, with gap 1, is a
  // plain insertion sort that guarantees the order. Each swap moves a probability along with its
  // value.
  int32_t Gap = 1;
  if (NValues / 2 < 1) return;
  while (Gap * 2 <= NValues / 2) Gap *= 2;
  for (; Gap >= 1; Gap /= 2) {
    for (int32_t i = Gap + 1; i <= NValues; ++i) {
      for (int32_t j = i - Gap; j >= 1 && XVal[j] > XVal[j + Gap]; j -= Gap) {
        std::swap(XVal[j], XVal[j + Gap]);
        std::swap(PDFVal[j], PDFVal[j + Gap]);
      }
    }
  }
}

// Compacts in place; Kept never passes i, so no unread entry is overwritten. Values 1, 1, 2 with
// probabilities 0.2, 0.3, 0.5 become 1, 2 with 0.5 each.
void ListRV::RemoveDups() {
  int32_t Kept = 0;
  for (int32_t i = 1; i <= NValues; ++i) {
    // The comparison is with the first value of the group, not the previous entry, so a chain of
    // close values cannot merge without limit: 0, 0.8 and 1.6 tolerances leave 0 and 1.6.
    if (Kept > 0 && XVal[i] - XVal[Kept] <= Tolerance) {
      PDFVal[Kept] += PDFVal[i];
    } else {
      ++Kept;
      XVal[Kept] = XVal[i];
      PDFVal[Kept] = PDFVal[i];
    }
  }
  NValues = Kept;
}

void ListRV::Cumulate() {
  // Entry 0 lets CDF use the position 0 from NearestBelow directly and return 0 below the first
  // value.
  CDFVal[0] = 0;
  for (int32_t i = 1; i <= NValues; ++i) CDFVal[i] = CDFVal[i - 1] + PDFVal[i];
}

int32_t ListRV::NearestBelow(Extended X) const {
  // Written as a negated >= so that a NaN also gives 0.
  if (NValues < 1 || !(X >= XVal[1])) return 0;
  if (X >= XVal[NValues]) return NValues;
  // The two returns above establish this invariant, and each step keeps it. For values 1, 3, 7, 9
  // and X = 4, Mid = 2 raises Lo to 2, Mid = 3 lowers Hi to 3, and the result is 2.
  int32_t Lo = 1, Hi = NValues;  // XVal[Lo] <= X < XVal[Hi]
  while (Hi - Lo > 1) {
    const int32_t Mid = Lo + (Hi - Lo) / 2;
    if (XVal[Mid] <= X) {
      Lo = Mid;
    } else {
      Hi = Mid;
    }
  }
  return Lo;
}

int32_t ListRV::Nearest(Extended X) const {
  const int32_t Below = NearestBelow(X);
  if (Below == 0) return NValues >= 1 ? 1 : 0;
  if (Below == NValues) return Below;
  // A tie goes to the lower value: X = 3 between 2 and 4 picks 2.
  return X - XVal[Below] <= XVal[Below + 1] - X ? Below : Below + 1;
}

int32_t ListRV::PositionOf(Extended X) const {
  const int32_t Below = NearestBelow(X);
  if (Below >= 1 && std::fabs(X - XVal[Below]) <= Tolerance) return Below;
  // X can lie just under a listed value, in which case NearestBelow stops one entry short, so the
  // next entry is tried as well.
  if (Below < NValues && std::fabs(XVal[Below + 1] - X) <= Tolerance) return Below + 1;
  return 0;
}

bool ListRV::LegalValue(Extended X) {
  return PositionOf(X) > 0;
}

Extended ListRV::NearestLegal(Extended X) {
  const int32_t I = Nearest(X);
  return I > 0 ? XVal[I] : X;
}

Extended ListRV::IthValue(int32_t I) {
  if (I < 1 || I > NValues) {
    CalcProblem(CalcResultType::ProgrammerError,
                "Tried to retrieve value " + IntToStr(I) + " of a List of " + IntToStr(NValues) + " values.");
    return 0;
  }
  return XVal[I];
}

Extended ListRV::PDF(Extended X) {
  if (NValues < 1 || X < LowerBound || X > UpperBound) return 0;
  return PDFVal[Nearest(X)];
}

Extended ListRV::CDF(Extended X) {
  return NValues < 1 ? 0 : CDFVal[NearestBelow(X)];
}

Extended ListRV::RawMoment(int16_t N) {
  Extended Sum = 0;
  for (int32_t i = 1; i <= NValues; ++i) Sum += IntPower(XVal[i], N) * PDFVal[i];
  return Sum;
}

namespace {

// The words of one line, separated by blanks, tabs or a carriage return.
std::vector<std::string> WordsOf(const std::string& Line) {
  std::vector<std::string> Words;
  std::string Word;
  for (char C : Line) {
    if (C == ' ' || C == '\t' || C == '\r') {
      if (!Word.empty()) Words.push_back(std::move(Word));
      // A moved-from string has an unspecified value, so it is cleared before the next word is
      // gathered.
      Word.clear();
    } else {
      Word += C;
    }
  }
  if (!Word.empty()) Words.push_back(std::move(Word));
  return Words;
}

// The contents of a probability file: a first line with the count of values, then one line per value with
// the value and its probability. Blank lines are skipped. Every problem is reported and makes it false.
bool ReadProbabilityFile(std::istream& F, const std::string& Name,
                         std::vector<std::pair<Extended, Extended>>& Pairs) {
  const std::string InFile = " of probability file " + Name;
  std::string Line;
  int32_t LineNo = 0;
  std::vector<std::string> Words;
  // Skips leading blank lines. A file with nothing else leaves Words empty, which the size test
  // below rejects.
  while (Words.empty() && std::getline(F, Line)) {
    ++LineNo;
    Words = WordsOf(Line);
  }
  int32_t Count = 0;
  if (Words.size() != 1 || !TryStrToInt(Words[0], Count) || Count < 1 ||
      Count > std::numeric_limits<int16_t>::max()) {
    CalcProblem(CalcResultType::ParsingError,
                "The first line" + InFile + " must give the number of values (1 to 32767).");
    return false;
  }
  int32_t Held = 0;
  Extended Total = 0;
  while (std::getline(F, Line)) {
    ++LineNo;
    Words = WordsOf(Line);
    if (Words.empty()) continue;
    Extended X = 0, Pr = 0;
    if (Words.size() != 2 || !TryStrToReal(Words[0], X) || !TryStrToReal(Words[1], Pr)) {
      CalcProblem(CalcResultType::ParsingError,
                  "Line " + IntToStr(LineNo) + InFile + " must hold a value and its probability.");
      return false;
    }
    if (Pr < 0) {
      CalcProblem(CalcResultType::IllegalParms,
                  "Line " + IntToStr(LineNo) + InFile + " holds a negative probability.");
      return false;
    }
    // Surplus lines are still counted, though not stored, so that the mismatch message can give
    // the number actually found.
    ++Held;
    if (Held <= Count) {
      Pairs.emplace_back(X, Pr);
      Total += Pr;
    }
  }
  if (Held != Count) {
    CalcProblem(CalcResultType::ParsingError, "The first line" + InFile + " gives " + IntToStr(Count) +
                                                  " values, but " + IntToStr(Held) + " follow.");
    return false;
  }
  // The sum is allowed a small margin on both sides, since decimal probabilities such as 0.1 are
  // rounded in binary.
  if (Total < NearlyOne || Total > 1 + NearlyZero) {
    CalcProblem(CalcResultType::IllegalParms,
                "The probabilities" + InFile + " add up to " + RealToStr(Total) + ", not 1.");
    return false;
  }
  return true;
}

}  // namespace

void ListCF(RandomVariable& RV) {
  RV = std::make_unique<ListRV>();
}

void ListDF(RandomVariable& RV, ParsedCommandType& PC) {
  if (PC.NArguments != 1) {
    OutString("Illegal argument list for List");
    CalcResult = CalcResultType::WrongNumberParms;  // so that the text is not taken as a distribution
    return;
  }
  const std::string& Name = PC.Arguments[1].AStr;
  std::error_code Error;
  std::ifstream F;
  // The error_code overload reports failure without throwing, and the test keeps out directories,
  // which some platforms let a stream open.
  if (std::filesystem::is_regular_file(Name, Error)) F.open(Name);
  if (!F.is_open()) {
    CalcProblem(CalcResultType::FileNotFound, "Cannot find probability file " + Name);
    return;
  }
  std::vector<std::pair<Extended, Extended>> Pairs;
  if (!ReadProbabilityFile(F, Name, Pairs)) return;
  F.close();
  // The list is built apart and moved into RV last, so a failed read leaves RV as it was. N is at
  // least 1 here, because the reader accepts only a count from 1 that matches the lines held.
  auto Made = std::make_unique<ListRV>();
  const auto N = static_cast<int32_t>(Pairs.size());
  Made->Init(N);
  for (int32_t i = 1; i <= N; ++i) {
    // Pairs counts from 0, the tables from 1.
    Made->XVal[i] = Pairs[i - 1].first;
    Made->PDFVal[i] = Pairs[i - 1].second;
  }
  Made->Summarize(N);
  RV = std::move(Made);
}

void StartDList() {
  DistDB.AddOneD("List", 0, "FileName", "UUUUU", ListDF, ListCF);
}

}  // namespace quorvel
