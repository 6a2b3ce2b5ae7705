/*
 * Implements a triangular density whose peak may lie anywhere in the range, including at either
 * end. Init stores the peak height and the probability on each side of the peak. PDF and CDF then
 * pick the formula for the side on which X falls, while the quantile is left to the generic class.
 */
#include "dTriangularG.h"

#include <memory>

#include "VDisplay.h"
#include "VInfStru.h"

namespace quorvel {

TriangularGRV::TriangularGRV() {
  SetFamily(DistributionType::Continuous, 3, "RRR", "TriangularG");
  SetKnown({FunctionType::PDFFn, FunctionType::CDFFn});
  UseFineQuantileWidth();
}

void TriangularGRV::Init(Extended PassMin, Extended PassPeak, Extended PassMax) {
  BeginInit();
  // The peak may equal an end, but Min must be strictly below Max because the width is a divisor
  // below. Written as a negation, the test also refuses NaN.
  if (!(PassMin < PassMax && PassMin <= PassPeak && PassPeak <= PassMax)) {
    CalcProblem(CalcResultType::IllegalParms,
                "Trying to initialize TriangularG distrib. without Min <= Peak <= Max.");
    return;
  }
  Min = PassMin;
  Peak = PassPeak;
  Max = PassMax;
  // Half of width times height must be 1. For Min = 0, Peak = 4 and Max = 10 the height is 0.2 and
  // LowerArea is 0.5 * 0.2 * 4 = 0.4.
  PeakHeight = 2 / (Max - Min);
  LowerArea = 0.5L * PeakHeight * (Peak - Min);
  UpperArea = 1 - LowerArea;
  LowerBound = Min;
  UpperBound = Max;
  EndInit({Min, Peak, Max});
}

// The peak is tested first, so that a peak at an end point keeps its height.
Extended TriangularGRV::PDF(Extended X) {
  if (X < Min || X > Max) return 0;
  if (X == Peak) return PeakHeight;
  if (X == Min || X == Max) return 0;
  // X is now strictly inside the range and off the peak, so the divisor of the chosen side is not
  // zero, even with the peak at an end. For 0, 4, 10, both X = 2 and X = 7 give 0.1.
  return X < Peak ? PeakHeight * (X - Min) / (Peak - Min) : PeakHeight * (Max - X) / (Max - Peak);
}

Extended TriangularGRV::CDF(Extended X) {
  if (X <= Min) return 0;
  if (X >= Max) return 1;
  if (X == Peak) return LowerArea;
  // The triangle from Min to X has height PeakHeight * (X - Min)/(Peak - Min). For 0, 4, 10, X = 2
  // gives 4 * 0.5/4 * 0.2 = 0.1; on the other side X = 7 gives 1 - 0.15 = 0.85.
  if (X < Peak) return (X - Min) * (X - Min) * 0.5L / (Peak - Min) * PeakHeight;
  return 1 - (Max - X) * (Max - X) * 0.5L / (Max - Peak) * PeakHeight;
}

Extended TriangularGRV::IthParm(int16_t IParm) {
  if (IParm == 1) return Min;
  if (IParm == 2) return Peak;
  if (IParm == 3) return Max;
  ReportIllegalIthParm("TriangularG");
  return Unknown;
}

void TriangularGRV::ParmsToList(ParameterSet& PList) {
  PList.PutReal(Min);
  PList.PutGt(Peak, Min);
  PList.PutGt(Max, Peak);
}

void TriangularGRV::ListToParms(ParameterSet& PList) {
  CalcResult = CalcResultType::OK;
  const Extended NewMin = PList.TakeReal(Min);
  // Each limit is the value just read, so the order Min, Peak, Max must match ParmsToList.
  const Extended NewPeak = PList.TakeGt(Peak, NewMin);
  const Extended NewMax = PList.TakeGt(Max, NewPeak);
  Init(NewMin, NewPeak, NewMax);
}

void TriangularGRV::ResetParm(int16_t IParm, Extended NewVal) {
  if (IParm == 1) {
    Init(NewVal, Peak, Max);
  } else if (IParm == 2) {
    Init(Min, NewVal, Max);
  } else if (IParm == 3) {
    Init(Min, Peak, NewVal);
  } else {
    ReportIllegalResetParm("TriangularG");
  }
}

void TriangularGCF(RandomVariable& RV) {
  RV = std::make_unique<TriangularGRV>();
}

void TriangularGDF(RandomVariable& RV, ParsedCommandType& PC) {
  if (!ArgumentCountIs(PC, 3, "TriangularG")) return;
  auto Made = std::make_unique<TriangularGRV>();
  Made->Init(PC.Arguments[1].AVal, PC.Arguments[2].AVal, PC.Arguments[3].AVal);
  RV = std::move(Made);
}

void StartDTriangularG() {
  DistDB.AddOneD("TriangularG", 3, "Min,Peak,Max", "RRRUU", TriangularGDF, TriangularGCF);
}

}  // namespace quorvel
