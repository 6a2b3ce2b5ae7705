#include "ForkTransport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "FitProtocol.h"
#include "UDat2Str.h"
#include "URunAbor.h"
#include "UStop.h"
#include "UserIO.h"

namespace quorvel {

namespace {

// A message travels as its length (8 bytes) and its bytes.
using FrameLength = uint64_t;

// The worker's end: blocking reads and writes; when the run has gone, the worker ends quietly.
class SocketChannel final : public WorkerChannel {
 public:
  explicit SocketChannel(int Fd) : fd_(Fd) {}

  bool Receive(std::string& Message) override {
    FrameLength length = 0;
    if (!ReadAll(reinterpret_cast<char*>(&length), sizeof length)) return false;
    Message.resize(length);
    return ReadAll(Message.data(), length);
  }

  void Send(const std::string& Message) override {
    const FrameLength length = Message.size();
    if (!WriteAll(reinterpret_cast<const char*>(&length), sizeof length) ||
        !WriteAll(Message.data(), Message.size()))
      _exit(0);
  }

 private:
  bool ReadAll(char* To, size_t Size) {
    while (Size > 0) {
      const ssize_t n = ::read(fd_, To, Size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      To += n;
      Size -= static_cast<size_t>(n);
    }
    return true;
  }
  bool WriteAll(const char* From, size_t Size) {
    while (Size > 0) {
      const ssize_t n = ::send(fd_, From, Size, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      From += n;
      Size -= static_cast<size_t>(n);
    }
    return true;
  }

  int fd_;
};

// The worker process from the fork on. It never returns into the run's code that forked it: a stop ends the
// worker with its status, and any other exception ends it through terminate (noexcept), so that the copy of
// the run's stack is never unwound (it would close the run's files and end the other workers).
[[noreturn]] void ServeAsWorker(int Fd) noexcept {
  SocketChannel channel(Fd);
  try {
    ServeFitJobs(channel);
  } catch (const ProgramStop& stop) {
    std::cout.flush();
    _exit(stop.Status);
  }
  // Leave without the run's exit handlers: they belong to the run, and this copy holds nothing to save.
  _exit(0);
}

std::string HowItEnded(pid_t Pid, int Status) {
  std::string how = "fit worker process " + IntToStr(static_cast<int32_t>(Pid));
  if (WIFSIGNALED(Status))
    return how + " was killed by signal " + IntToStr(WTERMSIG(Status)) + " (" + strsignal(WTERMSIG(Status)) +
           ")";
  if (WIFEXITED(Status)) return how + " ended with exit status " + IntToStr(WEXITSTATUS(Status));
  return how + " ended";
}

}  // namespace

ForkTransport::ForkTransport(int Workers) : workers_(static_cast<size_t>(Workers)) {}

ForkTransport::~ForkTransport() {
  for (Worker& w : workers_) {
    if (w.Pid <= 0 || w.Reaped) continue;
    if (w.Fd >= 0) ::close(w.Fd);
    ::kill(w.Pid, SIGKILL);
    int status = 0;
    while (::waitpid(w.Pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

void ForkTransport::Start(Worker& W) {
  const pid_t run = ::getpid();
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    UserIO::RunAbort(std::string("Could not start a fit worker: ") + std::strerror(errno) + ".");
  // Output still buffered would otherwise be written again by the worker.
  std::cout.flush();
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int err = errno;
    ::close(ends[0]);
    ::close(ends[1]);
    UserIO::RunAbort(std::string("Could not start a fit worker: ") + std::strerror(err) + ".");
  }
  if (pid == 0) {
    // The worker dies with the run, even when the run is killed before it could end its workers.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != run) _exit(0);
    ::close(ends[0]);
    for (const Worker& other : workers_)
      if (other.Fd >= 0) ::close(other.Fd);
    ServeAsWorker(ends[1]);
  }
  ::close(ends[1]);
  ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
  W.Pid = pid;
  W.Fd = ends[0];
}

void ForkTransport::Send(int Index, const std::string& Message) {
  Worker& w = workers_[static_cast<size_t>(Index)];
  if (w.Pid <= 0) Start(w);
  if (w.Ended) return;  // Receive reports the loss
  const FrameLength length = Message.size();
  w.Out.append(reinterpret_cast<const char*>(&length), sizeof length);
  w.Out += Message;
  Flush(w);
}

void ForkTransport::Flush(Worker& W) {
  while (W.OutAt < W.Out.size()) {
    const ssize_t n = ::send(W.Fd, W.Out.data() + W.OutAt, W.Out.size() - W.OutAt, MSG_NOSIGNAL);
    if (n > 0) {
      W.OutAt += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return;
    } else {
      W.Ended = true;
      return;
    }
  }
  W.Out.clear();
  W.OutAt = 0;
}

void ForkTransport::Fill(Worker& W) {
  char buffer[65536];
  while (true) {
    const ssize_t n = ::read(W.Fd, buffer, sizeof buffer);
    if (n > 0) {
      W.In.append(buffer, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return;
    } else {
      W.Ended = true;
      return;
    }
  }
}

FitTransport::Arrival ForkTransport::Lose(int Index) {
  Worker& w = workers_[static_cast<size_t>(Index)];
  ::close(w.Fd);
  w.Fd = -1;
  int status = 0;
  while (::waitpid(w.Pid, &status, 0) < 0 && errno == EINTR) {
  }
  w.Reaped = true;
  Arrival a;
  a.Worker = Index;
  a.Lost = true;
  a.Why = HowItEnded(w.Pid, status);
  return a;
}

FitTransport::Arrival ForkTransport::Receive() {
  std::vector<pollfd> watched;
  std::vector<int> owners;
  while (true) {
    // Replies already read come first, then the loss of a worker whose replies have all been taken.
    for (size_t i = 0; i < workers_.size(); ++i) {
      Worker& w = workers_[i];
      FrameLength length = 0;
      if (w.In.size() < sizeof length) continue;
      std::memcpy(&length, w.In.data(), sizeof length);
      if (w.In.size() - sizeof length < length) continue;
      Arrival a;
      a.Worker = static_cast<int>(i);
      a.Message = w.In.substr(sizeof length, length);
      w.In.erase(0, sizeof length + length);
      return a;
    }
    for (size_t i = 0; i < workers_.size(); ++i)
      if (workers_[i].Ended && !workers_[i].Reaped) return Lose(static_cast<int>(i));

    watched.clear();
    owners.clear();
    for (size_t i = 0; i < workers_.size(); ++i) {
      const Worker& w = workers_[i];
      if (w.Pid <= 0 || w.Ended) continue;
      watched.push_back({w.Fd, static_cast<short>(POLLIN | (w.Out.empty() ? 0 : POLLOUT)), 0});
      owners.push_back(static_cast<int>(i));
    }
    if (watched.empty()) URunAbor::RunAbort("The run waited for a fit worker, but none is running.");
    if (::poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR) continue;
      UserIO::RunAbort(std::string("Could not wait for the fit workers: ") + std::strerror(errno) + ".");
    }
    for (size_t k = 0; k < watched.size(); ++k) {
      Worker& w = workers_[static_cast<size_t>(owners[k])];
      if (watched[k].revents & POLLOUT) Flush(w);
      if (watched[k].revents & (POLLIN | POLLHUP | POLLERR)) Fill(w);
    }
  }
}

}  // namespace quorvel
