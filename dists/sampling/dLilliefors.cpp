#include "dLilliefors.h"

#include <cmath>

#include "VDisplay.h"
#include "dSampling.h"

namespace quorvel {

namespace {
// Dallal and Wilkinson's coefficients: p = exp(-QuadD D^2 (N + NShift) + LinD D sqrt(N + NShift) + Const +
// RootN/sqrt(N) + InvN/N).
constexpr Extended QuadD = 7.01256L, LinD = 2.99587L, NShift = 2.78019L, Const = -0.122119L,
                   RootN = 0.974598L, InvN = 1.67997L;
constexpr Extended LargestN = 100;  // larger samples are rescaled to this one
constexpr Extended RescalePower = 0.49L;
}  // namespace

LillieforsRV::LillieforsRV() {
  SetFamily(Table);
  SetKnown({FunctionType::CDFFn});
  SetPrecisions(1e-8L, 1e-8L);
}

void LillieforsRV::Init(int16_t PassSampleSize) {
  BeginInit();
  if (PassSampleSize < 5) {
    CalcProblem(CalcResultType::IllegalParms,
                "Tried to initialize Lilliefors distribution with SampleSize < 5.");
    return;
  }
  SampleSize = PassSampleSize;
  LowerBound = 0;
  UpperBound = 1;
  EndInit({static_cast<int32_t>(SampleSize)});
}

// The tail formula is a parabola in D under the exponential: it rises to its peak at D = LinD/(2 QuadD
// sqrt(N + NShift)), where p is always above 1, and falls from there. Below the peak the formula means
// nothing (for N of about 90 and more it even dips under 1 again near D = 0), so the CDF is 0 there.
Extended LillieforsRV::CDF(Extended X) {
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  Extended D = X, N = SampleSize;
  if (N > LargestN) {
    D *= std::pow(N / LargestN, RescalePower);
    N = LargestN;
  }
  const Extended RootShifted = std::sqrt(N + NShift);
  if (D <= LinD / (2 * QuadD * RootShifted)) return 0;
  const Extended P = std::exp(-QuadD * D * D * (N + NShift) + LinD * D * RootShifted + Const +
                              RootN / std::sqrt(N) + InvN / N);
  return P > 1 ? 0 : 1 - P;
}

// The count message keeps the registry's wording, "1 parameters".
void StartDLilliefors() {
  LillieforsRV::Table.Register();
}

}  // namespace quorvel
