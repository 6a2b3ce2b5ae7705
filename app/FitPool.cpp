#include "FitPool.h"

#include <sched.h>
#include <unistd.h>

#include <iostream>

#include "ForkTransport.h"
#include "ParametersReader.h"
#include "URunAbor.h"
#include "VSimplex.h"

namespace quorvel {

namespace {

// The workers UseFitWorkers gave, when it was called.
struct GivenWorkers {
  bool Given = false;
  int Count = 0;
  std::function<std::unique_ptr<FitTransport>()> Start;
};
GivenWorkers Given;

}  // namespace

void UseFitWorkers(int Count, std::function<std::unique_ptr<FitTransport>()> Start) {
  Given = {true, Count, std::move(Start)};
}

std::unique_ptr<FitTransport> StartFitTransport(int Workers) {
  if (Given.Given) return Given.Start();
  return std::make_unique<ForkTransport>(Workers);
}

int UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  int n = ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
  if (n < 1) n = static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN));
  return n < 1 ? 1 : n;
}

bool FitsDrawRandomNumbers() {
  for (int d = 1; d <= NSearchDescriptors; ++d)
    if (SearchDescriptor[d].SearchMode == TSearchMode::RandomPoints) return true;
  return false;
}

int ChooseFitWorkers() {
  int workers = 0;
  if (Given.Given) {
    workers = Given.Count;
  } else {
    const int jobs = Generic.Jobs > 0 ? Generic.Jobs : UsableProcessors();
    workers = jobs > 1 ? jobs : 0;
  }
  if (workers > 0 && FitsDrawRandomNumbers()) {
    std::cout << "Fitting in one process: the random-point search (RANDOMSEARCH) draws random numbers inside "
                 "the fits, and they must come from the one random stream in data-set order.\n";
    return 0;
  }
  return workers;
}

FitPool::FitPool(std::unique_ptr<FitTransport> Transport, StopText Stop)
    : transport_(std::move(Transport)),
      stop_(std::move(Stop)),
      outsideEnd_(transport_->OutsideEnd()),
      fitting_(static_cast<size_t>(transport_->Size()), 0),
      lost_(static_cast<size_t>(transport_->Size()), false),
      window_(4 * static_cast<int64_t>(transport_->Size())) {
  UpdateOutsideEndNotice();
}

// The caller stores the outcome TakeReady gives before it calls the pool again: from then on the oldest data
// set not yet stored is the next one to take.
void FitPool::UpdateOutsideEndNotice() const {
  if (outsideEnd_.empty() || notified_ == nextTaken_) return;
  notified_ = nextTaken_;
  const std::string text =
      stop_ ? stop_(nextTaken_, outsideEnd_)
            : "\nStopped at data set " + std::to_string(nextTaken_) + " of this run: " + outsideEnd_ + ".";
  transport_->SetOutsideEndNotice(text + '\n');
}

namespace {

// An idle worker of those started, else the next one to start; -1 when every worker is busy or lost.
int IdleWorker(const std::vector<int64_t>& Fitting, const std::vector<bool>& Lost, int Started) {
  for (int w = 0; w < Started; ++w)
    if (!Lost[static_cast<size_t>(w)] && Fitting[static_cast<size_t>(w)] == 0) return w;
  return Started < static_cast<int>(Fitting.size()) ? Started : -1;
}

}  // namespace

bool FitPool::HasRoom() const {
  UpdateOutsideEndNotice();
  return lossWhy_.empty() && nextIndex_ - nextTaken_ < window_ && IdleWorker(fitting_, lost_, started_) >= 0;
}

void FitPool::Submit(FitJob Job) {
  const int w = IdleWorker(fitting_, lost_, started_);
  if (w < 0 || !lossWhy_.empty()) URunAbor::RunAbort("A data set was given to the fit workers without room.");
  if (w == started_) ++started_;
  Job.Index = nextIndex_++;
  fitting_[static_cast<size_t>(w)] = Job.Index;
  transport_->Send(w, EncodeJob(Job));
}

std::optional<FitOutcome> FitPool::TakeReady() {
  UpdateOutsideEndNotice();
  const auto it = back_.find(nextTaken_);
  if (it == back_.end()) return std::nullopt;
  FitOutcome outcome = std::move(it->second);
  back_.erase(it);
  ++nextTaken_;
  return outcome;
}

void FitPool::Wait() {
  UpdateOutsideEndNotice();
  FitTransport::Arrival a = transport_->Receive();
  const auto w = static_cast<size_t>(a.Worker);
  if (a.Lost) {
    // The run stops at the lost job, or, for a worker lost while idle, before the next data set: every
    // outcome before that point is still taken in order.
    lost_[w] = true;
    int64_t index = fitting_[w];
    fitting_[w] = 0;
    if (index == 0) index = nextIndex_++;
    if (lossWhy_.empty()) lossWhy_ = a.Why;
    FitOutcome outcome;
    outcome.Index = index;
    outcome.LostWorker = a.Why;
    back_[index] = std::move(outcome);
    return;
  }
  FitOutcome outcome = DecodeOutcome(a.Message);
  if (outcome.Index != fitting_[w])
    URunAbor::RunAbort("A fit worker answered for another data set than the one it was given.");
  fitting_[w] = 0;
  back_[outcome.Index] = std::move(outcome);
}

}  // namespace quorvel
