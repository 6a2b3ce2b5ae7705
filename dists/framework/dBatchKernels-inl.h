// The batched kernels, written once over an instruction-set type S and included by each path's file. S gives
// the vector type V with its lane count W (arithmetic, comparisons and ?: are the compiler's vector
// operators), Load, Store, LoadFirst and StoreFirst (the first n < W lanes; a load pads the others), Set, Any
// (some lane of a comparison true), Sqrt, and SLEEF's Exp, Log and Log1p for V.
// Everything here has internal linkage: code built for a wide instruction set must not be shared with the
// rest of the program.
#include "dBatchKernels.h"

namespace quorvel {
namespace {

template <class S>
struct Kernels {
  using V = typename S::V;
  static constexpr int32_t W = S::W;

  static V NegInf() { return S::Set(-__builtin_inf()); }
  static constexpr double LaneNumbers[MaxSumLanes] = {0, 1, 2, 3, 4, 5, 6, 7};

  // Applies Fn to the vectors of X; the last, partial vector is padded with Pad.
  template <class Fn>
  static void Map(int32_t N, const double* X, double* Out, double Pad, Fn F) {
    int32_t i = 0;
    for (; i + W <= N; i += W) S::Store(Out + i, F(S::Load(X + i)));
    if (i < N) S::StoreFirst(Out + i, F(S::LoadFirst(X + i, N - i, Pad)), N - i);
  }

  // The value inside the bounds, -infinity outside and where the density is 0 in Extended.
  static V Finish(V X, const BatchBounds& B, V Value) {
    const V Lo = S::Set(B.LoIn), Hi = S::Set(B.HiIn), Zero = S::Set(LnZeroDensity);
    const V Inside = X >= Lo && X <= Hi ? Value : NegInf();
    return Inside < Zero ? NegInf() : Inside;
  }

  static V Offset(V X, const SplitLocation& L) { return (X - S::Set(L.Hi)) - S::Set(L.Lo); }

  static void Normal(int32_t N, const double* X, double* Out, const NormalKernel& K) {
    const V InvSigma = S::Set(K.InvSigma), LnScale = S::Set(K.LnScale), Half = S::Set(0.5);
    Map(N, X, Out, K.Mu.Hi, [&](V x) {
      const V z = Offset(x, K.Mu) * InvSigma;
      return Finish(x, K.Bounds, LnScale - Half * (z * z));
    });
  }

  static void Exponential(int32_t N, const double* X, double* Out, const ExponentialKernel& K) {
    const V Rate = S::Set(K.Rate), LnRate = S::Set(K.LnRate);
    Map(N, X, Out, K.Bounds.LoIn, [&](V x) { return Finish(x, K.Bounds, LnRate - Rate * x); });
  }

  static void Gamma(int32_t N, const double* X, double* Out, const GammaKernel& K) {
    const V Shape = S::Set(K.ShapeLess1), Rate = S::Set(K.Rate), C = S::Set(K.Constant), Cap = S::Set(K.Cap);
    const V Tiny = S::Set(__DBL_DENORM_MIN__);
    Map(N, X, Out, 1.0, [&](V x) {
      const V Positive = x > Tiny ? x : Tiny;  // ln of lanes outside the support is never used
      const V L = C + Shape * S::Log(Positive) - Rate * x;
      return Finish(x, K.Bounds, L > Cap ? Cap : L);
    });
  }

  static void LogNormal(int32_t N, const double* X, double* Out, const LogNormalKernel& K) {
    const V Mu = S::Set(K.Mu), InvSigma = S::Set(K.InvSigma), LnScale = S::Set(K.LnScale), Half = S::Set(0.5);
    const V Tiny = S::Set(__DBL_DENORM_MIN__);
    Map(N, X, Out, 1.0, [&](V x) {
      const V LnX = S::Log(x > Tiny ? x : Tiny);
      const V z = (LnX - Mu) * InvSigma;
      return Finish(x, K.Bounds, LnScale - LnX - Half * (z * z));
    });
  }

