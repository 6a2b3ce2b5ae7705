/*
 * Evaluates a normal variable with mean Mu and standard deviation Sigma, working on the
 * standardised (X - Mu)/Sigma and scaling back. Init must succeed first: it stores the parameters,
 * the density factor and the bounds that PDF, CDF and LnLikelihood test against, and it marks the
 * batch kernel stale. The batch log densities and the sample likelihood share that kernel, which
 * NormalLnPDF rebuilds on demand. StartDNormal has to run before Standard_Normal is used.
 */
#include "dNormal.h"

#include <array>
#include <cmath>
#include <memory>

#include "VDisplay.h"
#include "VRandom.h"

namespace quorvel {

// Init copies this into the bounds, so a change reaches an existing object only at its next Init,
// whereas NormalTrial reads it on every call.
Extended ZExtreme = 20;
// Null until StartDNormal runs; it borrows the object that StandardNormalObject owns.
NormalRV* Standard_Normal = nullptr;

namespace {

// AS 66 (Hill, 1973): the normal integral.
constexpr Extended A1 = 0.398942280444L, A2 = 0.399903438504L, A3 = 5.75885480458L, A4 = 29.8213557808L,
                   A5 = 2.62433121679L, A6 = 48.6959930692L, A7 = 5.92885724438L;
// The B set serves the tail beyond CON, where the continued fraction multiplies e^(-Z^2/2); the A
// set serves the middle, where the area is subtracted from one half.
constexpr Extended B1 = 0.398942280385L, B2 = 3.8052e-8L, B3 = 1.00000615302L, B4 = 3.98064794e-4L,
                   B5 = 1.98615381364L, B6 = 0.151679116635L, B7 = 5.29330324926L, B8 = 4.8385912808L,
                   B9 = 15.1508972451L, B10 = 0.742380924027L, B11 = 30.789933034L, B12 = 3.99019417011L;
// CON is where CDF changes from the A to the B formula; past LTONE it takes the tail as 0.
constexpr Extended CON = 1.28L, LTONE = 7.0L;

// The normal quantile by Wichura's algorithm AS 241 (PPND16, Applied Statistics 37, 1988), relative error
// about 1e-16: a rational function of (P - 1/2)^2 in the body, |P - 1/2| <= 0.425, and of sqrt(-ln q), q the
// nearer tail probability, beyond it (one pair of polynomials up to 5, another past it).
constexpr std::array<Extended, 8> CentralNum{3.3871328727963666080e0L,  1.3314166789178437745e+2L,
                                             1.9715909503065514427e+3L, 1.3731693765509461125e+4L,
                                             4.5921953931549871457e+4L, 6.7265770927008700853e+4L,
                                             3.3430575583588128105e+4L, 2.5090809287301226727e+3L};
constexpr std::array<Extended, 8> CentralDen{1.0L,
                                             4.2313330701600911252e+1L,
                                             6.8718700749205790830e+2L,
                                             5.3941960214247511077e+3L,
                                             2.1213794301586595867e+4L,
                                             3.9307895800092710610e+4L,
                                             2.8729085735721942674e+4L,
                                             5.2264952788528545610e+3L};
constexpr std::array<Extended, 8> NearNum{1.42343711074968357734e0L,  4.63033784615654529590e0L,
                                          5.76949722146069140550e0L,  3.64784832476320460504e0L,
                                          1.27045825245236838258e0L,  2.41780725177450611770e-1L,
                                          2.27238449892691845833e-2L, 7.74545014278341407640e-4L};
constexpr std::array<Extended, 8> NearDen{1.0L,
                                          2.05319162663775882187e0L,
                                          1.67638483018380384940e0L,
                                          6.89767334985100004550e-1L,
                                          1.48103976427480074590e-1L,
                                          1.51986665636164571966e-2L,
                                          5.47593808499534494600e-4L,
                                          1.05075007164441684324e-9L};
constexpr std::array<Extended, 8> FarNum{6.65790464350110377720e0L,  5.46378491116411436990e0L,
                                         1.78482653991729133580e0L,  2.96560571828504891230e-1L,
                                         2.65321895265761230930e-2L, 1.24266094738807843860e-3L,
                                         2.71155556874348757815e-5L, 2.01033439929228813265e-7L};
constexpr std::array<Extended, 8> FarDen{1.0L,
                                         5.99832206555887937690e-1L,
                                         1.36929880922735805310e-1L,
                                         1.48753612908506148525e-2L,
                                         7.86869131145613259100e-4L,
                                         1.84631831751005468180e-5L,
                                         1.42151175831644588870e-7L,
                                         2.04426310338993978564e-15L};

// Horner's rule from the highest coefficient down, so C[0] is the constant term and the order of
// the tables matters.
Extended Polynomial(const std::array<Extended, 8>& C, Extended R) {
  Extended Sum = C[7];
  for (int I = 6; I >= 0; --I) Sum = Sum * R + C[static_cast<size_t>(I)];
  return Sum;
}

Extended RationalIn(const std::array<Extended, 8>& Num, const std::array<Extended, 8>& Den, Extended R) {
  return Polynomial(Num, R) / Polynomial(Den, R);
}

// The standard normal quantile of 0 < P < 1.
Extended StandardQuantile(Extended P) {
  const Extended Q = P - 0.5L;
  // The body covers 0.075 <= P <= 0.925. Since 0.180625 is 0.425 squared, the polynomial argument
  // falls from 0.180625 at the median to 0 at the edge, and the factor Q gives the sign and an
  // exact 0 at P = 0.5.
  if (std::fabs(Q) <= 0.425L) return Q * RationalIn(CentralNum, CentralDen, 0.180625L - Q * Q);
  // The nearer tail is used so that one pair of polynomials serves both sides. For P = 0.975 the
  // tail is 0.025, R is about 1.921 and Z about 1.96; P = 0.025 gives the same Z, negated on
  // return.
  const Extended R = std::sqrt(-std::log(Q < 0 ? P : 1 - P));
  // R = 5 corresponds to a tail of e^-25, about 1.4e-11. The shifts 1.6 and 5 belong to the
  // coefficient tables and cannot be changed apart from them.
  const Extended Z = R <= 5 ? RationalIn(NearNum, NearDen, R - 1.6L) : RationalIn(FarNum, FarDen, R - 5);
  return Q < 0 ? -Z : Z;
}

std::unique_ptr<NormalRV> StandardNormalObject;

}  // namespace

NormalRV::NormalRV() {
  SetFamily(Table);
  // Each function listed has its own override below.
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::MGFFn,
            FunctionType::InverseCDFFn, FunctionType::RawMomentFn, FunctionType::CenMomentFn,
            FunctionType::MeanFn, FunctionType::VarianceFn, FunctionType::RawSkewnessFn,
            FunctionType::KurtosisFn});
  SetPrecisions(1e-8L, 1e-8L);
}

