// Special functions against closed forms and independent high-precision references.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <iostream>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>

#include "VDisplay.h"
#include "VFloats.h"
#include "VMiscFns.h"
#include "common/TestSupport.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;
using testing_support::CoutCapture;

constexpr Extended Pi = std::numbers::pi_v<Extended>;

// |Actual - Expected| <= Tolerance in extended precision (EXPECT_NEAR would compare doubles).
::testing::AssertionResult Near(Extended Actual, Extended Expected, Extended Tolerance) {
  if (std::fabs(Actual - Expected) <= Tolerance) return ::testing::AssertionSuccess();
  std::ostringstream why;
  why << std::setprecision(21) << Actual << " differs from " << Expected << " by " << Actual - Expected
      << ", beyond " << Tolerance;
  return ::testing::AssertionFailure() << why.str();
}

// Problem reports printed at once and the status cleared, whatever an earlier test left behind.
class MiscFnsTest : public ::testing::Test {
 protected:
  void SetUp() override { StartVDisplay(); }
  void TearDown() override { StartVDisplay(); }
};

// Reference tables made with mpmath 1.3.0 at 40 digits by this script (python3 gen.py):
// import mpmath
// mpmath.mp.dps = 40
// def lit(v): return mpmath.nstr(v, 22, min_fixed=1, max_fixed=0) + "L"
// def ibeta(p, q, x):  # I_x(p,q) = x^p (1-x)^q / (p B(p,q)) 2F1(p+q, 1; p+1; x), mirrored above 1/2
//     p, q, x = map(mpmath.mpf, (p, q, x))
//     low = lambda a, b, y: y**a * (1-y)**b / (a * mpmath.beta(a, b)) * mpmath.hyp2f1(a+b, 1, a+1, y,
//     maxterms=10**7) return low(p, q, x) if x <= 0.5 else 1 - low(q, p, 1-x)
// print("// Z, ln Gamma(Z), Gamma(Z)")
// for z in ["0.1", "0.13", "0.25", "0.5", "0.77", "1", "1.5", "2", "2.5", "3.7", "5", "9.25", "12", "20.5",
//           "33.3", "50", "77.7", "100", "125.5", "150", "169.5", "170"]:
//     print("{%sL, %s, %s}," % (z, lit(mpmath.loggamma(mpmath.mpf(z))), lit(mpmath.gamma(mpmath.mpf(z)))))
// print("// P, X, P(P, X)")
// for p in ["0.05", "0.5", "1", "2.5", "7", "30", "250", "50000"]:
//     s = mpmath.sqrt(mpmath.mpf(p))
//     for x in sorted({mpmath.mpf(v) for v in [0.01, 0.5, 1, 2, 8]} |
//                     {mpmath.mpf(p) + k * s for k in (-3, -1, 0, 1, 3) if mpmath.mpf(p) + k * s > 0}):
//         if x > 0.25 * mpmath.mpf(p) or mpmath.mpf(p) < 10:
//             x = mpmath.mpf(mpmath.nstr(x, 12))
//             print("{%sL, %s, %s}," % (p, lit(x), lit(mpmath.gammainc(mpmath.mpf(p), 0, x,
//             regularized=True))))
// print("// P, Q, X, I_X(P, Q)")
// for p, q in [("0.1", "0.1"), ("0.1", "20.25"), ("0.5", "0.5"), ("0.5", "200"), ("1", "1"), ("1", "3.5"),
//              ("2", "3"), ("2.5", "0.5"), ("3.5", "50"), ("7", "7"), ("10", "1.5"), ("20.25", "0.1"),
//              ("50", "200"), ("200", "3"), ("200", "200")]:
//     for x in ["0.001", "0.1", "0.35", "0.5", "0.65", "0.9", "0.999"]:
//         print("{%sL, %sL, %sL, %s}," % (p, q, x, lit(ibeta(p, q, x))))

struct GammaRow {
  Extended Z, LnGamma, Gamma;
};
constexpr GammaRow GammaRows[] = {
    {0.1L, 2.25271265173420595987L, 9.513507698668731836292L},
    {0.13L, 1.978272496331759309624L, 7.230241921011987158187L},
    {0.25L, 1.288022524698077457371L, 3.625609908221908311931L},
    {0.5L, 5.723649429247000870717e-1L, 1.772453850905516027298L},
    {0.77L, 1.820651686605370724008e-1L, 1.199692373677453397494L},
    {1L, 0.0L, 1.0L},
    {1.5L, -1.207822376352452223455e-1L, 8.862269254527580136491e-1L},
    {2L, 0.0L, 1.0L},
    {2.5L, 2.846828704729191596325e-1L, 1.329340388179137020474L},
    {3.7L, 1.428072326665387921872L, 4.170651783796603165394L},
    {5L, 3.178053830347945619647L, 2.4e+1L},
    {9.25L, 1.11434001199517124699e+1L, 6.910622689508938316581e+4L},
    {12L, 1.750230784587388583929e+1L, 3.99168e+7L},
    {20.5L, 4.083150097453079810978e+1L, 5.406242982335075044737e+17L},
    {33.3L, 8.260372358165495292832e+1L, 7.487577596522706607992e+35L},
    {50L, 1.445657439463448860089e+2L, 6.082818640342675608723e+62L},
    {77.7L, 2.59260436897597972705e+2L, 3.938919638429267828631e+112L},
    {100L, 3.59134205369575398776e+2L, 9.33262154439441526817e+155L},
    {125.5L, 4.794578223639033991358e+2L, 1.682234587389648918737e+208L},
    {150L, 6.00009470555327428108e+2L, 3.808922637630569726986e+260L},
    {169.5L, 6.988715748073841658412e+2L, 3.281470451067846377998e+303L},
    {170L, 7.014372638087370853465e+2L, 4.269068009004705274939e+304L},
};

