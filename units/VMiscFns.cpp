#include "VMiscFns.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <utility>

#include "UDat2Str.h"
#include "UStop.h"
#include "VDisplay.h"

namespace quorvel {

std::array<Extended, LnIntegerTblSize + 1> LnIntegerTbl{};
bool LnIntegerTblMade = false;

namespace {

// The ratios are probabilities; rounding and the Lanczos error can carry a sum just past 0 or 1.
Extended ClampToUnit(Extended Prob) {
  return Prob < 0 ? 0 : (Prob > 1 ? 1 : Prob);
}

// Lanczos series coefficients (index 0 unused) and the start value of its sum.
constexpr std::array<Extended, 7> GamConstants{
    0.0L,           76.180091729406L, -86.505320327112L, 24.01409822223L, -1.23173951614L,
    0.00120858003L, -0.00000536382L};
constexpr Extended LanczosSeriesStart = 1.000000000178L;
constexpr Extended LnSqrt2Pi = 0.918938533204672741780329736405617639861L;  // ln(sqrt(2 pi))

constexpr Extended Acu = 1e-7L;   // convergence limit of the incomplete gamma
constexpr Extended OFLO = 1e30L;  // rescaling limit of its continued fraction

constexpr Extended Epsilon = 1e-6L;  // small-argument threshold and relative limit of the incomplete beta
constexpr Extended Eps2 = 1e-50L;    // negligible first term of its finite sum

// Number text for the fatal messages: scientific, with the 18 digits an extended real holds.
std::string SciText(Extended X) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17Le", X);
  return buf;
}

std::string PowerOfMessage(const char* What, Extended Base, Extended Power) {
  return std::string("PowerOf ") + What + " with Base, Power = " + RealToStr(Base) + " " + RealToStr(Power);
}

[[noreturn]] void PowerOfInvalid(Extended Base, Extended Power) {
  const std::string Mess = PowerOfMessage("invalid arguments", Base, Power);
  CalcProblem(CalcResultType::ProgrammerError, Mess);
  // The stop skips the problem summary, so a held or silenced report would never be seen.
  if (HiddenSilent || HoldProblemReports || !ReportToScreen)
    std::cout << RespCue << "Warning:  " << Mess << '\n';
  StopProgram(1);
}

[[noreturn]] void BetaIIllegal(Extended P, Extended Q, Extended X) {
  std::cout << "WARNING: Illegal parameters in call to BetaI.\n"
            << "The values of P & Q must be positive.  They are " << SciText(P) << " & " << SciText(Q) << '\n'
            << "The value  of X must be between 0 and 1. It is " << SciText(X) << '\n';
  StopProgram(1);
}

// Sum of the Lanczos series for Gamma(x + 1).
Extended LanczosSeries(Extended x) {
  Extended Ser = LanczosSeriesStart;
  for (int I = 1; I <= 6; ++I) Ser += GamConstants[I] / (x + I);
  return Ser;
}

// Series of the incomplete gamma ratio, without the factor X^P e^-X / Gamma(P) / P.
Extended GammaSeries(Extended X, Extended P) {
  Extended Gin = 1, Term = 1, Rn = P;
  do {
    Rn += 1;
    Term = Term * X / Rn;
    Gin += Term;
  } while (!(Term <= Acu));
  return Gin;
}

// Continued fraction of the upper incomplete gamma ratio, without the factor X^P e^-X / Gamma(P).
Extended GammaFraction(Extended X, Extended P) {
  Extended A = 1 - P, B = A + X + 1, Term = 0;
  std::array<Extended, 7> PN{0, 1, X, X + 1, X * B, 0, 0};
  Extended Gin = PN[3] / PN[4];
  for (;;) {
    A += 1;
    B += 2;
    Term += 1;
    const Extended An = A * Term;
    for (int I = 1; I <= 2; ++I) PN[I + 4] = B * PN[I + 2] - An * PN[I];
    if (PN[6] != 0) {
      const Extended Rn = PN[5] / PN[6];
      const Extended Dif = std::fabs(Gin - Rn);
      if (Dif <= Acu && Dif <= Acu * Rn) return Gin;
      Gin = Rn;
    }
    for (int I = 1; I <= 4; ++I) PN[I] = PN[I + 2];
    if (std::fabs(PN[5]) >= OFLO)
      for (int I = 1; I <= 4; ++I) PN[I] /= OFLO;
  }
}

// I_Y(P, Q) for 0 < Y <= 1/2: an infinite series for I_Y(P, PS), PS the fractional part of Q (1 for an
// integer Q), plus a finite sum stepping the second shape from Q down to PS. Terms that underflow are
// carried as a mantissa and a count of SmallestPos factors.
Extended BetaIRatio(Extended P, Extended Q, Extended Y) {
  Extended PS = Q - std::trunc(Q);
  if (PS == 0) PS = 1;
  const Extended PX = P * std::log(Y);
  const Extended LnGammaPQ = LnGammaFn(P + Q);
  const Extended LnGammaP = LnGammaFn(P);
  const Extended LnGammaQ = LnGammaFn(Q);
  const Extended LnP = std::log(P);
  if (Y <= Epsilon) return std::exp(PX + LnGammaPQ - LnP - LnGammaP - LnGammaQ);

  Extended InfSum = 0;
  Extended XB = LnGammaFn(P + PS) - LnGammaFn(PS) + PX - LnP - LnGammaP;
  if (std::trunc(XB / LnSmallestPos) == 0) {  // the leading term is representable
    InfSum = std::exp(XB);
    Extended Cnt = InfSum * P, WH = 0;
    do {
      WH += 1;
      Cnt = Cnt * (WH - PS) * Y / WH;
      XB = Cnt / (P + WH);
      InfSum += XB;
    } while (!(InfSum >= XB / Epsilon));
  }

  Extended FinSum = 0;
  if (Q > 1) {
    XB = PX + Q * std::log(1 - Y) + LnGammaPQ - LnGammaP - std::log(Q) - LnGammaQ;
    Extended Scale = std::trunc(XB / LnSmallestPos);  // SmallestPos factors not held in Cnt
    if (Scale < 0) Scale = 0;
    const Extended C = 1 / (1 - Y);
    Extended Cnt = std::exp(XB - Scale * LnSmallestPos);
    Extended PrevWH = Q, WH = Q;
    const Extended FirstRatio = C * PrevWH / (P + WH - 1);  // at most 1 when the terms only decrease
    if (!(Cnt * FirstRatio <= Eps2 && FirstRatio <= 1)) {
      for (;;) {
        WH -= 1;
        if (WH <= 0) break;
        if (FirstRatio <= 1 && FinSum >= Cnt / Epsilon) break;
        Cnt = C * PrevWH * Cnt / (P + WH);
        if (Cnt > 1) {
          Scale -= 1;
          Cnt *= SmallestPos;
        }
        PrevWH = WH;
        if (Scale == 0) FinSum += Cnt;
      }
    }
  }
  return InfSum + FinSum;
}

}  // namespace