void NormalRV::Init(Extended PassMu, Extended PassSigma) {
  BeginInit();
  if (PassSigma <= 0) {
    CalcProblem(CalcResultType::IllegalParms,
                "Trying to initialize Normal distrib. with negative/zero standard deviation.");
    // Leaves before EndInit, with Mu, Sigma and the bounds still holding their earlier values.
    return;
  }
  Mu = PassMu;
  Sigma = PassSigma;
  DensityScale = (1 / Sigma) / Sqrt2Pi;
  // Without this the batch routines and LnLikelihood would go on using the previous parameters.
  KernelMade = false;
  // With Mu = 10, Sigma = 2 and ZExtreme = 20 the bounds are -30 and 50.
  LowerBound = Mu - ZExtreme * Sigma;
  UpperBound = Mu + ZExtreme * Sigma;
  EndInit({Mu, Sigma});
}

// Polar method; the uniforms are drawn in this order, four per attempt, and only X2 makes the variate.
Extended NormalRV::Random() {
  Extended X2 = 0, S = 0;
  do {
    const Extended U1 = CurrentRNG->RealRNG();
    const Extended U2 = CurrentRNG->RealRNG();
    // One uniform picks the sign and the next the size, so X1 and X2 each spread over (-1, 1).
    const Extended X1 = U1 < 0.5L ? -U2 : U2;
    const Extended U3 = CurrentRNG->RealRNG();
    const Extended U4 = CurrentRNG->RealRNG();
    X2 = U3 < 0.5L ? -U4 : U4;
    // Points outside the unit circle are rejected, which keeps about 79% of attempts (pi/4); S = 0
    // is rejected too, because the logarithm and the division below need S > 0.
    S = X1 * X1 + X2 * X2;
  } while (S >= 1 || S <= 0);
  return Mu + Sigma * std::sqrt(-2 * std::log(S) / S) * X2;
}

