// The fields and records of RFC 4180 CSV: numbers that read back exactly, NA for undefined values, text
// quoted where it must be, records ended by CRLF.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "VFloats.h"

namespace quorvel {

// The shortest decimal text that reads back to the same double (at most 17 significant digits), with "." as
// decimal mark whatever the locale; NA for nan, Inf and -Inf for infinities (R's and pandas' spellings).
std::string CsvNumber(Extended X);
std::string CsvInteger(int64_t I);
// TRUE or FALSE, which R and pandas read as logical values.
std::string CsvBool(bool B);
// Text as one field: enclosed in double quotes, with inner quotes doubled, when it holds a comma, a double
// quote, a line break or a leading or trailing blank.
std::string CsvText(const std::string& Text);
inline const char* const CsvNA = "NA";

// The fields joined by commas and ended by CRLF.
std::string CsvRecord(const std::vector<std::string>& Fields);

}  // namespace quorvel