Extended NChooseK(int16_t N, int16_t K) {
  if (K > N || K < 0) return 0;
  const int32_t NP1 = N + 1;
  Extended Total = 1;
  // Each partial product is itself a binomial coefficient, so the result is exact while it fits.
  if (K > N / 2) {
    for (int32_t I = K + 1; I <= N; ++I) Total = Total * I / (I - K);
  } else {
    for (int32_t I = 1; I <= K; ++I) Total = Total * (NP1 - I) / I;
  }
  return Total;
}

Extended LnNChooseK(int16_t N, int16_t K) {
  if (K >= N || K <= 0) return 0;
  const int32_t NP1 = N + 1;
  Extended Total = 0;
  if (K > N / 2) {
    for (int32_t I = K + 1; I <= N; ++I) Total += std::log(static_cast<Extended>(I) / (NP1 - I));
  } else {
    for (int32_t I = 1; I <= K; ++I) Total += std::log(static_cast<Extended>(NP1 - I) / I);
  }
  return Total;
}

Extended BetaFn(Extended P, Extended Q) {
  return std::exp(LnGammaFn(P) + LnGammaFn(Q) - LnGammaFn(P + Q));
}

Extended BetaI(Extended P, Extended Q, Extended X) {
  // Written so that a NaN or infinite argument is refused as well.
  if (!(P > 0 && Q > 0 && X >= 0 && X <= 1) || std::isinf(P) || std::isinf(Q)) BetaIIllegal(P, Q, X);
  const bool LargeX = X > 0.5L;
  Extended Y = X;
  if (LargeX) {
    std::swap(P, Q);
    Y = 1 - X;
  }
  const Extended Prob = (X == 0 || X == 1) ? 0 : BetaIRatio(P, Q, Y);
  return ClampToUnit(LargeX ? 1 - Prob : Prob);
}

Extended GammaFn(Extended Z) {
  const Extended x = Z - 1;
  const Extended Ser = LanczosSeries(x);
  const Extended Base = x + 5.5L, Power = x + 0.5L;
  const Extended PowerLn = Power * std::log(Base);
  if (std::fabs(PowerLn) <= MaxExp) return PowerOf(Base, Power) * Sqrt2Pi * std::exp(-Base) * Ser;
  // The power alone overflows; Gamma(Z) itself is representable up to Z of about 1755.
  if (PowerLn - Base + LnSqrt2Pi + std::log(Ser) <= MaxExp) return std::exp(PowerLn - Base) * Sqrt2Pi * Ser;
  return PowerOf(Base, Power);  // reports the overflow and gives LargestPos
}

Extended LnGammaFn(Extended Z) {
  const Extended x = Z - 1;
  return (x + 0.5L) * std::log(x + 5.5L) + LnSqrt2Pi - x - 5.5L + std::log(LanczosSeries(x));
}

