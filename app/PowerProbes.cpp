#include "PowerProbes.h"

#include <filesystem>
#include <fstream>

#include "CsvText.h"
#include "FitDataSet.h"
#include "PValues.h"
#include "ParametersReader.h"
#include "ResultsFile.h"
#include "Simulation.h"
#include "StoredSimsTable.h"
#include "StudyObjects.h"
#include "Tabulation.h"
#include "UDat2Str.h"
#include "UserIO.h"
#include "VRandom.h"

namespace quorvel {

namespace {

// Probe streams are substreams 2^64 draws apart: a probe would have to draw 2^64 (about 1.8e19) uniform
// numbers to reach the next one's start, and all of them lie within 2^96 draws of the master, far inside
// the 2^128 between the shard seed files of --seed-files.
constexpr int Log2ProbeSpacing = 64;

// The substream of a probe: its N for a sample-size probe, so that a search and a curve over N share their
// probes, else 2^31 plus 31 bits of a 32-bit FNV-1a hash of its name (apart from every N, and short: the
// jump to a substream costs a squaring per bit of its index).
uint64_t StreamIndex(const ProbeSetting& Probe) {
  if (Probe.Kind == PowerCurveKind::SampleSize) return static_cast<uint64_t>(Probe.N);
  uint32_t hash = 2166136261u;
  for (const char c : ProbeName(Probe)) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return (uint64_t{1} << 31) | (hash & 0x7FFFFFFFu);
}

// The span [Begin, End) of each number of a distribution text.
struct Span {
  size_t Begin, End;
};
std::vector<Span> TextNumbers(const std::string& Text) {
  std::vector<Span> numbers;
  size_t begin = 0;
  for (size_t i = 0; i <= Text.size(); ++i) {
    if (i < Text.size() && Text[i] != '(' && Text[i] != ',' && Text[i] != ')') continue;
    Extended x = 0;
    if (i > begin && TryStrToReal(Text.substr(begin, i - begin), x)) numbers.push_back({begin, i});
    begin = i + 1;
  }
  return numbers;
}

// The settings a probe changes, put back when it is done.
class ProbedSettings {
 public:
  explicit ProbedSettings(const ProbeSetting& Probe)
      : outBase_(Generic.OutBase),
        n1_(StudySettings.SampleSize1),
        n2_(StudySettings.SampleSize2),
        trueP_(StudySettings.TrueP),
        exptlGen_(StudySettings.ExptlGen) {
    StudySettingsRecord& s = StudySettings;
    Generic.OutBase += "." + ProbeName(Probe);
    switch (Probe.Kind) {
      case PowerCurveKind::SampleSize:
        s.SampleSize1 = s.SampleSize2 = Probe.N;
        break;
      case PowerCurveKind::TrueP:
        s.TrueP = Probe.Value;
        break;
      case PowerCurveKind::ExptlGenNumber:
        s.ExptlGen = ReplaceTextNumber(exptlGen_, s.PowerCurveNumber, Probe.ValueText);
        BuildGeneratorObjects();
        break;
      case PowerCurveKind::None:
        break;
    }
  }
  ~ProbedSettings() {
    StudySettingsRecord& s = StudySettings;
    Generic.OutBase = outBase_;
    s.SampleSize1 = n1_;
    s.SampleSize2 = n2_;
    s.TrueP = trueP_;
    if (s.ExptlGen != exptlGen_) {
      s.ExptlGen = exptlGen_;
      BuildGeneratorObjects();
    }
  }
  ProbedSettings(const ProbedSettings&) = delete;
  ProbedSettings& operator=(const ProbedSettings&) = delete;

 private:
  std::string outBase_;
  int32_t n1_, n2_;
  Extended trueP_;
  std::string exptlGen_;
};

uintmax_t FileSize(const std::string& Name) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(Name, ec);
  return ec ? 0 : size;
}

// The p that decides significance, of the results line in FitResults, which is line Line of the results
// file; with P_BOOT from Table's row of that line (Row holds the rows read so far).
Extended CountedP(StoredSimsTable& Table, int64_t Line, int64_t& Rows, const std::string& ResultsName) {
  switch (StudySettings.PowerPValue) {
    case PowerPValueKind::P:
      return FitResults.p;
    case PowerPValueKind::PBoundary:
      return BoundaryCorrectedP(FitResults.ChiSqObs, ChiSqTest->DF);
    case PowerPValueKind::PBoot:
      break;
  }
  std::string row;
  while (Rows < Line && Table.Next(row)) ++Rows;
  Extended p = 0;
  if (Rows < Line || !Table.Number(row, "p_boot", p))
    UserIO::RunAbort("The table " + SimsTableNameFor(ResultsName) + " holds no bootstrap p for data set " +
                     IntToStr(static_cast<int32_t>(Line)) + " of " + ResultsName +
                     ", which POWERPVALUE P_BOOT counts: its rows were rebuilt or lost. Remove " +
                     ResultsName + " to draw the probe again.");
  return p;
}

// Counts the first Good good data sets of the results file OutBase.Dat, as a tabulation of it decides them,
// and the lines (good and bad) up to the last of them.
ProbeCount CountStored(int64_t Good) {
  const std::string name = Generic.OutBase + ".Dat";
  std::ifstream file(name, std::ios::binary);
  StoredSimsTable table(SimsTableNameFor(name));
  ClearTallies();
  ProbeCount count;
  int64_t rows = 0;
  int32_t lineNumber = 0;
  int64_t line = 0;
  while (count.Good < Good && ReadResultsLine(file, name, lineNumber)) {
    count.Lines = ++line;
    const int32_t goodBefore = Tallies.NGood;
    TallyCase();
    if (Tallies.NGood == goodBefore) continue;
    ++count.Good;
    if (CountedP(table, line, rows, name) < StudySettings.PowerLevel) ++count.Significant;
  }
  return count;
}

}  // namespace