  static void Weibull(int32_t N, const double* X, double* Out, const WeibullKernel& K) {
    const V InvScale = S::Set(K.InvScale), Power = S::Set(K.Power), LnScale = S::Set(K.LnScale);
    const V One = S::Set(1.0), Tiny = S::Set(__DBL_DENORM_MIN__);
    Map(N, X, Out, K.Origin.Hi + 1, [&](V x) {
      const V z = Offset(x, K.Origin) * InvScale;
      const V LnZ = S::Log(z > Tiny ? z : Tiny);
      return Finish(x, K.Bounds, LnScale + (Power - One) * LnZ - S::Exp(Power * LnZ));
    });
  }

  static void Wald3(int32_t N, const double* X, double* Out, const Wald3Kernel& K) {
    const V A = S::Set(K.A), Mu = S::Set(K.Mu), TwoSigmaSqr = S::Set(K.TwoSigmaSqr), C = S::Set(K.Constant);
    const V OneHalf = S::Set(1.5), Tiny = S::Set(__DBL_DENORM_MIN__);
    Map(N, X, Out, 1.0, [&](V x) {
      const V Positive = x > Tiny ? x : Tiny;
      const V Gap = A - x * Mu;
      return Finish(x, K.Bounds, C - OneHalf * S::Log(Positive) - Gap * Gap / (Positive * TwoSigmaSqr));
    });
  }

  // ln Phi(a) by AS 66 (Hill, 1973), the normal integral of the normal family, with the tail 0 beyond 7.
  static V LnNormalIntegral(V a) {
    const V A1 = S::Set(0.398942280444), A2 = S::Set(0.399903438504), A3 = S::Set(5.75885480458),
            A4 = S::Set(29.8213557808), A5 = S::Set(2.62433121679), A6 = S::Set(48.6959930692),
            A7 = S::Set(5.92885724438);
    const V B1 = S::Set(0.398942280385), B2 = S::Set(3.8052e-8), B3 = S::Set(1.00000615302),
            B4 = S::Set(3.98064794e-4), B5 = S::Set(1.98615381364), B6 = S::Set(0.151679116635),
            B7 = S::Set(5.29330324926), B8 = S::Set(4.8385912808), B9 = S::Set(15.1508972451),
            B10 = S::Set(0.742380924027), B11 = S::Set(30.789933034), B12 = S::Set(3.99019417011);
    const V Zero = S::Set(0.0), Half = S::Set(0.5), Con = S::Set(1.28), LtOne = S::Set(7.0);
    const V Z = a < Zero ? -a : a;
    const V Y = Z * Z * Half;
    const V Small = Half - Z * (A1 - A2 * Y / (Y + A3 - A4 / (Y + A5 + A6 / (Y + A7))));
    const V Fraction =
        Z - B2 + B3 / (Z + B4 + B5 / (Z - B6 + B7 / (Z + B8 - B9 / (Z + B10 + B11 / (Z + B12)))));
    const auto IsSmall = Z <= Con;
    const V LnTail = S::Log(IsSmall ? Small : B1 / Fraction) - (IsSmall ? Zero : Y);
    const auto Beyond = Z > LtOne;
    const V Down = Beyond ? NegInf() : LnTail;
    const V Up = Beyond ? Zero : S::Log1p(-S::Exp(LnTail));
    return a >= Zero ? Up : Down;
  }

