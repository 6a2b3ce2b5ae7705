/*
 * Turns a data set and the result of fitting it into byte strings and back, and fits the data sets
 * a worker receives. On the run's side, JobFromCurrentDataSet and EncodeJob make the message, and
 * DecodeOutcome and TakeOutcome bring the result into the run's global state. On the worker's
 * side, ServeFitJobs decodes each job, fits it through the same globals and encodes the outcome.
 * Messages carry no tags or field names, so each decoder must read exactly the types its encoder
 * wrote, in the same order.
 */
#include "FitProtocol.h"

#include <cstring>
#include <type_traits>

#include "ResultsFile.h"
#include "StudyObjects.h"
#include "URunAbor.h"
#include "VRandom.h"

namespace quorvel {

namespace {

// The buffer in which a worker keeps the generator state it was started with, to see whether a fit drew.
constexpr int16_t WorkerStreamBuffer = MaxRNGBuffer;

static_assert(std::is_trivially_copyable_v<FitResultsRecord>, "FitResults travels as its bytes");

// Messages are the bytes of plain values, in order: both ends run the same program on the same machine
// type.
class MessageWriter {
 public:
  template <typename T>
  void Put(const T& Value) {
    static_assert(std::is_trivially_copyable_v<T>);
    text_.append(reinterpret_cast<const char*>(&Value), sizeof Value);
  }
  void PutText(const std::string& Text) {
    Put<uint64_t>(Text.size());
    text_ += Text;
  }
  void PutReals(const std::vector<Extended>& Values) {
    Put<uint64_t>(Values.size());
    text_.append(reinterpret_cast<const char*>(Values.data()), Values.size() * sizeof(Extended));
  }
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

// Reads values in the order they were written and aborts the run on a message too short or too
// long. It keeps only a reference to the text, which must outlive the reader.
class MessageReader {
 public:
  explicit MessageReader(const std::string& Text) : text_(Text) {}
  template <typename T>
  T Get() {
    static_assert(std::is_trivially_copyable_v<T>);
    T value;
    std::memcpy(&value, Next(sizeof value), sizeof value);
    return value;
  }
  std::string GetText() {
    const auto n = Get<uint64_t>();
    return std::string(Next(n), n);
  }
  std::vector<Extended> GetReals() {
    const auto n = Get<uint64_t>();
    // The count comes from the message, so it is checked before it sizes an allocation and before
    // the multiplication by the element size.
    if (n > static_cast<uint64_t>(MaxObservations)) Damaged();
    std::vector<Extended> values(n);
    std::memcpy(values.data(), Next(n * sizeof(Extended)), n * sizeof(Extended));
    return values;
  }
  void End() const {
    if (at_ != text_.size()) Damaged();
  }

 private:
  const char* Next(uint64_t Size) {
    // Since at_ never passes the end, the subtraction cannot wrap, as at_ + Size could for a huge
    // Size. With 20 bytes and at_ at 12, a Size of 8 passes and 9 aborts.
    if (Size > text_.size() - at_) Damaged();
    const char* p = text_.data() + at_;
    at_ += Size;
    return p;
  }
  [[noreturn]] static void Damaged() {
    URunAbor::RunAbort("A message between the run and a fit worker arrived damaged.");
  }

