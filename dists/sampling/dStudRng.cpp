#include "dStudRng.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "UDat2Str.h"
#include "VDisplay.h"
#include "VGaussKronrod.h"
#include "VMiscFns.h"
#include "dNormal.h"
#include "dSampling.h"

namespace quorvel {

namespace {

// AS 190: truncation limits of the inner (j) and outer (k) sums, the node spacing, the df beyond which s is
// taken as 1, and the minimum and maximum numbers of steps.
constexpr Extended PCUTJ = 0.00003L, PCUTK = 0.0001L, STEP = 0.45L, VMAX = 120, FIFTH = 0.2L;
// The joint density constants at s = 1 for df = 1 and df = 2, and 1/sqrt(2 pi) for the normal alone.
constexpr Extended CV1 = 0.193064705L, CV2 = 0.293525326L, CVMAX = 0.39894228L;
// Coefficients of the Stirling series for the other df.
constexpr Extended CCV[4] = {0.318309886L, -0.00268132716L, 0.00347222222L, 0.0833333333L};
constexpr int JMIN = 3, JMAX = 15, KMIN = 7, KMAX = 15;

// The upper normal tail 1 - Phi(Z).
Extended UpperTail(Extended Z) {
  return Standard_Normal->CDF(-Z);
}

}  // namespace

// The range of R normals is below w with probability R Int phi(z) (Phi(z) - Phi(z - w))^(R-1) dz, and
// s = e^u has density proportional to exp(V (u + 1/2 - e^(2u)/2)). Both integrals are trapezoid sums on
// grids centred on the midpoint of the normal maximum (rows k, step G) and on u = 0 (nodes j, step H); each
// works outwards from its centre until the terms become negligible.
Extended StudentizedRangeCDF(Extended Q, Extended V, Extended R) {
  if (Q <= 0 || V < 1 || R < 2) return 0;
  const Extended G = STEP * std::pow(R, -FIFTH);
  const Extended GMid = 0.5L * std::log(R);
  const Extended R1 = R - 1;
  const bool FiniteDF = V <= VMAX;
  Extended H = 0;
  Extended C = std::log(R * G * CVMAX);
  if (FiniteDF) {
    H = STEP / std::sqrt(V);
    const Extended V2 = V / 2;
    Extended CV = 0;
    if (V == 1) {
      CV = CV1;
    } else if (V == 2) {
      CV = CV2;
    } else {
      CV = std::sqrt(V2) * CCV[0] / (1 + ((CCV[1] / V2 + CCV[2]) / V2 + CCV[3]) / V2);
    }
    C = std::log(CV * R * G * H);
  }
  // The nodes of the inner sum, the same for every row: u = +-H j, the range limit Q e^u and the log density
  // of s = e^u relative to u = 0. Index 0..JMAX-1 runs outwards above u = 0, JMAX..2 JMAX-1 below.
  std::array<Extended, 2 * JMAX> QNode{}, LnSNode{};
  if (FiniteDF) {
    for (int J = 1; J <= JMAX; ++J) {
      for (int Side = 0; Side < 2; ++Side) {
        const Extended HJ = (Side == 0 ? H : -H) * J;
        const Extended EHJ = std::exp(HJ);
        QNode[Side * JMAX + J - 1] = Q * EHJ;
        LnSNode[Side * JMAX + J - 1] = V * (HJ + 0.5L - EHJ * EHJ / 2);
      }
    }
  }
  Extended Sum = 0;
  Extended PK1 = 1, PK2 = 1;  // the previous row and the one before it (the same side, one step in)
  for (int K = 1; K <= KMAX; ++K) {
    for (int Side = 1; Side >= -1; Side -= 2) {
      if (K == 1 && Side < 0) break;  // the centre row is unpaired
      const Extended GK = GMid + Side * (K - 1) * G;
      Extended PK = 0;
      if (!(PK2 <= PCUTK && K > KMIN)) {
        const Extended W0 = C - GK * GK / 2;
        const Extended PZ = UpperTail(GK);
        const Extended X = UpperTail(GK - Q) - PZ;
        if (X > 0) PK = std::exp(W0 + R1 * std::log(X));
        if (FiniteDF) {
          for (int Half = 0; Half < 2; ++Half) {
            for (int J = 1; J <= JMAX; ++J) {
              const int Node = Half * JMAX + J - 1;
              const Extended XJ = UpperTail(GK - QNode[Node]) - PZ;
              Extended PJ = 0;
              if (XJ > 0) PJ = std::exp(W0 + R1 * std::log(XJ) + LnSNode[Node]);
              PK += PJ;
              // Past the minimum numbers of nodes and rows, a negligible node ends this half of the row.
              if (PJ <= PCUTJ && J > JMIN && K > KMIN) break;
            }
          }
        }
      }
      Sum += PK;
      if (K > KMIN && PK <= PCUTK && PK1 <= PCUTK) return Sum > 1 ? 1 : Sum;
      PK2 = PK1;
      PK1 = PK;
    }
  }
  return Sum > 1 ? 1 : Sum;
}

namespace {

// The grid of the range's distribution, in w and in the variable z of the smallest normal.
constexpr Extended RangeStep = 0.02L;
// Beyond this the upper bound's search stops (one df reaches 1e-7 near 1e7).
constexpr Extended MaxStudRngBound = 1e15L;
// The relative precision of the upper tail's integral.
constexpr Extended TailPrecision = 1e-12L;
constexpr Extended ZReach = 9;  // the normal density beyond is below 1e-18

Extended Phi(Extended Z) {
  return std::erfc(-Z / std::numbers::sqrt2_v<Extended>) / 2;
}

// P(R > w) at w = m RangeStep for the range R of K standard normals: 1 - K Int phi(z) (Phi(z + w) -
// Phi(z))^(K - 1) dz, a trapezoid sum over z (the integrand is smooth and falls like phi at both ends, so the
// sum converges far faster than the step suggests). Beyond the last w it is below 1e-18.
std::vector<Extended> RangeTailTable(int K) {
  const Extended Reach =
      std::numbers::sqrt2_v<Extended> * std::sqrt(2 * std::log(static_cast<Extended>(K) * K * 1e18L));
  const int NW = static_cast<int>(std::ceil(Reach / RangeStep));
  const int NZ = static_cast<int>(std::ceil(2 * ZReach / RangeStep));
  std::vector<Extended> Below(NZ + NW + 1), Above(NZ + NW + 1), Density(NZ + 1);
  for (int I = 0; I <= NZ + NW; ++I) {
    const Extended Z = -ZReach + I * RangeStep;
    Below[I] = Phi(Z);
    Above[I] = Phi(-Z);
    if (I <= NZ) Density[I] = std::exp(-Z * Z / 2) / Sqrt2Pi;
  }
  std::vector<Extended> Tail(NW + 1);
  for (int M = 0; M <= NW; ++M) {
    Extended Sum = 0;
    for (int I = 0; I <= NZ; ++I) {
      // The difference from the nearer tail, so that it keeps its precision far out.
      const Extended Between =
          -ZReach + I * RangeStep >= 0 ? Above[I] - Above[I + M] : Below[I + M] - Below[I];
      if (Between > 0) Sum += Density[I] * std::pow(Between, static_cast<Extended>(K - 1));
    }
    Tail[M] = std::clamp<Extended>(1 - K * RangeStep * Sum, 0, 1);
  }
  return Tail;
}

// The cubic through the four table values nearest to cell Cell, at T cells from the cell's start.
Extended CubicAt(const std::vector<Extended>& G, int Cell, Extended T) {
  const int Last = static_cast<int>(G.size()) - 1;
  const int First = std::clamp(Cell - 1, 0, Last - 3);
  const Extended X = Cell + T - First;  // in steps from node First
  Extended Value = 0;
  for (int J = 0; J < 4; ++J) {
    Extended Weight = 1;
    for (int L = 0; L < 4; ++L)
      if (L != J) Weight *= (X - L) / (J - L);
    Value += Weight * G[static_cast<size_t>(First + J)];
  }
  return Value;
}

// ln P(R > w) is smooth and falls like -w^2/4: its cubic keeps a small tail's relative precision. Tails below
// this count as 0.
constexpr Extended SmallestRangeTail = 1e-300L;

// f(u) P(R > Q e^u) for u = ln s: the density of u is exp(LnC + V u - V e^(2u)/2).
class TailIntegrand final : public RealFunctionObject {
 public:
  TailIntegrand(const StudRngRV& PassOwner, Extended PassQ, Extended PassV, Extended PassLnC)
      : Owner(PassOwner), Q(PassQ), V(PassV), LnC(PassLnC) {}
  Extended F(Extended U) override {
    const Extended Tail = Owner.RangeTailAt(Q * std::exp(U));
    return Tail == 0 ? 0 : Tail * std::exp(LnC + V * (U - std::exp(2 * U) / 2));
  }