struct GammaIntegralRow {
  Extended P, X, Ratio;
};
constexpr GammaIntegralRow GammaIntegralRows[] = {
    {0.05L, 1.0e-2L, 8.155598057412849345477e-1L},
    {0.05L, 5.0e-2L, 8.822435638856680637412e-1L},
    {0.05L, 2.7360679775e-1L, 9.510449968174268226157e-1L},
    {0.05L, 5.0e-1L, 9.713173712441639804805e-1L},
    {0.05L, 7.2082039325e-1L, 9.813480803330457431936e-1L},
    {0.05L, 1.0L, 9.884763470514600891628e-1L},
    {0.05L, 2.0L, 9.973614572912034654304e-1L},
    {0.05L, 8.0L, 9.999978424304114324786e-1L},
    {0.5L, 1.0e-2L, 1.124629160182848922033e-1L},
    {0.5L, 5.0e-1L, 6.826894921370858971705e-1L},
    {0.5L, 1.0L, 8.427007929497148693412e-1L},
    {0.5L, 1.20710678119L, 8.797616593436329149457e-1L},
    {0.5L, 2.0L, 9.544997361036415855994e-1L},
    {0.5L, 2.62132034356L, 9.77960204718790802977e-1L},
    {0.5L, 8.0L, 9.999366575163337601575e-1L},
    {1L, 1.0e-2L, 9.950166250831946426094e-3L},
    {1L, 5.0e-1L, 3.934693402873665763962e-1L},
    {1L, 1.0L, 6.321205588285576784045e-1L},
    {1L, 2.0L, 8.64664716763387308106e-1L},
    {1L, 4.0L, 9.816843611112658197063e-1L},
    {1L, 8.0L, 9.996645373720974881612e-1L},
    {2.5L, 1.0e-2L, 2.987601531906593689085e-6L},
    {2.5L, 5.0e-1L, 3.743422675270363104292e-2L},
    {2.5L, 9.18861169916e-1L, 1.288874378453341478257e-1L},
    {2.5L, 1.0L, 1.508549639153903637741e-1L},
    {2.5L, 2.0L, 4.505840486472197673942e-1L},
    {2.5L, 2.5L, 5.841198130044920797164e-1L},
    {2.5L, 4.08113883008L, 8.524839520675975344444e-1L},
    {2.5L, 7.24341649025L, 9.872044769928935251713e-1L},
    {2.5L, 8.0L, 9.931559260775795690009e-1L},
    {7L, 1.0e-2L, 1.966842802553349946696e-18L},
    {7L, 5.0e-1L, 1.002379602884300098479e-6L},
    {7L, 1.0L, 8.32411492880231077222e-5L},
    {7L, 2.0L, 4.533805526248866290804e-3L},
    {7L, 4.35424868894L, 1.507412858696972840704e-1L},
    {7L, 7.0L, 5.502889441513011532584e-1L},
    {7L, 8.0L, 6.866257224636024406992e-1L},
    {7L, 9.64575131106L, 8.458929149318677436951e-1L},
    {7L, 1.49372539332e+1L, 9.920586597026633129866e-1L},
    {30L, 8.0L, 2.102583630714964315192e-9L},
    {30L, 1.35683232748e+1L, 7.983950183186973855552e-5L},
    {30L, 2.45227744249e+1L, 1.571090346619313016218e-1L},
    {30L, 3.0e+1L, 5.242830138936800690427e-1L},
    {30L, 3.54772255751e+1L, 8.425352381683330267069e-1L},
    {30L, 4.64316767252e+1L, 9.958362490508696012115e-1L},
    {250L, 2.02565835097e+2L, 7.05137787250676978688e-4L},
    {250L, 2.34188611699e+2L, 1.584863274260596097546e-1L},
    {250L, 2.5e+2L, 5.08410626968990960868e-1L},
    {250L, 2.65811388301e+2L, 8.414991297480470902949e-1L},
    {250L, 2.97434164903e+2L, 9.978113484670011273384e-1L},
    {50000L, 4.93291796068e+4L, 1.297534702446595614856e-3L},
    {50000L, 4.97763932023e+4L, 1.586544448430383943006e-1L},
    {50000L, 5.0e+4L, 5.005947081047933113902e-1L},
    {50000L, 5.02236067977e+4L, 8.41345550027147578086e-1L},
    {50000L, 5.06708203932e+4L, 9.985967636551707111343e-1L},
};

