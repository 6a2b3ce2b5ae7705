#include "DataFileReader.h"

#include "UDat2Str.h"
#include "UserIO.h"

namespace quorvel {

std::string DataFileName(const std::string& DataFile, bool RptFormat) {
  if (DataFile.find('.') != std::string::npos) return DataFile;
  return DataFile + (RptFormat ? ".rpt" : ".dat");
}

namespace {

bool IsSeparator(int c) {
  return c == ' ' || c == '\t';
}

// True at a line end, which is consumed (a CR is taken with the LF that follows it).
bool TakeLineEnd(std::istream& File, int c) {
  if (c == '\n') {
    File.get();
    return true;
  }
  if (c == '\r') {
    File.get();
    if (File.peek() == '\n') File.get();
    return true;
  }
  return false;
}

}  // namespace

void ReadDataWord(std::istream& File, bool& EndOfLine, std::string& Word) {
  Word.clear();
  EndOfLine = false;
  int c = File.peek();
  while (c != EOF && IsSeparator(c)) {
    File.get();
    c = File.peek();
  }
  while (c != EOF && !IsSeparator(c)) {
    if (TakeLineEnd(File, c)) {
      EndOfLine = true;
      return;
    }
    Word += static_cast<char>(File.get());
    c = File.peek();
  }
  if (c == EOF) {
    EndOfLine = true;
    File.clear(File.rdstate() & ~std::ios::failbit);
  }
}

void SkipDataLine(std::istream& File) {
  for (int c = File.peek(); c != EOF; c = File.peek())
    if (TakeLineEnd(File, c))
      return;
    else
      File.get();
}

namespace {

// True when the rest of the current line holds only separators (or nothing before the file ends).
bool LineIsEmpty(std::istream& File) {
  const auto start = File.tellg();
  int c = File.peek();
  while (c != EOF && IsSeparator(c)) {
    File.get();
    c = File.peek();
  }
  const bool empty = c == '\n' || c == '\r';
  if (!empty) {
    File.clear();
    File.seekg(start);
  }
  return empty;
}

}  // namespace

namespace {

// The number of the line that holds the character before the read position (only for messages: the file
// is read again from its start).
int64_t LineNumberHere(std::istream& File) {
  File.clear();
  const std::streamoff here = File.tellg();
  if (here < 0) return 0;
  File.seekg(0);
  int64_t line = 1;
  int previous = 0;
  for (std::streamoff at = 0; at + 1 < here; ++at) {
    const int c = File.get();
    if (c == EOF) break;
    if (c == '\n' || (previous == '\r' && c != '\n')) ++line;
    previous = c;
  }
  return line;
}

}  // namespace

int32_t ReadDataLine(std::istream& File, RealAr1& Sample, Extended MissingValue, int32_t MaxValues,
                     const std::string& Where) {
  while (File.peek() != EOF && LineIsEmpty(File)) SkipDataLine(File);
  int32_t count = 0;
  bool endOfLine = false;
  std::string word;
  while (!endOfLine) {
    ReadDataWord(File, endOfLine, word);
    if (word.empty()) continue;
    Extended value = 0;
    if (!TryStrToReal(word, value))
      UserIO::RunAbort("Illegal numerical value \"" + word + "\" encountered in data file.\n  (" + Where +
                       ", line " + IntToStr(LineNumberHere(File)) + ")");
    if (value == MissingValue) continue;
    if (count >= MaxValues || count + 1 >= static_cast<int32_t>(Sample.size()))
      UserIO::RunAbort(Where + ": a data line holds more than " + IntToStr(MaxValues) + " values.");
    Sample[++count] = value;
  }
  return count;
}

void ReadReportHeader(std::istream& File) {
  for (int c = File.get(); c != EOF && c != ' '; c = File.get())
    if (c == '*') SkipDataLine(File);
  for (int i = 0; i < 3; ++i) {
    long long unused = 0;
    File >> unused;
  }
  File.clear(File.rdstate() & ~std::ios::failbit);
  SkipDataLine(File);
}

}  // namespace quorvel
