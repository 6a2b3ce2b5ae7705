#include "dUniGap.h"

#include "VDisplay.h"
#include "dUniform.h"

namespace quorvel {

bool UniGapRV::PositiveGap(const ParsedCommandType& PC, const char*) {
  if (PC.Arguments[1].AVal > 0) return true;
  CalcProblem(CalcResultType::IllegalParms, "UniGap distribution requires a positive parameter.");
  return false;
}

UniGapRV::UniGapRV() {
  SetFamily(Table);
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::InverseCDFFn,
            FunctionType::RawMomentFn});
}

void UniGapRV::Init(Extended PassT) {
  BeginInit();
  if (PassT <= 0) {
    CalcProblem(CalcResultType::IllegalParms, "Trying to initialize UniGap distrib. with T <= 0");
    return;
  }
  T = PassT;
  MinT = -T;
  TwoT = 2 * T;
  LowerBound = MinT;
  UpperBound = TwoT;
  EndInit({T});
}

// U1 chooses the piece, U2 the place in it.
Extended UniGapRV::Random() {
  const Extended U1 = Standard_Uniform->Random();
  const Extended U2 = Standard_Uniform->Random();
  return U2 * T + (U1 <= 0.5L ? MinT : T);
}

Extended UniGapRV::PDF(Extended X) {
  if ((X >= MinT && X <= 0) || (X >= T && X <= TwoT)) return 1 / TwoT;
  return 0;
}

Extended UniGapRV::CDF(Extended X) {
  if (X <= MinT) return 0;
  if (X <= 0) return (X + T) * 0.5L / T;
  if (X <= T) return 0.5L;
  if (X < TwoT) return (X - T) * 0.5L / T + 0.5L;
  return 1;
}

// P = 0.5 falls in the gap, whose middle is taken.
Extended UniGapRV::InverseCDF(Extended P) {
  if (P < 0.5L) return MinT + TwoT * P;
  if (P == 0.5L) return T / 2;
  return T + TwoT * (P - 0.5L);
}

// The mean of the two pieces' moments.
Extended UniGapRV::RawMoment(int16_t N) {
  UniformRV Piece;
  Piece.Init(MinT, 0);
  const Extended Lower = Piece.RawMoment(N);
  Piece.Init(T, TwoT);
  return (Lower + Piece.RawMoment(N)) / 2;
}

// The count message keeps its stored plural.
void StartDUniGap() {
  UniGapRV::Table.Register();
}

}  // namespace quorvel
