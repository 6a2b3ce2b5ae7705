// Names for a fit distribution's parameters in table headers: the names its family registered in DistDB
// ("Mu,Sigma" gives mu and sigma), or parm1, parm2, ... where those do not name its parameters one by one.
#pragma once

#include <string>
#include <vector>

namespace quorvel {

class GenericRV;

// A registered parameter name in lower case, with "_" where a new word starts: OneOverRate gives
// one_over_rate, NExponentials n_exponentials, WaldSD wald_sd.
std::string SnakeCase(const std::string& Name);

// One name per parameter of RV, 1..NDistParms at index 0..NDistParms-1. The registered names are used when
// the family's entry lists exactly NDistParms plain, distinct names; otherwise (derived distributions, such
// as LinearTrans with its basis's parameters, and mixtures) parm1, parm2, ...
std::vector<std::string> ParameterNames(const GenericRV& RV);

// parm1 .. parmN.
std::vector<std::string> NumberedParameterNames(int N);

}  // namespace quorvel
