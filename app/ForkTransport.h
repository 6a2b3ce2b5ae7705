// Fit workers as forked copies of the run's process, each talking to the run over a socket pair of its own.
// A worker is forked when it is first sent a job, after the run's set-up, so it holds its own copy of every
// module and object; it ends when the run closes its socket, and with the run (it is killed when the run's
// process dies).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "FitTransport.h"

namespace quorvel {

class ForkTransport final : public FitTransport {
 public:
  explicit ForkTransport(int Workers);
  ForkTransport(const ForkTransport&) = delete;
  ForkTransport& operator=(const ForkTransport&) = delete;
  // Ends and reaps every worker, busy or not.
  ~ForkTransport() override;

  int Size() const override { return static_cast<int>(workers_.size()); }
  void Send(int Worker, const std::string& Message) override;
  Arrival Receive() override;

 private:
  struct Worker {
    pid_t Pid = -1;
    int Fd = -1;          // the run's end of the socket pair, non-blocking
    std::string Out;      // framed messages not yet written
    size_t OutAt = 0;     // bytes of Out written
    std::string In;       // bytes read and not yet taken as messages
    bool Ended = false;   // the worker's end is closed: it died, or stopped
    bool Reaped = false;  // its loss has been reported and its process reaped
  };

  void Start(Worker& W);
  void Flush(Worker& W);
  void Fill(Worker& W);
  Arrival Lose(int Index);

  std::vector<Worker> workers_;
};

}  // namespace quorvel
