#include "dSumOfTwo.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "VGaussKronrod.h"
#include "dNormal.h"

namespace quorvel {

using enum DistributionType;

namespace {
// Totals of different pairs closer than this (relative to their size) are one value.
constexpr Extended SameValue = 1e-12L;
bool Same(Extended A, Extended B) {
  return std::fabs(A - B) <= SameValue * std::max<Extended>({1, std::fabs(A), std::fabs(B)});
}
}  // namespace

Extended CDF_Product::F(Extended Y) {
  return Owner.RV1()->CDF(At - Y) * Owner.SecondPDF(Y);
}

SumOfTwoRV::SumOfTwoRV(const char* PassTypeWord, int PassSign, const Messages& PassWords)
    : MultiBasisRV(PassTypeWord, "bb", "", PassTypeWord, PassTypeWord), Sign(PassSign), Words(PassWords) {
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::MeanFn,
            FunctionType::VarianceFn, FunctionType::CenMomentFn});
  UseFineQuantileWidth();
}

namespace {
// The precision of the integrals behind a continuous total's density and distribution function, and of the
// tables of the sums nested in it: enough that a sum of twenty terms keeps 1e-9 in its CDF.
constexpr Extended SumPrecision = 1e-10L;
// The integrals start from this many pieces: their ends already lie at the kinks and the mass of the terms.
constexpr int16_t SumPieces = 8;
// Kinks kept per total (IID terms give few distinct ones, different limits many).
constexpr size_t MaxKinks = 64;
// Below these an integral's error does not matter: a probability, and a density in units of 1/SD (far out in
// the tails, where a tabulated density is only as good as this, the relative test cannot be met).
constexpr Extended NegligibleProbability = 1e-16L;
}  // namespace

Extended SumOfTwoRV::SecondPDF(Extended T) {
  return TabulatedPDF(RV2(), SecondTable(), Sign * T);
}

const DensityTable* SumOfTwoRV::TableOf(SumOfTwoRV* Inner) {
  if (Inner == nullptr) return nullptr;
  DensityTable& Table = Inner->OwnTable;
  if (!Table.Built())
    Table.Build([Inner](Extended X) { return Inner->PDF(X); }, Inner->LowerBound, Inner->UpperBound,
                SumPrecision, 0, Inner->Kinks);
  return &Table;
}

const DensityTable* SumOfTwoRV::SecondTable() {
  return TableOf(SecondSum);
}

const DensityTable* SumOfTwoRV::FirstTable() {
  return TableOf(FirstSum);
}

SumOfTwoRV* SumOfTwoRV::ContinuousSum(GenericRV* RV) {
  auto* Sum = dynamic_cast<SumOfTwoRV*>(RV);
  if (Sum == nullptr || Sum->RV1()->DistType != Continuous || Sum->RV2()->DistType != Continuous)
    return nullptr;
  return Sum;
}

void SumOfTwoRV::KinksOf(GenericRV& RV, int TermSign, std::vector<Extended>& Points) {
  Points.clear();
  if (const SumOfTwoRV* Sum = ContinuousSum(&RV)) {
    for (Extended K : Sum->Kinks) Points.push_back(TermSign * K);
  } else {
    Points.push_back(TermSign * RV.LowerBound);
    Points.push_back(TermSign * RV.UpperBound);
  }
  std::sort(Points.begin(), Points.end());
}

// Where the mass of a term lies: its mean and three standard deviations either side, where the term has them
// in closed form (a numerical moment on every Init of a fit would cost more than it saves) and they are
// finite.
void SumOfTwoRV::MassOf(GenericRV& RV, int TermSign, std::vector<Extended>& Points) {
  Points.clear();
  if (!RV.KnownFn[FunctionType::MeanFn] || !RV.KnownFn[FunctionType::VarianceFn]) return;
  const CalcResultType Held = CalcResult;
  const Extended M = RV.Mean(), V = RV.Variance();
  CalcResult = Held;
  if (!std::isfinite(M)) return;
  Points.push_back(TermSign * M);
  if (std::isfinite(V) && V > 0) {
    Points.push_back(TermSign * (M - 3 * std::sqrt(V)));
    Points.push_back(TermSign * (M + 3 * std::sqrt(V)));
  }
}