  const std::string& text_;
  size_t at_ = 0;
};

// Samples are held from index 1: three values fill Obs[1] to Obs[3] and set Size to 3. Elements
// beyond Size keep what an earlier job left, so Size must be set with each load.
void LoadSample(const std::vector<Extended>& Values, RealAr1& Obs, int32_t& Size) {
  Size = static_cast<int32_t>(Values.size());
  std::copy(Values.begin(), Values.end(), Obs.begin() + 1);
}

FitOutcome FitJobHere(const FitJob& Job) {
  LoadSample(Job.Control, ControlObs, StudySettings.SampleSize1);
  LoadSample(Job.Exptl, ExptlObs, StudySettings.SampleSize2);
  // A multi-start search clears its descriptor's counts: -1 marks those this fit leaves alone.
  for (int d = 1; d <= NSearchDescriptors; ++d) SearchDescriptor[d].NSimplexSearches = -1;
  FitOutcome outcome;
  outcome.Index = Job.Index;
  RunHeld(outcome.Held, [&] {
    if (Job.Replicate) {
      FitCurrentReplicate();
    } else {
      FitCurrentDataSet();
      outcome.Line = ResultsLineText(false);
    }
  });
  outcome.Results = FitResults;
  outcome.LastResult = CalcResult;
  for (int d = 1; d <= NSearchDescriptors; ++d) {
    const TSearchDescriptor& D = SearchDescriptor[d];
    outcome.Searches[d] = D.NSimplexSearches;
    outcome.NewBests[d] = D.NSimplexSearches >= 0 ? D.NNewBestsFound : -1;
  }
  // A changed generator state means the fit drew numbers. The starting state is put back so that
  // the next job on this worker begins from it too.
  if (!CurrentRNG->BufferMatch(WorkerStreamBuffer)) {
    outcome.DrewRandom = true;
    CurrentRNG->BufferRetrieveState(WorkerStreamBuffer);
  }
  return outcome;
}

}  // namespace

void FitCurrentDataSet() {
  CalcResult = CalcResultType::OK;
  FitDataSet();
  ClassifyCase();
}

void FitCurrentReplicate() {
  CalcResult = CalcResultType::OK;
  FitDataSet(FitPurpose::Replicate);
}

FitJob JobFromCurrentDataSet() {
  FitJob job;
  // The end is exclusive: with a sample size of 3 this copies elements 1 to 3.
  job.Control.assign(ControlObs.begin() + 1, ControlObs.begin() + 1 + StudySettings.SampleSize1);
  job.Exptl.assign(ExptlObs.begin() + 1, ExptlObs.begin() + 1 + StudySettings.SampleSize2);
  return job;
}

std::string EncodeJob(const FitJob& Job) {
  MessageWriter m;
  m.Put(Job.Index);
  m.PutReals(Job.Control);
  m.PutReals(Job.Exptl);
  m.Put(Job.Replicate);
  return m.Take();
}

FitJob DecodeJob(const std::string& Message) {
  MessageReader m(Message);
  FitJob job;
  job.Index = m.Get<int64_t>();
  job.Control = m.GetReals();
  job.Exptl = m.GetReals();
  job.Replicate = m.Get<bool>();
  m.End();
  return job;
}

// LostWorker is not sent, as the pool fills it in on the run's side when no reply can come. A
// field added here needs its counterpart at the same place in DecodeOutcome.
std::string EncodeOutcome(const FitOutcome& Outcome) {
  MessageWriter m;
  m.Put(Outcome.Index);
  m.PutText(Outcome.Held.Console);
  m.Put<uint64_t>(Outcome.Held.Problems.size());
  for (const auto& [warning, count] : Outcome.Held.Problems) {
    m.PutText(warning);
    m.Put(count);
  }
  m.Put(Outcome.Held.StopStatus);
  m.Put(Outcome.Results);
  m.PutText(Outcome.Line);
  m.Put(Outcome.LastResult);
  m.Put(Outcome.Searches);
  m.Put(Outcome.NewBests);
  m.Put(Outcome.DrewRandom);
  return m.Take();
}

FitOutcome DecodeOutcome(const std::string& Message) {
  MessageReader m(Message);
  FitOutcome o;
  o.Index = m.Get<int64_t>();
  o.Held.Console = m.GetText();
  const auto problems = m.Get<uint64_t>();
  for (uint64_t i = 0; i < problems; ++i) {
    // The text is read in its own statement because the order in which function arguments are
    // evaluated is unspecified, and the count follows it in the message.
    std::string warning = m.GetText();
    o.Held.Problems.emplace_back(std::move(warning), m.Get<int64_t>());
  }
  o.Held.StopStatus = m.Get<int>();
  o.Results = m.Get<FitResultsRecord>();
  o.Line = m.GetText();
  o.LastResult = m.Get<CalcResultType>();
  o.Searches = m.Get<decltype(o.Searches)>();
  o.NewBests = m.Get<decltype(o.NewBests)>();
  o.DrewRandom = m.Get<bool>();
  m.End();
  return o;
}

void ServeFitJobs(WorkerChannel& Channel) {
  // Must come before the first job, because FitJobHere compares the generator with this buffer
  // after every fit.
  CurrentRNG->BufferSaveState(WorkerStreamBuffer);
  std::string message;
  while (Channel.Receive(message)) Channel.Send(EncodeOutcome(FitJobHere(DecodeJob(message))));
}

void TakeOutcome(const FitOutcome& Outcome) {
  FitResults = Outcome.Results;
  CalcResult = Outcome.LastResult;
  for (int d = 1; d <= NSearchDescriptors; ++d) {
    // A negative count means the fit left this descriptor alone, so the run keeps the counts it
    // already has.
    if (Outcome.Searches[d] < 0) continue;
    SearchDescriptor[d].NSimplexSearches = Outcome.Searches[d];
    SearchDescriptor[d].NNewBestsFound = Outcome.NewBests[d];
  }
  // Comes last so that the results and counts are already in place if a held stop ends the run.
  ReleaseHeld(Outcome.Held);
}

}  // namespace quorvel