  static void ExGaussian(int32_t N, const double* X, double* Out, const ExGaussianKernel& K) {
    const V InvSigma = S::Set(K.InvSigma), Rate = S::Set(K.Rate), RateSigma = S::Set(K.RateSigma);
    const V LnRate = S::Set(K.LnRate), Half = S::Set(0.5), MillsStart = S::Set(-7.0);
    const V LnSqrt2Pi = S::Set(0.91893853320467274178);
    Map(N, X, Out, K.Mu.Hi, [&](V x) {
      const V d = Offset(x, K.Mu);
      const V z = d * InvSigma;
      const V a = z - RateSigma;
      V L = LnRate + Half * (RateSigma * RateSigma) - d * Rate + LnNormalIntegral(a);
      const auto NeedsMills = a < MillsStart;
      if (S::Any(NeedsMills)) {
        const V T = RateSigma - z;
        V Tail = S::Set(0.0);
        for (int k = 30; k >= 1; --k) Tail = S::Set(k) / (T + Tail);
        const V LnMills = -S::Log(T + Tail);
        L = NeedsMills ? LnRate - Half * (z * z) - LnSqrt2Pi + LnMills : L;
      }
      return Finish(x, K.Bounds, L);
    });
  }

  static void ExWald(int32_t N, const double* X, double* Out, const ExWaldKernel& K) {
    const V Drift = S::Set(K.Drift), A = S::Set(K.A), Sigma = S::Set(K.Sigma), SigmaSqr = S::Set(K.SigmaSqr);
    const V LnExpTerm = S::Set(K.LnExpTerm), Lambda = S::Set(K.Lambda), C = S::Set(K.LnLambda + K.EConstant);
    const V HLo = S::Set(K.HBounds.LoIn), HHi = S::Set(K.HBounds.HiIn), Zero = S::Set(0.0), One = S::Set(1.0);
    const V Two = S::Set(2.0), Limit = S::Set(5.5), Mills = S::Set(0.94), Tiny = S::Set(__DBL_DENORM_MIN__);
    const V LnSqrt2Pi = S::Set(0.91893853320467274178);
    Map(N, X, Out, 1.0, [&](V x) {
      const V Positive = x > Tiny ? x : Tiny;
      const V F = Sigma * S::Sqrt(Positive);
      const V D = Positive * Drift;
      const V Sum = D + A, Gap = D - A;
      const V LnFirst = LnNormalIntegral(Gap / F);
      const V u = Sum / F;
      const V Asymptotic = S::Log(F / Sum) - LnSqrt2Pi - Gap * Gap / (Positive * Two * SigmaSqr) -
                           Mills * SigmaSqr * Positive / (Sum * Sum);
      const V LnSecond = u > Limit ? Asymptotic : LnExpTerm + LnNormalIntegral(-u);
      const V d = LnFirst - LnSecond;
      const V Larger = d > Zero ? LnFirst : LnSecond;
      V LnH = d == d ? Larger + S::Log(One + S::Exp(d > Zero ? -d : d)) : LnFirst + LnSecond;
      LnH = LnH > Zero ? Zero : LnH;
      LnH = x < HLo ? NegInf() : (x > HHi ? Zero : LnH);
      return Finish(x, K.Bounds, C - Lambda * x + LnH);
    });
  }

  static void Constant(int32_t N, const double* X, double* Out, const BatchBounds& B, double Value) {
    const V C = S::Set(Value);
    Map(N, X, Out, B.LoIn, [&](V x) { return Finish(x, B, C); });
  }

