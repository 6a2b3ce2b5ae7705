#include "UserIO.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "UStop.h"
#include "UStringH.h"

namespace quorvel::UserIO {

// Tells equal results apart: 'H' from GetELegit is cursor up when this is true and the letter H
// when false. GetLegit overwrites it too.
bool LastKeyExtended = false;

bool FileExists(const std::string& Name) {
  std::error_code ec;
  if (Name.empty() || std::filesystem::is_directory(Name, ec)) return false;
  std::ifstream f(Name);
  return f.good();
}

namespace {

// True when everything written to standard output so far has gone out.
bool ConsoleWritten() {
  std::cout.flush();
  return std::fflush(stdout) == 0 && !std::ferror(stdout) && !std::cout.bad();
}

}  // namespace

void RunAbort(const std::string& Mess) {
  std::cout << Mess << '\n';
  // Where the console is gone, the reason of the stop still reaches the person on standard error.
  if (!ConsoleWritten()) std::cerr << Mess << '\n';
  StopProgram(StudyStopStatus);
}

void KeepRunningWithoutConsole() {
  std::signal(SIGPIPE, SIG_IGN);
}

int StatusWithConsole(int Status) {
  if (ConsoleWritten()) return Status;
  std::cerr << "Quorvel: standard output could not be written (closed or full)"
            << (Status == 0 ? "; the run went on and wrote all its files." : ".") << '\n';
  return Status == 0 ? ConsoleLostStatus : Status;
}

namespace {

// The standard input stream's own buffer: a caller that gives std::cin another one (a test, a program
// embedding the library) answers through it.
std::streambuf* const ConsoleInput = std::cin.rdbuf();

}  // namespace

bool ReadAnswerLine(std::string& Line) {
  Line.clear();
  if (std::cin.rdbuf() != ConsoleInput) {
    if (!std::getline(std::cin, Line)) return false;
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    return true;
  }
  const bool terminal = isatty(STDIN_FILENO) != 0;
  // Byte by byte, so that no answer given ahead is hidden in a buffer from the next question.
  for (;;) {
    if (!terminal) {
      pollfd ready{STDIN_FILENO, POLLIN, 0};
      if (::poll(&ready, 1, 0) <= 0) return !Line.empty();
    }
    char c = 0;
    const ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return !Line.empty();
    if (c == '\n') break;
    Line += c;
  }
  if (!Line.empty() && Line.back() == '\r') Line.pop_back();
  return true;
}

namespace {

struct Key {
  bool EndOfInput = false;
  bool Extended = false;
  char Code = 0;
};

// One key from a terminal in raw mode; cursor keys become the second code of their DOS scan code.
Key ReadRawKey() {
  termios saved{};
  tcgetattr(STDIN_FILENO, &saved);
  termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  Key k;
  char c = 0;
  if (read(STDIN_FILENO, &c, 1) != 1) {
    k.EndOfInput = true;
  } else if (c == 27) {
    char seq[2] = {0, 0};
    // With VMIN 0 and VTIME 1 a read gives up after a tenth of a second, so a lone Escape press
    // returns as code 27 instead of blocking until another key arrives.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    if (read(STDIN_FILENO, &seq[0], 1) == 1 && seq[0] == '[' && read(STDIN_FILENO, &seq[1], 1) == 1) {
      k.Extended = true;
      switch (seq[1]) {
        case 'A':
          k.Code = 'H';
          break;
        case 'B':
          k.Code = 'P';
          break;
        case 'C':
          k.Code = 'M';
          break;
        case 'D':
          k.Code = 'K';
          break;
        case 'H':
          k.Code = 'G';
          break;
        case 'F':
          k.Code = 'O';
          break;
        default:
          k.Extended = false;
          k.Code = 27;
      }
    } else {
      k.Code = 27;
    }
  } else {
    k.Code = c;
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return k;
}

// Without a terminal the first character of each line is the key; an empty line gives Enter.
Key ReadLineKey() {
  Key k;
  std::string line;
  if (!ReadAnswerLine(line)) {
    k.EndOfInput = true;
  } else {
    k.Code = line.empty() ? '\r' : line[0];
  }
  return k;
}

}  // namespace

char GetELegit(const std::string& Prompt, const std::string& Legal, const std::string& ExtLegal) {
  const std::string UCLegal = UpperCased(Legal);
  if (!Prompt.empty()) {
    std::cout << Prompt << ((UCLegal == "YN" || UCLegal == "NY") ? " ? " : " : ");
    std::cout.flush();
  }
  const bool terminal = isatty(STDIN_FILENO) != 0;
  char accepted = 0;
  bool extended = false;
  for (;;) {
    const Key k = terminal ? ReadRawKey() : ReadLineKey();
    if (k.EndOfInput) {
      // Ending the loop here keeps exhausted input from spinning forever. For the "AORQ" menu the
      // answer becomes A, so an existing file is appended to, not overwritten.
      accepted = UCLegal.empty() ? 0 : UCLegal[0];
      break;
    }
    // Extended codes are matched against ExtLegal alone, so cursor up ('H') cannot pass for a
    // legal letter H.
    if (k.Extended) {
      if (ExtLegal.find(k.Code) != std::string::npos) {
        accepted = k.Code;
        extended = true;
        break;
      }
      continue;
    }
    const char up = UpperCased(std::string(1, k.Code))[0];
    if (k.Code != 0 && (Legal.find(k.Code) != std::string::npos || UCLegal.find(up) != std::string::npos)) {
      accepted = up;
      break;
    }
  }
  if (!Prompt.empty()) {
    // Raw mode turns echo off, so the accepted key is shown here; Enter and Escape are not
    // printable and give just the line end.
    if (!extended && accepted >= ' ' && accepted <= '~') std::cout << accepted;
    std::cout << '\n';
  }
  LastKeyExtended = extended;
  return accepted;
}

char GetLegit(const std::string& Prompt, const std::string& Legal) {
  return GetELegit(Prompt, Legal, "");
}

void CarefulTarget(const std::string& Name, std::string& Target, bool& Append) {
  std::string name = Name;
  bool append = false;
  bool force = false;
  if (!name.empty() && name[0] == '+') {
    name.erase(0, 1);
    append = true;
  }
  if (!name.empty() && name[0] == '!') {
    name.erase(0, 1);
    force = true;
  }
  if (!append && !force && FileExists(name)) {
    for (;;) {
      std::cout << "File " << name << " already exists.\n";
      const char answer = GetLegit("Overwrite it, Append to it, Respecify name, or Quit program", "AORQ");
      if (answer == 'A') {
        append = true;
        break;
      }
      if (answer == 'O') break;
      if (answer == 'Q') StopProgram(StudyStopStatus);
      std::cout << "Enter new output file name, including extension: ";
      std::cout.flush();
      if (!ReadAnswerLine(name)) StopProgram(StudyStopStatus);  // no answer can come: leave the file alone
      if (!FileExists(name)) break;
    }
  }
  Target = name;
  Append = append;
}

void CarefulRewrite(std::ofstream& F, const std::string& Name) {
  std::string name;
  bool append = false;
  CarefulTarget(Name, name, append);
  // Opening a stream that is still open fails, so the old file is closed first; clear drops error
  // flags left from earlier use.
  if (F.is_open()) F.close();
  F.clear();
  F.open(name, append ? std::ios::app : std::ios::trunc);
}

}  // namespace quorvel::UserIO
