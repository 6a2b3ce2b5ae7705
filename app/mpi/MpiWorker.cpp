#include "MpiWorker.h"

#include <fcntl.h>
#include <unistd.h>

#include <iostream>
#include <sstream>

#include "Driver.h"
#include "FitProtocol.h"
#include "MpiMessages.h"
#include "RunFingerprint.h"
#include "StartModules.h"
#include "UStop.h"

namespace quorvel::mpi {

namespace {

// Jobs come from rank 0 and outcomes go back to it; the end of the jobs is rank 0's EndTag. Should MPI
// fail, the worker ends: the launcher then ends the run.
class RankChannel final : public WorkerChannel {
 public:
  bool Receive(std::string& Job) override {
    Message m;
    std::string why;
    if (!ReceiveMessage(RunRank, m, why) || m.Tag != JobTag) return false;
    Job = std::move(m.Bytes);
    return true;
  }
  void Send(const std::string& Outcome) override { SendOrEnd(OutcomeTag, Outcome); }
  void SendFailure(const std::string& Why) { SendOrEnd(FailedTag, Why); }
  void SendReport(const std::string& Report) { SendOrEnd(ReadyTag, Report); }

 private:
  static void SendOrEnd(int Tag, const std::string& Bytes) {
    std::string why;
    if (!SendMessage(RunRank, Tag, Bytes, why)) ::_exit(0);
  }
};

// The last non-empty line of Text: the message of a stop.
std::string LastLine(const std::string& Text) {
  std::istringstream lines(Text);
  std::string last;
  for (std::string line; std::getline(lines, line);)
    if (line.find_first_not_of(" \t\r") != std::string::npos) last = line;
  return last;
}

// Standard input and output belong to rank 0: a worker rank reads no answers (a prompt takes its
// end-of-input answer, as in a batch run) and shows nothing.
void LeaveTheConsole() {
  const int null = ::open("/dev/null", O_RDWR);
  if (null < 0) return;
  ::dup2(null, STDIN_FILENO);
  ::dup2(null, STDOUT_FILENO);
  ::close(null);
}

}  // namespace

void ServeAsWorkerRank(const std::vector<std::string>& Args) {
  LeaveTheConsole();
  // What the set-up prints is kept only to name the reason of a stop.
  std::ostringstream printed;
  std::streambuf* const console = std::cout.rdbuf(printed.rdbuf());
  const std::string me = RankName(WorldRank());
  std::string failure;
  try {
    StartModules();
    SetUpFitWorker(Args);
  } catch (const ProgramStop&) {
    failure = me + " could not set up the run: " + LastLine(printed.str());
  }
  RankChannel channel;
  channel.SendReport(failure.empty() ? ReadyMark + RunFingerprint(Args) : failure);
  printed.str("");
  if (failure.empty()) {
    try {
      ServeFitJobs(channel);
    } catch (const ProgramStop&) {
      failure = me + " stopped: " + LastLine(printed.str());
    }
  }
  // A worker that cannot fit answers every further job with why, until rank 0 ends it.
  for (std::string job; !failure.empty() && channel.Receive(job);) channel.SendFailure(failure);
  std::cout.rdbuf(console);
}

}  // namespace quorvel::mpi