  // In passes over the chunk, so that the library's out-of-line exp and log run in loops of their own, with
  // nothing else live across the calls: the larger term and the (negative) gap, e^gap, ln(1 + e^gap), the
  // sum. ln(1 + e) for e in [0, 1] is within an ulp of the sum's scale, which is all the sum needs.
  static void LogAddExp(int32_t N, double* Acc, double* T, double LnP, bool First) {
    const V P = S::Set(LnP), Zero = S::Set(0.0), One = S::Set(1.0), LnZero = S::Set(LnZeroDensity);
    if (First) {
      Map(N, T, Acc, 0.0, [&](V t) {
        const V Sum = t + P;
        return Sum < LnZero ? NegInf() : Sum;
      });
      return;
    }
    // The larger term goes to Acc, the gap (at most 0) to T.
    const auto Split = [&](V a, V t, V& Gap) {
      const V b = t + P;
      const V d = a - b;
      const auto Defined = d == d;  // not both -infinity, and no NaN
      Gap = Defined ? (d > Zero ? -d : d) : NegInf();
      return Defined ? (d > Zero ? a : b) : a + b;  // -infinity + -infinity keeps the zero density; NaN stays
    };
    int32_t i = 0;
    for (; i + W <= N; i += W) {
      V Gap;
      S::Store(Acc + i, Split(S::Load(Acc + i), S::Load(T + i), Gap));
      S::Store(T + i, Gap);
    }
    if (i < N) {
      V Gap;
      S::StoreFirst(Acc + i, Split(S::LoadFirst(Acc + i, N - i, 0.0), S::LoadFirst(T + i, N - i, 0.0), Gap),
                    N - i);
      S::StoreFirst(T + i, Gap, N - i);
    }
    // e^Gap and ln(1 + e^Gap) each in a loop of its own, with nothing else live across the library's calls.
    Map(N, T, T, 0.0, [&](V Gap) { return S::Exp(Gap); });
    Map(N, T, T, 0.0, [&](V e) { return S::Log(One + e); });
    const auto Add = [&](V Larger, V Ln) {
      const V Sum = Larger + Ln;
      return Sum < LnZero ? NegInf() : Sum;
    };
    for (i = 0; i + W <= N; i += W) S::Store(Acc + i, Add(S::Load(Acc + i), S::Load(T + i)));
    if (i < N)
      S::StoreFirst(Acc + i, Add(S::LoadFirst(Acc + i, N - i, 0.0), S::LoadFirst(T + i, N - i, 0.0)), N - i);
  }

  // e^x for x <= 0 (NaN aside), inline: Cody and Waite's reduction x = n ln 2 + r, |r| <= ln 2 / 2, with ln 2
  // in two parts, and e^r by its Taylor polynomial to r^12 (truncation below 2e-16 relative); 2^n is built in
  // the exponent bits. Below -708 the result is e^-708 (about 3e-308), 0 to any sum with 1.
  static V ExpNonPositive(V x) {
    using I = typename S::VI;
    const V Magic = S::Set(6755399441055744.0);  // 1.5 * 2^52: adding it rounds to an integer
    const V Low = S::Set(-708.0);
    x = x < Low ? Low : x;
    const V t = x * S::Set(1.4426950408889634074) + Magic;
    const V n = t - Magic;
    const V r = (x - n * S::Set(0.693147180369123816490)) - n * S::Set(1.90821492927058770002e-10);
    // Estrin's scheme: pairs, then pairs of pairs, so that the terms are formed side by side.
    const V r2 = r * r, r4 = r2 * r2, r8 = r4 * r4;
    const auto Pair = [&](double c0, double c1) { return S::Set(c0) + S::Set(c1) * r; };
    const V p01 = Pair(1.0, 1.0), p23 = Pair(0.5, 1.0 / 6), p45 = Pair(1.0 / 24, 1.0 / 120);
    const V p67 = Pair(1.0 / 720, 1.0 / 5040), p89 = Pair(1.0 / 40320, 1.0 / 362880);
    const V p1011 = Pair(1.0 / 3628800, 1.0 / 39916800), p12 = S::Set(1.0 / 479001600);
    const V q0 = p01 + p23 * r2, q1 = p45 + p67 * r2, q2 = p89 + p1011 * r2;
    const V p = (q0 + q1 * r4) + (q2 + p12 * r4) * r8;
    const I Bits = (__builtin_bit_cast(I, t) - __builtin_bit_cast(I, Magic) + 1023) << 52;
    return p * __builtin_bit_cast(V, Bits);
  }

