// The parametric bootstrap of a case's likelihood-ratio statistic: data sets of the case's sample sizes
// drawn from its fitted pure model, each fitted exactly as the case was.
#pragma once

#include <cstdint>

namespace quorvel {

class FitPool;

// After the case's fit (FitResults holds it, ControlObs and ExptlObs its samples): fits BOOTSTRAP replicates
// and sets FitResults.PBoot = (1 + replicates with ChiSq >= the case's) / (n + 1) and its Monte Carlo
// standard error. The replicates are drawn in order from the run's generator and fitted on Pool (null: in
// this process), so the result is the same for any number of jobs. FitResults is the case's again after.
void BootstrapCase(FitPool* Pool, int32_t CaseNumber);

// Draws the replicates BootstrapCase would draw for the case in FitResults, without fitting them: the
// generator then stands where the bootstrap of that case left it.
void DrawBootstrapReplicates();

// Whether a terminal on standard output gets the progress line. An MPI launcher forwards the run's output
// through a pseudo-terminal whatever the user's output is, so quorvel-mpi switches it off.
extern bool BootstrapProgressOnTerminal;

}  // namespace quorvel