ProbeSetting SampleSizeProbe(int32_t N) {
  ProbeSetting p;
  p.Kind = PowerCurveKind::SampleSize;
  p.N = N;
  p.Value = N;
  p.ValueText = IntToStr(N);
  return p;
}

ProbeSetting CurveProbe(const std::string& Word) {
  const StudySettingsRecord& s = StudySettings;
  if (s.PowerCurve == PowerCurveKind::SampleSize) return SampleSizeProbe(StrToInt(Word));
  ProbeSetting p;
  p.Kind = s.PowerCurve;
  p.Value = StrToReal(Word);
  p.ValueText = CsvNumber(p.Value);  // one text, and one stream, for 0.5 and 0.50
  return p;
}

std::string SettingKey(PowerCurveKind Kind) {
  switch (Kind) {
    case PowerCurveKind::SampleSize:
      return "n";
    case PowerCurveKind::TrueP:
      return "truep";
    case PowerCurveKind::ExptlGenNumber:
      return "exptlgen" + IntToStr(StudySettings.PowerCurveNumber);
    case PowerCurveKind::None:
      break;
  }
  return "";
}

std::string ProbeName(const ProbeSetting& Probe) {
  const bool separated = Probe.Kind == PowerCurveKind::ExptlGenNumber;  // a number after a number
  return SettingKey(Probe.Kind) + (separated ? "_" : "") + Probe.ValueText;
}

std::string ProbeResultsFile(const ProbeSetting& Probe) {
  return Generic.OutBase + "." + ProbeName(Probe) + ".Dat";
}

int CountTextNumbers(const std::string& Text) {
  return static_cast<int>(TextNumbers(Text).size());
}

std::string ReplaceTextNumber(const std::string& Text, int K, const std::string& Value) {
  const std::vector<Span> numbers = TextNumbers(Text);
  if (K < 1 || K > static_cast<int>(numbers.size())) return Text;
  const Span& s = numbers[static_cast<size_t>(K - 1)];
  return Text.substr(0, s.Begin) + Value + Text.substr(s.End);
}

PowerProbes::PowerProbes() : master_(MTStateOf(*MTRNG)) {}

PowerProbes::Stream& PowerProbes::StreamOf(const ProbeSetting& Probe) {
  const std::string name = ProbeName(Probe);
  auto it = streams_.find(name);
  if (it != streams_.end()) return it->second;
  Stream stream;
  stream.Start = master_;
  MT19937Jump::Multiple(StreamIndex(Probe), Log2ProbeSpacing).Apply(stream.Start.Words);
  files_.push_back(ProbeResultsFile(Probe));
  return streams_.emplace(name, std::move(stream)).first->second;
}

ProbeCount PowerProbes::Extend(const ProbeSetting& Probe, int64_t Good) {
  Stream& stream = StreamOf(Probe);
  const ProbedSettings probed(Probe);
  const std::string name = Generic.OutBase + ".Dat";
  {
    const ResultsFileHold hold;
    const bool afresh = !stream.Used && !Generic.AppendMode;
    // Within a run a probe goes on from where it stopped, unless its file changed meanwhile; else a seeded
    // run draws its stored data sets again from the probe's start, and one seeded from the clock starts a
    // new, independent stream.
    StoredStream from = StoredStream::FromStart;
    if (stream.Used && FileSize(name) == stream.EndSize) {
      LoadMTState(*MTRNG, stream.End);
      from = StoredStream::AtEnd;
    } else {
      LoadMTState(*MTRNG, stream.Start);
      if (Generic.SeedStartFile.empty()) from = StoredStream::Passed;
    }
    const bool atEnd = TopUpStudy(static_cast<int32_t>(std::min<int64_t>(Good, MaxLongInt)), afresh, from);
    if (atEnd) {
      stream.Used = true;
      stream.End = MTStateOf(*MTRNG);
      stream.EndSize = FileSize(name);
    }
  }
  return CountStored(Good);
}

}  // namespace quorvel
