/*
 * Handles the Order-th smallest of SampleSize independent draws from one basis. CDF turns the
 * basis probability F at X into a binomial tail, and the value queries pass straight to the basis,
 * because an order statistic can only take values the basis takes. Init picks the tail and then,
 * unless the basis is discrete, searches for limits using CDF, so order, size and loop bounds have
 * to be set before that search. OrdExpRV builds on this class and reuses its Init.
 */
#include "dOrderIID.h"

#include <cmath>

#include "UDat2Str.h"
#include "VInfStru.h"
#include "VMAlloc.h"
#include "VMiscFns.h"

namespace quorvel {

OrderIIDRV::OrderIIDRV() : MultiBasisRV("OrderIID", "oob", "FF", "OrderIID", nullptr) {
  SetKnown({FunctionType::RandomFn, FunctionType::CDFFn});
  BelowOneIsOwn = true;
}

void OrderIIDRV::Init(int32_t PassOrder, int32_t PassSample) {
  if (!BeginBasesInit("Tried to initialize OrderIID distrib. before its basis distribs.")) return;
  GenericRV& B = *BasisDistribution();
  DistType = B.DistType;
  NValues = B.NValues;
  if (!(PassOrder > 0 && PassSample > 0 && PassSample >= PassOrder && PassSample <= MaxOrderSampleSize)) {
    Refuse(CalcResultType::IllegalParms, "Illegal order statistic &/or sample size.");
    return;
  }
  Order = static_cast<int16_t>(PassOrder);
  SampleSize = static_cast<int16_t>(PassSample);
  // For n = 5, Order = 3 sums counts 3 to 5, and Order = 2 sums 0 to 1 and takes the complement.
  BigOrder = Order - (SampleSize + 1) / 2 >= 0;
  CDFLoop1 = BigOrder ? Order : int16_t{0};
  CDFLoop2 = BigOrder ? SampleSize : static_cast<int16_t>(Order - 1);
  Draws.resize(static_cast<size_t>(SampleSize) + 1);
  LowerBound = B.LowerBound;
  UpperBound = B.UpperBound;
  if (DistType != DistributionType::Discrete) SearchLimits();
  // NameBuilder is virtual, so a derived class gets its own display name through this same Init.
  EndBasesInit(NameBuilder());
}

// Works in two stages: widen the limits by half standard deviations, then replace them with
// quantiles near 0 and 1. The second stage changes global precision and result settings, which are
// saved first and put back at the end.
void OrderIIDRV::SearchLimits() {
  // Steps outward while the limits still hold probability; bounded, since a basis CDF that never reaches 0 or
  // 1 would otherwise keep the loops going.
  constexpr int MaxSteps = 10000;
  const Extended Step = BasisDistribution()->SD() / 2;
  // A zero or NaN deviation would never move a limit, so widening is skipped.
  if (Step > 0) {
    for (int K = 0; K < MaxSteps && CDF(LowerBound) > NearlyZero; ++K) LowerBound -= Step;
    for (int K = 0; K < MaxSteps && CDF(UpperBound) < NearlyOne; ++K) UpperBound += Step;
  }
  const CalcResultType SavedResult = CalcResult;
  const Extended SavedPrecisP = InversePrecisP, SavedPrecisX = InversePrecisX;
  const bool SavedSilent = HiddenSilent;
  HiddenSilent = true;
  Extended FactorLo = 1, FactorHi = 1;
  bool LowPending = true, HighPending = true;
  // Each failed try makes the next easier: the tail probability grows by a tenth, to 1.21 times
  // NearlyZero after two failures, and both tolerances double. A side already found is not
  // searched again.
  for (int Try = 0; Try < 1000 && (LowPending || HighPending); ++Try) {
    CalcResult = CalcResultType::OK;
    if (LowPending) {
      LowerBound = InverseCDF(NearlyZero * FactorLo);
      LowPending = CalcResult != CalcResultType::OK;
      if (LowPending) FactorLo *= 1.1L;
    }
    CalcResult = CalcResultType::OK;
    if (HighPending) {
      UpperBound = InverseCDF(1 - FactorHi * NearlyZero);
      HighPending = CalcResult != CalcResultType::OK;
      if (HighPending) FactorHi *= 1.1L;
    }
    if (LowPending || HighPending) {
      InversePrecisP *= 2;
      InversePrecisX *= 2;
    }
  }
  // Put back before the two reports, so that they are made under the caller's own setting.
  HiddenSilent = SavedSilent;
  if (LowPending) CalcProblem(CalcResultType::PrecisionProblem, "OrderIID could not find lower bound.");
  if (HighPending) CalcProblem(CalcResultType::PrecisionProblem, "OrderIID could not find upper bound.");
  InversePrecisP = SavedPrecisP;
  InversePrecisX = SavedPrecisX;
  CalcResult = SavedResult;
}

Extended OrderIIDRV::CDF(Extended X) {
  const Extended F = BasisDistribution()->CDF(X);
  // At F = 0 or 1 the logarithms below would be infinite, and a zero count times infinity gives
  // NaN. The answers are exact there anyway.
  if (F <= 0) return 0;
  if (F >= 1) return 1;
  const Extended LnF = std::log(F), Ln1mF = std::log1p(-F);
  const Extended N = SampleSize;
  // The binomial coefficient is carried by its logarithm, which stays finite for every n.
  Extended LnC = LnNChooseK(SampleSize, CDFLoop1);
  Extended S = 0;
  for (int32_t J = CDFLoop1; J <= CDFLoop2; ++J) {
    S += std::exp(LnC + J * LnF + (N - J) * Ln1mF);
    // Moves from C(n, J) to C(n, J + 1) by the factor (n - J) / (J + 1): for n = 5, J = 3, 10 * 2
    // / 4 = 5. The guard stops before J = n, where the factor is 0 and its logarithm infinite.
    if (J < CDFLoop2) LnC += std::log((N - J) / (J + 1));
  }
  return BigOrder ? S : 1 - S;
}

// Draws is sized by Init and used from entry 1, so after sorting entry Order is the wanted value.
Extended OrderIIDRV::Random() {
  for (int32_t K = 1; K <= SampleSize; ++K) Draws[static_cast<size_t>(K)] = BasisDistribution()->Random();
  RealAr1Sort(Draws, SampleSize);
  return Draws[static_cast<size_t>(Order)];
}

bool OrderIIDRV::LegalValue(Extended X) {
  return BasisDistribution()->LegalValue(X);
}

Extended OrderIIDRV::NearestLegal(Extended X) {
  return BasisDistribution()->NearestLegal(X);
}

Extended OrderIIDRV::IthValue(int32_t I) {
  return BasisDistribution()->IthValue(I);
}

// Parameters after the first two belong to the basis, renumbered from 1: number 4 here is the
// basis's number 2. Without a basis the answer is 0.
Extended OrderIIDRV::IthParm(int16_t IParm) {
  if (IParm == 1 || IParm == 2) return OwnParm(IParm);
  return BasisDistribution() != nullptr ? BasisDistribution()->IthParm(static_cast<int16_t>(IParm - 2)) : 0;
}

void OrderIIDRV::PutOwn(ParameterSet& PList, int16_t K) {
  if (K == 1) {
    PList.PutGt(Order, 1);
  } else {
    PList.PutGt(SampleSize, Order);
  }
}

// The size is bounded by the order just taken, not by the member Order, which keeps its old value
// until Init. If Order was 3 and 5 was taken, the bound is 5, so K = 1 has to be taken before K =
// 2.
Extended OrderIIDRV::TakeOwn(ParameterSet& PList, int16_t K, const OwnParmValues& Taken) {
  if (K == 1) return PList.TakeGt(Order, 1);
  return PList.TakeGt(SampleSize, RoundToLongInt(Taken[0]));
}

void OrderIIDRV::InitOwn(const OwnParmValues& Values) {
  Init(RoundToLongInt(Values[0]), RoundToLongInt(Values[1]));
}

void OrderIIDRV::BuildName(const void* Owner, std::string& Name) {
  const auto* Self = static_cast<const OrderIIDRV*>(Owner);
  Name = "OrderIID(" + IntToStr(Self->Order) + "," + IntToStr(Self->SampleSize) + "," +
         Self->BasisDistribution()->StringName + ")";
}

void OrderIIDCF(RandomVariable& RV) {
  RV = std::make_unique<OrderIIDRV>();
}

void OrderIIDDF(RandomVariable& RV, ParsedCommandType& PC) {
  if (!ArgumentCountIs(PC, 3, "OrderIID")) return;
  auto Made = std::make_unique<OrderIIDRV>();
  RandomVariable Basis;
  if (!BasisFromParsedArgument(PC.Arguments[3], Basis)) {
    RefuseBuild("Error initializing OrderIID Basis distribution.", CalcResultType::ParsingError);
    return;
  }
  // The basis is attached before Init, which reads its type and limits. RV is replaced only at the
  // end, so a basis that fails to parse leaves it unchanged.
  Made->SetBasis(1, std::move(Basis));
  Made->Init(RoundToLongInt(PC.Arguments[1].AVal), RoundToLongInt(PC.Arguments[2].AVal));
  RV = std::move(Made);
}

void StartDOrderIID() {
  DistDB.AddOneD("OrderIID", 2, "i,n,BasisDist(Parms)", "IIUUU", OrderIIDDF, OrderIIDCF);
}

}  // namespace quorvel