void SumOfTwoRV::ListKinks() {
  Kinks.clear();
  FirstPoints.clear();
  SecondPoints.clear();
  if (DistType != Continuous || RV1()->DistType != Continuous || RV2()->DistType != Continuous) return;
  std::vector<Extended>&First = Scratch[0], &Second = Scratch[1], &Mass = Scratch[2];
  KinksOf(*RV1(), 1, First);
  KinksOf(*RV2(), Sign, Second);
  for (Extended A : First)
    for (Extended B : Second) Kinks.push_back(A + B);
  std::sort(Kinks.begin(), Kinks.end());
  Kinks.erase(std::unique(Kinks.begin(), Kinks.end(), Same), Kinks.end());
  if (Kinks.size() > MaxKinks) {
    // Evenly through the list, with both ends (each kept one lies at or after its place in the list).
    const size_t N = Kinks.size();
    for (size_t I = 0; I < MaxKinks; ++I) Kinks[I] = Kinks[I * (N - 1) / (MaxKinks - 1)];
    Kinks.resize(MaxKinks);
  }
  // The total's spread: its standard deviation where both terms give their variances in closed form, else a
  // tenth of its range.
  const bool ClosedVariances =
      RV1()->KnownFn[FunctionType::VarianceFn] && RV2()->KnownFn[FunctionType::VarianceFn];
  const CalcResultType Held = CalcResult;
  const Extended V = ClosedVariances ? Variance() : 0;
  CalcResult = Held;
  const Extended Spread = std::isfinite(V) && V > 0 ? std::sqrt(V) : (UpperBound - LowerBound) / 10;
  NegligibleDensity = Spread > 0 ? NegligibleProbability / Spread : 0;
  FirstPoints.assign(First.begin(), First.end());
  MassOf(*RV1(), 1, Mass);
  FirstPoints.insert(FirstPoints.end(), Mass.begin(), Mass.end());
  SecondPoints.assign(Second.begin(), Second.end());
  MassOf(*RV2(), Sign, Mass);
  SecondPoints.insert(SecondPoints.end(), Mass.begin(), Mass.end());
}

namespace {

// Integrand(t) dt over [Lo, Lo + Width] as a function of u in [0, 1], t = Lo + Width (3u^2 - 2u^3): near
// either end t moves as u^2, so that a density that is unbounded (as (t - Lo)^-1/2) or jumps at a limit of
// its basis gives the quadrature a bounded, smooth integrand.
class EndsClustered final : public RealFunctionObject {
 public:
  EndsClustered(RealFunctionObject& PassInner, Extended PassLo, Extended PassWidth)
      : Inner(PassInner), Lo(PassLo), Width(PassWidth) {}
  Extended F(Extended U) override {
    const Extended Slope = 6 * U * (1 - U) * Width;
    return Slope == 0 ? 0 : Inner.F(Lo + Width * U * U * (3 - 2 * U)) * Slope;
  }
  // The u of t: the inverse of the smooth step, u = 1/2 - sin(asin(1 - 2y)/3) for y = (t - Lo)/Width.
  Extended UOf(Extended T) const {
    const Extended Y = std::clamp<Extended>((T - Lo) / Width, 0, 1);
    return 0.5L - std::sin(std::asin(1 - 2 * Y) / 3);
  }

 private:
  RealFunctionObject& Inner;
  Extended Lo, Width;
};

}  // namespace