  // The sum over i of max(a, b) + ln(1 + e^-|a - b|) for the pairs of terms Terms(i, Count, a, b) gives for
  // the values i.. i + Count - 1 (Count < W: the other lanes are left out), with one exponential per value:
  // the maxima are summed with compensation (Neumaier, in every lane) and the factors 1 + e^-|a - b|, each in
  // [1, 2], are multiplied in each lane, 64 vectors at a time (a product below 2^64 per lane, 2^512 over the
  // widest vector), with one logarithm of the lanes' product per block. The rounding of a block's product, at
  // most 64 W ulps relative, is below 1e-13 in its logarithm. A value whose terms are not both finite, or
  // whose larger term is near LnZeroDensity, makes it return false: the caller then takes the values one by
  // one. In three passes over each block (the larger terms and the gaps, e^gap, the sums and products), so
  // that each loop keeps its few values in registers.
  template <class PairOfTerms>
  static bool SumOfLogAddExp(int32_t N, PairOfTerms Terms, double* Sums, double* Corrections) {
    const V Zero = S::Set(0.0), One = S::Set(1.0);
    const V Floor = S::Set(LnZeroDensity + 1.0), Ceiling = S::Set(__DBL_MAX__);
    V Sum = Zero, Correction = Zero;
    const auto Add = [&](V v) {
      const V t = Sum + v;
      const V AbsSum = Sum < Zero ? -Sum : Sum, AbsV = v < Zero ? -v : v;
      Correction = Correction + (AbsSum >= AbsV ? (Sum - t) + v : (v - t) + Sum);
      Sum = t;
    };
    constexpr int32_t Block = 64 * W;
    double Larger[Block], Gap[Block];
    for (int32_t BlockStart = 0; BlockStart < N; BlockStart += Block) {
      const int32_t Length = BlockStart + Block < N ? Block : N - BlockStart;
      bool Clean = true;
      for (int32_t i = 0; i < Length; i += W) {
        const int32_t Count = Length - i < W ? Length - i : W;
        V a, b;
        Terms(BlockStart + i, Count, a, b);
        const V d = a - b;
        V Large = d > Zero ? a : b;
        V Negative = d > Zero ? -d : d;
        // Both terms -infinity or either NaN make d NaN; +infinity is beyond the ceiling.
        auto Bad = Large < Floor || Large > Ceiling || d != d;
        if (Count < W) {  // the unused lanes add 0 and a factor 1
          const auto Used = S::Load(LaneNumbers) < S::Set(Count);
          Bad = Bad && Used;
          Large = Used ? Large : Zero;
          Negative = Used ? Negative : NegInf();
        }
        Clean = Clean && !S::Any(Bad);
        S::Store(Larger + i, Large);
        S::Store(Gap + i, Negative);
      }
      if (!Clean) return false;
      const int32_t Vectors = (Length + W - 1) / W;
      for (int32_t k = 0; k < Vectors; ++k) S::Store(Gap + k * W, ExpNonPositive(S::Load(Gap + k * W)));
      V Product = One;
      for (int32_t k = 0; k < Vectors; ++k) {
        Add(S::Load(Larger + k * W));
        Product = Product * (One + S::Load(Gap + k * W));
      }
      // The lanes' products multiplied (below 2^512) and one logarithm, added to the first lane.
      double Lanes[W];
      S::Store(Lanes, Product);
      double Total = 1;
      for (int32_t k = 0; k < W; ++k) Total *= Lanes[k];
      for (int32_t k = 0; k < W; ++k) Lanes[k] = k == 0 ? __builtin_log(Total) : 0.0;
      Add(S::Load(Lanes));
    }
    S::Store(Sums, Sum);
    S::Store(Corrections, Correction);
    for (int32_t k = W; k < MaxSumLanes; ++k) Sums[k] = Corrections[k] = 0;
    return true;
  }

  static bool LogAddExpSum(int32_t N, const double* A, const double* B, double LnPA, double LnPB,
                           double* Sums, double* Corrections) {
    const V PA = S::Set(LnPA), PB = S::Set(LnPB);
    return SumOfLogAddExp(
        N,
        [&](int32_t i, int32_t Count, V& a, V& b) {
          a = (Count < W ? S::LoadFirst(A + i, Count, 0.0) : S::Load(A + i)) + PA;
          b = (Count < W ? S::LoadFirst(B + i, Count, 0.0) : S::Load(B + i)) + PB;
        },
        Sums, Corrections);
  }

