#include "dPoisson.h"

#include <array>
#include <cmath>

#include "VDisplay.h"
#include "VRandom.h"
#include "dDiscrete.h"

namespace quorvel {

namespace {

// Above this K the factorial overflows the extended range.
constexpr int32_t LargestFiniteFactorial = 1754;
// From this mean on draws come from transformed rejection; below it, by inversion over the values.
constexpr Extended SmallestRejectionMean = 10;

// K! for K = 0..LargestFiniteFactorial, each the product of the one before and K.
const std::array<Extended, LargestFiniteFactorial + 1>& Factorials() {
  static const auto Table = [] {
    std::array<Extended, LargestFiniteFactorial + 1> T{};
    T[0] = 1;
    for (int32_t K = 1; K <= LargestFiniteFactorial; ++K) T[K] = T[K - 1] * K;
    return T;
  }();
  return Table;
}

}  // namespace

PoissonRV::PoissonRV() {
  SetFamily(Table);
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::RawMomentFn,
            FunctionType::CenMomentFn, FunctionType::MeanFn, FunctionType::VarianceFn});
}

void PoissonRV::Init(Extended PassU) {
  BeginInit();
  if (!(PassU >= 0)) {
    CalcProblem(CalcResultType::IllegalParms, "Tried to initialize Poisson with U<0.");
    return;
  }
  if (PassU > MaxPoissonMean) {
    CalcProblem(CalcResultType::IllegalParms, "Tried to initialize Poisson with U>1000000.");
    return;
  }
  U = PassU;
  ExpMu = std::exp(-U);
  LnU = U > 0 ? std::log(U) : 0;
  DirectForm = U == 0 || std::isnormal(ExpMu);
  LowerBound = 0;
  // The upper bound is one more than the last value whose probability took the total past HeldProbability,
  // or, should rounding keep the total below that, the first value past the mean whose probability no longer
  // changes the total.
  Extended S = 0;
  int32_t K = 0;
  for (;;) {
    const Extended Term = Probability(K);
    S += Term;
    ++K;
    if (S > HeldProbability || (K > U && Term < S * 0x1p-65L)) break;
  }
  UpperBound = K;
  NValues = K + 1;
  EndInit({U});
}

Extended PoissonRV::Probability(Extended K) const {
  if (U == 0) return K == 0 ? 1 : 0;
  if (DirectForm && K <= LargestFiniteFactorial) {
    const Extended Power = WholePower(U, static_cast<int32_t>(K));
    if (std::isfinite(Power)) return Power * ExpMu / Factorials()[static_cast<size_t>(K)];
  }
  return std::exp(K * LnU - U - std::lgamma(K + 1));
}

// Small means invert one uniform over the values (the base class's walk, whose cost grows with the mean).
// From SmallestRejectionMean on: Hormann, "The transformed rejection method for generating Poisson random
// variables", Insurance: Mathematics and Economics 12 (1993) 39-45, algorithm PTRS, two uniforms per attempt
// and about 1.1 attempts a variate for every mean. Its constants are the paper's.
Extended PoissonRV::Random() {
  if (U < SmallestRejectionMean) return GenericRV::Random();
  const Extended SqrtU = std::sqrt(U);
  const Extended B = 0.931L + 2.53L * SqrtU;
  const Extended A = -0.059L + 0.02483L * B;
  const Extended LnInvAlpha = std::log(1.1239L + 1.1328L / (B - 3.4L));
  const Extended VR = 0.9277L - 3.6224L / (B - 2);
  for (;;) {
    const Extended Centred = CurrentRNG->RealRNG() - 0.5L;
    const Extended V = CurrentRNG->RealRNG();
    const Extended US = 0.5L - std::fabs(Centred);
    if (!(US > 0)) continue;  // a uniform of exactly 0 or 1: the hat is unbounded there
    const Extended K = std::floor((2 * A / US + B) * Centred + U + 0.43L);
    if (US >= 0.07L && V <= VR) return K;
    if (K < 0 || (US < 0.013L && V > US)) continue;
    if (std::log(V) + LnInvAlpha - std::log(A / (US * US) + B) <= K * LnU - U - std::lgamma(K + 1)) return K;
  }
}

bool PoissonRV::LegalValue(Extended X) {
  return IsWholeNumber(X) && X >= 0;
}

Extended PoissonRV::NearestLegal(Extended X) {
  return RoundedWithin(X, 0, LargestPos);
}

Extended PoissonRV::IthValue(int32_t I) {
  return static_cast<Extended>(I) - 1;
}

Extended PoissonRV::PDF(Extended X) {
  return LegalValue(X) ? Probability(X) : 0;
}

// Past the mean the probabilities decrease, so once one is below half a unit in the last place of the sum no
// later one can change it, and the sum stops.
Extended PoissonRV::CDF(Extended X) {
  if (!(X >= 0)) return 0;
  const Extended Last = std::floor(X);
  Extended Sum = 0;
  for (Extended K = 0; K <= Last; K += 1) {
    const Extended Term = Probability(K);
    if (K > U && Term < Sum * 0x1p-65L) break;
    Sum += Term;
  }
  return Sum;
}

// Every cumulant of the Poisson is U.
Extended PoissonRV::RawMoment(int16_t I) {
  return MomentOfOrder(I, false, [this](int16_t K) { return QuadraticVarianceCumulants(U, 0, K); });
}

Extended PoissonRV::CenMoment(int16_t I) {
  return MomentOfOrder(I, true, [this](int16_t K) { return QuadraticVarianceCumulants(U, 0, K); });
}

Extended PoissonRV::Mean() {
  return U;
}

Extended PoissonRV::Variance() {
  return U;
}

void StartDPoisson() {
  PoissonRV::Table.Register();
}

}  // namespace quorvel
