// Messages between the ranks of an MPI run: their tags, a wait for the next message that leaves the core to
// the fits when it lasts, and the names of ranks in messages.
#pragma once

#include <string>

namespace quorvel::mpi {

// Rank 0 reads, draws and writes; ranks 1 .. size - 1 are its fit workers 0 .. size - 2.
inline constexpr int RunRank = 0;

enum Tag : int {
  JobTag = 1,      // rank 0 to a worker: an encoded job
  OutcomeTag = 2,  // a worker to rank 0: the encoded outcome of its job
  EndTag = 3,      // rank 0 to a worker: no more jobs; the worker ends
  ReadyTag =
      4,  // a worker to rank 0, once, after its set-up: ReadyMark and the run's fingerprint, or why not
  FailedTag = 5,  // a worker to rank 0 in place of an outcome: why it cannot fit (it fits nothing more)
};
// The first byte of a ReadyTag message from a worker whose set-up succeeded.
inline constexpr char ReadyMark = '+';

struct Message {
  int Source = -1;
  int Tag = 0;
  std::string Bytes;
};

// Makes MPI calls return their errors instead of ending the job, so that they can be reported.
void ReturnErrors();
int WorldRank();
int WorldSize();

// Waits for the next message from Source (MPI_ANY_SOURCE: from any rank) and receives it whole. False
// when MPI failed, with its error text in Why.
bool ReceiveMessage(int Source, Message& Into, std::string& Why);
// Sends Bytes to Rank and waits until MPI has taken them; false when MPI failed, with its error text.
bool SendMessage(int Rank, int Tag, const std::string& Bytes, std::string& Why);

// "MPI rank 3 (on node17)", for messages.
std::string RankName(int Rank);
// The text of an MPI error code.
std::string ErrorText(int Code);

}  // namespace quorvel::mpi
