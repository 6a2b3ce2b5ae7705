// Reading observed cases from a data file: words, sample lines and the report-format header.
#pragma once

#include <istream>
#include <string>

#include "VFloats.h"
#include "VMAlloc.h"

namespace quorvel {

// The data-file name: ".rpt" (report format) or ".dat" is appended when the name has no ".".
std::string DataFileName(const std::string& DataFile, bool RptFormat);

// Next word of the current line (blank and tab separate words); EndOfLine is set when the line has ended.
// A word directly followed by the line end is complete. LF and CRLF line ends are both accepted.
void ReadDataWord(std::istream& File, bool& EndOfLine, std::string& Word);

// Reads one line's values into Sample[1..], skipping values equal to MissingValue, and returns their count.
// Lines with no words at all are passed over first, so blank lines between cases do not shift the pairing.
// A non-numeric word stops with "Illegal numerical value ..."; more than MaxValues values stop with a
// message naming Where.
int32_t ReadDataLine(std::istream& File, RealAr1& Sample, Extended MissingValue, int32_t MaxValues,
                     const std::string& Where);

// Skips the rest of the current line.
void SkipDataLine(std::istream& File);

// The report-format header: text up to the first blank (lines from a "*" on are skipped on the way),
// then three whole numbers, which are not used, and the rest of that line.
void ReadReportHeader(std::istream& File);

}  // namespace quorvel