Extended NormalRV::PDF(Extended X) {
  // The cut is a real step: at 20 deviations the exponential is still about 1e-87, not 0.
  if (X < LowerBound || X > UpperBound) return 0;
  const Extended Z = (X - Mu) / Sigma;
  return DensityScale * std::exp(-Z * Z / 2);
}

Extended NormalRV::CDF(Extended X) {
  if (X <= LowerBound) return 0;
  if (X >= UpperBound) return 1;
  Extended Z = (X - Mu) / Sigma;
  // The tail is computed for |Z| and reflected at the end, so a small lower-tail probability is
  // returned directly rather than as a difference from 1.
  const bool Up = Z >= 0;
  Z = std::fabs(Z);
  // Stays 0 when |Z| exceeds 7, so the result is then exactly 0 or 1 even inside the bounds.
  Extended Tail = 0;
  if (Z <= LTONE) {
    const Extended Y = Z * Z / 2;
    if (Z <= CON) {
      Tail = 0.5L - Z * (A1 - A2 * Y / (Y + A3 - A4 / (Y + A5 + A6 / (Y + A7))));
    } else {
      Tail = B1 * std::exp(-Y) /
             (Z - B2 + B3 / (Z + B4 + B5 / (Z - B6 + B7 / (Z + B8 - B9 / (Z + B10 + B11 / (Z + B12))))));
    }
  }
  return Up ? 1 - Tail : Tail;
}

Extended NormalRV::MGF(Extended Theta) {
  // Completing the square gives exp(Theta Mu + (Theta Sigma)^2/2); with Mu = 0, Sigma = 1 and
  // Theta = 1 that is e^0.5, about 1.649.
  const Extended ThetaSigma = Theta * Sigma;
  return std::exp(Theta * Mu + ThetaSigma * ThetaSigma / 2);
}

Extended NormalRV::InverseCDF(Extended P) {
  // Written as a negation so that a NaN, which fails both comparisons, is reported as well; the
  // next test then sends it to NearlyZero.
  if (!(P >= 0 && P <= 1))
    CalcProblem(CalcResultType::IllegalProbability, "Illegal probability requested from Normal.InverseCDF");
  // 0 and 1 are taken NearlyZero inside; so are the illegal probabilities beyond them, once reported.
  if (!(P > 0)) {
    P = NearlyZero;
  } else if (!(P < 1)) {
    P = NearlyOne;
  }
  return Mu + Sigma * StandardQuantile(P);
}

Extended NormalRV::RawMoment(int16_t N) {
  if (N == 0) return 1;
  if (N == 1) return Mu;
  if (N == 2) return Sigma * Sigma + Mu * Mu;
  return NormalGammaMoment(N, {Mu, Sigma}, false);
}

Extended NormalRV::CenMoment(int16_t N) {
  // Odd moments vanish by symmetry; testing for a nonzero remainder also catches negative odd N,
  // whose remainder is -1.
  if (N % 2 != 0) return 0;
  if (N == 0) return 1;
  if (N == 2) return Variance();
  if (N == 4) {
    const Extended V = Variance();
    // For Sigma = 2, V is 4 and the fourth moment 48.
    return 3 * V * V;
  }
  return NormalGammaMoment(N, {Mu, Sigma}, true);  // (N-1)!! Sigma^N
}

