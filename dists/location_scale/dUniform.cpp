/*
 * Supplies the uniform distribution in closed form, fits it to data, and owns the shared
 * Uniform(0,1) object. Init stores the bounds and their difference, which the densities, quantiles
 * and most moments read. Each estimator first has SetObsMinMax turn its data into ObsMin and
 * ObsMax and passes these to Init; all but the one for plain observations then continue in the
 * base class. StartDUniform has to run before other code draws through Standard_Uniform.
 */
#include "dUniform.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iostream>
#include <memory>

#include "UDat2Str.h"
#include "VDisplay.h"
#include "VRandom.h"
#include "VSimplex.h"

namespace quorvel {

// Does not own its object; it stays null until StartDUniform has run.
UniformRV* Standard_Uniform = nullptr;

namespace {

std::unique_ptr<UniformRV> StandardUniformObject;

// A position past the end of ParmCodes counts as 'F', so a short code string leaves the remaining
// bounds fixed. The cast to unsigned char is needed because toupper is undefined for negative
// values.
char CodeAt(const std::string& ParmCodes, size_t Position) {
  return Position < ParmCodes.size()
             ? static_cast<char>(std::toupper(static_cast<unsigned char>(ParmCodes[Position])))
             : 'F';
}

}  // namespace

UniformRV::UniformRV() {
  SetFamily(Table);
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::InverseCDFFn,
            FunctionType::RawMomentFn, FunctionType::ConditionalRawMomentFn, FunctionType::CenMomentFn,
            FunctionType::MeanFn, FunctionType::VarianceFn});
  SetPrecisions(1e-10L, 1e-20L);
}

void UniformRV::Init(Extended PassMin, Extended PassMax) {
  BeginInit();
  // Equal bounds are refused as well, since Range is a divisor in the density, the CDF and the raw
  // moments.
  if (PassMin >= PassMax) {
    CalcProblem(CalcResultType::IllegalParms, "Trying to initialize Uniform distrib. with Min(" +
                                                  RealToStr(PassMin) + ") >= Max(" + RealToStr(PassMax) +
                                                  ")");
    return;
  }
  Min = PassMin;
  Max = PassMax;
  Range = Max - Min;
  LowerBound = Min;
  UpperBound = Max;
  EndInit({Min, Max});
}

Extended UniformRV::Random() {
  return CurrentRNG->RealRNG() * Range + Min;
}

Extended UniformRV::PDF(Extended X) {
  return X < Min || X > Max ? 0 : 1 / Range;
}

Extended UniformRV::CDF(Extended X) {
  if (X <= Min) return 0;
  if (X >= Max) return 1;
  return (X - Min) / Range;
}

Extended UniformRV::InverseCDF(Extended P) {
  // P is not checked: on [2, 6], P = 0.25 gives 3, and a P outside [0, 1] gives a point outside
  // the range.
  return P * Range + Min;
}

// Negative powers count as none, as in the base class's moment sums: E[X^N] = 1 for N <= 0.
Extended UniformRV::RawMoment(int16_t N) {
  if (N <= 0) return 1;
  // The integral of x^N over the range, divided by its width: on [0, 2] with N = 2 this is 8 / 2 /
  // 3 = 4/3.
  return (IntPower(Max, N + 1) - IntPower(Min, N + 1)) / Range / (N + 1);
}

// Min and Max are not consulted: the result is the moment of a uniform on [FromX, ToX], which is
// right for an interval inside the range.
Extended UniformRV::ConditionalRawMoment(Extended FromX, Extended ToX, int16_t N) {
  if (ToX == FromX) return 0;  // an empty interval, as in the base class
  if (N <= 0) return 1;
  // The midpoint avoids subtracting two nearly equal squares when the interval is narrow.
  if (N == 1) return (FromX + ToX) / 2;
  return (IntPower(ToX, N + 1) - IntPower(FromX, N + 1)) / (ToX - FromX) / (N + 1);
}

Extended UniformRV::CenMoment(int16_t N) {
  if (N <= 0) return 1;
  // Odd central moments vanish by symmetry. For even N, a Range of 6 with N = 2 gives 9 / 3 = 3,
  // the same as Variance.
  if (N % 2 != 0) return 0;
  return IntPower(Range / 2, N) / (N + 1);
}

Extended UniformRV::Mean() {
  return (Min + Max) / 2;
}

Extended UniformRV::Variance() {
  return Range * Range / 12;
}

