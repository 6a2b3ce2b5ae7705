// What a simulation study's tabulation writes beside its report: the pictures of the good data sets, and
// the list of those and of the table OutBase.sims.csv that the runs wrote.
#pragma once

#include <ostream>

namespace quorvel {

// From the tallies just read from the results file: writes the pictures (unless NOPICTURES), each replaced
// in one step, and lists the files on the console and at the end of Report (a classic fit keeps its earlier
// report).
void WriteSimulationOutputs(std::ostream& Report);

}  // namespace quorvel