bool SumOfTwoRV::IntegrateOnPoints(RealFunctionObject& Integrand, Extended Lo, Extended Hi,
                                   const std::vector<Extended>& Direct, const std::vector<Extended>& Mirrored,
                                   Extended Total, Extended Negligible, Extended& Result) {
  constexpr size_t MaxEnds = KronrodInitialPieces + 1;
  std::array<Extended, 2 * MaxKinks + 8> Inside;
  size_t NInside = 0;
  const auto Add = [&](Extended T) {
    if (T > Lo && T < Hi && NInside < Inside.size()) Inside[NInside++] = T;
  };
  for (Extended P : Direct) Add(P);
  for (Extended P : Mirrored) Add(Total - P);
  std::sort(Inside.begin(), Inside.begin() + static_cast<std::ptrdiff_t>(NInside));
  EndsClustered Mapped(Integrand, Lo, Hi - Lo);
  std::array<Extended, MaxEnds> Ends;
  int16_t NEnds = 0;
  Ends[NEnds++] = 0;
  // At most MaxEnds - 2 of them, evenly through the sorted list.
  const size_t Keep = std::min(NInside, MaxEnds - 2);
  for (size_t I = 0; I < Keep; ++I) {
    const Extended U =
        Mapped.UOf(Inside[Keep == NInside ? I : I * (NInside - 1) / std::max<size_t>(Keep - 1, 1)]);
    if (U > Ends[NEnds - 1] && U < 1) Ends[NEnds++] = U;
  }
  Ends[NEnds++] = 1;
  return KronrodIntegralOnPieces(Mapped, Ends.data(), NEnds, Negligible,
                                 std::min(SumPrecision, IntegralPrecisRel), Result, SumPieces);
}

Extended SumOfTwoRV::SecondAtOrBelow(Extended T) const {
  if (Sign > 0) return RV2()->CDF(T);
  // P(-X2 <= T) = P(X2 >= -T), which holds the probability at -T itself when X2 is discrete.
  const Extended AtPoint = RV2()->DistType == Discrete ? RV2()->PDF(-T) : 0;
  return 1 - RV2()->CDF(-T) + AtPoint;
}

Extended SumOfTwoRV::SecondLower() const {
  return Sign > 0 ? RV2()->LowerBound : -RV2()->UpperBound;
}

Extended SumOfTwoRV::SecondUpper() const {
  return Sign > 0 ? RV2()->UpperBound : -RV2()->LowerBound;
}

void SumOfTwoRV::InitSum(DisplayName::Builder Build) {
  if (!BeginBasesInit(Words.Uninitialized)) return;
  DistType = RV1()->DistType == Discrete && RV2()->DistType == Discrete ? Discrete : Continuous;
  LowerBound = RV1()->LowerBound + SecondLower();
  UpperBound = RV1()->UpperBound + SecondUpper();
  OwnTable.Clear();
  Tabulated = false;
  const bool BothContinuous = RV1()->DistType == Continuous && RV2()->DistType == Continuous;
  FirstSum = BothContinuous ? ContinuousSum(RV1()) : nullptr;
  SecondSum = BothContinuous ? ContinuousSum(RV2()) : nullptr;
  ListValues();
  ListKinks();
  EndBasesInit(Build);
}

void SumOfTwoRV::ListValues() {
  Values.clear();  // storage kept for the next Init
  if (DistType != Discrete) return;
  GenericRV& B1 = *RV1();
  GenericRV& B2 = *RV2();
  for (int32_t I = 1; I <= B1.NValues; ++I) {
    const Extended V = B1.IthValue(I);
    for (int32_t J = 1; J <= B2.NValues; ++J) Values.push_back(V + Sign * B2.IthValue(J));
  }
  std::sort(Values.begin(), Values.end());
  Values.erase(std::unique(Values.begin(), Values.end(), Same), Values.end());
  NValues = static_cast<int32_t>(Values.size());
}

size_t SumOfTwoRV::NearestIndex(Extended X) const {
  const auto Above = std::lower_bound(Values.begin(), Values.end(), X);
  if (Above == Values.begin()) return 0;
  if (Above == Values.end()) return Values.size() - 1;
  const size_t I = static_cast<size_t>(Above - Values.begin());
  return X - Values[I - 1] <= *Above - X ? I - 1 : I;
}

size_t SumOfTwoRV::IndexOf(Extended X) const {
  if (Values.empty()) return Values.size();
  const size_t I = NearestIndex(X);
  return Same(Values[I], X) ? I : Values.size();
}

