#include "UFileOut.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "UFileLock.h"
#include "UStop.h"

namespace quorvel::UFileOut {

void WriteStop(const std::string& Name, int Err) {
  std::cout << "\nCould not write file " << Name << ": " << std::strerror(Err) << '\n';
  StopProgram(2);
}

namespace {

// Writes all of Text to Fd; returns 0 or the error number.
int WriteAll(int Fd, const char* Text, size_t Size) {
  while (Size > 0) {
    const ssize_t n = ::write(Fd, Text, Size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return ENOSPC;
    Text += n;
    Size -= static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace

namespace {

std::filesystem::path FolderOf(const std::string& Name) {
  const std::filesystem::path target(Name);
  return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

// ".name." for the file Name: the start of its hidden temporary files' names.
std::string TemporaryPrefix(const std::string& Name) {
  return "." + std::filesystem::path(Name).filename().string() + ".";
}

constexpr size_t TemporarySuffixSize = 6;

// A hidden temporary name for Name: its prefix and six letters or digits, different at each call.
std::string TemporaryName(const std::string& Name) {
  static uint64_t calls = 0;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  uint64_t x = (static_cast<uint64_t>(::getpid()) << 40) ^ (++calls << 20) ^
               static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(now.tv_sec) << 30);
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix;
  for (size_t i = 0; i < TemporarySuffixSize; ++i) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;  // Knuth's MMIX step
    suffix += letters[(x >> 33) % 62];
  }
  return (FolderOf(Name) / (TemporaryPrefix(Name) + suffix)).string();
}

bool IsTemporaryOf(const std::string& Entry, const std::string& Prefix) {
  if (Entry.size() != Prefix.size() + TemporarySuffixSize || Entry.compare(0, Prefix.size(), Prefix) != 0)
    return false;
  for (size_t i = Prefix.size(); i < Entry.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(Entry[i]))) return false;
  return true;
}

// Removes the temporary Path unless a live writer holds it.
void RemoveUnlessHeld(const std::filesystem::path& Path) {
  const int fd = ::open(Path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return;
  struct stat st {};
  // A writer holds a lock on its temporary until it is renamed into place.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && !UFileLock::LockedElsewhere(fd)) ::unlink(Path.c_str());
  ::close(fd);
}

// The hidden entries of Folder that may be temporaries ("." + a name + "." + six letters or digits).
std::vector<std::string> HiddenEntries(const std::filesystem::path& Folder) {
  std::vector<std::string> entries;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(Folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (entry.size() > TemporarySuffixSize + 2 && entry[0] == '.' &&
        entry[entry.size() - TemporarySuffixSize - 1] == '.')
      entries.push_back(entry);
  }
  return entries;
}

// The stale temporaries of each target are looked for once per process (its own writes leave none), in a
// listing of its folder made once, so that writing many files (a picture per case) reads the folder once.
void RemoveStaleTemporariesOnce(const std::string& Name) {
  static std::set<std::string> done;
  static std::map<std::string, std::vector<std::string>> listings;
  if (!done.insert(Name).second) return;
  const std::filesystem::path folder = FolderOf(Name);
  auto listing = listings.find(folder.string());
  if (listing == listings.end()) listing = listings.emplace(folder.string(), HiddenEntries(folder)).first;
  const std::string prefix = TemporaryPrefix(Name);
  for (const std::string& entry : listing->second)
    if (IsTemporaryOf(entry, prefix)) RemoveUnlessHeld(folder / entry);
}

}  // namespace

void RemoveStaleTemporaries(const std::string& Name) {
  const std::filesystem::path folder = FolderOf(Name);
  const std::string prefix = TemporaryPrefix(Name);
  for (const std::string& entry : HiddenEntries(folder))
    if (IsTemporaryOf(entry, prefix)) RemoveUnlessHeld(folder / entry);
}

NewFile::NewFile(const std::string& Target) : target_(Target) {
  RemoveStaleTemporariesOnce(Target);
  const std::string folder = FolderOf(Target).string();
  fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // No unnamed files on this file system: a hidden temporary name from the start.
    for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
      named_ = TemporaryName(Target);
      fd_ = ::open(named_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) named_.clear();
  }
  if (fd_ < 0) WriteStop(Target, errno);
  // Locked, so that a later writer of Target never takes it for a killed writer's leftover.
  (void)UFileLock::LockWhole(fd_, true);
}

NewFile::~NewFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!named_.empty()) ::unlink(named_.c_str());
}

void NewFile::Fail(int Err) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!named_.empty()) ::unlink(named_.c_str());
  named_.clear();
  WriteStop(target_, Err);
}

void NewFile::Write(const std::string& Text) {
  const int err = WriteAll(fd_, Text.data(), Text.size());
  if (err != 0) Fail(err);
}

