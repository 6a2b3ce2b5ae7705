#include "dSumOfTwo.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

using enum DistributionType;

Extended CDF_Product::F(Extended Y) {
  return Owner.RV1()->CDF(At - Y) * Owner.SecondPDF(Y);
}

SumOfTwoRV::SumOfTwoRV(const char* PassTypeWord, int PassSign, const Messages& PassWords)
    : MultiBasisRV(PassTypeWord, "bb", "", PassTypeWord, PassTypeWord), Sign(PassSign), Words(PassWords) {
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::MeanFn,
            FunctionType::VarianceFn, FunctionType::CenMomentFn});
}

Extended SumOfTwoRV::SecondPDF(Extended T) {
  const DensityTable* Table = SecondTable();
  return Table != nullptr ? Table->At(Sign * T) : RV2()->PDF(Sign * T);
}

const DensityTable* SumOfTwoRV::SecondTable() {
  if (InnerSum == nullptr) return nullptr;
  DensityTable& Table = InnerSum->OwnTable;
  if (!Table.Built()) {
    // Above the noise of the inner density's own integrals, relative and absolute. Those integrals take at
    // least 2^8 intervals here: with fewer, the trapezoid sums of a narrow product over a wide range can
    // agree by chance before they converge, and one wrong node would be a step in every integral over the
    // table.
    constexpr int16_t TableMinSteps = 8;
    const Extended Relative = std::max<Extended>(1e-6L, 10 * InnerSum->IntegralPrecisRel);
    const int16_t SavedSteps = InnerSum->IntMinSteps;
    InnerSum->IntMinSteps = std::max(SavedSteps, TableMinSteps);
    Table.Build([Inner = InnerSum](Extended X) { return Inner->PDF(X); }, InnerSum->LowerBound,
                InnerSum->UpperBound, Relative, InnerSum->IntegralPrecisAbs);
    InnerSum->IntMinSteps = SavedSteps;
  }
  return &Table;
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
  InnerSum = nullptr;
  if (DistType == Continuous && RV1()->DistType == Continuous) {
    auto* Inner = dynamic_cast<SumOfTwoRV*>(RV2());
    if (Inner != nullptr && Inner->RV1()->DistType == Continuous && Inner->RV2()->DistType == Continuous)
      InnerSum = Inner;
  }
  ListValues();
  EndBasesInit(Build);
}

namespace {
// Totals of different pairs closer than this (relative to their size) are one value.
constexpr Extended SameValue = 1e-12L;
bool Same(Extended A, Extended B) {
  return std::fabs(A - B) <= SameValue * std::max<Extended>({1, std::fabs(A), std::fabs(B)});
}
}  // namespace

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
    if (!Integrate(DensityIntegrand(X), Lo, Hi, Result))
      CalcProblem(CalcResultType::PrecisionProblem, Words.PDFNotConverged);
    return Result;
  }
  Extended Sum = 0;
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
    if (!Integrate(BelowIntegrand, Lo, Hi, Result))
      CalcProblem(CalcResultType::PrecisionProblem, Words.CDFNotConverged);
    return std::clamp<Extended>(Result, 0, 1);
  }
  Extended Sum = 0;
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
