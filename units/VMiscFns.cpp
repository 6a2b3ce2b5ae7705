#include "VMiscFns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <utility>

#include "UDat2Str.h"
#include "UStop.h"
#include "UserIO.h"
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
constexpr Extended TwoPiL = 2 * std::numbers::pi_v<Extended>;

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

// ---------------------------------------------------------------------------------------------------------
// The incomplete gamma and beta ratios. Both are a factor in closed form times a series, a continued fraction
// or, for the gamma at large shapes near its centre, Temme's uniform asymptotic expansion; each stops where
// its terms no longer change the extended result, within a bounded number of steps.

constexpr Extended Eps = 0x1p-64L;          // half a unit in the last place of 1: a series' limit
constexpr Extended FractionEps = 0x1p-62L;  // a continued fraction's, whose steps round on both sides of 1
constexpr Extended Tiny = 1e-4000L;         // the continued fractions' stand-in for a zero denominator
constexpr int MaxSeriesTerms = 2000;
constexpr int MaxFractionSteps = 20000;

// ln(1 + T) - T for T > -1, without the cancellation of the two near T = 0 (the series there).
Extended Log1pmx(Extended T) {
  if (std::fabs(T) > 0.25L) return std::log1p(T) - T;
  Extended Power = T * T, Sum = 0;  // Power = T^K
  for (int K = 2; K < 200; ++K, Power *= T) {
    const Extended Term = Power / K;
    Sum += K % 2 == 0 ? -Term : Term;
    if (std::fabs(Term) <= Eps * std::fabs(Sum)) break;
  }
  return Sum;
}

// B_{2j} / (2j (2j - 1)), j = 1..12: the Stirling series of ln Gamma.
constexpr std::array<Extended, 12> StirlingCoefficients{
    8.33333333333333333333e-2L,  -2.77777777777777777778e-3L, 7.93650793650793650794e-4L,
    -5.95238095238095238095e-4L, 8.41750841750841750842e-4L,  -1.91752691752691752692e-3L,
    6.41025641025641025641e-3L,  -2.95506535947712418301e-2L, 1.79644372368830573165e-1L,
    -1.39243221690590111643L,    1.34028640441683919945e+1L,  -1.56848284626002017306e+2L};

// ln Gamma(Z) - ((Z - 1/2) ln Z - Z + ln sqrt(2 pi)) for Z > 0: the Stirling series from 10 on (its 12 terms
// are below 2e-21 there), where ln Gamma itself would carry an absolute error that grows with Z; below 10
// from the library's lgamma.
Extended StirlingCorrection(Extended Z) {
  if (Z < 10) return std::lgamma(Z) - ((Z - 0.5L) * std::log(Z) - Z + LnSqrt2Pi);
  const Extended InvZ2 = 1 / (Z * Z);
  Extended Sum = 0;
  for (int J = static_cast<int>(StirlingCoefficients.size()) - 1; J >= 0; --J)
    Sum = Sum * InvZ2 + StirlingCoefficients[static_cast<size_t>(J)];
  return Sum / Z;
}

// A (ln(X/M) - (X - M)/M): by Log1pmx near X = M, and from ln(X/M) itself further out, where 1 + (X - M)/M
// would have lost the digits of a small X.
Extended ScaledLogRatio(Extended A, Extended X, Extended M) {
  const Extended U = (X - M) / M;
  return std::fabs(U) <= 0.25L ? A * Log1pmx(U) : A * (std::log(X / M) - U);
}

// ln(X^A e^-X / Gamma(A)). From 10 on it is A (ln(X/A) - (X - A)/A) + ln sqrt(A / 2 pi) less the Stirling
// correction, in which no two terms of the size of A cancel.
Extended LnGammaFactor(Extended A, Extended X) {
  if (A < 10) return A * std::log(X) - X - std::lgamma(A);
  return ScaledLogRatio(A, X, A) + 0.5L * std::log(A / TwoPiL) - StirlingCorrection(A);
}

// P(A, X) = X^A e^-X / Gamma(A + 1) * sum_{n >= 0} X^n / ((A + 1) ... (A + n)) for X < A + 1 (the terms
// fall once A + n exceeds X).
Extended LowerGammaSeries(Extended A, Extended X, Extended LnFactor) {
  Extended Term = 1, Sum = 1;
  for (int N = 1; N <= MaxSeriesTerms; ++N) {
    Term *= X / (A + N);
    Sum += Term;
    if (Term <= Eps * Sum) break;
  }
  return std::exp(LnFactor) * Sum / A;
}