struct BetaIRow {
  Extended P, Q, X, Ratio;
};
constexpr BetaIRow BetaIRows[] = {
    {0.1L, 0.1L, 0.001L, 2.542416565886081962242e-1L},
    {0.1L, 0.1L, 0.1L, 4.063850939362759916133e-1L},
    {0.1L, 0.1L, 0.35L, 4.727509598079975736449e-1L},
    {0.1L, 0.1L, 0.5L, 5.0e-1L},
    {0.1L, 0.1L, 0.65L, 5.272490401920024263551e-1L},
    {0.1L, 0.1L, 0.9L, 5.936149060637240083867e-1L},
    {0.1L, 0.1L, 0.999L, 7.457583434113918037758e-1L},
    {0.1L, 20.25L, 0.001L, 7.088810329982356709255e-1L},
    {0.1L, 20.25L, 0.1L, 9.949479210401348691651e-1L},
    {0.1L, 20.25L, 0.35L, 9.999972713040976982266e-1L},
    {0.1L, 20.25L, 0.5L, 9.999999899389980010301e-1L},
    {0.1L, 20.25L, 0.65L, 9.999999999940969116817e-1L},
    {0.1L, 20.25L, 0.9L, 1.0L},
    {0.1L, 20.25L, 0.999L, 1.0L},
    {0.5L, 0.5L, 0.001L, 2.013504163337749097234e-2L},
    {0.5L, 0.5L, 0.1L, 2.048327646991334516492e-1L},
    {0.5L, 0.5L, 0.35L, 4.030133159793217094986e-1L},
    {0.5L, 0.5L, 0.5L, 5.0e-1L},
    {0.5L, 0.5L, 0.65L, 5.969866840206782905014e-1L},
    {0.5L, 0.5L, 0.9L, 7.951672353008665483508e-1L},
    {0.5L, 0.5L, 0.999L, 9.798649583666225090277e-1L},
    {0.5L, 200L, 0.001L, 4.727558929747646426038e-1L},
    {0.5L, 200L, 0.1L, 9.999999999129222560103e-1L},
    {0.5L, 200L, 0.35L, 1.0L},
    {0.5L, 200L, 0.5L, 1.0L},
    {0.5L, 200L, 0.65L, 1.0L},
    {0.5L, 200L, 0.9L, 1.0L},
    {0.5L, 200L, 0.999L, 1.0L},
    {1L, 1L, 0.001L, 1.0e-3L},
    {1L, 1L, 0.1L, 1.0e-1L},
    {1L, 1L, 0.35L, 3.5e-1L},
    {1L, 1L, 0.5L, 5.0e-1L},
    {1L, 1L, 0.65L, 6.5e-1L},
    {1L, 1L, 0.9L, 9.0e-1L},
    {1L, 1L, 0.999L, 9.99e-1L},
    {1L, 3.5L, 0.001L, 3.495627187226535149412e-3L},
    {1L, 3.5L, 0.1L, 3.084098757211754400918e-1L},
    {1L, 3.5L, 0.35L, 7.785902465873510801719e-1L},
    {1L, 3.5L, 0.5L, 9.116116523516815594499e-1L},
    {1L, 3.5L, 0.65L, 9.746348079299603962175e-1L},
    {1L, 3.5L, 0.9L, 9.996837722339831620668e-1L},
    {1L, 3.5L, 0.999L, 9.999999999683772233983e-1L},
    {2L, 3L, 0.001L, 5.992003e-6L},
    {2L, 3L, 0.1L, 5.23e-2L},
    {2L, 3L, 0.35L, 4.3701875e-1L},
    {2L, 3L, 0.5L, 6.875e-1L},
    {2L, 3L, 0.65L, 8.7351875e-1L},
    {2L, 3L, 0.9L, 9.963e-1L},
    {2L, 3L, 0.999L, 9.99999996003e-1L},
    {2.5L, 0.5L, 0.001L, 1.07407354273072288325e-8L},
    {2.5L, 0.5L, 0.1L, 1.114437541507421865027e-3L},
    {2.5L, 0.5L, 0.35L, 2.851377233653794363431e-2L},
    {2.5L, 0.5L, 0.5L, 7.558681842161243794964e-2L},
    {2.5L, 0.5L, 0.65L, 1.617574846520376977401e-1L},
    {2.5L, 0.5L, 0.9L, 4.895897445644275036745e-1L},
    {2.5L, 0.5L, 0.999L, 9.463423453081864549976e-1L},
    {3.5L, 50L, 0.001L, 2.520409886918406508887e-6L},
    {3.5L, 50L, 0.1L, 8.52195462650368720386e-1L},
    {3.5L, 50L, 0.35L, 9.999997964090575418041e-1L},
    {3.5L, 50L, 0.5L, 9.999999999990441047699e-1L},
    {3.5L, 50L, 0.65L, 9.999999999999999999676e-1L},
    {3.5L, 50L, 0.9L, 1.0L},
    {3.5L, 50L, 0.999L, 1.0L},
    {7L, 7L, 0.001L, 1.707010995992373994924e-18L},
    {7L, 7L, 0.1L, 9.92854864e-5L},
    {7L, 7L, 0.35L, 1.294682262812493652344e-1L},
    {7L, 7L, 0.5L, 5.0e-1L},
    {7L, 7L, 0.65L, 8.705317737187506347656e-1L},
    {7L, 7L, 0.9L, 9.999007145136e-1L},
    {7L, 7L, 0.999L, 9.99999999999999998293e-1L},
    {10L, 1.5L, 0.001L, 3.698455825481042073969e-30L},
    {10L, 1.5L, 0.1L, 3.527906745405452904848e-10L},
    {10L, 1.5L, 0.35L, 8.426302071421290053465e-5L},
    {10L, 1.5L, 0.5L, 2.666848417085727938195e-3L},
    {10L, 1.5L, 0.65L, 3.179715154526736396398e-2L},
    {10L, 1.5L, 0.9L, 5.401970065018544519986e-1L},
    {10L, 1.5L, 0.999L, 9.992241426958238572536e-1L},
    {20.25L, 0.1L, 0.001L, 1.245311603608355552065e-63L},
    {20.25L, 0.1L, 0.1L, 4.305838941604276329245e-23L},
    {20.25L, 0.1L, 0.35L, 5.903088318321281220158e-12L},
    {20.25L, 0.1L, 0.5L, 1.006100199896989517234e-8L},
    {20.25L, 0.1L, 0.65L, 2.728695902301773394505e-6L},
    {20.25L, 0.1L, 0.9L, 5.052078959865130834876e-3L},
    {20.25L, 0.1L, 0.999L, 2.911189670017643290745e-1L},
    {50L, 200L, 0.001L, 8.870426125865757407929e-98L},
    {50L, 200L, 0.1L, 1.472962912109656255807e-6L},
    {50L, 200L, 0.35L, 9.999999153636439907788e-1L},
    {50L, 200L, 0.5L, 1.0L},
    {50L, 200L, 0.65L, 1.0L},
    {50L, 200L, 0.9L, 1.0L},
    {50L, 200L, 0.999L, 1.0L},
    {200L, 3L, 0.001L, 2.02606201e-596L},
    {200L, 3L, 0.1L, 1.6462e-196L},
    {200L, 3L, 0.35L, 5.614096160575844042561e-88L},
    {200L, 3L, 0.5L, 3.189917631431621239082e-57L},
    {200L, 3L, 0.65L, 9.690573390087390635029e-35L},
    {200L, 3L, 0.9L, 1.566227562121483830817e-7L},
    {200L, 3L, 0.999L, 9.98833436846883424354e-1L},
    {200L, 200L, 0.001L, 4.222500130456120109509e-482L},
    {200L, 200L, 0.1L, 4.533286985963836681632e-91L},
    {200L, 200L, 0.35L, 4.173050313545618149686e-10L},
    {200L, 200L, 0.5L, 5.0e-1L},
    {200L, 200L, 0.65L, 9.999999995826949686454e-1L},
    {200L, 200L, 0.9L, 1.0L},
    {200L, 200L, 0.999L, 1.0L},
};

