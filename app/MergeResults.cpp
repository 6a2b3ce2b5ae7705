#include "MergeResults.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <unordered_map>

#include "Driver.h"
#include "ParametersReader.h"
#include "ResultsFile.h"
#include "Tabulation.h"
#include "UDat2Str.h"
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

// The merged file under its temporary name, removed unless it was renamed into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& Target) {
    const std::filesystem::path target(Target);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    name_ = (folder / ("." + target.filename().string() + "." + std::to_string(::getpid()) + ".merging"))
                .string();
  }
  ~TemporaryFile() {
    if (!kept_) ::unlink(name_.c_str());
  }
  const std::string& Name() const { return name_; }
  void RenameTo(const std::string& Target) {
    if (::rename(name_.c_str(), Target.c_str()) != 0) UFileOut::WriteStop(Target, errno);
    kept_ = true;
  }

 private:
  std::string name_;
  bool kept_ = false;
};

// Copies the lines CheckInput read from each input; an input whose lines changed since (a shard still
// running) is refused.
void WriteMerged(const std::string& Out, const std::vector<std::string>& Inputs,
                 const std::vector<InputCounts>& Counts) {
  TemporaryFile merged(Out);
  UFileOut::AppendFile file;
  file.Open(merged.Name(), true);
  for (size_t i = 0; i < Inputs.size(); ++i) {
    InputLines lines(Inputs[i]);
    std::string text;
    int32_t number = 0, copied = 0;
    for (; copied < Counts[i].Lines && lines.Next(text, number); ++copied) file.WriteLine(text + '\n');
    if (copied < Counts[i].Lines || lines.Next(text, number)) {
      file.Close();
      Refuse("Results file " + Inputs[i] + " changed while it was merged (is its shard still running?).");
    }
  }
  file.Close();
  merged.RenameTo(Out);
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
  if (UserIO::FileExists(out) && !(Generic.AppendModeGiven && !Generic.AppendMode))
    Refuse("The merged file " + out +
           " already exists: remove it, name another, or give OVERWRITE before "
           "--merge to replace it.");

  SeenSoFar seen;
  std::vector<InputCounts> counts;
  for (size_t i = 0; i < inputs.size(); ++i) counts.push_back(CheckInput(inputs, i, seen));
  WriteMerged(out, inputs, counts);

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
  WriteClosing(ProgramName);
}

}  // namespace quorvel
