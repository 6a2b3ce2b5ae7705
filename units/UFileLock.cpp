#include "UFileLock.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <set>

namespace quorvel::UFileLock {

namespace {

// An open file description lock records no process. So the holder also locks one byte far beyond any data,
// at HolderBase + its process id: a process refused by the lock reads the id back from that byte's offset.
// Process ids on Linux stay below 2^22.
constexpr off_t HolderBase = off_t(1) << 40;
constexpr off_t HolderSpan = off_t(1) << 22;

int SetLock(int Fd, short Type, off_t Start, off_t Length) {
  struct flock lock {};
  lock.l_type = Type;
  lock.l_whence = SEEK_SET;
  lock.l_start = Start;
  lock.l_len = Length;
  while (::fcntl(Fd, F_OFD_SETLK, &lock) != 0) {
    if (errno == EINTR) continue;
    return errno == EACCES ? EAGAIN : errno;
  }
  return 0;
}

// The process whose holder byte a write lock on the holders' range meets, or 0.
pid_t HolderOf(int Fd) {
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = HolderBase;
  probe.l_len = HolderSpan;
  if (::fcntl(Fd, F_OFD_GETLK, &probe) != 0 || probe.l_type == F_UNLCK) return 0;
  const off_t id = probe.l_start - HolderBase;
  return id > 0 && id < HolderSpan ? static_cast<pid_t>(id) : 0;
}

// True when Fd still is the file that Name names: a file renamed over or removed since it was opened would
// be locked in vain.
bool StillNamed(int Fd, const std::string& Name) {
  struct stat opened {
  }, named{};
  return ::fstat(Fd, &opened) == 0 && ::stat(Name.c_str(), &named) == 0 && opened.st_nlink > 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// The files this process holds locked. A child forked to fit data sets shares their open files, and would
// keep a lock alive for the moment it outlives a killed run; it closes its copies at once.
std::set<int>& HeldFiles() {
  static std::set<int> held;
  return held;
}

void CloseHeldFilesInChild() {
  for (const int fd : HeldFiles()) ::close(fd);
  HeldFiles().clear();
}

void Remember(int Fd) {
  static const bool registered = ::pthread_atfork(nullptr, nullptr, CloseHeldFilesInChild) == 0;
  (void)registered;
  HeldFiles().insert(Fd);
}

}  // namespace

int LockWhole(int Fd, bool Exclusive) {
  const int err = SetLock(Fd, Exclusive ? F_WRLCK : F_RDLCK, 0, 0);
  if (err != EINVAL) return err;
  // A kernel without open file description locks: whole-file flock locks, also tied to the open file.
  return ::flock(Fd, (Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0 ? 0 : errno;
}

bool LockedElsewhere(int Fd) {
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  if (::fcntl(Fd, F_OFD_GETLK, &probe) == 0) return probe.l_type != F_UNLCK;
  return ::flock(Fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

int FileLock::Take(const std::string& Name, Use How, bool Create, std::string& Holder) {
  Release();
  const bool write = How == Use::Write;
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int flags = (write ? O_RDWR : O_RDONLY) | O_CLOEXEC;
    int fd = ::open(Name.c_str(), flags);
    bool created = false;
    if (fd < 0 && errno == ENOENT && Create) {
      fd = ::open(Name.c_str(), flags | O_CREAT | O_EXCL, 0666);
      created = fd >= 0;
      if (fd < 0 && errno == EEXIST) continue;  // made by another process meanwhile: open that one
    }
    if (fd < 0) return errno;
    const short type = write ? F_WRLCK : F_RDLCK;
    int err = SetLock(fd, type, 0, 1);
    if (err == EINVAL)
      err = LockWhole(fd, write);  // no process id to give then
    else if (err == 0)
      (void)SetLock(fd, type, HolderBase + ::getpid(), 1);
    if (err == EAGAIN || err == EWOULDBLOCK) {
      const pid_t holder = HolderOf(fd);
      Holder = holder > 0 ? "process " + std::to_string(holder) : "another process";
      ::close(fd);
      return EAGAIN;
    }
    if (err != 0) {
      ::close(fd);
      return err;
    }
    if (!StillNamed(fd, Name)) {
      ::close(fd);
      continue;
    }
    fd_ = fd;
    created_ = created;
    Remember(fd);
    return 0;
  }
  return EAGAIN;
}

void FileLock::Release() {
  if (fd_ >= 0) {
    HeldFiles().erase(fd_);
    ::close(fd_);
  }
  fd_ = -1;
  created_ = false;
}

}  // namespace quorvel::UFileLock