// The Lanczos sum starts 1.78e-10 above 1, which is the error left for large Z; below that it is smaller.
constexpr Extended LanczosTolerance = 2e-10L;

TEST_F(MiscFnsTest, GammaAndLnGammaMatchReferenceOnTheWorkingRange) {
  for (const GammaRow& r : GammaRows) {
    EXPECT_TRUE(Near(LnGammaFn(r.Z), r.LnGamma, LanczosTolerance)) << "Z = " << r.Z;
    EXPECT_TRUE(Near(GammaFn(r.Z) / r.Gamma, 1, LanczosTolerance)) << "Z = " << r.Z;
  }
  EXPECT_TRUE(Near(LnGammaFn(1), 0, 1e-13L));
  EXPECT_TRUE(Near(LnGammaFn(2), 0, 1e-13L));
  EXPECT_TRUE(Near(GammaFn(0.5L), std::sqrt(Pi), 1e-10L));
  EXPECT_EQ(CalcResult, CalcResultType::OK);
}

TEST_F(MiscFnsTest, LnGammaStaysAccurateForLargeArguments) {
  // mpmath.loggamma(z) for z = 1700, 2500, 1e5, 1e7.
  const struct {
    Extended Z, LnGamma;
  } rows[] = {{1700, 1.094245179686311245885e+4L},
              {2500, 1.705712197600183997533e+4L},
              {1e5L, 1.051287708973656894901e+6L},
              {1e7L, 1.511809493694739139401e+8L}};
  for (const auto& r : rows) EXPECT_TRUE(Near(LnGammaFn(r.Z), r.LnGamma, LanczosTolerance)) << "Z = " << r.Z;
}

TEST_F(MiscFnsTest, GammaBeyondThePowerOverflowAndBeyondTheRealRange) {
  // Gamma(1700) is representable although its power term alone is not: mpmath.gamma(1700).
  CoutCapture quiet;
  EXPECT_TRUE(Near(GammaFn(1700) / 1.763737179740245938059e+4752L, 1, LanczosTolerance));
  EXPECT_EQ(CalcResult, CalcResultType::OK);
  // Gamma(2500) is about 6.5e7407: the overflow is reported and the largest real returned.
  EXPECT_EQ(GammaFn(2500), LargestPos);
  EXPECT_EQ(CalcResult, CalcResultType::PrecisionProblem);
  EXPECT_EQ(quiet.Text(), "   Warning:  PowerOf overflow with Base, Power = 2504 2500\n");
}

TEST_F(MiscFnsTest, BetaFnMatchesClosedFormsAndReference) {
  EXPECT_TRUE(Near(BetaFn(2, 3), 1.0L / 12, 1e-11L));
  EXPECT_TRUE(Near(BetaFn(0.5L, 0.5L) / Pi, 1, LanczosTolerance * 3));
  EXPECT_TRUE(
      Near(BetaFn(2.5L, 4.25L) / 2.431222196615475588769e-2L, 1, LanczosTolerance * 3));  // mpmath.beta
}

// The series, the continued fraction and Temme's expansion all stop at the last digits of the type: each
// ratio within 1e-15 of mpmath's, relatively.
TEST_F(MiscFnsTest, GammaIntegralMatchesReferenceOverShapesAndX) {
  for (const GammaIntegralRow& r : GammaIntegralRows) {
    const Extended v = GammaIntegral(r.X, r.P, LnGammaFn(r.P));
    EXPECT_TRUE(Near(v / r.Ratio, 1, 1e-15L)) << "P = " << r.P << ", X = " << r.X;
  }
  EXPECT_EQ(CalcResult, CalcResultType::OK);
}

