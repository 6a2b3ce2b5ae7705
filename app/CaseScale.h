// The units a case is fitted in: both samples divided by a power of two near the control sample's SD, so
// that a fit of location-scale families sees data of unit spread whatever the data's units. Dividing by a
// power of two is exact in binary floating point, so the standardised data, every value computed from them
// and the parameters mapped back are the same, bit for bit, as if the data had been given in those units.
#pragma once

#include <array>
#include <cstdint>

#include "StudySettings.h"
#include "VMAlloc.h"

namespace quorvel {

class GenericRV;

// How a parameter moves when the data are multiplied by a factor: unchanged (a shape), multiplied (a
// location or a scale) or divided (a rate).
enum class ScaleRole : uint8_t { Unchanged, Multiplied, Divided };

struct ScaleRoles {
  bool Found = false;
  std::array<ScaleRole, MaxBoundParms + 1> Role{};  // 1..NDistParms
};

// The power of two nearest to SD (in the logarithm); 1 when SD is not a positive normal number.
Extended PowerOfTwoScale(Extended SD);

// Finds, at RV's present values, the parameter values that describe the data multiplied by Factor (a power
// of two): the density of the new values at Factor x is the present density at x over Factor, checked at the
// sample quantiles Points[0..NPoints - 1] of the present scale. When a role for every parameter gives that,
// leaves RV at the new values and returns the roles; otherwise leaves RV as it was and returns roles not
// Found. Quiet: the trials report nothing.
ScaleRoles RescaleParameters(GenericRV& RV, Extended Factor, const Extended* Points, int NPoints);

// RV's values moved by known roles for data multiplied by Factor.
void ApplyScaleRoles(GenericRV& RV, const ScaleRoles& Roles, Extended Factor);

// Value multiplied, divided or left by Factor as Role says.
Extended ScaledValue(Extended Value, ScaleRole Role, Extended Factor);

// Quantiles 0.1, 0.3, 0.5, 0.7 and 0.9 of Obs[1..N], the points at which RescaleParameters checks a fit.
std::array<Extended, 5> CheckPoints(const RealAr1& Obs, int32_t N);

}  // namespace quorvel