  // The normal kernel's log-density without the final check against LnZeroDensity (the sum does its own).
  static V NormalTerm(V x, const NormalKernel& K, V InvSigma, V LnScale) {
    const V Half = S::Set(0.5), Lo = S::Set(K.Bounds.LoIn), Hi = S::Set(K.Bounds.HiIn);
    const V z = Offset(x, K.Mu) * InvSigma;
    return x >= Lo && x <= Hi ? LnScale - Half * (z * z) : NegInf();
  }

  static bool TwoNormalSum(int32_t N, const double* X, const NormalKernel& KA, const NormalKernel& KB,
                           double LnPA, double LnPB, double* Sums, double* Corrections) {
    const V InvA = S::Set(KA.InvSigma), InvB = S::Set(KB.InvSigma);
    const V ScaleA = S::Set(KA.LnScale + LnPA), ScaleB = S::Set(KB.LnScale + LnPB);
    return SumOfLogAddExp(
        N,
        [&](int32_t i, int32_t Count, V& a, V& b) {
          const V x = Count < W ? S::LoadFirst(X + i, Count, KA.Mu.Hi) : S::Load(X + i);
          a = NormalTerm(x, KA, InvA, ScaleA);
          b = NormalTerm(x, KB, InvB, ScaleB);
        },
        Sums, Corrections);
  }

  static void Exp(int32_t N, double* Values) {
    Map(N, Values, Values, 0.0, [&](V v) { return S::Exp(v); });
  }

  // Neumaier's compensated sum in every lane.
  static int32_t SumFinite(int32_t N, const double* Values, double* Sums, double* Corrections) {
    const V Zero = S::Set(0.0), One = S::Set(1.0), Minus = NegInf();
    V Sum = Zero, Correction = Zero, Count = Zero;
    const auto Add = [&](V v) {
      const auto Impossible = v == Minus;
      Count = Count + (Impossible ? One : Zero);
      v = Impossible ? Zero : v;
      const V t = Sum + v;
      const V AbsSum = Sum < Zero ? -Sum : Sum, AbsV = v < Zero ? -v : v;
      Correction = Correction + (AbsSum >= AbsV ? (Sum - t) + v : (v - t) + Sum);
      Sum = t;
    };
    int32_t i = 0;
    for (; i + W <= N; i += W) Add(S::Load(Values + i));
    if (i < N) Add(S::LoadFirst(Values + i, N - i, 0.0));
    double CountLanes[W];
    S::Store(Sums, Sum);
    S::Store(Corrections, Correction);
    S::Store(CountLanes, Count);
    double Total = 0;
    for (int32_t k = 0; k < W; ++k) Total += CountLanes[k];
    for (int32_t k = W; k < MaxSumLanes; ++k) Sums[k] = Corrections[k] = 0;
    return static_cast<int32_t>(Total);
  }

  static double RawExpLog(int32_t N, const double* X) {
    const V One = S::Set(1.0);
    V Sum = S::Set(0.0);
    int32_t i = 0;
    for (; i + W <= N; i += W) {
      const V Square = S::Load(X + i) * S::Load(X + i);
      Sum = Sum + S::Exp(-Square) + S::Log(One + Square);
    }
    double Lanes[W];
    S::Store(Lanes, Sum);
    double Total = 0;
    for (int32_t k = 0; k < W; ++k) Total += Lanes[k];
    return Total;
  }

  static constexpr BatchKernelTable Table(const char* Name) {
    return {&Normal,   &Exponential, &Gamma,        &LogNormal,    &Weibull, &Wald3,     &ExGaussian, &ExWald,
            &Constant, &LogAddExp,   &LogAddExpSum, &TwoNormalSum, &Exp,     &SumFinite, &RawExpLog,  Name};
  }
};

}  // namespace
}  // namespace quorvel