// Shapes far beyond the table, where a series or a continued fraction would need some sqrt(P) steps, and the
// tails there. References in mpmath at 40 digits, independent of the expansion used here: the lower tails by
// the series x^a e^-x / Gamma(a + 1) sum_n x^n / ((a + 1) ... (a + n)), the upper ones by Lentz's method on
// the continued fraction of Q (both to 1e-30), and P(a, a) = 1/2 + (1/3 + 1/(540 a))/sqrt(2 pi a) +
// O(a^-5/2) (Temme's expansion at eta = 0, where c_0 = -1/3 and c_1 = -1/540), whose remainder is below 1e-30
// at 1e12.
TEST_F(MiscFnsTest, GammaIntegralAtLargeShapes) {
  const struct {
    Extended P, X, Lower;  // Lower: P(P, X), or 0 when Upper is given
    Extended Upper;        // Q(P, X)
  } rows[] = {{50000, 43291.79606750063091077248L, 1.735019746981747670192e-217L, 0},
              {50000, 49329.17960675006309107725L, 0.001297534701483367556288L, 0},
              {50000, 50670.82039324993690892275L, 0, 0.001403236343812949167457L},
              {50000, 56708.20393249936908922752L, 0, 3.816793781066233995563e-182L},
              {1e8L, 99700000, 1.990882289646706166988e-198L, 0},
              {1e8L, 99970000, 0.00134871644916155059179L, 0},
              {1e8L, 100030000, 0, 0.001351080101601957621812L},
              {1e8L, 100300000, 0, 1.204417312519352842452e-197L},
              {1e12L, 1e12L, 0.5000001329807601338116314L, 0}};
  for (const auto& r : rows) {
    const Extended v = GammaIntegral(r.X, r.P, LnGammaFn(r.P));
    if (r.Lower > 0) {
      EXPECT_TRUE(Near(v / r.Lower, 1, 1e-14L)) << "P = " << r.P << ", X = " << r.X;
    } else {
      // The complement of a result near 1 carries the result's last-place error.
      EXPECT_TRUE(Near(1 - v, r.Upper, 1e-15L * r.Upper + 2e-19L)) << "P = " << r.P << ", X = " << r.X;
    }
  }
  EXPECT_EQ(CalcResult, CalcResultType::OK);
}

TEST_F(MiscFnsTest, GammaIntegralEdgesAndReports) {
  {
    CoutCapture out;
    EXPECT_EQ(GammaIntegral(0, 2.5L, LnGammaFn(2.5L)), 0);
    EXPECT_EQ(out.Text(), "");
    EXPECT_EQ(CalcResult, CalcResultType::OK);
  }
  {
    CoutCapture out;
    EXPECT_EQ(GammaIntegral(-0.5L, 2.5L, LnGammaFn(2.5L)), 0);
    EXPECT_EQ(out.Text(), "   Warning:  GammaIntegral received x < 0.\n");
    EXPECT_EQ(CalcResult, CalcResultType::RVOutOfRange);
  }
  StartVDisplay();
  // Far out the factor underflows: the result is decided without running the loops.
  EXPECT_EQ(GammaIntegral(1e4000L, 3, LnGammaFn(3)), 1);
  EXPECT_EQ(GammaIntegral(std::numeric_limits<Extended>::infinity(), 3, LnGammaFn(3)), 1);
  EXPECT_EQ(GammaIntegral(1e-4000L, 5000, LnGammaFn(5000)), 0);
  // Shape 0 is the point mass at 0.
  EXPECT_EQ(GammaIntegral(0.5L, 0, LnGammaFn(0)), 1);
  EXPECT_EQ(GammaIntegral(3, 0, LnGammaFn(0)), 1);
  EXPECT_EQ(CalcResult, CalcResultType::OK);
  // Arguments on which neither loop could end are reported instead.
  CoutCapture out;
  const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
  EXPECT_EQ(GammaIntegral(nan, 2, 0), 0);
  EXPECT_EQ(GammaIntegral(0.5L, -1, 0), 0);
  EXPECT_EQ(GammaIntegral(0.5L, nan, 0), 0);
  EXPECT_EQ(CalcResult, CalcResultType::Undefined);
  EXPECT_NE(out.Text().find("GammaIntegral received an illegal shape or an undefined x."), std::string::npos);
}

// The continued fraction stops at the last digits of the type: within 1e-14 of mpmath relatively (ratios
// that are 1 to the type's digits within 2e-19), and the two tails add to 1 within 1e-17 (1 - X rounds).
TEST_F(MiscFnsTest, BetaIMatchesReferenceOverShapesAndX) {
  for (const BetaIRow& r : BetaIRows) {
    const Extended v = BetaI(r.P, r.Q, r.X);
    EXPECT_TRUE(Near(v, r.Ratio, 1e-14L * r.Ratio + 2e-19L))
        << "P = " << r.P << ", Q = " << r.Q << ", X = " << r.X;
    EXPECT_TRUE(Near(v + BetaI(r.Q, r.P, 1 - r.X), 1, 1e-17L))
        << "P = " << r.P << ", Q = " << r.Q << ", X = " << r.X;
  }
  // mpmath as in the script, ibeta(p, q, x).
  const BetaIRow smallY[] = {{2, 3, 1e-7L, 5.99999920000003e-14L},
                             {0.5L, 50, 1e-6L, 7.958793744835395006815e-3L},
                             {1.5L, 200, 1e-7L, 6.740879376651120069126e-8L},
                             {10, 1000, 5e-7L, 2.813335056113726241752e-40L}};
  for (const BetaIRow& r : smallY)
    EXPECT_TRUE(Near(BetaI(r.P, r.Q, r.X) / r.Ratio, 1, 1e-14L)) << "P = " << r.P << ", Q = " << r.Q;
}

