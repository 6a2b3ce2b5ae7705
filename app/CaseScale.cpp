/*
 * Chooses a power-of-two unit for a case and carries fitted parameters from one unit to another.
 * RescaleParameters discovers by trial how each parameter responds to a change of unit; the roles
 * it returns can then be applied to other values by ApplyScaleRoles or ScaledValue.
 */
#include "CaseScale.h"

#include <cmath>
#include <vector>

#include "MixtureFit.h"
#include "StudyObjects.h"
#include "VDisplay.h"
#include "dgeneric.h"

namespace quorvel {

namespace {

// The values of all of RV's parameters, read through a raw list.
std::vector<Extended> ValuesOf(GenericRV& RV) {
  ParameterSet set;
  InitStartValues(set, RV);
  RecordValues(RV, set);
  // Rewinds the list just recorded, so that reading starts at the first parameter. Element 0 of
  // the result stays unused, to match the 1-based roles.
  set.ReInit();
  std::vector<Extended> values(static_cast<size_t>(RV.NDistParms) + 1);
  for (int16_t k = 1; k <= RV.NDistParms; ++k) values[k] = set.ListToReal();
  return values;
}

// Sets all of RV's parameters; false when its Init refuses them.
bool SetValues(GenericRV& RV, const std::vector<Extended>& Values) {
  ParameterSet set;
  InitStartValues(set, RV);
  set.ReInit();
  for (int16_t k = 1; k <= RV.NDistParms; ++k) set.RealToList(Values[k]);
  LoadValues(RV, set);
  return RV.Initialized;
}

std::vector<Extended> Moved(const std::vector<Extended>& Values, const ScaleRoles& Roles, Extended Factor) {
  std::vector<Extended> moved = Values;
  for (size_t k = 1; k < Values.size(); ++k) moved[k] = ScaledValue(Values[k], Roles.Role[k], Factor);
  return moved;
}

bool Close(Extended A, Extended B, Extended Tolerance) {
  // Relative to B; the tiny addend only matters when B is 0, where A must then be practically 0 as
  // well.
  return std::fabs(A - B) <= Tolerance * (std::fabs(B) + 1e-300L);
}

}  // namespace

Extended PowerOfTwoScale(Extended SD) {
  // The first test also rejects nan, the second an SD that is infinite or subnormal as a double.
  if (!(SD > 0) || !std::isnormal(static_cast<double>(SD))) return 1;
  // Rounds the exponent, not the SD: 12 has log2 of about 3.58 and gives 16, while 11 has about
  // 3.46 and gives 8.
  return std::ldexp(1.0L, static_cast<int>(std::lround(std::log2(SD))));
}

Extended ScaledValue(Extended Value, ScaleRole Role, Extended Factor) {
  switch (Role) {
    case ScaleRole::Multiplied:
      return Value * Factor;
    case ScaleRole::Divided:
      return Value / Factor;
    case ScaleRole::Unchanged:
      break;
  }
  return Value;
}

std::array<Extended, 5> CheckPoints(const RealAr1& Obs, int32_t N) {
  std::array<Extended, 5> points{};
  for (int i = 0; i < 5; ++i) points[i] = SampleQuantile(Obs, N, 0.1L + 0.2L * i);
  return points;
}

void ApplyScaleRoles(GenericRV& RV, const ScaleRoles& Roles, Extended Factor) {
  SetValues(RV, Moved(ValuesOf(RV), Roles, Factor));
}

ScaleRoles RescaleParameters(GenericRV& RV, Extended Factor, const Extended* Points, int NPoints) {
  ScaleRoles roles;
  const int16_t n = std::min<int16_t>(RV.NDistParms, MaxBoundParms);
  if (RV.DistType != DistributionType::Continuous || n < 1 || n != RV.NDistParms) return roles;
  const bool silent = HiddenSilent;
  const CalcResultType result = CalcResult;
  HiddenSilent = true;
  const std::vector<Extended> values = ValuesOf(RV);
  std::vector<Extended> pdf(static_cast<size_t>(NPoints)), cdf(static_cast<size_t>(NPoints));
  bool anyDensity = false;
  for (int i = 0; i < NPoints; ++i) {
    pdf[i] = RV.PDF(Points[i]);
    cdf[i] = RV.CDF(Points[i]);
    // If the density is 0 at all points, wrong roles could match as well as right ones, so the
    // search is then skipped.
    anyDensity = anyDensity || pdf[i] > 0;
  }
  // Every assignment of roles: 3^n trials of a few densities each, once per fit. Locations and scales come
  // first, so that a parameter at 0 (which every role leaves at 0) is taken for a location.
  static constexpr ScaleRole Order[3] = {ScaleRole::Multiplied, ScaleRole::Unchanged, ScaleRole::Divided};
  int combinations = 1;
  for (int16_t k = 1; k <= n; ++k) combinations *= 3;
  for (int c = 0; anyDensity && c < combinations && !roles.Found; ++c) {
    int digits = c;
    // The base-3 digits of c pick the roles, parameter 1 taking the lowest: with n = 2, c = 5
    // gives digit 2 (Divided), then digit 1 (Unchanged).
    for (int16_t k = 1; k <= n; ++k, digits /= 3) roles.Role[k] = Order[digits % 3];
    if (!SetValues(RV, Moved(values, roles, Factor))) continue;
    bool same = true;
    // Stretching the axis by Factor thins the density by Factor and leaves the CDF alone. A normal
    // with mean 1 and SD 2 becomes mean 4 and SD 8 under Factor 4, its density at 4x a quarter of
    // the old one at x.
    for (int i = 0; i < NPoints && same; ++i)
      same = Close(RV.PDF(Factor * Points[i]) * Factor, pdf[i], 1e-7L) &&
             std::fabs(RV.CDF(Factor * Points[i]) - cdf[i]) <= 1e-9L;
    roles.Found = same;
  }
  // The last trial's values are still loaded in RV, so a failed search must put the old ones back;
  // a successful one stops with the right values in place.
  if (!roles.Found) SetValues(RV, values);
  HiddenSilent = silent;
  CalcResult = result;
  return roles;
}

}  // namespace quorvel
