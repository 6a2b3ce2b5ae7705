// The fit workers' protocol: a job is one data set, its outcome everything the fit produced that the run
// writes or keeps (results, results line, mark, problem reports, the module state later fits and the report
// read). The same worker loop serves every transport.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "FitDataSet.h"
#include "FitTransport.h"
#include "HeldOutput.h"
#include "VDisplay.h"
#include "VFloats.h"
#include "VSimplex.h"

namespace quorvel {

struct FitJob {
  int64_t Index = 0;  // the place of the data set among the run's jobs, from 1
  std::vector<Extended> Control, Exptl;
  // A bootstrap replicate: fitted as a case is, but neither classified nor marked.
  bool Replicate = false;
};

struct FitOutcome {
  int64_t Index = 0;
  // Not empty when the worker fitting the job died: how it ended. Nothing else is then set.
  std::string LostWorker;
  HeldOutput Held;  // the progress mark and anything else the fit printed, its reports, its stop
  FitResultsRecord Results;
  std::string Line;  // the results line without the seed field and the line end
  CalcResultType LastResult = CalcResultType::OK;
  // The counts a multi-start search left in each search descriptor, -1 where the fit searched none.
  std::array<int32_t, NSearchDescriptors + 1> Searches{}, NewBests{};
  // The fit drew random numbers, so that only one process in data-set order gives its results.
  bool DrewRandom = false;
};

// Fits the data set in ControlObs and ExptlObs with the sample sizes of the settings and classifies it,
// printing its mark. Every fit starts with CalcResult OK, as its own: nothing a fit leaves changes the next.
void FitCurrentDataSet();
// The same fit of a bootstrap replicate, without its classification and mark.
void FitCurrentReplicate();

// The job for the data set now in ControlObs and ExptlObs (the pool numbers it).
FitJob JobFromCurrentDataSet();

std::string EncodeJob(const FitJob& Job);
FitJob DecodeJob(const std::string& Message);
std::string EncodeOutcome(const FitOutcome& Outcome);
FitOutcome DecodeOutcome(const std::string& Message);

// A worker's loop: fits the jobs that come in and sends back their outcomes, until the channel closes.
void ServeFitJobs(WorkerChannel& Channel);

// The run's side of an outcome: the fit's module state (FitResults, CalcResult, the search counts) becomes
// the run's, and its held output is given out (a stop inside the fit stops the run here).
void TakeOutcome(const FitOutcome& Outcome);

}  // namespace quorvel