Extended GammaIntegral(Extended X, Extended P, Extended G) {
  if (X < 0) {
    CalcProblem(CalcResultType::RVOutOfRange, "GammaIntegral received x < 0.");
    return 0;
  }
  if (X == 0) return 0;
  // Neither loop below could end on these.
  if (std::isnan(X) || !(P >= 0) || std::isinf(P)) {
    CalcProblem(CalcResultType::Undefined, "GammaIntegral received an illegal shape or an undefined x.");
    return 0;
  }
  if (P == 0 || std::isinf(X)) return 1;  // the limits of the ratio
  const Extended Factor = std::exp(P * std::log(X) - X - G);
  const bool UseFraction = X > 1 && X >= P;
  // A factor that underflows decides the result, and the loops need not run (far out they could not end).
  if (Factor == 0) return UseFraction ? 1 : 0;
  if (UseFraction) return ClampToUnit(1 - Factor * GammaFraction(X, P));
  return ClampToUnit(GammaSeries(X, P) * Factor / P);
}

Extended Logit(Extended Min, Extended Max, Extended Slope, Extended X) {
  if (-X * Slope > MaxExp) {
    CalcProblem(CalcResultType::PrecisionProblem, "Overflow in Logit.");
    return Min;
  }
  if (X * Slope > MaxExp) {
    CalcProblem(CalcResultType::PrecisionProblem, "Overflow in Logit.");
    return Max;
  }
  return Min + (Max - Min) / (1 + std::exp(-X * Slope));
}

Extended InvLogit(Extended Min, Extended Max, Extended Slope, Extended P) {
  if (P <= Min) return Min;
  if (P >= Max) return Max;
  return std::log((P - Min) / (Max - P)) / Slope;
}

Extended ArcSin(Extended X) {
  if (!(X >= -1 && X <= 1)) {
    std::cout << "ArcSin argument " << SciText(X) << " out of range [-1,1]\n";
    StopProgram(1);
  }
  if (X == 1) return HalfPi;
  if (X == -1) return -HalfPi;
  return std::atan(X / std::sqrt((1 - X) * (1 + X)));
}

Extended ArcCos(Extended X) {
  return HalfPi - ArcSin(X);
}

Extended PowerOf(Extended Base, Extended Power) {
  if (Power == 0) return 1;
  if (Base == 0) return 0;
  const Extended L = std::fabs(Power * std::log(std::fabs(Base)));
  if (L <= MaxExp) {
    if (Base > 0) return std::exp(Power * std::log(Base));
    if (Power != std::trunc(Power)) PowerOfInvalid(Base, Power);
    const Extended Magnitude = PowerOf(-Base, Power);
    return std::fmod(Power, 2) != 0 ? -Magnitude : Magnitude;
  }
  const bool Underflow = (Power > 0 && std::fabs(Base) < 1) || (Power < 0 && std::fabs(Base) > 1);
  if (Underflow) {
    CalcProblem(CalcResultType::PrecisionProblem, PowerOfMessage("underflow", Base, Power));
    return 0;
  }
  CalcProblem(CalcResultType::PrecisionProblem, PowerOfMessage("overflow", Base, Power));
  // A negative Base with an odd integral Power overflows towards minus infinity.
  const bool NegativeResult = Base < 0 && Power == std::trunc(Power) && std::fmod(Power, 2) != 0;
  return NegativeResult ? LargestNeg : LargestPos;
}

Extended TavAExp(Extended A, Extended NeedExp) {
  // N > 1.1 for the exponents this is meant for; at 1.1 below them, which keeps the division defined.
  const Extended N = 1.1L * std::fmax(NeedExp, MaxExp) / MaxExp;
  const Extended SmallA = PowerOf(A, 1 / N);
  const Extended Result1 = SmallA * std::exp(NeedExp / N);
  return PowerOf(Result1, N);
}

void MakeLnIntegerTbl() {
  if (LnIntegerTblMade) return;
  for (int I = 1; I <= LnIntegerTblSize; ++I) LnIntegerTbl[I] = std::log(static_cast<Extended>(I));
  LnIntegerTblMade = true;
}

Extended LinearInterp(Extended PreX, Extended PostX, Extended PreFn, Extended PostFn, Extended Crit) {
  const bool Rising = PreFn <= Crit && Crit <= PostFn;
  const bool Falling = PostFn <= Crit && Crit <= PreFn;
  if (PostFn != PreFn && PreX < PostX && (Rising || Falling))
    return PreX + (PostX - PreX) * (Crit - PreFn) / (PostFn - PreFn);
  std::cout << SciText(PreX) << ' ' << SciText(PostX) << ' ' << SciText(PreFn) << ' ' << SciText(PostFn)
            << ' ' << SciText(Crit) << '\n'
            << "Error in linear interpolation; type return to continue.\n";
  std::cout.flush();
  std::string Line;
  std::getline(std::cin, Line);  // returns at end of input
  return (PreX + PostX) / 2;
}

void StartVMiscFns() {
  LnIntegerTblMade = false;
}

}  // namespace quorvel