// Q(A, X) = X^A e^-X / Gamma(A) / (X + 1 - A - 1 (1 - A) / (X + 3 - A - 2 (2 - A) / (X + 5 - A - ...))) for
// X >= A + 1, by the modified Lentz method (Thompson and Barnett, J. Comput. Phys. 64, 1986).
Extended UpperGammaFraction(Extended A, Extended X, Extended LnFactor) {
  Extended B = X + 1 - A, C = 1 / Tiny, D = 1 / B, H = D;
  for (int I = 1; I <= MaxFractionSteps; ++I) {
    const Extended An = -I * (I - A);
    B += 2;
    D = An * D + B;
    if (std::fabs(D) < Tiny) D = Tiny;
    C = B + An / C;
    if (std::fabs(C) < Tiny) C = Tiny;
    D = 1 / D;
    const Extended Delta = D * C;
    H *= Delta;
    if (std::fabs(Delta - 1) <= FractionEps) break;
  }
  return std::exp(LnFactor) * H;
}

// Temme's uniform asymptotic expansion (N. M. Temme, SIAM J. Math. Anal. 10, 1979; DLMF section 8.12):
// Q(A, X) = erfc(eta sqrt(A/2))/2 + e^(-A eta^2/2)/sqrt(2 pi A) sum_k c_k(eta) A^-k, with
// eta^2/2 = lambda - 1 - ln lambda, lambda = X/A, eta of the sign of lambda - 1. Row k holds the Taylor
// coefficients in eta of c_k, c_0 = 1/(lambda - 1) - 1/eta and c_k = c'_{k-1}/eta + (-1)^k g_k/(lambda - 1)
// with g_k those of Gamma*(A) = sum g_k A^-k, computed in mpmath to 60 digits and cut where a term at
// |eta| = 0.35 and A = 20 falls below 1e-22.
constexpr int TemmeMinShape = 20;
constexpr Extended TemmeWindow = 0.3L;  // |lambda - 1| up to which the expansion is used
const Extended TemmeRows[][21] = {
    {-3.33333333333333333333e-1L,  8.33333333333333333333e-2L,   -1.48148148148148148148e-2L,
     1.15740740740740740741e-3L,   3.52733686067019400353e-4L,   -1.787551440329218107e-4L,
     3.9192631785224377817e-5L,    -2.18544851067999216147e-6L,  -1.8540622107151599607e-6L,
     8.29671134095308600502e-7L,   -1.76659527368260793044e-7L,  6.70785354340149858037e-9L,
     1.02618097842403080426e-8L,   -4.38203601845335318655e-9L,  9.14769958223679023418e-10L,
     -2.55141939949462497669e-11L, -5.83077213255042506746e-11L, 2.43619480206674162437e-11L,
     -5.02766928011417558909e-12L, 1.10043920319561347708e-13L,  3.37176326240098537883e-13L},
    {-1.85185185185185185185e-3L, -3.47222222222222222222e-3L,  2.64550264550264550265e-3L,
     -9.90226337448559670782e-4L, 2.05761316872427983539e-4L,   -4.0187757201646090535e-7L,
     -1.8098550334489977837e-5L,  7.64916091608111008464e-6L,   -1.61209008945634460038e-6L,
     4.64712780280743434226e-9L,  1.37863344691572095931e-7L,   -5.75254560351770496402e-8L,
     1.19516285997781473243e-8L,  -1.75432417197476476238e-11L, -1.00915437106004126275e-9L,
     4.16279299184258263623e-10L, -8.56390702649298063807e-11L, 6.06721510160475861513e-14L,
     7.16249896481148539008e-12L, -2.93318664377143711741e-12L},
    {4.13359788359788359788e-3L, -2.68132716049382716049e-3L, 7.71604938271604938272e-4L,
     2.00938786008230452675e-6L, -1.07366532263651605215e-4L, 5.29234488291201254164e-5L,
     -1.27606351886187277134e-5L, 3.42357873409613807419e-8L, 1.37219573090629332056e-6L,
     -6.29899213838005502291e-7L, 1.42806142060642417916e-7L, -2.04770984219908660149e-10L,
     -1.40925299108675210533e-8L, 6.22897408492202203356e-9L, -1.36704883966171134993e-9L,
     9.42835615901467819548e-13L, 1.28722524000893180595e-10L, -5.56459561343633211465e-11L,
     1.19759355463669810036e-11L},
    {6.49434156378600823045e-4L, 2.29472093621399176955e-4L, -4.69189494395255712128e-4L,
     2.67720632062838852962e-4L, -7.56180167188397641073e-5L, -2.39650511386729665193e-7L,
     1.10826541153473023615e-5L, -5.6749528269915965675e-6L, 1.42309007324358839146e-6L,
     -2.78610802915281422406e-11L, -1.69584040919302772899e-7L, 8.09946490538808236335e-8L,
     -1.91111684859736540607e-8L, 2.39286204398081179686e-12L, 2.0620131815488798437e-9L,
     -9.46049666185513217375e-10L, 2.1541049775774907838e-10L},
    {-8.61888290916711698605e-4L, 7.84039221720066627474e-4L, -2.99072480303190179733e-4L,
     -1.46384525788434181781e-6L, 6.64149821546512218666e-5L, -3.96836504717943466443e-5L,
     1.13757269706784190981e-5L, 2.50749722623753280165e-10L, -1.69541495365583060147e-6L,
     8.90750753220530968883e-7L, -2.29293483400080487057e-7L, 2.95679413754404904697e-11L,
     2.88658297427087836297e-8L, -1.41897394378032193895e-8L, 3.4463580499464897066e-9L,
     -2.3024517174528067132e-13L, -3.94092330280464052751e-10L},
    {-3.36798553366358150309e-4L, -6.97281375836585777429e-5L, 2.77275324495939207873e-4L,
     -1.99325705161888477003e-4L, 6.79778047793720783882e-5L, 1.41906292064396701483e-7L,
     -1.35940481897686932785e-5L, 8.01847025633420153972e-6L, -2.29148117650809517038e-6L,
     -3.25247355129845395166e-10L, 3.46528464910852649559e-7L, -1.84471871911713432765e-7L,
     4.82409670378941807564e-8L, -1.79894667217435153026e-14L, -6.30619450001352343518e-9L,
     3.16241762877456793774e-9L},
    {5.31307936463992223166e-4L, -5.92166437353693882865e-4L, 2.70878209671804482771e-4L,
     7.90235323266032787212e-7L, -8.15396936756196875093e-5L, 5.61168275310624965004e-5L,
     -1.83291165828433755673e-5L, -3.07961345060330478256e-9L, 3.46515536880360908674e-6L,
     -2.0291327396058603727e-6L, 5.7887928631490037089e-7L, 2.33863067382665698933e-13L,
     -8.82860074633048352505e-8L, 4.74359588804081278032e-8L},
    {3.44367606892377671254e-4L, 5.17179090826059219337e-5L, -3.34931610811422363117e-4L,
     2.81269515476323702274e-4L, -1.09765822446847310235e-4L, -1.27410090954844853795e-7L,
     2.77444515115636441571e-5L, -1.82634888057113326614e-5L, 5.78769494973505239894e-6L,
     4.93875893393627039982e-10L, -1.05953670140260427338e-6L, 6.16671437611040747859e-7L,
     -1.75629733590604619379e-7L},
    {-6.52623918595309418922e-4L, 8.39498720672087279993e-4L, -4.38297098541721005061e-4L,
     -6.96909145842055197137e-7L, 1.66448466420675478374e-4L, -1.27835176797692185853e-4L,
     4.62995326369130429061e-5L, 4.55790986792270771163e-9L, -1.05952711258051954718e-5L,
     6.78334290486516662273e-6L, -2.1075476666258804247e-6L},
    {-5.96761290192746250124e-4L, -7.20489541602001055909e-5L, 6.78230883766732836162e-4L,
     -6.401475260262758451e-4L, 2.77501076343287044992e-4L, 1.81970083804651510462e-7L,
     -8.4795071170685031824e-5L, 6.10519208250153101765e-5L, -2.10739201834048624083e-5L,
     -8.85858901412559938922e-10L, 4.52845359538053771109e-6L},
    {1.33244544948006563713e-3L, -1.9144384985654775265e-3L, 1.10893691345966373396e-3L,
     9.93240412264229896742e-7L, -5.08745012930931989848e-4L, 4.27350566653928843284e-4L,
     -1.68588537679107988034e-4L, -8.13018939227849979643e-9L, 4.52844023705621471351e-5L,
     -3.12705367478173402577e-5L},
    {1.57972766073083495909e-3L, 1.62516262783915816899e-4L, -2.06334210355432762645e-3L,
     2.13896861856890981541e-3L, -1.01085593912630031708e-3L, -3.99127055299192009099e-7L,
     3.62350250847646911649e-4L, -2.81439014637121540683e-4L, 1.04495133364958872306e-4L},
    {-4.07251211951401664727e-3L, 6.40336283380806979482e-3L, -4.04101610816766177474e-3L,
     -2.18373280286623298172e-6L, 2.17404418012546386291e-3L, -1.97004405184188915374e-3L,
     8.35954697479624577672e-4L},
};
constexpr int TemmeRowLengths[] = {21, 20, 19, 17, 17, 16, 14, 13, 11, 11, 10, 9, 7};

