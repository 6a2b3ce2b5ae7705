#include "dStudRng.h"

#include <array>
#include <cmath>
#include <memory>

#include "UDat2Str.h"
#include "VDisplay.h"
#include "VInfStru.h"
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

StudRngRV::StudRngRV() {
  SetFamily(DistributionType::Continuous, 2, "II", "StudRng");
  SetKnown({FunctionType::CDFFn});
  UseFineQuantileWidth();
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
  LowerBound = 0;
  UpperBound = 1000;
  UpperBound = InverseCDF(0.999L);
  EndInit({static_cast<int32_t>(DF), static_cast<int32_t>(NSamples)});
}

Extended StudRngRV::CDF(Extended X) {
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  return StudentizedRangeCDF(X, DF, NSamples);
}

Extended StudRngRV::IthParm(int16_t IParm) {
  if (IParm == 1) return DF;
  if (IParm == 2) return NSamples;
  ReportIllegalIthParm("StudRng");
  return Unknown;
}

void StudRngRV::ParmsToList(ParameterSet& PList) {
  PList.PutGt(DF, 1);
  PList.PutGt(NSamples, 2);
}

void StudRngRV::ListToParms(ParameterSet& PList) {
  CalcResult = CalcResultType::OK;
  const Extended NewDF = PList.TakeGt(DF, 1);
  const Extended NewNSamples = PList.TakeGt(NSamples, 2);
  Init(RoundToInt(NewDF), RoundToInt(NewNSamples));
}

void StudRngRV::ResetParm(int16_t IParm, Extended NewVal) {
  if (IParm == 1) {
    Init(RoundToInt(NewVal), NSamples);
  } else if (IParm == 2) {
    Init(DF, RoundToInt(NewVal));
  } else {
    ReportIllegalResetParm("StudRng");
  }
}

void StudRngCF(RandomVariable& RV) {
  RV = std::make_unique<StudRngRV>();
}

void StudRngDF(RandomVariable& RV, ParsedCommandType& PC) {
  if (!ArgumentCountIs(PC, 2, "StudRng")) return;
  auto Made = std::make_unique<StudRngRV>();
  int16_t NewDF = 0, NewNSamples = 0;
  if (Int16Argument(PC.Arguments[1].AVal, "StudRng", NewDF) &&
      Int16Argument(PC.Arguments[2].AVal, "StudRng", NewNSamples))
    Made->Init(NewDF, NewNSamples);
  RV = std::move(Made);
}

void StartDStudRng() {
  DistDB.AddOneD("StudRng", 2, "df,NSamples", "IIUUU", StudRngDF, StudRngCF);
}

}  // namespace quorvel