void SumOfTwoRV::TabulateProbabilities() {
  GenericRV& B1 = *RV1();
  GenericRV& B2 = *RV2();
  Probabilities.assign(Values.size(), 0);
  std::vector<Extended>& Second = Scratch[0];
  Second.resize(static_cast<size_t>(std::max<int32_t>(B2.NValues, 0)));
  for (int32_t J = 1; J <= B2.NValues; ++J) Second[J - 1] = B2.PDF(B2.IthValue(J));
  for (int32_t I = 1; I <= B1.NValues; ++I) {
    const Extended V = B1.IthValue(I);
    const Extended First = B1.PDF(V);
    if (First == 0) continue;
    for (int32_t J = 1; J <= B2.NValues; ++J) {
      if (Second[J - 1] == 0) continue;
      const size_t K = IndexOf(V + Sign * B2.IthValue(J));
      if (K < Values.size()) Probabilities[K] += First * Second[J - 1];
    }
  }
  Cumulative.resize(Values.size());
  Extended Running = 0;
  for (size_t K = 0; K < Values.size(); ++K) Cumulative[K] = Running += Probabilities[K];
  Tabulated = true;
}

bool SumOfTwoRV::LegalValue(Extended X) {
  if (DistType != Discrete) return GenericRV::LegalValue(X);
  return !Values.empty() && Same(Values[NearestIndex(X)], X);
}

Extended SumOfTwoRV::NearestLegal(Extended X) {
  if (DistType != Discrete) return GenericRV::NearestLegal(X);
  return Values.empty() ? X : Values[NearestIndex(X)];
}

Extended SumOfTwoRV::IthValue(int32_t I) {
  if (DistType != Discrete) return GenericRV::IthValue(I);
  if (Values.empty()) return 0;
  return Values[static_cast<size_t>(std::clamp<int32_t>(I, 1, NValues) - 1)];
}

void SumOfTwoRV::Overlap(Extended X, Extended& Lo, Extended& Hi) const {
  Lo = std::max(X - SecondUpper(), RV1()->LowerBound);
  Hi = std::min(X - SecondLower(), RV1()->UpperBound);
  // Rounding of X - limit can leave an end just outside the second term's range (a limit of 1e-35 is lost
  // beside X = 0.5), where its density is 0 instead of its value at the limit: the trapezoid rule would then
  // converge only linearly. The ends move inward by units in the last place until they lie inside.
  constexpr int MaxSteps = 64;
  for (int K = 0; K < MaxSteps && Lo < Hi && X - Hi < SecondLower(); ++K) Hi = std::nextafter(Hi, Lo);
  for (int K = 0; K < MaxSteps && Lo < Hi && X - Lo > SecondUpper(); ++K) Lo = std::nextafter(Lo, Hi);
}

Extended SumOfTwoRV::PDF(Extended X) {
  GenericRV& B1 = *RV1();
  GenericRV& B2 = *RV2();
  if (B1.DistType == Continuous && B2.DistType == Continuous) {
    Extended Lo = 0, Hi = 0, Result = 0;
    Overlap(X, Lo, Hi);
    if (!(Lo < Hi)) return 0;  // outside the range: no x gives both densities
    if (!IntegrateOnPoints(DensityIntegrand(X), Lo, Hi, FirstPoints, SecondPoints, X, NegligibleDensity,
                           Result))
      CalcProblem(CalcResultType::PrecisionProblem, Words.PDFNotConverged);
    return std::max<Extended>(Result, 0);
  }
  Extended Sum = 0;
  if (DistType == Discrete) {
    if (!Tabulated) TabulateProbabilities();
    const size_t K = IndexOf(X);
    return K < Values.size() ? Probabilities[K] : 0;
  }
  if (B1.DistType == Discrete && B2.DistType != Mixed) {
    for (int32_t K = 1; K <= B1.NValues; ++K) {
      const Extended V = B1.IthValue(K);
      Sum += B1.PDF(V) * SecondPDF(X - V);
    }
    return Sum;
  }
  if (B1.DistType == Continuous && B2.DistType == Discrete) {
    for (int32_t K = 1; K <= B2.NValues; ++K) {
      const Extended W = B2.IthValue(K);
      Sum += B2.PDF(W) * B1.PDF(X - Sign * W);
    }
    return Sum;
  }
  CalcProblem(CalcResultType::NotImplemented, Words.PDFNotImplemented);
  return 0;
}