// Large second shapes with a small X, where a leading term or a truncated sum lost 0.2% (mpmath
// betainc(5, 50000, 0, 1e-5) and betainc(2, 50000, 0, 1e-5)); shapes of 1e6 to 1e12, where the continued
// fraction needs some sqrt(min(P, Q))/20 steps and from 1e10 on Temme's expansion takes over: I_1/2(a, a) =
// 1/2, I_x(a, 1) = x^a with x = 1 - 2^-40 (mpmath exp(1e12 log x)), and I_x(a, 3a) at x0 - 3 sd and
// x0 + sd/2 (x0 = 1/4, sd^2 = 3/(16 (4a + 1))) by mpmath quad of the beta density at 50 digits over 400
// pieces of [x - 40 sd, x] (the lower tail) or [x, x + 40 sd] (the upper).
TEST_F(MiscFnsTest, BetaIAtLargeShapes) {
  EXPECT_TRUE(Near(BetaI(5, 50000, 1e-5L) / 0.0001721511715025076436888L, 1, 1e-14L));
  EXPECT_TRUE(Near(BetaI(2, 50000, 1e-5L) / 0.09020628493334403158555L, 1, 1e-14L));
  for (Extended a : {1e6L, 1e9L, 1e10L, 1e12L}) EXPECT_TRUE(Near(BetaI(a, a, 0.5L), 0.5L, 1e-15L)) << a;
  EXPECT_TRUE(Near(BetaI(1e12L, 1, 1 - 0x1p-40L) / 0.4027276702063935218104L, 1, 1e-14L));
  const BetaIRow rows[] = {{1e6L, 4e6L, 0.199463343739065673883013373675L, 0.001341977095612513804895L},
                           {1e6L, 4e6L, 0.200089442710155721019497771054L, 0.6915214794026270603906L},
                           {1e10L, 3e10L, 0.249993504809471697900030875345L, 0.001349829799174066766715L},
                           {1e10L, 3e10L, 0.250001082531754717016661520776L, 0.6914629694334543777352L}};
  for (const BetaIRow& r : rows)
    EXPECT_TRUE(Near(BetaI(r.P, r.Q, r.X) / r.Ratio, 1, 1e-12L)) << "P = " << r.P << ", X = " << r.X;
}

TEST_F(MiscFnsTest, BetaIEdges) {
  for (Extended p : {0.3L, 2.0L, 45.5L}) {
    EXPECT_EQ(BetaI(p, 3.5L, 0), 0);
    EXPECT_EQ(BetaI(p, 3.5L, 1), 1);
  }
  // Second shapes past 16 bits: mpmath ibeta(5, 40000.5, 1e-4) and ibeta(40000.5, 5, 0.9999).
  EXPECT_TRUE(Near(BetaI(5, 40000.5L, 1e-4L), 3.712509841193299452269e-1L, 1e-15L));
  EXPECT_TRUE(Near(BetaI(40000.5L, 5, 0.9999L), 6.287490158806700547731e-1L, 1e-15L));
  // Sums that rounding carries just past 1 stay probabilities: ibeta(50, 0.1, 0.6) and ibeta(0.1, 50, 0.4).
  const Extended low = BetaI(50, 0.1L, 0.6L), high = BetaI(0.1L, 50, 0.4L);
  EXPECT_GE(low, 0);
  EXPECT_TRUE(Near(low / 5.582783419142922698043e-14L, 1, 1e-13L));
  EXPECT_LE(high, 1);
  EXPECT_TRUE(Near(high, 9.999999999999441721658e-1L, 1e-18L));
}

TEST_F(MiscFnsTest, BetaIRefusesIllegalArgumentsWithItsThreeLines) {
  const auto r = CatchStop([] { BetaI(-1, 2, 0.5L); });
  EXPECT_TRUE(r.Stopped);
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(
      r.Output,
      "WARNING: Illegal parameters in call to BetaI.\n"
      "The values of P & Q must be positive.  They are -1.00000000000000000e+00 & 2.00000000000000000e+00\n"
      "The value  of X must be between 0 and 1. It is 5.00000000000000000e-01\n");
  const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
  const struct {
    Extended P, Q, X;
  } bad[] = {{2, 0, 0.5L}, {2, 3, -0.1L}, {2, 3, 1.5L}, {nan, 3, 0.5L}, {2, 3, nan}};
  for (const auto& b : bad) {
    const auto s = CatchStop([&] { BetaI(b.P, b.Q, b.X); });
    EXPECT_TRUE(s.Stopped && s.Status == 1) << b.P << " " << b.Q << " " << b.X;
  }
}

TEST_F(MiscFnsTest, PowerOfValues) {
  const struct {
    Extended Base, Power, Result;
  } rows[] = {{0, 0, 1},
              {-3, 0, 1},
              {7.5L, 0, 1},
              {0, 2, 0},
              {0, -2, 0},
              {-2, 3, -8},
              {-2, 2, 4},
              {-2, -3, -0.125L},
              {2, 10, 1024},
              {9, 0.5L, 3},
              {1, 1e30L, 1},
              {-1, 1e30L, 1},
              {-1, 0x1p64L - 1, -1},
              {10, -3, 1e-3L},
              {2.5L, 1.5L, 3.952847075210474164999L}};
  for (const auto& r : rows)
    EXPECT_TRUE(Near(PowerOf(r.Base, r.Power), r.Result, 1e-17L * std::fabs(r.Result)))
        << r.Base << " ^ " << r.Power;
  EXPECT_EQ(CalcResult, CalcResultType::OK);
}

