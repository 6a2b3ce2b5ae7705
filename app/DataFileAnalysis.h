// Data-file mode: every observed case fitted and reported, then the summed chi-square test over good cases.
#pragma once

#include <ostream>

namespace quorvel {

void AnalyseDataFile();
// The three heading lines of the case table.
void WriteCaseHeader(std::ostream& Report);
// The sum of the good cases' statistics against a chi-square with correspondingly more degrees of freedom.
void WriteAggregatedResults(std::ostream& Dest);

}  // namespace quorvel
