/*
 * Formats single values as CSV fields and joins fields into records. CsvRecord takes its fields as
 * they are, so free text must pass through CsvText first, or an inner comma would split it.
 */
#include "CsvText.h"

#include <charconv>
#include <cmath>

namespace quorvel {

std::string CsvNumber(Extended X) {
  const double x = static_cast<double>(X);
  if (std::isnan(x)) return CsvNA;
  if (std::isinf(x)) return x > 0 ? "Inf" : "-Inf";
  // The longest shortest form of a double has 24 characters, so the buffer suffices. No terminator
  // is written, hence the end pointer below.
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, x);
  return std::string(text, result.ptr);
}

std::string CsvInteger(int64_t I) {
  return std::to_string(I);
}

std::string CsvBool(bool B) {
  return B ? "TRUE" : "FALSE";
}

std::string CsvText(const std::string& Text) {
  const bool quoted = Text.find_first_of(",\"\r\n") != std::string::npos ||
                      (!Text.empty() && (Text.front() == ' ' || Text.back() == ' '));
  if (!quoted) return Text;
  std::string field = "\"";
  for (const char c : Text) {
    // For example, 5" pipe becomes "5"" pipe".
    if (c == '"') field += '"';
    field += c;
  }
  return field + '"';
}

std::string CsvRecord(const std::vector<std::string>& Fields) {
  std::string record;
  for (size_t i = 0; i < Fields.size(); ++i) {
    if (i > 0) record += ',';
    record += Fields[i];
  }
  return record + "\r\n";
}

}  // namespace quorvel
