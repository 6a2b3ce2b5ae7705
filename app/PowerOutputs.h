// What a planning run reports: its answer and the probes' table (console and OutBase.txt), the table as
// OutBase.power.csv, and the picture OutBase.power.svg of the power over the probed values with its interval
// band and the target line.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "PowerCurve.h"
#include "PowerSearch.h"

namespace quorvel {

// One probed value as the outputs show it.
struct PowerRow {
  ProbeSetting Setting;
  ProbeCount Count;
  RateInterval Interval;
  std::string Decision;  // "above", "below", "undecided" (a search's probes), empty for a curve
  bool Chosen = false;
};

std::vector<PowerRow> SearchRows(const SearchResult& Result);
std::vector<PowerRow> CurveRows(const std::vector<CurvePoint>& Points);

// "p < 0.05 (the chi-square p)": what a planning run counts as significant.
std::string SignificanceText();

// The text of OutBase.power.csv.
std::string PowerTableText(const std::vector<PowerRow>& Rows);
// The picture: power over the probed values, the interval band, the target line and, for a search, the
// chosen N.
std::string PowerPicture(const std::vector<PowerRow>& Rows, bool Search, const std::string& Subtitle);

// The answer block of a search, and the table block of a curve, for the console and the report.
void WriteSearchResults(std::ostream& Dest, const SearchResult& Result, int64_t MaxSims);
void WriteCurveResults(std::ostream& Dest, const std::vector<PowerRow>& Rows);

// The report OutBase.txt (the block, the conditions, the fitting settings), the table and the picture, and
// their list on the console and at the end of the report.
void WritePlanningOutputs(const std::string& Block, const std::vector<PowerRow>& Rows, bool Search);

}  // namespace quorvel
