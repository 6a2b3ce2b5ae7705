#include "MpiMessages.h"

#include <mpi.h>

#include <chrono>
#include <thread>

namespace quorvel::mpi {

void ReturnErrors() {
  MPI_Comm_set_errhandler(MPI_COMM_WORLD, MPI_ERRORS_RETURN);
}

int WorldRank() {
  int rank = 0;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  return rank;
}

int WorldSize() {
  int size = 1;
  MPI_Comm_size(MPI_COMM_WORLD, &size);
  return size;
}

std::string ErrorText(int Code) {
  char text[MPI_MAX_ERROR_STRING];
  int length = 0;
  if (MPI_Error_string(Code, text, &length) != MPI_SUCCESS) return "MPI error " + std::to_string(Code);
  return std::string(text, static_cast<size_t>(length));
}

bool ReceiveMessage(int Source, Message& Into, std::string& Why) {
  using Clock = std::chrono::steady_clock;
  // Polling keeps a reply's delay at a microsecond or two while replies come within a few milliseconds, as
  // they do while the fits are short; a longer wait sleeps in short steps, so that a waiting rank leaves its
  // core to the fits (MPI's own blocking waits poll without end). Each poll yields the core to any process
  // that wants it, for a machine with more ranks than cores.
  constexpr auto PollingTime = std::chrono::milliseconds(5);
  constexpr auto Pause = std::chrono::microseconds(50);
  const auto start = Clock::now();
  MPI_Status status;
  for (int found = 0;;) {
    const int code = MPI_Iprobe(Source, MPI_ANY_TAG, MPI_COMM_WORLD, &found, &status);
    if (code != MPI_SUCCESS) {
      Why = ErrorText(code);
      return false;
    }
    if (found) break;
    if (Clock::now() - start < PollingTime)
      std::this_thread::yield();
    else
      std::this_thread::sleep_for(Pause);
  }
  int count = 0;
  MPI_Get_count(&status, MPI_BYTE, &count);
  Into.Source = status.MPI_SOURCE;
  Into.Tag = status.MPI_TAG;
  Into.Bytes.assign(static_cast<size_t>(count), '\0');
  const int code = MPI_Recv(Into.Bytes.data(), count, MPI_BYTE, status.MPI_SOURCE, status.MPI_TAG,
                            MPI_COMM_WORLD, MPI_STATUS_IGNORE);
  if (code != MPI_SUCCESS) {
    Why = ErrorText(code);
    return false;
  }
  return true;
}

bool SendMessage(int Rank, int Tag, const std::string& Bytes, std::string& Why) {
  const int code =
      MPI_Send(Bytes.data(), static_cast<int>(Bytes.size()), MPI_BYTE, Rank, Tag, MPI_COMM_WORLD);
  if (code == MPI_SUCCESS) return true;
  Why = ErrorText(code);
  return false;
}

std::string RankName(int Rank) {
  std::string name = "MPI rank " + std::to_string(Rank);
  if (Rank != WorldRank()) return name;
  char host[MPI_MAX_PROCESSOR_NAME];
  int length = 0;
  if (MPI_Get_processor_name(host, &length) == MPI_SUCCESS && length > 0)
    name += " (on " + std::string(host, static_cast<size_t>(length)) + ")";
  return name;
}

}  // namespace quorvel::mpi