// The base class would integrate the density, itself an integral; one integral (or sum) does.
Extended SumOfTwoRV::CDF(Extended X) {
  if (X < LowerBound) return 0;
  if (X >= UpperBound) return 1;
  GenericRV& B1 = *RV1();
  GenericRV& B2 = *RV2();
  if (B1.DistType == Continuous && B2.DistType == Continuous) {
    // Over the second term's values, which need only its density: a second term that is itself a sum (as
    // longer sums nest to the right) then costs no more here than in the density.
    const Extended Lo = SecondLower(), Hi = std::min(SecondUpper(), X - B1.LowerBound);
    Extended Result = 0;
    if (!(Lo < Hi)) return 0;
    BelowIntegrand.At = X;
    if (!IntegrateOnPoints(BelowIntegrand, Lo, Hi, SecondPoints, FirstPoints, X, NegligibleProbability,
                           Result))
      CalcProblem(CalcResultType::PrecisionProblem, Words.CDFNotConverged);
    return std::clamp<Extended>(Result, 0, 1);
  }
  Extended Sum = 0;
  if (DistType == Discrete) {
    if (!Tabulated) TabulateProbabilities();
    if (Values.empty()) return 0;
    // The values at or below X, a value that X is within rounding counting as below.
    size_t Count = static_cast<size_t>(std::upper_bound(Values.begin(), Values.end(), X) - Values.begin());
    if (Count < Values.size() && Same(Values[Count], X)) ++Count;
    return Count == 0 ? 0 : std::clamp<Extended>(Cumulative[Count - 1], 0, 1);
  }
  if (B1.DistType == Discrete && B2.DistType != Mixed) {
    for (int32_t K = 1; K <= B1.NValues; ++K) {
      const Extended V = B1.IthValue(K);
      Sum += B1.PDF(V) * SecondAtOrBelow(X - V);
    }
    return std::clamp<Extended>(Sum, 0, 1);
  }
  if (B1.DistType == Continuous && B2.DistType == Discrete) {
    for (int32_t K = 1; K <= B2.NValues; ++K) {
      const Extended W = B2.IthValue(K);
      Sum += B2.PDF(W) * B1.CDF(X - Sign * W);
    }
    return std::clamp<Extended>(Sum, 0, 1);
  }
  CalcProblem(CalcResultType::NotImplemented, Words.CDFNotImplemented);
  return 0;
}

Extended SumOfTwoRV::InverseCDF(Extended P) {
  if (DistType != Continuous || !(P > 0 && P < 1)) return GenericRV::InverseCDF(P);
  const CalcResultType Held = CalcResult;
  const Extended M = Mean(), V = Variance();
  CalcResult = Held;
  if (!std::isfinite(M) || !std::isfinite(V) || !(V > 0)) return GenericRV::InverseCDF(P);
  const Extended SD = std::sqrt(V);
  return QuantileFromGuess(P, M + SD * Standard_Normal->InverseCDF(P), SD / 4);
}

Extended SumOfTwoRV::Random() {
  const Extended First = RV1()->Random();
  return First + Sign * RV2()->Random();
}

Extended SumOfTwoRV::Mean() {
  const Extended First = RV1()->Mean();
  return First + Sign * RV2()->Mean();
}

Extended SumOfTwoRV::CenMoment(int16_t N) {
  GenericRV& B1 = *RV1();
  GenericRV& B2 = *RV2();
  switch (N) {
    case 2:
      return Variance();
    case 3: {
      const Extended First = B1.CenMoment(3);
      return First + Sign * B2.CenMoment(3);
    }
    case 4: {
      const Extended V1 = B1.Variance(), V2 = B2.Variance();
      const Extended First = B1.CenMoment(4);
      return First + B2.CenMoment(4) + 6 * V1 * V2;
    }
    default:
      return GenericRV::CenMoment(N);
  }
}

Extended SumOfTwoRV::Variance() {
  const Extended First = RV1()->Variance();
  return First + RV2()->Variance();
}

}  // namespace quorvel