// P(A, X) by the expansion, for A >= TemmeMinShape and |X/A - 1| <= TemmeWindow.
Extended LowerGammaTemme(Extended A, Extended X) {
  const Extended T = (X - A) / A;
  const Extended HalfEta2 = -Log1pmx(T);  // eta^2 / 2
  const Extended Eta = std::copysign(std::sqrt(2 * HalfEta2), T);
  Extended Sum = 0;
  for (int K = static_cast<int>(std::size(TemmeRowLengths)) - 1; K >= 0; --K) {
    Extended Ck = 0;
    for (int N = TemmeRowLengths[K] - 1; N >= 0; --N) Ck = Ck * Eta + TemmeRows[K][N];
    Sum = Sum / A + Ck;
  }
  const Extended R = std::exp(-A * HalfEta2) / std::sqrt(TwoPiL * A) * Sum;
  return std::erfc(-Eta * std::sqrt(A / 2)) / 2 - R;
}

// ln(X^A Y^B / B(A, B)), Y = 1 - X. With both shapes from 10 on it is A ln(X/p) + B ln(Y/q) +
// ln sqrt(A B / (2 pi (A + B))) less the shapes' Stirling corrections, p = A/(A + B) and q = 1 - p, the first
// two less their linear parts A (X - p)/p + B (Y - q)/q, which add to 0, so that nothing of the size of the
// shapes cancels. With one shape below 10 the ln Gamma of the other two are paired the same way.
Extended LnBetaFactor(Extended A, Extended B, Extended X, Extended Y) {
  const Extended LnX = X < 0.5L ? std::log(X) : std::log1p(-Y);
  const Extended LnY = X < 0.5L ? std::log1p(-X) : std::log(Y);
  const Extended Sum = A + B;
  if (A >= 10 && B >= 10) {
    const Extended Pm = A / Sum, Qm = B / Sum;
    return ScaledLogRatio(A, X, Pm) + ScaledLogRatio(B, Y, Qm) + 0.5L * std::log(A * Qm / TwoPiL) -
           (StirlingCorrection(A) + StirlingCorrection(B) - StirlingCorrection(Sum));
  }
  if (A < 10 && B < 10) return A * LnX + B * LnY - (std::lgamma(A) + std::lgamma(B) - std::lgamma(Sum));
  // S the small shape, L the large: ln Gamma(L) - ln Gamma(S + L) =
  //   -(L - 1/2) ln(1 + S/L) - S ln(S + L) + S + StirlingCorrection(L) - StirlingCorrection(S + L).
  const Extended S = std::min(A, B), L = std::max(A, B);
  const Extended LnGammaRatio = -(L - 0.5L) * std::log1p(S / L) - S * std::log(Sum) + S +
                                StirlingCorrection(L) - StirlingCorrection(Sum);
  return A * LnX + B * LnY - std::lgamma(S) - LnGammaRatio;
}

