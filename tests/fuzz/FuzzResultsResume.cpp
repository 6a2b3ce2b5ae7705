// libFuzzer property target: a results file built from complete and torn lines, resumed and re-read.
//
// The input is a program of rounds. Each round models a run killed while it wrote (some complete results
// lines, then possibly the torn start of one more), followed by a resume (with no or one further data set)
// or a TABULATEONLY re-read. After every resume the file must end on a line end, keep every complete line
// it had, and read back and tabulate in full; a re-read must leave the file as it was. The lines come from
// a pool of lines the program wrote itself (a small study run once per process, so that every input
// sees the same pool).
#include <cstdlib>

#include "FuzzSupport.h"
#include "UDat2Str.h"

namespace quorvel::fuzz {
namespace {

constexpr int MaxRounds = 8;

const std::string Study = SmallStudy("OUTFILE r\nAPPENDFILE\nSAMPLESIZES 8\n");

std::vector<std::string> CompleteLinesOf(const std::string& Text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = Text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(Text.substr(start, end - start));
  return lines;
}

std::vector<std::string>& Pool() {
  static std::vector<std::string> pool;
  return pool;
}

void AddToPool(const std::string& Text) {
  for (const std::string& line : CompleteLinesOf(Text)) Pool().push_back(line);
}

void Fail() {
  std::abort();
}

// A run of the program that must not stop.
void RunOrFail(const std::vector<std::string>& Args) {
  try {
    (void)RunQuorvel(Args);
  } catch (const ProgramStop&) {
    Fail();
  }
}

// The file read back as a tabulation reads it: every complete line tallied, nothing refused.
void CheckReadsBack(size_t Lines) {
  try {
    ClearTallies();
    ReadPriorResults();
  } catch (const ProgramStop&) {
    Fail();
  }
  const TalliesRecord& t = Tallies;
  if (static_cast<size_t>(t.NGood + t.NBadParms + t.NBadEffects) != Lines) Fail();
}

void FillPoolOnce() {
  if (!Pool().empty()) return;
  PrivateFolder::WriteFile("p.rsp", Study);
  ResetModules();
  RunOrFail({"@p", "NSIMULATIONS_4"});
  AddToPool(PrivateFolder::ReadFile("r.Dat"));
  if (Pool().empty()) Fail();
}

class InputBytes {
 public:
  InputBytes(const uint8_t* Data, size_t Size) : data_(Data), size_(Size) {}
  bool Empty() const { return at_ >= size_; }
  uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace
}  // namespace quorvel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace quorvel::fuzz;
  StartOnce();
  InPrivateFolder inFolder;
  PrivateFolder& folder = PrivateFolder::Get();
  folder.CleanFolder();
  folder.WriteFixture("fixed.seed", FixedSeedText());
  QuietConsole console;
  FillPoolOnce();
  folder.CleanFolder();
  PrivateFolder::WriteFile("p.rsp", Study);
  PrivateFolder::WriteFile("r.Dat", "");
  InputBytes in(Data, Size);
  for (int round = 0; round < MaxRounds && !in.Empty(); ++round) {
    const uint8_t op = in.Next();
    // The killed run's output: up to three complete lines, then possibly a torn one. A run cuts a torn
    // line that an earlier one left before it writes (only a re-read leaves one behind).
    std::string text = PrivateFolder::ReadFile("r.Dat");
    if ((op % 4 > 0 || (op / 4) % 2 == 1) && !text.empty() && text.back() != '\n')
      text.erase(text.rfind('\n') + 1);
    for (int k = 0; k < op % 4; ++k) text += Pool()[in.Next() % Pool().size()] + '\n';
    if ((op / 4) % 2 == 1) {
      const std::string& line = Pool()[in.Next() % Pool().size()];
      text += line.substr(0, in.Next() % (line.size() + 1));
    }
    PrivateFolder::WriteFile("r.Dat", text);
    const std::vector<std::string> before = CompleteLinesOf(text);
    const std::string requested = quorvel::IntToStr(static_cast<int32_t>(before.size()));
    ResetModules();
    if ((op / 8) % 3 == 2) {
      // A re-read: tabulation only, and the file is left as it was.
      RunOrFail({"@p", "NSIMULATIONS_" + requested, "TABULATEONLY"});
      if (PrivateFolder::ReadFile("r.Dat") != text) Fail();
      continue;
    }
    const int added = (op / 8) % 3;  // further good data sets asked for: 0 or 1
    const int32_t asked = static_cast<int32_t>(before.size()) + added;
    RunOrFail({"@p", "NSIMULATIONS_" + quorvel::IntToStr(asked)});
    const std::string after = PrivateFolder::ReadFile("r.Dat");
    if (!after.empty() && after.back() != '\n') Fail();
    const std::vector<std::string> lines = CompleteLinesOf(after);
    if (lines.size() < before.size()) Fail();
    for (size_t i = 0; i < before.size(); ++i)
      if (lines[i] != before[i]) Fail();
    CheckReadsBack(lines.size());
    if (quorvel::Tallies.NGood < asked) Fail();
  }
  return 0;
}