Extended NormalRV::Mean() {
  return Mu;
}

Extended NormalRV::Variance() {
  return Sigma * Sigma;
}

Extended NormalRV::RawSkewness() {
  return 0;
}

Extended NormalRV::Kurtosis() {
  return 3;
}

Extended NormalRV::LnLikelihood(int16_t N, const RealAr1& Obs) {
  if (!Initialized) return LnSmallestPos;
  const SampleMoments M = MomentsOfSample(N, Obs);
  if (N < 1) return 0;
  // The closed form knows nothing of the bounds, so a single observation outside them sends the
  // whole sample to the general routine.
  if (M.Min < LowerBound || M.Max > UpperBound) return GenericRV::LnLikelihood(N, Obs);
  const Extended Offset = M.Mean - Mu;
  const Extended LnScale = NormalLnPDF()->LnScale;  // the double log is exact enough
  // The sum of (x - Mu)^2 splits into the centred sum plus N times the squared offset of the mean.
  // Observations 1 and 3 with Mu = 0 give 2 + 2 * 4 = 10, which is 1 + 9.
  return N * LnScale - (M.CentredSS + N * Offset * Offset) / (2 * Sigma * Sigma);
}

void NormalRV::PDFs(int32_t N, const double* X, double* Out) {
  PDFsFromLnPDFs(N, X, Out);
}

const NormalKernel* NormalRV::NormalLnPDF() {
  // Built once per Init. The pointer refers to this object's own member, so it must not outlive
  // the object, and its contents change when the kernel is rebuilt after another Init.
  if (!KernelMade) {
    Kernel = {BoundsInDouble(LowerBound, UpperBound), SplitInDouble(Mu), static_cast<double>(1 / Sigma),
              std::log(static_cast<double>(DensityScale))};
    KernelMade = true;
  }
  return &Kernel;
}

// Works from the trial coordinates alone and leaves the object's own parameters and kernel
// untouched.
TrialStatus NormalRV::NormalTrial(const double*& Coords, NormalTrialValues& Values) {
  const double TrialMu = Coords[0], Root = Coords[1];
  // The caller's pointer moves past both coordinates even when the trial is then refused.
  Coords += 2;
  // Root = 3 means Sigma = 9; squaring keeps any search step from producing a negative Sigma.
  const double TrialSigma = Root * Root;
  // A zero SD is refused by Init with a report, which only the full way gives.
  if (!(TrialSigma > 0) || !std::isfinite(TrialSigma) || !std::isfinite(TrialMu))
    return TrialStatus::Unsupported;
  constexpr double LnSqrt2Pi = 0.91893853320467274178;
  const double Reach = static_cast<double>(ZExtreme) * TrialSigma;
  // The last entry is ln(1/(Sigma sqrt(2 pi))), the same quantity NormalLnPDF takes from
  // DensityScale.
  Values.Kernel = {
      {TrialMu - Reach, TrialMu + Reach}, {TrialMu, 0.0}, 1 / TrialSigma, -std::log(TrialSigma) - LnSqrt2Pi};
  Values.Mean = TrialMu;
  Values.Variance = TrialSigma * TrialSigma;
  return TrialStatus::Ready;
}

void NormalRV::LnPDFs(int32_t N, const double* X, double* Out) {
  BatchKernels().Normal(N, X, Out, *NormalLnPDF());
}

void StartDNormal() {
  // Must precede the Init below, which fixes Standard_Normal's bounds at -20 and 20.
  ZExtreme = 20;
  NormalRV::Table.Register();
  // A second call destroys the earlier object, so pointers copied from Standard_Normal before it
  // would dangle.
  StandardNormalObject = std::make_unique<NormalRV>();
  StandardNormalObject->Init(0, 1);
  Standard_Normal = StandardNormalObject.get();
}

}  // namespace quorvel
