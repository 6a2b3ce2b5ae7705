/*
 * Gives the distribution of the Order-th smallest value in a pool of N1 draws from one basis and
 * N2 from another. Its CDF is the chance that at least Order pooled draws lie at or below X,
 * summed from products of two binomial probabilities. Init must come first, with both bases
 * attached, because it fills the log-coefficient tables and picks the tail that CDF then sums.
 * Provisional limits are set before the final ones are searched for, since CDF itself reads them.
 * Parsed commands call Init directly, while parameter lists reach it through InitOwn or
 * InitFromList.
 */
#include "dOrdBinary.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "UDat2Str.h"
#include "UStop.h"
#include "VInfStru.h"
#include "VMiscFns.h"

namespace quorvel {

using enum DistributionType;

namespace {
// The largest int16_t. Init casts N1 and N2 to that type for LnNChooseK, so a larger sample would
// be changed by the cast.
constexpr int32_t MaxSampleOfEither = 32767;
}  // namespace

OrdBinaryRV::OrdBinaryRV() : MultiBasisRV("OrdBinary", "oobob", "FFF", "OrdBinary", "OrdBinaryRV.") {
  SetKnown({FunctionType::CDFFn});
  BelowOneIsOwn = true;
}

void OrdBinaryRV::Dealloc() {
  NCK1.clear();
  NCK2.clear();
  HoldVals.Clear();
}

// Tables and value list are emptied first, so nothing from an earlier Init survives a refusal. The
// bases are dereferenced only after BeginBasesInit has accepted them.
void OrdBinaryRV::Init(int32_t PassOrder, int32_t PassN1, int32_t PassN2) {
  Dealloc();
  if (!BeginBasesInit("Tried to initialize OrdBinary distrib. before its basis distribs.")) return;
  GenericRV& B1 = *Basis1();
  GenericRV& B2 = *Basis2();
  DistType = B1.DistType == B2.DistType ? B1.DistType : Mixed;
  NValues = 0;
  // Merged values are needed only when at least one basis is not purely continuous. A continuous
  // pair leaves NValues at 0 and HoldVals empty.
  if (DistType != Continuous) {
    HoldVals.AddValuesOf(B1);
    HoldVals.AddValuesOf(B2);
    NValues = HoldVals.Finish();
  }
  if (!(PassOrder >= 1 && PassN1 >= 1 && PassN2 >= 1 && PassOrder <= PassN1 + PassN2 &&
        PassN1 <= MaxSampleOfEither && PassN2 <= MaxSampleOfEither)) {
    Refuse(CalcResultType::IllegalParms, "Illegal for OrdBinary statistic &/or sample size.");
    return;
  }
  Order = PassOrder;
  N1 = PassN1;
  N2 = PassN2;
  // Count measures how many pairs (K1, K2) reach K1 + K2 >= Order, against half of all pairs, to
  // pick the tail to sum. With N1 = 2, N2 = 3, Order = 4 the rows give 0, 1 and 2, so Count is 3,
  // below 12 / 2 = 6, and BigOrder is true.
  int64_t Count = 0;
  for (int32_t K1 = 0; K1 <= N1; ++K1) Count += std::max<int64_t>(0, K1 + N2 - Order + 1);
  BigOrder = Count < (static_cast<int64_t>(N1 + 1) * (N2 + 1)) / 2;
  if (BigOrder) {
    // Even if all N2 draws lie below X, sample 1 must supply the rest, so smaller K1 never occur
    // in the sum. For N1 = 2, N2 = 3, Order = 4 this gives Need1 = 1, NC1 = 2, Need2 = 2, NC2 = 2.
    Need1 = std::max(0, Order - N2);
    NC1 = N1 - Need1 + 1;
    Need2 = std::max(0, Order - N1);
    NC2 = N2 - Need2 + 1;
  } else {
    // The complement needs K1 + K2 <= Order - 1, so each count starts at 0 and has at most Order
    // values, fewer when its sample is smaller.
    Need1 = Need2 = 0;
    NC1 = std::min(Order, N1 + 1);
    NC2 = std::min(Order, N2 + 1);
  }
  NCK1.resize(static_cast<size_t>(NC1) + 1);
  NCK2.resize(static_cast<size_t>(NC2) + 1);
  for (int32_t K = 1; K <= NC1; ++K)
    NCK1[static_cast<size_t>(K)] = LnNChooseK(static_cast<int16_t>(N1), static_cast<int16_t>(Need1 + K - 1));
  for (int32_t K = 1; K <= NC2; ++K)
    NCK2[static_cast<size_t>(K)] = LnNChooseK(static_cast<int16_t>(N2), static_cast<int16_t>(Need2 + K - 1));
  RN1 = N1;
  RN2 = N2;
  // CDF returns 0 or 1 outside the limits, so these must stand before InverseCDF is called. A
  // purely discrete result keeps them as they are.
  PlaceLimits();
  if (DistType != Discrete) {
    LowerBound = InverseCDF(VeryNearlyZero);
    UpperBound = InverseCDF(VeryNearlyOne);
  }
  EndBasesInit(BuildName);
}

// Order values must fall at or below X. If both samples are large enough, either can do it alone,
// hence the two minima. If one is, the other falls short without it, so that one's basis decides
// both ends. If neither is, both must contribute, hence the maxima: bases on [0, 5] and [2, 9]
// then give [2, 9].
void OrdBinaryRV::PlaceLimits() {
  const GenericRV& B1 = *Basis1();
  const GenericRV& B2 = *Basis2();
  const bool From1 = N1 >= Order, From2 = N2 >= Order;
  if (From1 && From2) {
    LowerBound = std::min(B1.LowerBound, B2.LowerBound);
    UpperBound = std::min(B1.UpperBound, B2.UpperBound);
  } else if (From1) {
    LowerBound = B1.LowerBound;
    UpperBound = B1.UpperBound;
  } else if (From2) {
    LowerBound = B2.LowerBound;
    UpperBound = B2.UpperBound;
  } else {
    LowerBound = std::max(B1.LowerBound, B2.LowerBound);
    UpperBound = std::max(B1.UpperBound, B2.UpperBound);
  }
}

Extended OrdBinaryRV::CDF(Extended X) {
  // At the lower limit itself a continuous variable has no mass, but a discrete or mixed one may,
  // so only the continuous case returns 0 there.
  if (X < LowerBound || (X == LowerBound && DistType == Continuous)) return 0;
  if (X >= UpperBound) return 1;
  // The clamp keeps both logarithms of each probability finite. At exactly 0 or 1 a term such as 0
  // * log(0) would be NaN.
  const Extended Pr1 = std::clamp(Basis1()->CDF(X), NearlyZero, NearlyOne);
  const Extended Pr2 = std::clamp(Basis2()->CDF(X), NearlyZero, NearlyOne);
  const Extended LnPr1 = std::log(Pr1), LnPr2 = std::log(Pr2);
  const Extended LnOMPr1 = std::log(1 - Pr1), LnOMPr2 = std::log(1 - Pr2);
  const int32_t First1 = BigOrder ? std::max(0, Order - N2) : 0;
  const int32_t Last1 = BigOrder ? N1 : std::min(N1, Order - 1);
  Extended S = 0;
  for (int32_t K1 = First1; K1 <= Last1; ++K1) {
    // K2 starts where the pair first reaches Order, or stops just before it does. With Order = 4
    // and K1 = 1, the upper tail starts at K2 = 3. Indexes are shifted by Need1 and Need2 because
    // the tables hold only the coefficients in use, from entry 1.
    const int32_t First2 = BigOrder ? std::max(0, Order - K1) : 0;
    const int32_t Last2 = BigOrder ? N2 : std::min(N2, Order - 1 - K1);
    const Extended LnCoeff1 = NCK1[static_cast<size_t>(K1 - Need1 + 1)];
    const Extended Ln1 = LnCoeff1 + K1 * LnPr1 + (RN1 - K1) * LnOMPr1;
    for (int32_t K2 = First2; K2 <= Last2; ++K2) {
      const Extended LnCoeff2 = NCK2[static_cast<size_t>(K2 - Need2 + 1)];
      const Extended LnPIncr = Ln1 + LnCoeff2 + K2 * LnPr2 + (RN2 - K2) * LnOMPr2;
      const Extended PIncr = std::exp(LnPIncr);
      // Written as a negation so that a NaN, which fails every comparison, is caught too.
      if (!(PIncr >= 0 && PIncr <= 1))
        ImpossibleTerm(K1, K2, LnCoeff1, LnCoeff2, Pr1, Pr2, LnPr1, LnPr2, LnOMPr1, LnOMPr2, LnPIncr);
      S += PIncr;
    }
  }
  return BigOrder ? S : 1 - S;
}

void OrdBinaryRV::ImpossibleTerm(int32_t K1, int32_t K2, Extended LnCoeff1, Extended LnCoeff2, Extended Pr1,
                                 Extended Pr2, Extended LnPr1, Extended LnPr2, Extended LnOMPr1,
                                 Extended LnOMPr2, Extended LnPIncr) const {
  const auto Values = [](std::initializer_list<Extended> List) {
    std::string Text;
    for (Extended V : List) Text += " " + RealToStr(V);
    return Text;
  };
  std::cout << "K1,K2,LnCoeff1,LnCoeff2="
            << Values({static_cast<Extended>(K1), static_cast<Extended>(K2), LnCoeff1, LnCoeff2}) << '\n'
            << "Pr1,Pr2,OMPr1,OMPr2=" << Values({Pr1, Pr2, 1 - Pr1, 1 - Pr2}) << '\n'
            << "LnPr1,LnPr2,LnOMPr1,LnOMPr2=" << Values({LnPr1, LnPr2, LnOMPr1, LnOMPr2}) << '\n'
            << "PIncr,LnPIncr=" << Values({std::exp(LnPIncr), LnPIncr}) << '\n';
  StopProgram(1);
}

bool OrdBinaryRV::LegalValue(Extended X) {
  return Basis1()->LegalValue(X) || Basis2()->LegalValue(X);
}

// A tie goes to the second basis: for X = 2 with candidates 1 and 3 the result is 3.
Extended OrdBinaryRV::NearestLegal(Extended X) {
  const Extended A = Basis1()->NearestLegal(X);
  const Extended B = Basis2()->NearestLegal(X);
  return std::fabs(X - B) > std::fabs(X - A) ? A : B;
}

Extended OrdBinaryRV::IthValue(int32_t I) {
  return HoldVals.Ith(I);
}

// K counts only the numeric parameters, skipping the bases, so n2 is number 3 here although it is
// the fourth argument of the command.
Extended OrdBinaryRV::OwnParm(int16_t K) const {
  return K == 1 ? Order : K == 2 ? N1 : N2;
}

void OrdBinaryRV::PutOwn(ParameterSet& PList, int16_t K) {
  PList.PutGt(OwnParm(K), 1);
}

Extended OrdBinaryRV::TakeOwn(ParameterSet& PList, int16_t K, const OwnParmValues&) {
  return PList.TakeGt(OwnParm(K), 1);
}

void OrdBinaryRV::InitOwn(const OwnParmValues& Values) {
  Init(RoundToLongInt(Values[0]), RoundToLongInt(Values[1]), RoundToLongInt(Values[2]));
}

// The listed values have no upper limit on i when taken, so i is capped here rather than refused:
// 8, 3, 4 becomes Init(7, 3, 4).
void OrdBinaryRV::InitFromList(const OwnParmValues& Values) {
  const int32_t NewN1 = RoundToLongInt(Values[1]), NewN2 = RoundToLongInt(Values[2]);
  Init(std::min(RoundToLongInt(Values[0]), NewN1 + NewN2), NewN1, NewN2);
}

void OrdBinaryRV::BuildName(const void* Owner, std::string& Name) {
  const auto* Self = static_cast<const OrdBinaryRV*>(Owner);
  Name = "OrdBinary(" + IntToStr(Self->Order) + "," + IntToStr(Self->N1) + "," + Self->Basis1()->StringName +
         "," + IntToStr(Self->N2) + "," + Self->Basis2()->StringName + ")";
}

void OrdBinaryCF(RandomVariable& RV) {
  RV = std::make_unique<OrdBinaryRV>();
}

void OrdBinaryDF(RandomVariable& RV, ParsedCommandType& PC) {
  if (!ArgumentCountIs(PC, 5, "OrdBinary")) return;
  auto Made = std::make_unique<OrdBinaryRV>();
  for (int16_t K = 1; K <= 2; ++K) {
    RandomVariable Basis;
    // The bases are arguments 3 and 5, between and after the counts. An early return leaves RV
    // untouched.
    if (!BasisFromParsedArgument(PC.Arguments[2 * K + 1], Basis)) {
      RefuseBuild("Error initializing OrdBinary Basis distribution.", CalcResultType::ParsingError);
      return;
    }
    Made->SetBasis(K, std::move(Basis));
  }
  Made->Init(RoundToLongInt(PC.Arguments[1].AVal), RoundToLongInt(PC.Arguments[2].AVal),
             RoundToLongInt(PC.Arguments[4].AVal));
  RV = std::move(Made);
}

void StartDOrdBinary() {
  DistDB.AddOneD("OrdBinary", 3, "i,n1,Basis1(Parms),n2,Basis2(Parms)", "IIIUU", OrdBinaryDF, OrdBinaryCF);
}

}  // namespace quorvel