TEST_F(MiscFnsTest, PowerOfReportsUnderflowAndOverflow) {
  const struct {
    Extended Base, Power, Result;
    const char* Line;
  } rows[] = {{10, 5000, LargestPos, "   Warning:  PowerOf overflow with Base, Power = 10 5000\n"},
              {0.1L, -5000, LargestPos, "   Warning:  PowerOf overflow with Base, Power = 0.1 -5000\n"},
              {10, -5000, 0, "   Warning:  PowerOf underflow with Base, Power = 10 -5000\n"},
              {0.1L, 5000, 0, "   Warning:  PowerOf underflow with Base, Power = 0.1 5000\n"},
              {-10, 5000, LargestPos, "   Warning:  PowerOf overflow with Base, Power = -10 5000\n"},
              {-10, 5001, LargestNeg, "   Warning:  PowerOf overflow with Base, Power = -10 5001\n"}};
  for (const auto& r : rows) {
    CoutCapture out;
    CalcResult = CalcResultType::OK;
    EXPECT_EQ(PowerOf(r.Base, r.Power), r.Result);
    EXPECT_EQ(CalcResult, CalcResultType::PrecisionProblem);
    EXPECT_EQ(out.Text(), r.Line);
  }
}

TEST_F(MiscFnsTest, PowerOfNegativeBaseWithFractionalPowerEndsTheRun) {
  const auto r = CatchStop([] { PowerOf(-8, 1.0L / 3); });
  EXPECT_TRUE(r.Stopped);
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(CalcResult, CalcResultType::ProgrammerError);
  EXPECT_EQ(r.Output, "   Warning:  PowerOf invalid arguments with Base, Power = -8 0.3333\n");
  // The stop skips the problem summary, so a held report is written out as well.
  HoldProblemReports = true;
  const auto held = CatchStop([] { PowerOf(-8, 0.5L); });
  EXPECT_TRUE(held.Stopped);
  EXPECT_EQ(held.Output, "   Warning:  PowerOf invalid arguments with Base, Power = -8 0.5\n");
}

TEST_F(MiscFnsTest, TavAExpBeyondTheExponentLimit) {
  // mpmath: mpf(a) * exp(mpf(n)).
  EXPECT_TRUE(Near(TavAExp(1e-30L, 11400) / 9.059280296923117701582e+4920L, 1, 1e-14L));
  EXPECT_TRUE(Near(TavAExp(1e-4000L, 12000) / 3.418084847210553614682e+1211L, 1, 1e-14L));
  EXPECT_EQ(TavAExp(0, 12000), 0);
  EXPECT_EQ(CalcResult, CalcResultType::OK);
  {
    CoutCapture out;
    EXPECT_EQ(TavAExp(3, 12000), LargestPos);  // 1.0e5212
    EXPECT_EQ(CalcResult, CalcResultType::PrecisionProblem);
  }
  // Below the limit, where callers use exp directly, it still gives A * exp(NeedExp).
  EXPECT_TRUE(Near(TavAExp(3, 0), 3, 1e-15L));
  EXPECT_TRUE(Near(TavAExp(2, -5) / (2 * std::exp(-5.0L)), 1, 1e-15L));
  EXPECT_TRUE(Near(TavAExp(2, 100) / (2 * std::exp(100.0L)), 1, 1e-15L));
}

// Pascal's triangle in 64-bit integers is the reference; the coefficients are exact while they fit.
TEST_F(MiscFnsTest, NChooseKIsExactAndLnNChooseKMatches) {
  uint64_t row[61] = {1};
  for (int n = 1; n <= 60; ++n) {
    for (int k = n; k >= 1; --k) row[k] += row[k - 1];
    for (int k = 0; k <= n; ++k) {
      ASSERT_EQ(NChooseK(n, k), static_cast<Extended>(row[k])) << "C(" << n << ", " << k << ")";
      if (k > 0 && k < n) {
        ASSERT_TRUE(Near(LnNChooseK(n, k), std::log(static_cast<Extended>(row[k])), 1e-16L)) << n << " " << k;
      }
    }
  }
  EXPECT_EQ(NChooseK(5, 7), 0);
  EXPECT_EQ(NChooseK(5, -1), 0);
  EXPECT_EQ(NChooseK(10, 3), 120);
  EXPECT_EQ(NChooseK(10, 7), 120);
  for (int16_t k : {0, 9, 12}) EXPECT_EQ(LnNChooseK(9, k), 0) << k;
  EXPECT_TRUE(Near(LnNChooseK(10, 3), std::log(120.0L), 1e-17L));
  // Beyond 64 bits the product is rounded: ln C(1000, 500) from mpmath.log(mpmath.binomial(1000, 500)).
  EXPECT_TRUE(Near(LnNChooseK(1000, 500), 6.894672615678511800755e+2L, 1e-13L));
  EXPECT_TRUE(Near(std::log(NChooseK(1000, 500)), 6.894672615678511800755e+2L, 1e-13L));
}

