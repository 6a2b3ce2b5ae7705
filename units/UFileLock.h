// Advisory locks on files: a run holds one on the file it writes from opening to its end, so that a second
// run on the same file stops at once instead of writing beside it, and is told which process holds it.
#pragma once

#include <string>

namespace quorvel::UFileLock {

// Locks the whole file open as Fd (Exclusive needs Fd open for writing); 0, or the error number (EAGAIN
// when another open file holds a conflicting lock). Open file description locks: released when the file is
// closed or its process ends, however it ends.
int LockWhole(int Fd, bool Exclusive);
// True when some open file other than Fd holds a lock on Fd's file.
bool LockedElsewhere(int Fd);

class FileLock {
 public:
  enum class Use { Write, Read };
  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock() { Release(); }

  // Locks Name for Use: a write lock excludes every other lock, a read lock only write locks. With Create a
  // missing file is made empty (for Write). Returns 0 when locked; EAGAIN when another process holds a
  // conflicting lock, with Holder naming it ("process 4242", or "another process" where the system does
  // not tell); ENOENT for a missing file without Create; another error number when Name cannot be opened.
  int Take(const std::string& Name, Use How, bool Create, std::string& Holder);
  // True when Take made the file.
  bool Created() const { return created_; }
  bool Held() const { return fd_ >= 0; }
  void Release();

 private:
  int fd_ = -1;
  bool created_ = false;
};

}  // namespace quorvel::UFileLock