void NewFile::Publish() {
  // An unnamed file gets a hidden name first (rename cannot move an unnamed file, and a link cannot
  // replace a file), then takes Target's place.
  for (int attempt = 0; named_.empty(); ++attempt) {
    const std::string name = TemporaryName(target_);
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    int linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
    if (linked != 0 && errno == ENOENT)  // no /proc: the call that needs CAP_DAC_READ_SEARCH
      linked = ::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
    if (linked == 0)
      named_ = name;
    else if (errno != EEXIST || attempt > 100)
      Fail(errno);
  }
  if (::rename(named_.c_str(), target_.c_str()) != 0) Fail(errno);
  named_.clear();
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) WriteStop(target_, errno);
}

void ReplaceFile(const std::string& Name, const std::string& Text) {
  NewFile file(Name);
  file.Write(Text);
  file.Publish();
}

namespace {

// Why the folder cannot take a new file, or an empty text: a file made under no name shows it (or, where the
// file system has none, a hidden file made and removed again).
std::string WhyFolderTakesNoFile(const std::string& Folder) {
  struct stat st {};
  if (::stat(Folder.c_str(), &st) != 0) {
    if (errno == ENOENT) return "its folder " + Folder + " does not exist";
    if (errno == ENOTDIR) return "the path to its folder " + Folder + " runs through a file";
    return std::string("its folder ") + Folder + " cannot be reached: " + std::strerror(errno);
  }
  if (!S_ISDIR(st.st_mode)) return Folder + " is a file, not a folder";
  int fd = ::open(Folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    const std::string probe =
        (std::filesystem::path(Folder) / ".quorvel-write-check").string() + std::to_string(::getpid());
    fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::unlink(probe.c_str());
    if (fd < 0 && errno == EEXIST) return std::string();
  }
  if (fd < 0) return std::string("no file can be made in its folder ") + Folder + ": " + std::strerror(errno);
  ::close(fd);
  return std::string();
}

}  // namespace

std::string WhyNotWritable(const std::string& Name, bool Appended) {
  const std::string why = WhyFolderTakesNoFile(FolderOf(Name).string());
  if (!why.empty()) return why;
  struct stat st {};
  if (::stat(Name.c_str(), &st) != 0) return std::string();
  if (S_ISDIR(st.st_mode)) return "it is a folder";
  if (!Appended) return std::string();
  const int fd = ::open(Name.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  return std::string();
}

std::string ReadWholeFile(const std::string& Name) {
  std::ifstream in(Name, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  return text.str();
}

bool CutTornLastLine(const std::string& Name) {
  const int fd = ::open(Name.c_str(), O_RDWR);
  if (fd < 0) return false;
  off_t size = ::lseek(fd, 0, SEEK_END);
  off_t keep = size;
  // Scan back from the end for the last line end.
  char buffer[4096];
  while (keep > 0) {
    const off_t from =
        keep > static_cast<off_t>(sizeof buffer) ? keep - static_cast<off_t>(sizeof buffer) : 0;
    const ssize_t n = ::pread(fd, buffer, static_cast<size_t>(keep - from), from);
    if (n <= 0) break;
    ssize_t i = n - 1;
    while (i >= 0 && buffer[i] != '\n') --i;
    if (i >= 0) {
      keep = from + i + 1;
      break;
    }
    keep = from;
  }
  bool cut = false;
  if (keep < size) {
    if (::ftruncate(fd, keep) != 0) {
      const int err = errno;
      ::close(fd);
      WriteStop(Name, err);
    }
    cut = true;
  }
  ::close(fd);
  return cut;
}

AppendFile::~AppendFile() {
  if (fd_ >= 0) ::close(fd_);
}

void AppendFile::Open(const std::string& Name, bool Truncate) {
  Close();
  name_ = Name;
  fd_ = ::open(Name.c_str(), O_WRONLY | O_APPEND | O_CREAT | (Truncate ? O_TRUNC : 0), 0666);
  if (fd_ < 0) WriteStop(Name, errno);
}

void AppendFile::WriteLine(const std::string& Line) {
  const off_t before = ::lseek(fd_, 0, SEEK_END);
  const int err = WriteAll(fd_, Line.data(), Line.size());
  if (err == 0) return;
  // Leave no fragment behind: the file ends with its last complete line, as before this write. Should the
  // cut fail as well, the next run cuts the torn line before it appends.
  if (before >= 0) (void)!::ftruncate(fd_, before);
  const int fd = fd_;
  fd_ = -1;
  ::close(fd);
  WriteStop(name_, err);
}

void AppendFile::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) WriteStop(name_, errno);
}

}  // namespace quorvel::UFileOut
