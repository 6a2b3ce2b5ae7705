/*
 * Handles a triangular distribution whose peak may lie anywhere in its range, end points included.
 * Init derives the peak height and the two areas, which PDF and CDF then read.
 */
#include "dTriangularG.h"

#include "VDisplay.h"

namespace quorvel {

TriangularGRV::TriangularGRV() {
  SetFamily(Table);
  SetKnown({FunctionType::PDFFn, FunctionType::CDFFn});
  UseFineQuantileWidth();
}

void TriangularGRV::Init(Extended PassMin, Extended PassPeak, Extended PassMax) {
  BeginInit();
  // The condition is a negated conjunction, so NaN, which fails each comparison, is refused too.
  if (!(PassMin < PassMax && PassMin <= PassPeak && PassPeak <= PassMax)) {
    CalcProblem(CalcResultType::IllegalParms,
                "Trying to initialize TriangularG distrib. without Min <= Peak <= Max.");
    return;
  }
  Min = PassMin;
  Peak = PassPeak;
  Max = PassMax;
  PeakHeight = 2 / (Max - Min);
  // For 0, 1, 4 the height is 0.5, LowerArea 0.25 and UpperArea 0.75.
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
  return X < Peak ? PeakHeight * (X - Min) / (Peak - Min) : PeakHeight * (Max - X) / (Max - Peak);
}

Extended TriangularGRV::CDF(Extended X) {
  if (X <= Min) return 0;
  if (X >= Max) return 1;
  if (X == Peak) return LowerArea;
  // Neither divisor can be zero: X lies strictly between Min and Max here, so a peak at an end
  // point leads to the other side's formula.
  if (X < Peak) return (X - Min) * (X - Min) * 0.5L / (Peak - Min) * PeakHeight;
  return 1 - (Max - X) * (Max - X) * 0.5L / (Max - Peak) * PeakHeight;
}

void StartDTriangularG() {
  TriangularGRV::Table.Register();
}

}  // namespace quorvel
