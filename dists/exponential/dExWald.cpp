/*
 * Evaluates the sum of a Wald passage time and an exponential stage. Init derives the discriminant
 * and prepares two Wald objects; the scalar and batch densities then choose their method by the
 * discriminant's sign. CDF is built from the first Wald's CDF and this density, so an error in PDF
 * carries into it. For a negative discriminant PDF needs Re_W, which picks a rational form or an
 * error-function series by the size of its arguments.
 */
#include "dExWald.h"

#include <array>
#include <cmath>
#include <complex>
#include <numbers>

#include "VDisplay.h"
#include "VMiscFns.h"
#include "dExponential.h"

namespace quorvel {

namespace {

// w(z) ~ i z sum WA[k]/(z^2 - WB[k]) away from the origin.
constexpr std::array<Extended, 3> WA{0.4613135L, 0.09999216L, 0.002883894L};
constexpr std::array<Extended, 3> WB{0.1901635L, 1.7844927L, 5.5253437L};
// The terms grow like e^(n|y| - n^2/4), which peaks at n = 2|y|. Re_W passes at most y = 3.9, so
// the peak is near n = 8, and by n = 20 the exponent is 78 - 100 = -22.
constexpr int MAXSTEPS = 20;
constexpr Extended Pi = std::numbers::pi_v<Extended>;

Extended RationalReW(Extended X, Extended Y) {
  const std::complex<Extended> Z(X, Y), ZSqr = Z * Z;
  std::complex<Extended> Sum = 0;
  for (size_t K = 0; K < WA.size(); ++K) Sum += WA[K] / (ZSqr - WB[K]);
  return (std::complex<Extended>(0, 1) * Z * Sum).real();
}

// erf(x + iy) by Abramowitz and Stegun 7.1.29, summed over n = 1..MAXSTEPS.
std::complex<Extended> ComplexErf(Extended x, Extended y) {
  const Extended Scale = std::exp(-x * x);
  const Extended TwoXY = 2 * x * y;
  const Extended CosTwoXY = std::cos(TwoXY), SinTwoXY = std::sin(TwoXY);
  // e^(-x^2)/(2 pi x) times (1 - cos 2xy) and sin 2xy, with their limits at x = 0.
  Extended Re = std::erf(x), Im = 0;
  if (x != 0) {
    const Extended SinXY = std::sin(x * y);
    // 1 - cos 2xy is taken as 2 sin^2 xy, which loses no digits when xy is small and turns the
    // divisor 2 pi x into pi x.
    Re += Scale / (Pi * x) * SinXY * SinXY;
    Im += Scale / (2 * Pi * x) * SinTwoXY;
  } else {
    Im += y / Pi;
  }
  Extended SumRe = 0, SumIm = 0;
  for (int n = 1; n <= MAXSTEPS; ++n) {
    const Extended Weight = std::exp(-n * n / 4.0L) / (n * n + 4 * x * x);
    const Extended CoshNY = std::cosh(n * y), SinhNY = std::sinh(n * y);
    SumRe += Weight * (2 * x - 2 * x * CoshNY * CosTwoXY + n * SinhNY * SinTwoXY);
    SumIm += Weight * (2 * x * CoshNY * SinTwoXY + n * SinhNY * CosTwoXY);
  }
  return {Re + 2 / Pi * Scale * SumRe, Im + 2 / Pi * Scale * SumIm};
}

}  // namespace

// Re w(X + iY) = e^(Y^2 - X^2) [cos(2XY) (1 - Re erf(Y + iX)) + sin(2XY) Im erf(Y + iX)]: the series is taken
// at Y + iX, whose real part Y enters its weights e^(-n^2/4)/(n^2 + 4Y^2).
Extended Re_W(Extended X, Extended Y) {
  // Either test makes |z|^2 exceed 9, above the largest WB of about 5.53, so no denominator z^2 -
  // WB[k] in RationalReW can vanish.
  if (X > 3.9L || Y > 3) return RationalReW(X, Y);
  const std::complex<Extended> Erf = ComplexErf(Y, X);
  const Extended TwoXY = 2 * X * Y;
  return std::exp(Y * Y - X * X) * (std::cos(TwoXY) * (1 - Erf.real()) + std::sin(TwoXY) * Erf.imag());
}

ExWaldRV::ExWaldRV() {
  SetFamily(Table);
  SetKnown({FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::MeanFn, FunctionType::VarianceFn});
  SetPrecisions(1e-8L, 1e-8L);
  SetSearch(0.1L, 1e-7L, 10000);
  IntMinSteps = 4;
}

void ExWaldRV::Init(Extended PassMu, Extended PassSigma, Extended PassA, Extended PassLambda) {
  BeginInit();
  if (!(PassMu > 0 && PassSigma > 0 && PassA > 0 && PassLambda > 0)) {
    CalcProblem(CalcResultType::IllegalParms, "Trying to initialize ExWald distrib. with parameter <= 0.");
    return;
  }
  Mu = PassMu;
  Sigma = PassSigma;
  A = PassA;
  Lambda = PassLambda;
  SigmaSqr = Sigma * Sigma;
  WaldBasis.Init(Mu, Sigma, A);
  if (!WaldBasis.Initialized) return;
  // With Mu = Sigma = 1, a Lambda of 0.375 gives 0.25 and a second drift of 0.5; a Lambda of 1
  // gives -1 and sends PDF to Re_W.
  Discriminant = Mu * Mu - 2 * Lambda * SigmaSqr;
  SqrtDiscriminant = std::sqrt(std::fabs(Discriminant));
  WaldBasisH.Init(SqrtDiscriminant, Sigma, A);  // refuses a discriminant of 0 with its own message
  if (!WaldBasisH.Initialized) return;
  LowerBound = (1 + NearlyZero) * (Standard_Exponential->LowerBound / Lambda + WaldBasis.LowerBound);
  UpperBound = NearlyOne * (Standard_Exponential->UpperBound / Lambda + WaldBasis.UpperBound);
  EndInit({Mu, Sigma, A, Lambda});
}

Extended ExWaldRV::Random() {
  // Drawn in its own statement because C++ leaves the evaluation order of the operands of + open,
  // and that order decides which random numbers each part gets.
  const Extended Exponential = Standard_Exponential->Random() / Lambda;
  return Exponential + WaldBasis.Random();
}

Extended ExWaldRV::PDF(Extended X) {
  if (X < LowerBound || X > UpperBound) return 0;
  if (Discriminant >= 0) {
    // Mu exceeds SqrtDiscriminant here, so E is positive for small X and can pass MaxExp when
    // A/SigmaSqr is large; TavAExp then takes the factor and the exponent separately.
    const Extended E = -X * Lambda + (Mu - SqrtDiscriminant) * A / SigmaSqr;
    const Extended H = WaldBasisH.CDF(X);
    return E > MaxExp ? TavAExp(H * Lambda, E) : H * Lambda * std::exp(E);
  }
  const Extended Gap = A - X * Mu;
  const Extended U = Gap * Gap / (2 * SigmaSqr * X);
  const Extended WX = std::sqrt(X) * SqrtDiscriminant / (SqrtTwo * Sigma);
  const Extended WY = A / (std::sqrt(2 * X) * Sigma);
  return Lambda * std::exp(-U) * Re_W(WX, WY);
}

// F_Wald(X) - f(X)/Lambda; the approximations in both terms can carry the difference just outside [0, 1].
Extended ExWaldRV::CDF(Extended X) {
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  // The density satisfies f' = Lambda (f_Wald - f); integrating from 0 gives f = Lambda (F_Wald -
  // F), which is solved here for F.
  const Extended F = WaldBasis.CDF(X) - PDF(X) / Lambda;
  return F < 0 ? 0 : (F > 1 ? 1 : F);
}

Extended ExWaldRV::Mean() {
  return WaldBasis.Mean() + 1 / Lambda;
}

Extended ExWaldRV::Variance() {
  return WaldBasis.Variance() + 1 / (Lambda * Lambda);
}

void ExWaldRV::PDFs(int32_t N, const double* X, double* Out) {
  PDFsFromLnPDFs(N, X, Out);
}

void ExWaldRV::LnPDFs(int32_t N, const double* X, double* Out) {
  if (Discriminant < 0) {
    GenericRV::LnPDFs(N, X, Out);
    return;
  }
  // ln f = ln Lambda + (Mu - SqrtDiscriminant) A/SigmaSqr - Lambda x + ln F_H(x), with F_H the CDF
  // of WaldBasisH; the parts that do not depend on x are worked out once per batch.
  const ExWaldKernel K{BoundsInDouble(LowerBound, UpperBound),
                       BoundsInDouble(WaldBasisH.LowerBound, WaldBasisH.UpperBound, true, true),
                       static_cast<double>(SqrtDiscriminant),
                       static_cast<double>(A),
                       static_cast<double>(Sigma),
                       static_cast<double>(SigmaSqr),
                       static_cast<double>(std::min(2 * A * SqrtDiscriminant / SigmaSqr, MaxExp)),
                       static_cast<double>(Lambda),
                       static_cast<double>(std::log(Lambda)),
                       static_cast<double>((Mu - SqrtDiscriminant) * A / SigmaSqr)};
  BatchKernels().ExWald(N, X, Out, K);
}

void StartDExWald() {
  ExWaldRV::Table.Register();
}

}  // namespace quorvel
