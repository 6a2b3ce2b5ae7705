// Merging the results files of a study's shards into one: every line is read with the checks a resumed run
// applies, duplicated shards are refused, and the merged file appears whole or not at all.
#pragma once

#include <string>
#include <vector>

namespace quorvel {

// quorvel [parameters] --merge Out In1 In2 ...: Files holds Out and the inputs. The study's parameters
// (Args, read as for a run) give the fit distributions, sample sizes and good-case rules with which the
// lines are read and counted. Out is written one line per write under a temporary name in its folder and
// renamed into place at the end; an existing Out is replaced only with OVERWRITE.
void MergeResultsFiles(const std::vector<std::string>& Args, const std::vector<std::string>& Files);

}  // namespace quorvel
