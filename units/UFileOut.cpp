#include "UFileOut.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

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

void ReplaceFile(const std::string& Name, const std::string& Text) {
  const std::filesystem::path target(Name);
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) WriteStop(Name, errno);
  // mkstemp creates the file readable by its owner only; give it the usual permissions of a new file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  int err = WriteAll(fd, Text.data(), Text.size());
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(pattern.c_str(), Name.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(pattern.c_str());
    WriteStop(Name, err);
  }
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
