// Simulation mode: data sets drawn from the generator distributions, fitted, and appended one line each to
// the results file, which a later run resumes and extends.
#pragma once

#include "UFileLock.h"

namespace quorvel {

void GenerateDataSet();
void RunSimulations();

// The study's stream: CurrentRNG from the SEED START file, else from the clock, written to the SEED SAVE
// START file when one is named.
void StartStudyStream();

// Where CurrentRNG stands for a study that is resumed: at the study's start, so that its stored data sets
// are drawn again first; right after them (a caller that kept the state); or anywhere (a study seeded from
// the clock, whose new data sets are independent of the stored ones).
enum class StoredStream { FromStart, AtEnd, Passed };

// For the planning runs, which run one study per probed setting: tops up the study whose results file
// OutBase.Dat the caller's ResultsFileHold holds to Requested good data sets, drawing from CurrentRNG as
// Stream says, without the conditions and the count of prior simulations on the console. StartAfresh
// empties the file first. With BOOTSTRAP each new good data set also gets its parametric bootstrap p (in its
// table row). True when the generator then stands right after the last data set stored, where the study's
// stream goes on.
bool TopUpStudy(int32_t Requested, bool StartAfresh, StoredStream Stream);

// Holds the results file OutBase.Dat from its construction to its end, which the driver puts at the end of
// the run: a write lock, the file made when it is missing (RunSimulations then starts it afresh), or with
// TABULATEONLY a read lock on the file. A file that another run holds stops this run at once, naming the
// file and the holder, before anything is written.
class ResultsFileHold {
 public:
  ResultsFileHold();
  ~ResultsFileHold();
  ResultsFileHold(const ResultsFileHold&) = delete;
  ResultsFileHold& operator=(const ResultsFileHold&) = delete;

 private:
  UFileLock::FileLock lock_;
};

}  // namespace quorvel
