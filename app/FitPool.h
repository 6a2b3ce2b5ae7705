// The pool of fit workers: data sets go to idle workers in the order they are made, and their outcomes come
// back in that same order, however the workers' speeds differ. Also how many workers a run uses.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FitProtocol.h"
#include "FitTransport.h"

namespace quorvel {

// The fit workers of this run, 0 when it fits in its own process: JOBS or --jobs (1 fits in this process),
// by default every processor the program may use; the launcher's ranks but this one under MPI. A
// random-point search draws random numbers inside the fits, which must come from the one stream in data-set
// order: its fits run in one process, and a line says why.
int ChooseFitWorkers();

// The workers of this run, reached through the transport it uses: forked processes with socket pairs, or
// the transport given to UseFitWorkers.
std::unique_ptr<FitTransport> StartFitTransport(int Workers);

// Makes every later run fit on Count workers that Start reaches (the other ranks of an MPI run), whatever
// JOBS says; with Count 0 the run fits in its own process.
void UseFitWorkers(int Count, std::function<std::unique_ptr<FitTransport>()> Start);

// Processors this process may run on.
int UsableProcessors();

// True when some search descriptor starts its searches from random points.
bool FitsDrawRandomNumbers();

class FitPool {
 public:
  // The text of the run's stop at job Job (from 1) for the reason Why.
  using StopText = std::function<std::string(int64_t Job, const std::string& Why)>;

  // Stop gives the notice a transport prints when it is ended from outside (see FitTransport::OutsideEnd);
  // without it the notice names the job.
  explicit FitPool(std::unique_ptr<FitTransport> Transport, StopText Stop = StopText());

  // A job can be submitted: a worker is idle (or can be started), and not too many outcomes wait to be
  // taken behind a slow one.
  bool HasRoom() const;
  // Sends the job to an idle worker; its index is the next in order, from 1.
  void Submit(FitJob Job);
  // The outcome of the oldest job not yet taken, once it is back. The caller stores it before it calls the
  // pool again, so that the notice of a transport ended from outside names the first data set not stored.
  std::optional<FitOutcome> TakeReady();
  // Waits for the next outcome of any job (or the loss of a worker). Only while jobs are outstanding and the
  // oldest is not back.
  void Wait();

 private:
  void UpdateOutsideEndNotice() const;

  std::unique_ptr<FitTransport> transport_;
  StopText stop_;
  std::string outsideEnd_;        // why the transport may be ended from outside, empty when it cannot
  mutable int64_t notified_ = 0;  // the job the notice of the transport names
  std::vector<int64_t> fitting_;  // per worker: the index of the job it fits, 0 when idle
  std::vector<bool> lost_;
  std::string lossWhy_;  // set once a worker is lost: no more jobs are submitted
  int started_ = 0;
  int64_t nextIndex_ = 1, nextTaken_ = 1;
  int64_t window_;
  std::map<int64_t, FitOutcome> back_;
};

}  // namespace quorvel
