#include "MpiTransport.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

#include "MpiMessages.h"
#include "URunAbor.h"
#include "UserIO.h"

namespace quorvel::mpi {

namespace {

// Per rank: its ReadyTag message has been received.
std::vector<bool> Reported;

void TakeReport(int Rank, Message& Report) {
  std::string why;
  if (!ReceiveMessage(Rank, Report, why))
    UserIO::RunAbort("MPI failed while rank 0 waited for " + RankName(Rank) + ": " + why + ".");
  if (Report.Tag != ReadyTag)
    URunAbor::RunAbort("A message between MPI ranks arrived out of turn (tag " + std::to_string(Report.Tag) +
                       " from " + RankName(Rank) + ").");
  if (Reported.size() <= static_cast<size_t>(Rank)) Reported.resize(static_cast<size_t>(Rank) + 1, false);
  Reported[static_cast<size_t>(Rank)] = true;
}

bool HasReported(int Rank) {
  return static_cast<size_t>(Rank) < Reported.size() && Reported[static_cast<size_t>(Rank)];
}

// The notice the SIGTERM handler prints: two buffers, of which the handler reads the one Active names while
// the other is filled, so that it never sees half a text.
constexpr size_t NoticeCapacity = 2048;
std::array<std::array<char, NoticeCapacity>, 2> Notices;
std::array<size_t, 2> NoticeSizes{};
std::atomic<int> ActiveNotice{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads ActiveNotice");

// The launcher ends every rank when one dies (OpenMPI's mpirun sends SIGTERM and SIGKILL at once): the one
// thing left to do is to say where the run stopped. Every results line is written whole by one write, so
// the file needs nothing more.
extern "C" void EndedFromOutside(int) {
  const int k = ActiveNotice.load();
  if (k >= 0)
    (void)!::write(STDOUT_FILENO, Notices[static_cast<size_t>(k)].data(),
                   NoticeSizes[static_cast<size_t>(k)]);
  ::_exit(UserIO::StudyStopStatus);
}

}  // namespace

MpiTransport::MpiTransport(int Workers, const std::string& Fingerprint)
    : workers_(static_cast<size_t>(Workers)) {
  for (int rank = 1; rank <= Workers; ++rank) {
    if (HasReported(rank)) continue;
    Message report;
    TakeReport(rank, report);
    if (report.Bytes.empty() || report.Bytes[0] != ReadyMark) UserIO::RunAbort("\n" + report.Bytes);
    if (report.Bytes.substr(1) != Fingerprint)
      UserIO::RunAbort("\n" + RankName(rank) +
                       " read other parameters than rank 0: its arguments or parameters files differ, and "
                       "every rank must see the same files for the run to fit the same way on each.");
  }
  struct sigaction onTerm {};
  onTerm.sa_handler = EndedFromOutside;
  sigemptyset(&onTerm.sa_mask);
  ::sigaction(SIGTERM, &onTerm, &oldTerm_);
}

MpiTransport::~MpiTransport() {
  for (size_t i = 0; i < workers_.size(); ++i) {
    Worker& w = workers_[i];
    if (w.Sending != MPI_REQUEST_NULL) MPI_Wait(&w.Sending, MPI_STATUS_IGNORE);
    // A worker rank still fitting finishes its job first; its outcome is no longer wanted.
    Message late;
    std::string why;
    while (w.Busy && !w.Lost && ReceiveMessage(static_cast<int>(i) + 1, late, why))
      w.Busy = late.Tag != OutcomeTag && late.Tag != FailedTag;
  }
  ActiveNotice.store(-1);
  ::sigaction(SIGTERM, &oldTerm_, nullptr);
}

void MpiTransport::Send(int Index, const std::string& Message) {
  Worker& w = workers_[static_cast<size_t>(Index)];
  if (w.Lost) return;  // Receive has reported the loss
  if (w.Sending != MPI_REQUEST_NULL) MPI_Wait(&w.Sending, MPI_STATUS_IGNORE);
  w.Out = Message;
  w.Busy = true;
  const int code = MPI_Isend(w.Out.data(), static_cast<int>(w.Out.size()), MPI_BYTE, Index + 1, JobTag,
                             MPI_COMM_WORLD, &w.Sending);
  if (code != MPI_SUCCESS)
    UserIO::RunAbort("MPI failed while a job was sent to " + RankName(Index + 1) + ": " + ErrorText(code) +
                     ".");
}

FitTransport::Arrival MpiTransport::Lose(int Index, const std::string& Why) {
  Worker& w = workers_[static_cast<size_t>(Index)];
  w.Busy = false;
  w.Lost = true;
  Arrival a;
  a.Worker = Index;
  a.Lost = true;
  a.Why = Why;
  return a;
}

FitTransport::Arrival MpiTransport::Receive() {
  if (std::none_of(workers_.begin(), workers_.end(), [](const Worker& w) { return w.Busy; }))
    URunAbor::RunAbort("The run waited for a fit worker, but none has a job.");
  Message m;
  std::string why;
  if (!ReceiveMessage(MPI_ANY_SOURCE, m, why)) {
    // MPI cannot say whose reply failed: the oldest job the pool waits for stops the run.
    const auto busy = std::find_if(workers_.begin(), workers_.end(), [](const Worker& w) { return w.Busy; });
    return Lose(static_cast<int>(busy - workers_.begin()),
                "MPI failed while rank 0 waited for a reply: " + why);
  }
  const int index = m.Source - 1;
  if (index < 0 || index >= Size() || !workers_[static_cast<size_t>(index)].Busy ||
      (m.Tag != OutcomeTag && m.Tag != FailedTag))
    URunAbor::RunAbort("A message between MPI ranks arrived out of turn (tag " + std::to_string(m.Tag) +
                       " from " + RankName(m.Source) + ").");
  if (m.Tag == FailedTag) return Lose(index, m.Bytes);
  workers_[static_cast<size_t>(index)].Busy = false;
  Arrival a;
  a.Worker = index;
  a.Message = std::move(m.Bytes);
  return a;
}

std::string MpiTransport::OutsideEnd() const {
  return "the MPI run was ended from outside (signal 15, Terminated): mpirun and srun end every rank when "
         "one "
         "of them dies, and a cancelled job or one that reaches its time limit ends the same way";
}

void MpiTransport::SetOutsideEndNotice(const std::string& Notice) {
  const int k = ActiveNotice.load() == 0 ? 1 : 0;
  const size_t size = std::min(Notice.size(), NoticeCapacity);
  std::memcpy(Notices[static_cast<size_t>(k)].data(), Notice.data(), size);
  NoticeSizes[static_cast<size_t>(k)] = size;
  ActiveNotice.store(k);
}

void EndWorkerRanks() {
  const int size = WorldSize();
  for (int rank = 1; rank < size; ++rank) {
    if (!HasReported(rank)) {
      Message report;
      std::string why;
      if (!ReceiveMessage(rank, report, why)) continue;
    }
    std::string why;
    SendMessage(rank, EndTag, std::string(), why);
  }
}

}  // namespace quorvel::mpi
