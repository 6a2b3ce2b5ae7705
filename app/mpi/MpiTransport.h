// Fit workers as the other ranks of an MPI run: rank 0 sends each job to a worker rank and takes the outcomes
// as they come. The worker ranks set up the same run themselves (they are started by mpirun or srun, not
// forked), say when they are ready, and end when rank 0 ends them.
#pragma once

#include <mpi.h>
#include <signal.h>

#include <string>
#include <vector>

#include "FitTransport.h"

namespace quorvel::mpi {

class MpiTransport final : public FitTransport {
 public:
  // Waits until every worker rank has set up the run, and stops the run when one could not, or read other
  // parameters than Fingerprint says rank 0 read. From then on until it is destroyed, a SIGTERM (the
  // launcher ending every rank) prints the pool's notice and ends the process at once.
  MpiTransport(int Workers, const std::string& Fingerprint);
  MpiTransport(const MpiTransport&) = delete;
  MpiTransport& operator=(const MpiTransport&) = delete;
  // Waits for the outcomes of the jobs still out, so that every worker rank can take its end.
  ~MpiTransport() override;

  int Size() const override { return static_cast<int>(workers_.size()); }
  void Send(int Worker, const std::string& Message) override;
  Arrival Receive() override;
  std::string OutsideEnd() const override;
  void SetOutsideEndNotice(const std::string& Notice) override;

 private:
  struct Worker {
    std::string Out;  // the job being sent, kept until MPI has taken it
    MPI_Request Sending = MPI_REQUEST_NULL;
    bool Busy = false;  // it has a job whose outcome has not come back
    bool Lost = false;
  };

  Arrival Lose(int Index, const std::string& Why);

  std::vector<Worker> workers_;
  struct sigaction oldTerm_ {};
};

// Rank 0 at the end of its run, however it ended: every worker rank is told to end (after its set-up, when
// it has not reported on it yet), so that all ranks can finalise MPI.
void EndWorkerRanks();

}  // namespace quorvel::mpi
