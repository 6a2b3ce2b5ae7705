// Simulation mode: data sets drawn from the generator distributions, fitted, and appended one line each to
// the results file, which a later run resumes and extends.
#pragma once

namespace quorvel {

void GenerateDataSet();
void RunSimulations();

}  // namespace quorvel