TEST_F(MiscFnsTest, LogitAndInvLogit) {
  EXPECT_TRUE(Near(Logit(0, 1, 0.5L, 0), 0.5L, 1e-19L));
  EXPECT_TRUE(Near(Logit(-2, 6, 0.5L, 2 * std::log(3.0L)), 4, 1e-17L));  // -2 + 8 / (1 + 1/3)
  EXPECT_EQ(InvLogit(-2, 6, 0.5L, -2), -2);
  EXPECT_EQ(InvLogit(-2, 6, 0.5L, -7), -2);
  EXPECT_EQ(InvLogit(-2, 6, 0.5L, 6), 6);
  EXPECT_EQ(InvLogit(-2, 6, 0.5L, 9), 6);
  EXPECT_TRUE(Near(InvLogit(0, 1, 0.5L, 0.75L), 2 * std::log(3.0L), 1e-17L));
  for (Extended p : {-1.999L, -1.0L, 0.0L, 3.3L, 5.9999L})
    EXPECT_TRUE(Near(Logit(-2, 6, 0.5L, InvLogit(-2, 6, 0.5L, p)), p, 1e-15L)) << p;
  EXPECT_EQ(CalcResult, CalcResultType::OK);
  for (const auto& [x, expected] : {std::pair<Extended, Extended>{-30000, -2}, {30000, 6}}) {
    CoutCapture out;
    CalcResult = CalcResultType::OK;
    EXPECT_EQ(Logit(-2, 6, 0.5L, x), expected);
    EXPECT_EQ(CalcResult, CalcResultType::PrecisionProblem);
    EXPECT_EQ(out.Text(), "   Warning:  Overflow in Logit.\n");
  }
}

TEST_F(MiscFnsTest, ArcSinAndArcCos) {
  EXPECT_EQ(ArcSin(1), HalfPi);
  EXPECT_EQ(ArcSin(-1), -HalfPi);
  EXPECT_EQ(ArcSin(0), 0);
  EXPECT_TRUE(Near(ArcSin(0.5L), Pi / 6, 1e-18L));
  EXPECT_TRUE(Near(ArcSin(-std::sqrt(0.5L)), -Pi / 4, 1e-18L));
  EXPECT_TRUE(Near(ArcSin(0.3L), 3.04692654015397507972e-1L, 1e-18L));     // mpmath.asin
  EXPECT_TRUE(Near(ArcSin(0.999999L), 1.569382113114672367468L, 1e-16L));  // mpmath.asin
  EXPECT_TRUE(Near(ArcCos(-0.8L), 2.49809154479650885166L, 1e-18L));       // mpmath.acos
  EXPECT_TRUE(Near(ArcCos(0.5L), Pi / 3, 1e-18L));
  EXPECT_EQ(ArcCos(1), 0);
}

TEST_F(MiscFnsTest, ArcSinOutsideItsRangeEndsTheRun) {
  const auto r = CatchStop([] { ArcSin(1.0000001L); });
  EXPECT_TRUE(r.Stopped);
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Output, "ArcSin argument 1.00000010000000000e+00 out of range [-1,1]\n");
  const auto c = CatchStop([] { ArcCos(-2); });
  EXPECT_TRUE(c.Stopped);
  EXPECT_EQ(c.Output, "ArcSin argument -2.00000000000000000e+00 out of range [-1,1]\n");
  EXPECT_TRUE(CatchStop([] { ArcSin(std::numeric_limits<Extended>::quiet_NaN()); }).Stopped);
}

TEST_F(MiscFnsTest, LnIntegerTableIsBuiltOnce) {
  StartVMiscFns();
  EXPECT_FALSE(LnIntegerTblMade);
  MakeLnIntegerTbl();
  EXPECT_TRUE(LnIntegerTblMade);
  for (int i = 1; i <= LnIntegerTblSize; ++i)
    EXPECT_EQ(LnIntegerTbl[i], std::log(static_cast<Extended>(i))) << i;
  const auto first = LnIntegerTbl;
  LnIntegerTbl[4] = 99;  // a second call must not rebuild
  MakeLnIntegerTbl();
  EXPECT_EQ(LnIntegerTbl[4], 99);
  LnIntegerTbl = first;
}

TEST_F(MiscFnsTest, LinearInterpOnConsistentChords) {
  EXPECT_TRUE(Near(LinearInterp(1, 3, 10, 20, 15), 2, 1e-18L));
  EXPECT_TRUE(Near(LinearInterp(1, 3, 20, 10, 12.5L), 2.5L, 1e-18L));
  EXPECT_EQ(LinearInterp(1, 3, 10, 20, 10), 1);
  EXPECT_EQ(LinearInterp(1, 3, 10, 20, 20), 3);
}

TEST_F(MiscFnsTest, LinearInterpOnInconsistentArgumentsWarnsWaitsAndTakesTheMidpoint) {
  const struct {
    Extended PreX, PostX, PreFn, PostFn, Crit;
  } bad[] = {{1, 3, 10, 10, 10}, {3, 1, 10, 20, 15}, {1, 3, 10, 20, 25}, {1, 3, 20, 10, 9}};
  for (const auto& b : bad) {
    std::istringstream answer("\nleft over\n");
    std::streambuf* oldIn = std::cin.rdbuf(answer.rdbuf());
    CoutCapture out;
    const Extended v = LinearInterp(b.PreX, b.PostX, b.PreFn, b.PostFn, b.Crit);
    std::cin.rdbuf(oldIn);
    EXPECT_EQ(v, (b.PreX + b.PostX) / 2);
    EXPECT_NE(out.Text().find("\nError in linear interpolation; type return to continue.\n"),
              std::string::npos);
    std::string rest;
    std::getline(answer, rest);
    EXPECT_EQ(rest, "left over");  // exactly one line was read
  }
  CoutCapture out;
  std::istringstream none;
  std::streambuf* oldIn = std::cin.rdbuf(none.rdbuf());
  LinearInterp(1, 3, 10, 10, 10);  // no input at all: returns at once
  std::cin.rdbuf(oldIn);
  EXPECT_EQ(out.Text(),
            "1.00000000000000000e+00 3.00000000000000000e+00 1.00000000000000000e+01 1.00000000000000000e+01 "
            "1.00000000000000000e+01\nError in linear interpolation; type return to continue.\n");
}

}  // namespace
}  // namespace quorvel
