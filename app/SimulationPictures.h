// The pictures of a simulation study: the histogram of ChiSqObs over the good data sets with the
// chi-square(df) density and its .05 critical value, and the histogram of their p-values.
#pragma once

#include <vector>

#include "WrittenFiles.h"

namespace quorvel {

// OutBase.chisq.svg and OutBase.p.svg from the good data sets' ChiSqObs and p (ChiSq[i] and P[i] of one
// data set), for a test with DF degrees of freedom.
std::vector<FileText> SimulationPictures(const std::vector<double>& ChiSq, const std::vector<double>& P,
                                         int DF);

// The picture of the statistic alone, and of the p-values (P beside the boundary-corrected p from ChiSq).
std::string ChiSqPicture(const std::vector<double>& ChiSq, int DF, const std::string& Subtitle);
std::string PValuePicture(const std::vector<double>& P, const std::vector<double>& ChiSq, int DF,
                          const std::string& Subtitle);

}  // namespace quorvel