// From this smaller shape on the incomplete beta takes the leading term of Temme's uniform expansion, whose
// error is of the order of 1/(A + B) of its correction term, instead of the continued fraction, whose steps
// grow as the square root of the smaller shape (some 5000 at 1e10).
constexpr Extended BetaAsymptoticShape = 1e10L;

// I_X(A, B) ~ erfc(-eta sqrt(r/2))/2 + e^(-r eta^2/2)/sqrt(2 pi r) (1/eta - sqrt(x0 y0)/(X - x0)) with
// r = A + B, x0 = A/r, y0 = B/r and -eta^2/2 = x0 ln(X/x0) + y0 ln(Y/y0), eta of the sign of X - x0 (N. M.
// Temme, Incomplete Laplace integrals: uniform asymptotic expansion with application to the incomplete beta
// function, SIAM J. Math. Anal. 18, 1987; DLMF section 8.18(ii)). At X = x0 the correction's factor is its
// limit (y0 - x0)/(3 sqrt(x0 y0)).
Extended BetaTemmeLeading(Extended A, Extended B, Extended X, Extended Y) {
  const Extended R = A + B, X0 = A / R, Y0 = B / R, U = X - X0;
  const Extended HalfREta2 = std::max<Extended>(-(ScaledLogRatio(A, X, X0) + ScaledLogRatio(B, Y, Y0)), 0);
  const Extended Eta = std::copysign(std::sqrt(2 * HalfREta2 / R), U);
  const Extended RootX0Y0 = std::sqrt(X0 * Y0);
  // Below this |eta| the two terms of the factor cancel to fewer digits than the limit is off by.
  const Extended C0 = std::fabs(Eta) < 1e-8L ? (Y0 - X0) / (3 * RootX0Y0) : 1 / Eta - RootX0Y0 / U;
  return std::erfc(-Eta * std::sqrt(R / 2)) / 2 + std::exp(-HalfREta2) / std::sqrt(TwoPiL * R) * C0;
}

