// Simulation mode: data sets drawn from the generator distributions, fitted, and appended one line each to
// the results file, which a later run resumes and extends.
#pragma once

#include "UFileLock.h"

namespace quorvel {

void GenerateDataSet();
void RunSimulations();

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