 private:
  const StudRngRV& Owner;
  Extended Q, V, LnC;
};

}  // namespace

Extended StudRngRV::RangeTailAt(Extended W) const {
  if (!(W > 0)) return 1;
  const Extended Steps = W / RangeStep;
  const int Last = static_cast<int>(LnRangeTail.size()) - 1;
  if (Steps >= Last) return 0;
  const int Cell = static_cast<int>(Steps);
  return std::exp(CubicAt(LnRangeTail, Cell, Steps - Cell));
}

void StudRngRV::TabulateRange() {
  if (RangeTailSamples == NSamples) return;
  RangeTail = RangeTailTable(NSamples);
  LnRangeTail.resize(RangeTail.size());
  for (size_t M = 0; M < RangeTail.size(); ++M)
    LnRangeTail[M] = std::log(std::max(RangeTail[M], SmallestRangeTail));
  RangeTailSamples = NSamples;
}

// P(q > Q) = E over s of P(R > Q s), a Gauss-Kronrod integral over u = ln s from where the density of u is
// e^-60 of its peak below to the same above, with pieces ending at its peak u = 0, a few of its widths
// 1/sqrt(2 DF) either side, and where Q s is near the range's mass (u = -ln Q + ln w): its relative precision
// is that of the tail itself, so that the far upper quantiles come out as well as the body.
Extended StudRngRV::UpperTail(Extended Q) {
  if (!(Q > 0)) return 1;
  TabulateRange();
  const Extended V = DF;
  const Extended LnC = V / 2 * std::log(V) - LnGammaFn(V / 2) - (V / 2 - 1) * std::log(2.0L);
  const Extended Lo = -60 / V - 0.5L;
  Extended Hi = 1;
  for (int K = 0; K < 8; ++K) Hi = std::log(1 + 2 * Hi + 120 / V) / 2;
  const Extended Width = 1 / std::sqrt(2 * V), LnQ = std::log(Q);
  std::array<Extended, KronrodInitialPieces + 1> Ends;
  int16_t NEnds = 0;
  Ends[NEnds++] = Lo;
  std::array<Extended, 10> Inside = {-4 * Width,
                                     -2 * Width,
                                     0,
                                     2 * Width,
                                     4 * Width,
                                     std::log(0.5L) - LnQ,
                                     -LnQ,
                                     std::log(2.0L) - LnQ,
                                     std::log(4.0L) - LnQ,
                                     std::log(8.0L) - LnQ};
  std::sort(Inside.begin(), Inside.end());
  for (Extended U : Inside)
    if (U > Ends[NEnds - 1] && U < Hi) Ends[NEnds++] = U;
  Ends[NEnds++] = Hi;
  TailIntegrand Integrand(*this, Q, V, LnC);
  Extended Tail = 0;
  KronrodIntegralOnPieces(Integrand, Ends.data(), NEnds, 0, TailPrecision, Tail);
  return std::clamp<Extended>(Tail, 0, 1);
}

StudRngRV::StudRngRV() {
  SetFamily(Table);
  SetKnown({FunctionType::CDFFn, FunctionType::RandomFn, FunctionType::RawMomentFn, FunctionType::MeanFn,
            FunctionType::VarianceFn});
  UseFineQuantileWidth();
}

Extended StudRngRV::Random() {
  Extended Low = 0, High = 0;
  for (int I = 0; I < NSamples; ++I) {
    const Extended Z = Standard_Normal->Random();
    if (I == 0 || Z < Low) Low = Z;
    if (I == 0 || Z > High) High = Z;
  }
  const Extended S = std::sqrt(ChiSquare.Random() / DF);
  return S > 0 ? (High - Low) / S : UpperBound;
}

Extended StudRngRV::InfiniteMoment(const char* Which) {
  CalcProblem(CalcResultType::NoSuchNumber,
              std::string("Requested infinite ") + Which + " of StudRng distribution.");
  return std::numeric_limits<Extended>::infinity();
}

Extended StudRngRV::RangeMoment(int16_t N) {
  if (N <= 0) return 1;
  TabulateRange();
  // The integrand N w^(N-1) P(R > w) at the nodes and its running integral, cell by cell from the cubic
  // through the four nearest nodes (one-sided at the ends); beyond the table P(R > w) is below 1e-18.
  const int Last = static_cast<int>(RangeTail.size()) - 1;
  std::vector<Extended> G(RangeTail.size());
  for (int M = 0; M <= Last; ++M) G[M] = N * IntPower(M * RangeStep, N - 1) * RangeTail[M];
  Extended Sum = 0;
  for (int M = 0; M < Last; ++M) {
    if (M == 0) {
      Sum += 9 * G[0] + 19 * G[1] - 5 * G[2] + G[3];
    } else if (M == Last - 1) {
      Sum += G[Last - 3] - 5 * G[Last - 2] + 19 * G[Last - 1] + 9 * G[Last];
    } else {
      Sum += -G[M - 1] + 13 * G[M] + 13 * G[M + 1] - G[M + 2];
    }
  }
  return RangeStep * Sum / 24;
}

Extended StudRngRV::InverseSMoment(int16_t N) const {
  if (N <= 0) return 1;
  const Extended V = DF;
  return std::exp(N / 2.0L * std::log(V / 2) + LnGammaFn((V - N) / 2) - LnGammaFn(V / 2));
}

Extended StudRngRV::RawMoment(int16_t N) {
  if (N <= 0) return 1;
  if (N >= DF) return InfiniteMoment("raw moment");
  return RangeMoment(N) * InverseSMoment(N);
}

Extended StudRngRV::Mean() {
  CalcResult = CalcResultType::OK;
  if (DF <= 1) return InfiniteMoment("mean");
  return RawMoment(1);
}

Extended StudRngRV::Variance() {
  CalcResult = CalcResultType::OK;
  if (DF <= 2) return InfiniteMoment("variance");
  const Extended R1 = RangeMoment(1), R2 = RangeMoment(2);
  const Extended S1 = InverseSMoment(1), S2 = InverseSMoment(2);
  return (R2 - R1 * R1) * S2 + R1 * R1 * (S2 - S1 * S1);
}

void StudRngRV::Init(int16_t PassDF, int16_t PassNSamples) {
  BeginInit();
  if (PassDF < 1 || PassNSamples < 2) {
    CalcProblem(CalcResultType::IllegalParms, "Cannot initialize studentized range with df, nsamples = " +
                                                  IntToStr(PassDF) + ", " + IntToStr(PassNSamples));
    return;
  }
  DF = PassDF;
  NSamples = PassNSamples;
  ChiSquare.Init(DF / 2.0L, 0.5L);
  LowerBound = 0;
  // Out past the point where AS 190 leaves no more than InversePrecisP above (its tail falls like q^-DF:
  // with one df the point lies near 1e7), then the search's quantile of 1 - InversePrecisP.
  const Extended Held = 1 - InversePrecisP;
  UpperBound = 1000;
  while (UpperBound < MaxStudRngBound && StudentizedRangeCDF(UpperBound, DF, NSamples) < Held)
    UpperBound *= 2;
  UpperBound = InverseCDF(Held);
  EndInit({static_cast<int32_t>(DF), static_cast<int32_t>(NSamples)});
}

Extended StudRngRV::InverseCDF(Extended P) {
  if (!(P > 0 && P < 1)) return GenericRV::InverseCDF(P);
  return QuantileFromGuess(P, 3, 1);
}

Extended StudRngRV::CDF(Extended X) {
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  return 1 - UpperTail(X);
}

void StartDStudRng() {
  StudRngRV::Table.Register();
}

}  // namespace quorvel
