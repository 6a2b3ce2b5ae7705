#include "MergeResults.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <unordered_map>

#include "CsvText.h"
#include "Driver.h"
#include "ParametersReader.h"
#include "ResultsFile.h"
#include "StoredSimsTable.h"
#include "StudySettings.h"
#include "Tabulation.h"
#include "TidyTables.h"
#include "UDat2Str.h"
#include "UFileLock.h"
#include "UFileOut.h"
#include "UStop.h"
#include "UserIO.h"

namespace quorvel {

namespace {

[[noreturn]] void Refuse(const std::string& Why) {
  UserIO::RunAbort("\n" + Why + " Nothing was merged.");
}

// Where a line or a seed text was first seen: the input's index and the line's number.
struct Origin {
  size_t Input = 0;
  int32_t Line = 0;
};

// A line's text as two independent 64-bit hashes: equal keys are equal lines (a chance collision among a
// billion lines has a probability near 1e-20).
struct LineKey {
  uint64_t First = 0, Second = 0;
  bool operator==(const LineKey& Other) const { return First == Other.First && Second == Other.Second; }
};
struct LineKeyHash {
  size_t operator()(const LineKey& K) const { return static_cast<size_t>(K.First); }
};

LineKey KeyOf(const std::string& Text) {
  uint64_t fnv = 14695981039346656037ull;  // FNV-1a
  for (const char c : Text) fnv = (fnv ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return {fnv, static_cast<uint64_t>(std::hash<std::string>()(Text))};
}

// A results line without the seed text that ends the first line of a run.
std::string WithoutSeedText(const std::string& Line) {
  return SeedTextOf(Line).empty() ? Line : Line.substr(0, Line.rfind('\t'));
}

// The results lines of an input in order: blank lines are passed over, a CR before the line end is dropped.
class InputLines {
 public:
  explicit InputLines(const std::string& Name) : in_(Name, std::ios::binary) {}
  bool Next(std::string& Text, int32_t& LineNumber) {
    while (std::getline(in_, Text)) {
      LineNumber = ++line_;
      if (!Text.empty() && Text.back() == '\r') Text.pop_back();
      if (Text.find_first_not_of(" \t") != std::string::npos) return true;
    }
    return false;
  }

 private:
  std::ifstream in_;
  int32_t line_ = 0;
};

struct InputCounts {
  int32_t Lines = 0, Good = 0, BadParms = 0, BadEffects = 0;
};

// The lines and seed texts of the inputs read so far.
struct SeenSoFar {
  std::unordered_map<LineKey, Origin, LineKeyHash> Lines;
  std::unordered_map<std::string, Origin> SeedTexts;
};

std::string Place(const std::vector<std::string>& Inputs, const Origin& O) {
  return "line " + IntToStr(O.Line) + " of " + Inputs[O.Input];
}

// Reads input Index with the resume's checks, counts its good and bad lines, and refuses it when it repeats
// a seed text or a line of an input before it.
InputCounts CheckInput(const std::vector<std::string>& Inputs, size_t Index, SeenSoFar& Seen) {
  const std::string& name = Inputs[Index];
  if (!UserIO::FileExists(name)) Refuse("Could not find results file " + name + ".");
  const std::string content = UFileOut::ReadWholeFile(name);
  if (!content.empty() && content.back() != '\n') {
    int32_t lines = 1;
    for (const char c : content) lines += c == '\n';
    Refuse("Results file " + name + " ends in a torn line: line " + IntToStr(lines) +
           " has no line end, so the run that wrote it was cut short. Run that shard again, which cuts the "
           "torn line off and completes the shard, then merge.");
  }
  ClearTallies();
  InputCounts counts;
  InputLines lines(name);
  std::string text;
  for (int32_t number = 0; lines.Next(text, number);) {
    std::istringstream one(text + '\n');
    int32_t before = number - 1;
    try {
      ReadResultsLine(one, name, before);
    } catch (const ProgramStop&) {
      std::cout << "Nothing was merged: every input must hold lines of the study whose parameters come "
                   "before --merge.\n";
      throw;
    }
    TallyCase();
    ++counts.Lines;
    const Origin here{Index, number};
    const std::string seed = SeedTextOf(text);
    if (!seed.empty()) {
      const auto [first, fresh] = Seen.SeedTexts.emplace(seed, here);
      if (!fresh)
        Refuse("The seed text that ends " + Place(Inputs, here) + " ends " + Place(Inputs, first->second) +
               " too: both runs drew the same random stream (the same seed file), so their data sets repeat "
               "each other. Give every shard a seed file of its own (quorvel --seed-files N base).");
    }
    const auto [first, fresh] = Seen.Lines.emplace(KeyOf(WithoutSeedText(text)), here);
    if (!fresh && first->second.Input != Index)
      Refuse("Line " + IntToStr(number) + " of " + name + " repeats " + Place(Inputs, first->second) +
             ": a shard is in the merge twice, or two shards drew the same data sets.");
  }
  if (counts.Lines == 0)
    Refuse("Results file " + name +
           " holds no results line (a shard that has not run yet?). Leave it out of "
           "the merge.");
  counts.Good = Tallies.NGood;
  counts.BadParms = Tallies.NBadParms;
  counts.BadEffects = Tallies.NBadEffects;
  return counts;
}

bool SameFile(const std::string& A, const std::string& B) {
  std::error_code ec;
  return A == B || std::filesystem::equivalent(A, B, ec);
}

// The merged file's name, held from the start of the merge to its end, so that no other merge or run writes
// it meanwhile. A file the hold made is removed again unless the merge completes.
class OutputHold {
 public:
  explicit OutputHold(const std::string& Out) : name_(Out) {
    std::string holder;
    const int err = lock_.Take(Out, UFileLock::FileLock::Use::Write, true, holder);
    if (err == EAGAIN)
      Refuse("The merged file " + Out + " is in use by another run (" + holder +
             "): wait until it ends, or name another merged file.");
    if (err != 0) UFileOut::WriteStop(Out, err);
  }
  ~OutputHold() {
    if (lock_.Created() && !completed_) ::unlink(name_.c_str());
  }
  OutputHold(const OutputHold&) = delete;
  OutputHold& operator=(const OutputHold&) = delete;
  // True when the file was there before the merge: an empty one, such as a killed merge leaves, holds
  // nothing to lose and counts as none.
  bool HeldData() const {
    std::error_code ec;
    return !lock_.Created() && std::filesystem::file_size(name_, ec) > 0 && !ec;
  }
  void Completed() { completed_ = true; }

 private:
  std::string name_;
  UFileLock::FileLock lock_;
  bool completed_ = false;
};

// A read lock on every input for the whole merge: a shard whose run is still writing it is refused at once.
void HoldInput(const std::string& Name, std::vector<std::unique_ptr<UFileLock::FileLock>>& Holds) {
  Holds.push_back(std::make_unique<UFileLock::FileLock>());
  std::string holder;
  const int err = Holds.back()->Take(Name, UFileLock::FileLock::Use::Read, false, holder);
  if (err == EAGAIN)
    Refuse("Results file " + Name + " is in use by a run (" + holder +
           "): its shard is still running. Merge it when the shard has ended.");
  if (err != 0 && err != ENOENT)
    Refuse("Could not read results file " + Name + ": " + std::strerror(err) + ".");
}

// The merged table's row for data set Number: the row of the input's own table where it has one (its numbers
// to full precision), else the row rebuilt from the results line, as a resume rebuilds missing rows.
std::string MergedTableRow(StoredSimsTable& Table, const std::string& Line, const std::string& Input,
                           int64_t Number, int64_t& Rebuilt) {
  std::string row;
  if (Table.Next(row)) {
    const auto comma = row.find(',');
    return CsvInteger(Number) + (comma == std::string::npos ? std::string() : row.substr(comma)) + "\r\n";
  }
  std::istringstream one(Line + '\n');
  int32_t before = 0;
  ReadResultsLine(one, Input, before);
  ++Rebuilt;
  return CsvRecord(StoredTidyRow(Number));
}

// Copies the lines CheckInput read from each input into Merged, and their rows into Table when there is
// one; an input whose lines changed since (a shard still running) is refused.
void WriteMerged(UFileOut::NewFile& Merged, UFileOut::NewFile* Table, const std::vector<std::string>& Inputs,
                 const std::vector<InputCounts>& Counts, int64_t& Rebuilt) {
  if (Table != nullptr) Table->Write(CsvRecord(TidyHeader("data_set")));
  int64_t dataSets = 0;
  for (size_t i = 0; i < Inputs.size(); ++i) {
    InputLines lines(Inputs[i]);
    StoredSimsTable rows(SimsTableNameFor(Inputs[i]));
    std::string text;
    int32_t number = 0, copied = 0;
    for (; copied < Counts[i].Lines && lines.Next(text, number); ++copied) {
      Merged.Write(text + '\n');
      if (Table != nullptr) Table->Write(MergedTableRow(rows, text, Inputs[i], ++dataSets, Rebuilt));
    }
    if (copied < Counts[i].Lines || lines.Next(text, number))
      Refuse("Results file " + Inputs[i] + " changed while it was merged (is its shard still running?).");
  }
}

}  // namespace

void MergeResultsFiles(const std::vector<std::string>& Args, const std::vector<std::string>& Files) {
  SetUpRun(Args);
  if (Files.size() < 2)
    UserIO::RunAbort(
        "--merge needs the name of the merged file and at least one results file to merge into it.");
  const std::string& out = Files[0];
  const std::vector<std::string> inputs(Files.begin() + 1, Files.end());
  for (size_t i = 0; i < inputs.size(); ++i) {
    if (SameFile(out, inputs[i]))
      Refuse("The merged file " + out + " is one of the inputs: name a new file.");
    for (size_t j = 0; j < i; ++j)
      if (SameFile(inputs[j], inputs[i])) Refuse("Results file " + inputs[i] + " is given twice.");
  }
  OutputHold hold(out);
  if (hold.HeldData() && !(Generic.AppendModeGiven && !Generic.AppendMode))
    Refuse("The merged file " + out +
           " already exists: remove it, name another, or give OVERWRITE before "
           "--merge to replace it.");
  // Made before any input is read, so that an output folder that cannot take the file stops the merge first.
  UFileOut::NewFile merged(out);
  const std::string tableName = SimsTableNameFor(out);
  std::unique_ptr<UFileOut::NewFile> table;
  if (StudySettings.TidyTables) table = std::make_unique<UFileOut::NewFile>(tableName);

  std::vector<std::unique_ptr<UFileLock::FileLock>> inputHolds;
  for (const std::string& input : inputs) HoldInput(input, inputHolds);
  SeenSoFar seen;
  std::vector<InputCounts> counts;
  for (size_t i = 0; i < inputs.size(); ++i) {
    counts.push_back(CheckInput(inputs, i, seen));
    CheckStoredSampleSizes(inputs[i], counts.back().Lines,
                           "merge only the shards of one study, with its parameters given before --merge. "
                           "Nothing was merged.");
  }
  int64_t rebuilt = 0;
  WriteMerged(merged, table.get(), inputs, counts, rebuilt);
  merged.Publish();
  if (table) table->Publish();
  hold.Completed();

  InputCounts total;
  std::cout << "Merged into " << out << ":\n";
  for (size_t i = 0; i < inputs.size(); ++i) {
    const InputCounts& c = counts[i];
    std::cout << "  " << inputs[i] << ": " << c.Lines << " lines, " << c.Good << " good & "
              << c.BadParms + c.BadEffects << " bad (" << c.BadParms << " bad parm ests, " << c.BadEffects
              << " bad effects)\n";
    total.Lines += c.Lines;
    total.Good += c.Good;
    total.BadParms += c.BadParms;
    total.BadEffects += c.BadEffects;
  }
  std::cout << "  all " << inputs.size() << " files: " << total.Lines << " lines, " << total.Good
            << " good & " << total.BadParms + total.BadEffects << " bad (" << total.BadParms
            << " bad parm ests, " << total.BadEffects << " bad effects)\n";
  if (table) {
    std::cout << "Table " << tableName << ": one row per merged line";
    if (rebuilt > 0)
      std::cout << ", " << rebuilt << " of them rebuilt from the results files where the shards' tables "
                << "lack them (to the printed decimals, with NA for what a results line does not hold)";
    std::cout << ".\n";
  }
  WriteClosing(ProgramName);
}

}  // namespace quorvel
