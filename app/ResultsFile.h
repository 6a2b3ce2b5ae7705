// The results line of one fitted data set: written to the results file (and ending each case line of the
// data-file report), and read back to resume and to tabulate.
#pragma once

#include <istream>
#include <ostream>
#include <string>

namespace quorvel {

// The tab-separated fields of FitResults; with WithSeed, a blank and the generator's seed text at the end.
std::string ResultsLineText(bool WithSeed);
// The field that ends the first results line of a run: a tab, a blank and SeedText.
std::string SeedField(const std::string& SeedText);
// The seed text at the end of a results line, or nothing: the last field, when it holds blank-separated
// words.
std::string SeedTextOf(const std::string& Line);
// Writes the line and its line end in one write and flushes, so an interrupted run never leaves half a line
// behind a complete one.
void WriteResultsLine(std::ostream& File, bool WithSeed = false);

// Reads the next line's fields 1 to 8 into FitResults; false at the end of the file. A line whose fields do
// not fit the present fit distributions stops the run naming FileName and the line; a last line without its
// line end (a run killed while writing) is dropped with a warning.
bool ReadResultsLine(std::istream& File, const std::string& FileName, int32_t& LineNumber);

}  // namespace quorvel
