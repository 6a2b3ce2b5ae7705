// How messages travel between the process that reads and writes a run and its fit workers: the interface
// each transport (forked processes with pipes, MPI ranks) gives the pool and the worker loop.
#pragma once

#include <string>

namespace quorvel {

// The run's side: jobs go to numbered workers and their replies come back as they are ready.
class FitTransport {
 public:
  virtual ~FitTransport() = default;
  // Workers 0..Size() - 1 (a transport may start them when they are first sent a job).
  virtual int Size() const = 0;
  // Sends Message to Worker without waiting for the worker to take it.
  virtual void Send(int Worker, const std::string& Message) = 0;

  struct Arrival {
    int Worker = -1;
    // Empty when Lost; otherwise the worker's reply.
    std::string Message;
    // The worker died or stopped; Why says how ("was killed by signal 9 (Killed)"). It gets no more jobs.
    bool Lost = false;
    std::string Why;
  };
  // Waits for the next reply of any worker, or for the loss of one; only while some worker has a job.
  virtual Arrival Receive() = 0;

  // A launcher may end the run's process from outside before the loss of a worker reaches Receive (an MPI
  // launcher ends every rank at once when one dies). Such a transport says why it would be ended, and prints
  // Notice, which the pool keeps naming the oldest data set not yet stored, when that happens. Empty: every
  // loss reaches Receive.
  virtual std::string OutsideEnd() const { return std::string(); }
  virtual void SetOutsideEndNotice(const std::string& Notice) { (void)Notice; }
};

// A worker's side: jobs come in, replies go out, until the run closes the channel.
class WorkerChannel {
 public:
  virtual ~WorkerChannel() = default;
  // The next job, or false when the run has no more jobs (or has gone).
  virtual bool Receive(std::string& Message) = 0;
  virtual void Send(const std::string& Message) = 0;
};

}  // namespace quorvel