// I_X(A, B) = X^A Y^B / (A B(A, B)) / (1 + d1/(1 + d2/(1 + ...))) with
// d_{2m+1} = -(A + m)(A + B + m) X / ((A + 2m)(A + 2m + 1)), d_{2m} = m (B - m) X / ((A + 2m - 1)(A + 2m))
// (DLMF 8.17.22), by the modified Lentz method; it converges quickly for X below (A + 1)/(A + B + 2).
Extended BetaFraction(Extended A, Extended B, Extended X, Extended Y) {
  const Extended Sum = A + B;
  Extended C = 1, D = 1 - Sum * X / (A + 1);
  if (std::fabs(D) < Tiny) D = Tiny;
  D = 1 / D;
  Extended H = D;
  for (int M = 1; M <= MaxFractionSteps; ++M) {
    const Extended M2 = 2 * M;
    Extended Aa = M * (B - M) * X / ((A + M2 - 1) * (A + M2));
    D = 1 + Aa * D;
    if (std::fabs(D) < Tiny) D = Tiny;
    C = 1 + Aa / C;
    if (std::fabs(C) < Tiny) C = Tiny;
    D = 1 / D;
    H *= D * C;
    Aa = -(A + M) * (Sum + M) * X / ((A + M2) * (A + M2 + 1));
    D = 1 + Aa * D;
    if (std::fabs(D) < Tiny) D = Tiny;
    C = 1 + Aa / C;
    if (std::fabs(C) < Tiny) C = Tiny;
    D = 1 / D;
    const Extended Delta = D * C;
    H *= Delta;
    if (std::fabs(Delta - 1) <= FractionEps) break;
  }
  return std::exp(LnBetaFactor(A, B, X, Y)) * H / A;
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
  if (X == 0 || X == 1) return X;
  const Extended Y = 1 - X;
  if (std::min(P, Q) >= BetaAsymptoticShape) return ClampToUnit(BetaTemmeLeading(P, Q, X, Y));
  // Above (P + 1)/(P + Q + 2) the fraction of the other tail converges quickly: I_X(P, Q) = 1 - I_Y(Q, P).
  if (X < (P + 1) / (P + Q + 2)) return ClampToUnit(BetaFraction(P, Q, X, Y));
  return ClampToUnit(1 - BetaFraction(Q, P, Y, X));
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

// G, the caller's ln Gamma(P), is not needed: the factor X^P e^-X / Gamma(P) is formed by LnGammaFactor,
// exact to the last digits where the Lanczos ln Gamma is good to about 2e-10.
Extended GammaIntegral(Extended X, Extended P, Extended G) {
  static_cast<void>(G);
  if (X < 0) {
    CalcProblem(CalcResultType::RVOutOfRange, "GammaIntegral received x < 0.");
    return 0;
  }
  if (X == 0) return 0;
  if (std::isnan(X) || !(P >= 0) || std::isinf(P)) {
    CalcProblem(CalcResultType::Undefined, "GammaIntegral received an illegal shape or an undefined x.");
    return 0;
  }
  if (P == 0 || std::isinf(X)) return 1;  // the limits of the ratio
  if (P >= TemmeMinShape && std::fabs(X - P) <= TemmeWindow * P) return ClampToUnit(LowerGammaTemme(P, X));
  const bool UseFraction = X >= P + 1;
  const Extended LnFactor = LnGammaFactor(P, X);
  // A factor that underflows decides the result: the ratio is then within it of 0 or 1.
  if (LnFactor < LnSmallestPos) return UseFraction ? 1 : 0;
  if (UseFraction) return ClampToUnit(1 - UpperGammaFraction(P, X, LnFactor));
  return ClampToUnit(LowerGammaSeries(P, X, LnFactor));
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
  UserIO::ReadAnswerLine(Line);  // waits only for a person at a terminal
  return (PreX + PostX) / 2;
}

void StartVMiscFns() {
  LnIntegerTblMade = false;
}

}  // namespace quorvel
