// Standard errors of fitted parameters from the observed information: the inverse of a numerical Hessian of
// -ln L at the maximum, in the parameters' own (reported) units.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "VMAlloc.h"

namespace quorvel {

class GenericRV;

// F's Hessian at X by central differences; SE[i] = sqrt of the i-th diagonal entry of its inverse. False
// (SE all NaN) when the Hessian is not positive definite or F is not finite around X.
bool HessianStandardErrors(const std::function<Extended(const std::vector<Extended>&)>& F,
                           const std::vector<Extended>& X, std::vector<Extended>& SE);

// The standard errors of the parameters that Codes leave free, in the order of the codes' letters, for
// -ln L = -RV.LnLikelihood(N, Obs) with RV at its fit: SE[1..length of Codes], NaN for a fixed parameter and
// everywhere when the information is singular (then false). RV is left at its fit.
bool FitStandardErrors(GenericRV& RV, const std::string& Codes, int32_t N, const RealAr1& Obs,
                       std::vector<Extended>& SE);

}  // namespace quorvel
