/*
 * Implements a triangle-shaped density that is symmetric about the midpoint of its range. Init
 * derives the centre and the slope of the sides from the two ends, and the density, distribution
 * function and quantile use these with a separate formula for each half. CDF is built on PDF, so a
 * change to the density also changes the probabilities.
 */
#include "dTriangular.h"

#include <cmath>
#include <memory>

#include "UDat2Str.h"
#include "VDisplay.h"
#include "VInfStru.h"
#include "VRandom.h"
#include "dLocScaleShared.h"

namespace quorvel {

TriangularRV::TriangularRV() {
  SetFamily(DistributionType::Continuous, 2, "RR", "Triangular");
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::InverseCDFFn,
            FunctionType::MeanFn, FunctionType::VarianceFn, FunctionType::RawSkewnessFn,
            FunctionType::KurtosisFn});
}

void TriangularRV::Init(Extended PassMin, Extended PassMax) {
  BeginInit();
  if (PassMin >= PassMax) {
    CalcProblem(CalcResultType::IllegalParms, "Trying to initialize Triangular distrib. with Min >= Max.");
    return;
  }
  Min = PassMin;
  Max = PassMax;
  Center = (Min + Max) / 2;
  // The peak is 2/(Max - Min), which gives unit area, and is reached over half the range. On [0,
  // 4] the peak is 0.5 and the slope 0.5/2 = 0.25.
  HeightFac = 4 / ((Max - Min) * (Max - Min));
  LowerBound = Min;
  UpperBound = Max;
  EndInit({Min, Max});
}

// The difference of two uniforms, U1 drawn first.
Extended TriangularRV::Random() {
  // The draws are separate statements because the operands of a subtraction have no fixed
  // evaluation order. Swapping them would mirror each value about Center.
  const Extended U1 = CurrentRNG->RealRNG();
  const Extended U2 = CurrentRNG->RealRNG();
  return (U1 - U2) * (Center - Min) + Center;
}

Extended TriangularRV::PDF(Extended X) {
  if (X <= Min || X >= Max) return 0;
  return X <= Center ? HeightFac * (X - Min) : HeightFac * (Max - X);
}

Extended TriangularRV::CDF(Extended X) {
  if (X <= Min) return 0;
  if (X >= Max) return 1;
  // Each half is the area of a right triangle, base times height over 2, with PDF as the height.
  // On [0, 4], X = 1 gives 0.25 * 1/2 = 0.125 and X = 3 gives 1 - 0.125 = 0.875.
  return X <= Center ? PDF(X) * (X - Min) / 2 : 1 - PDF(X) * (Max - X) / 2;
}

// A probability outside [0, 1] is reported and answered with the nearer end.
Extended TriangularRV::InverseCDF(Extended P) {
  if (P < 0 || P > 1)
    CalcProblem(CalcResultType::IllegalProbability,
                "Requested TriangularRV.InverseCDF of P = " + RealToStr(P));
  Extended X = 0;
  if (QuantileAtEnds(*this, P, X)) return X;
  // The upper half is measured back from Max. On [0, 4], P = 0.875 gives 4 - sqrt(0.125 * 2/0.25)
  // = 3.
  if (P > 0.5L) return Max - std::sqrt((1 - P) * 2 / HeightFac);
  return Min + std::sqrt(P * 2 / HeightFac);
}

Extended TriangularRV::Mean() {
  return Center;
}

Extended TriangularRV::Variance() {
  return (Max - Min) * (Max - Min) / 24;
}

Extended TriangularRV::RawSkewness() {
  return 0;
}

Extended TriangularRV::Kurtosis() {
  // This is the plain fourth standardized moment, for which a normal gives 3, not the excess. It
  // does not depend on the range.
  return 2.4L;
}

Extended TriangularRV::IthParm(int16_t IParm) {
  if (IParm == 1) return Min;
  if (IParm == 2) return Max;
  ReportIllegalIthParm("Triangular");
  return Unknown;
}

void TriangularRV::ParmsToList(ParameterSet& PList) {
  PList.PutReal(Min);
  PList.PutGt(Max, Min);
}

void TriangularRV::ListToParms(ParameterSet& PList) {
  CalcResult = CalcResultType::OK;
  const Extended NewMin = PList.TakeReal(Min);
  // The lower limit is the minimum just read, not the old one, so Min has to be taken first.
  const Extended NewMax = PList.TakeGt(Max, NewMin);
  Init(NewMin, NewMax);
}

void TriangularRV::ResetParm(int16_t IParm, Extended NewVal) {
  if (IParm == 1) {
    // The new end is checked against the current other end. Moving [0, 1] to [5, 6] must therefore
    // set Max first, since Init(5, 1) is rejected.
    Init(NewVal, Max);
  } else if (IParm == 2) {
    Init(Min, NewVal);
  } else {
    ReportIllegalResetParm("Triangular");
  }
}

void TriangularCF(RandomVariable& RV) {
  RV = std::make_unique<TriangularRV>();
}

void TriangularDF(RandomVariable& RV, ParsedCommandType& PC) {
  if (!ArgumentCountIs(PC, 2, "Triangular")) return;
  auto Made = std::make_unique<TriangularRV>();
  Made->Init(PC.Arguments[1].AVal, PC.Arguments[2].AVal);
  RV = std::move(Made);
}

void StartDTriangular() {
  DistDB.AddOneD("Triangular", 2, "Min,Max", "RRUUU", TriangularDF, TriangularCF);
}

}  // namespace quorvel