void UniformRV::SetObsMinMax(int16_t PassNObservations, const RealAr1& PassObservations,
                             const std::string& ParmCodes, Extended ExpandFac) {
  // Observations are numbered from 1 and element 0 is skipped, so the count is capped at one less
  // than the vector's size.
  const int32_t N =
      std::clamp<int32_t>(PassNObservations, 0, static_cast<int32_t>(PassObservations.size()) - 1);
  if (N >= 1) {
    const auto First = PassObservations.begin() + 1;
    const auto [Lo, Hi] = std::minmax_element(First, First + N);
    ObsMin = *Lo;
    ObsMax = *Hi;
  } else {  // nothing observed: start from the current range
    ObsMin = Min;
    ObsMax = Max;
  }
  ObsMin -= NearlyZero;
  ObsMax += NearlyZero;
  // The second step measures the range after ObsMin has moved: 0 to 10 with a factor of 0.1
  // becomes -1 to 11.1, leaving NearlyZero aside.
  ObsMin -= (ObsMax - ObsMin) * ExpandFac;
  ObsMax += (ObsMax - ObsMin) * ExpandFac;
  // The codes are applied after the widening, so that a fixed bound comes back exactly as it was.
  if (CodeAt(ParmCodes, 0) == 'F') {
    ObsMin = Min;
  } else if (CodeAt(ParmCodes, 0) == 'I') {
    // The shift by one half makes rounding to nearest go outward: 2.3 becomes 1.8 and then 2,
    // while an upper 7.2 becomes 7.7 and then 8.
    ObsMin = std::nearbyint(ObsMin - 0.5L);
  }
  if (CodeAt(ParmCodes, 1) == 'F') {
    ObsMax = Max;
  } else if (CodeAt(ParmCodes, 1) == 'I') {
    ObsMax = std::nearbyint(ObsMax + 0.5L);
  }
  std::cout << "Observed min and max = " << RealToStr(ObsMin) << " " << RealToStr(ObsMax) << '\n';
}

void UniformRV::EstimatesFromPercentiles(int16_t PassNPercentiles, const RealAr1& PassXValues,
                                         const RealAr1& PassTargetCDFs, const std::string& ParmCodes) {
  SetObsMinMax(PassNPercentiles, PassXValues, ParmCodes, 0.1L);
  // The object must hold the widened range before the base class takes over.
  Init(ObsMin, ObsMax);
  GenericRV::EstimatesFromPercentiles(PassNPercentiles, PassXValues, PassTargetCDFs, ParmCodes);
}

void UniformRV::EstimatesFromChiSquare(int16_t PassNBins, const RealAr1& PassBinBounds,
                                       const RealAr1& PassBinProbs, const std::string& ParmCodes) {
  SetObsMinMax(PassNBins, PassBinBounds, ParmCodes, 0.1L);
  Init(ObsMin, ObsMax);
  GenericRV::EstimatesFromChiSquare(PassNBins, PassBinBounds, PassBinProbs, ParmCodes);
}

// The maximum-likelihood uniform is the sample range itself: no search.
void UniformRV::EstimatesFromObservations(int16_t PassNObservations, const RealAr1& PassObservations,
                                          const std::string& ParmCodes) {
  // A factor of 0 leaves only the NearlyZero margin around the sample; the codes still apply, so a
  // bound marked 'F' ignores the data.
  SetObsMinMax(PassNObservations, PassObservations, ParmCodes, 0);
  Init(ObsMin, ObsMax);
  SimplexCritSatisfied = "Matched sample min and max.";
}

void UniformRV::EstimatesFromYNProbitLnLike(int16_t PassNObservations, const RealAr1& PassConstants,
                                            const IntAr1& PassNTrials, const IntAr1& PassNGreater,
                                            const std::string& ParmCodes) {
  // The constants play the part of observations here; the trial counts do not affect the starting
  // range.
  SetObsMinMax(PassNObservations, PassConstants, ParmCodes, 0.1L);
  Init(ObsMin, ObsMax);
  GenericRV::EstimatesFromYNProbitLnLike(PassNObservations, PassConstants, PassNTrials, PassNGreater,
                                         ParmCodes);
}

void UniformRV::EstimatesFromYNProbitChiSq(int16_t PassNObservations, const RealAr1& PassConstants,
                                           const IntAr1& PassNTrials, const IntAr1& PassNGreater,
                                           const std::string& ParmCodes) {
  SetObsMinMax(PassNObservations, PassConstants, ParmCodes, 0.1L);
  Init(ObsMin, ObsMax);
  GenericRV::EstimatesFromYNProbitChiSq(PassNObservations, PassConstants, PassNTrials, PassNGreater,
                                        ParmCodes);
}

void UniformRV::PDFs(int32_t N, const double* X, double* Out) {
  PDFsFromLnPDFs(N, X, Out);
}

void UniformRV::LnPDFs(int32_t N, const double* X, double* Out) {
  // Inside the bounds the log density is the same for every X, -ln(Range), so it is computed once
  // per batch.
  BatchKernels().Constant(N, X, Out, BoundsInDouble(Min, Max), static_cast<double>(-std::log(Range)));
}

void StartDUniform() {
  UniformRV::Table.Register();
  // The object is initialised before its pointer is published. A second call would destroy the
  // first object, and copies of the old pointer would dangle.
  StandardUniformObject = std::make_unique<UniformRV>();
  StandardUniformObject->Init(0, 1);
  Standard_Uniform = StandardUniformObject.get();
}

}  // namespace quorvel
