// A reader of RFC 4180 CSV for the tests: quoted fields with doubled quotes, commas and line breaks inside
// quotes, records ended by CRLF (or LF). Written here from the RFC, so that it shares nothing with the
// program's writer.
#pragma once

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvel::testing_support {

struct CsvTable {
  std::vector<std::string> Header;
  std::vector<std::vector<std::string>> Rows;

  // The index of a column; throws for a name the header does not hold.
  size_t Column(const std::string& Name) const {
    for (size_t i = 0; i < Header.size(); ++i)
      if (Header[i] == Name) return i;
    throw std::runtime_error("no column " + Name);
  }
  const std::string& At(size_t Row, const std::string& Name) const { return Rows.at(Row).at(Column(Name)); }
  bool HeaderIsUnique() const {
    return std::set<std::string>(Header.begin(), Header.end()).size() == Header.size();
  }
};

// Parses Text; Error is set (and the table is what was read so far) when a record is malformed: an
// unclosed quote, a quote inside an unquoted field, a record with another number of fields than the header.
inline CsvTable ParseCsv(const std::string& Text, std::string* Error = nullptr) {
  CsvTable table;
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record(1);
  bool quoted = false, fieldWasQuoted = false;
  const auto fail = [&](const std::string& Why) {
    if (Error != nullptr && Error->empty()) *Error = Why;
  };
  for (size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (quoted) {
      if (c != '"') {
        record.back() += c;
      } else if (i + 1 < Text.size() && Text[i + 1] == '"') {
        record.back() += '"';
        ++i;
      } else {
        quoted = false;
      }
      continue;
    }
    if (c == '"') {
      if (!record.back().empty() || fieldWasQuoted) fail("a quote inside an unquoted field");
      quoted = fieldWasQuoted = true;
    } else if (c == ',') {
      record.emplace_back();
      fieldWasQuoted = false;
    } else if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') {
      // CRLF: the record ends at the LF.
    } else if (c == '\n') {
      records.push_back(record);
      record.assign(1, std::string());
      fieldWasQuoted = false;
    } else {
      if (fieldWasQuoted) fail("text after a closing quote");
      record.back() += c;
    }
  }
  if (quoted) fail("an unclosed quote");
  if (record.size() > 1 || !record[0].empty()) fail("a last record without its line end");
  if (records.empty()) return table;
  table.Header = records[0];
  for (size_t r = 1; r < records.size(); ++r) {
    if (records[r].size() != table.Header.size())
      fail("record " + std::to_string(r) + " has another field count");
    table.Rows.push_back(records[r]);
  }
  return table;
}

}  // namespace quorvel::testing_support
