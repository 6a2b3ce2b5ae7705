/*
 * Handles the Order-th smallest of independent variables that may each follow a different
 * distribution. CDF first stores every basis probability in F and its complement in Q, then adds
 * up the chances of the counts CDFLoop1 to CDFLoop2, by listing subsets or by a recursion. Init
 * chooses the tail and the method and sizes the work arrays, so it must precede CDF and Random.
 * Those arrays are members that each call overwrites, so calls on one object must not overlap.
 */
#include "dOrder.h"

#include "UDat2Str.h"
#include "VDisFStr.h"
#include "VInfStru.h"
#include "VMAlloc.h"
#include "VMiscFns.h"
#include "VSamples.h"

namespace quorvel {

using enum DistributionType;

OrderRV::OrderRV() : MultiBasisRV("Order", "o", "F", "Order", nullptr) {
  SetKnown({FunctionType::RandomFn, FunctionType::CDFFn});
  ParmsToListClearsResult = true;
  BelowOneIsOwn = true;
}

void OrderRV::Init(int32_t PassOrder, int32_t PassSample) {
  BeginInit();
  // Tested on the 32-bit values before narrowing: 65537 cast to int16_t would pass as 1.
  if (!(PassOrder > 0 && PassSample > 0 && PassSample >= PassOrder && PassSample <= MaxOrderBases &&
        PassSample == NBases())) {
    Refuse(CalcResultType::IllegalParms, "Illegal order statistic &/or sample size.");
    return;
  }
  Order = static_cast<int16_t>(PassOrder);
  SampleSize = static_cast<int16_t>(PassSample);
  if (!BeginBasesInit("Tried to initialize Order distrib. before its basis distribs.")) return;
  DistType = Basis(1)->DistType;
  // Comparing neighbours is enough, as any difference among the bases shows up between some
  // adjacent pair, and Mixed is never undone.
  for (int16_t K = 2; K <= SampleSize; ++K)
    if (Basis(K)->DistType != Basis(static_cast<int16_t>(K - 1))->DistType) DistType = Mixed;
  // With 5 bases, Order = 3 sums counts 3 to 5 directly, while Order = 2 sums counts 0 to 1 and
  // CDF subtracts the result from 1.
  BigOrder = Order - (SampleSize + 1) / 2 >= 0;
  CDFLoop1 = BigOrder ? Order : int16_t{0};
  CDFLoop2 = BigOrder ? SampleSize : static_cast<int16_t>(Order - 1);
  Extended Subsets = 0;
  // The size test inside the loop condition skips the binomials altogether for large samples. The
  // cost depends on Order too: 20 bases with Order = 10 mean 616666 subsets, far too many, but 200
  // bases with Order = 200 need one subset and 200 products, so they are enumerated.
  for (int16_t J = CDFLoop1; J <= CDFLoop2 && SampleSize <= MaxEnumeratedBases; ++J)
    Subsets += NChooseK(SampleSize, J);
  Enumerate = SampleSize <= MaxEnumeratedBases && Subsets * SampleSize <= MaxEnumerationWork;
  F.resize(static_cast<size_t>(SampleSize) + 1);
  Q.resize(static_cast<size_t>(SampleSize) + 1);
  Scratch.resize(static_cast<size_t>(SampleSize) + 1);
  LowerBound = IthSmallestLimit(false);
  UpperBound = IthSmallestLimit(true);
  NValues = 0;
  if (DistType != Continuous) CreateDL();
  EndBasesInit(BuildName);
}

// X must pass Order of the lower limits before Order variables can lie below it, and once it
// passes Order of the upper limits they certainly do. Lower limits 0, 5, 2 with Order = 2 give 2.
Extended OrderRV::IthSmallestLimit(bool Upper) {
  for (int16_t K = 1; K <= SampleSize; ++K)
    Scratch[static_cast<size_t>(K)] = Upper ? Basis(K)->UpperBound : Basis(K)->LowerBound;
  RealAr1Sort(Scratch, SampleSize);
  return Scratch[static_cast<size_t>(Order)];
}

// Built with every Init of a discrete or mixed Order, so that NValues always counts the current values.
void OrderRV::CreateDL() {
  DiscreteList.Clear();
  for (int16_t K = 1; K <= SampleSize; ++K) DiscreteList.AddValuesOf(*Basis(K));
  NValues = DiscreteList.Finish();
}

Extended OrderRV::CDF(Extended X) {
  for (int16_t K = 1; K <= SampleSize; ++K) {
    F[static_cast<size_t>(K)] = Basis(K)->CDF(X);
    Q[static_cast<size_t>(K)] = 1 - F[static_cast<size_t>(K)];
  }
  const Extended S = Enumerate ? EnumeratedSum() : CountSum();
  return BigOrder ? S : 1 - S;
}

Extended OrderRV::EnumeratedSum() {
  Extended S = 0;
  for (int16_t J = CDFLoop1; J <= CDFLoop2; ++J) {
    // BooleanArray marks the bases at or below X. The body runs before NextSample is asked, so the
    // first subset counts, including the empty one for J = 0. With F = 0.5 and 0.2 and Order = 1
    // the sum is 0.4 + 0.1 + 0.1 = 0.6.
    FirstSample(BooleanArray, SampleSize, J);
    do {
      Extended Product = 1;
      for (int16_t K = 1; K <= SampleSize; ++K)
        Product *=
            BooleanArray[static_cast<size_t>(K)] ? F[static_cast<size_t>(K)] : Q[static_cast<size_t>(K)];
      S += Product;
    } while (NextSample(BooleanArray, SampleSize, J));
  }
  return S;
}

Extended OrderRV::CountSum() {
  // Scratch[j]: the probability that exactly j of the bases seen so far lie at or below X.
  Scratch[0] = 1;
  for (int16_t K = 1; K <= SampleSize; ++K) {
    const Extended Fk = F[static_cast<size_t>(K)], Qk = Q[static_cast<size_t>(K)];
    // Entry K still holds a value from earlier use of Scratch and must be cleared before it is
    // read below.
    Scratch[static_cast<size_t>(K)] = 0;
    // J runs downward so that entry J - 1 still describes the bases before K; upward, basis K
    // would be counted more than once. With F = 0.5 and 0.2 the entries go from 0.5, 0.5 to 0.4,
    // 0.5, 0.1.
    for (int16_t J = K; J >= 1; --J)
      Scratch[static_cast<size_t>(J)] =
          Scratch[static_cast<size_t>(J)] * Qk + Scratch[static_cast<size_t>(J - 1)] * Fk;
    Scratch[0] *= Qk;
  }
  Extended S = 0;
  for (int16_t J = CDFLoop1; J <= CDFLoop2; ++J) S += Scratch[static_cast<size_t>(J)];
  return S;
}

Extended OrderRV::Random() {
  for (int16_t K = 1; K <= SampleSize; ++K) Scratch[static_cast<size_t>(K)] = Basis(K)->Random();
  RealAr1Sort(Scratch, SampleSize);
  return Scratch[static_cast<size_t>(Order)];
}

bool OrderRV::LegalValue(Extended X) {
  // The list is rebuilt only for discrete or mixed types, so a continuous Order must not consult
  // it.
  if (DistType == Continuous) return GenericRV::LegalValue(X);
  return DiscreteList.Holds(X);
}

Extended OrderRV::NearestLegal(Extended X) {
  if (DistType == Continuous) return GenericRV::NearestLegal(X);
  return DiscreteList.Nearest(X);
}

Extended OrderRV::IthValue(int32_t I) {
  if (DistType == Continuous) return GenericRV::IthValue(I);
  return DiscreteList.Ith(I);
}

void OrderRV::PutOwn(ParameterSet& PList, int16_t) {
  PList.PutBounded(Order, 1, SampleSize);
}

Extended OrderRV::TakeOwn(ParameterSet& PList, int16_t, const OwnParmValues&) {
  return PList.TakeBounded(Order, 1, SampleSize);
}

// The number of bases is fixed by what is attached, so only i comes from the list.
void OrderRV::InitOwn(const OwnParmValues& Values) {
  Init(RoundToLongInt(Values[0]), NBases());
}

void OrderRV::BuildName(const void* Owner, std::string& Name) {
  const auto* Self = static_cast<const OrderRV*>(Owner);
  Name = "Order(" + IntToStr(Self->Order);
  for (int16_t K = 1; K <= Self->SampleSize; ++K) Name += "," + Self->Basis(K)->StringName;
  Name += ")";
}

void OrderCF(RandomVariable& RV) {
  RV = std::make_unique<OrderRV>();
}

void OrderDF(RandomVariable& RV, ParsedCommandType& PC) {
  const int16_t N = static_cast<int16_t>(std::max<int16_t>(PC.NArguments - 1, 0));
  auto Made = std::make_unique<OrderRV>();
  // The slots must exist before SetBasis fills them. Basis K is argument K + 1, since argument 1
  // is i.
  Made->SetSampleSize(N);
  for (int16_t K = 1; K <= N; ++K) {
    ParsedCommandType Command;
    if (!DistributionTextParser(PC.Arguments[K + 1].AStr, Command)) {
      // The parser has written why.
      if (CalcResult == CalcResultType::OK) CalcResult = CalcResultType::ParsingError;
      return;
    }
    RandomVariable Basis;
    if (!DistributionFromParsedCommand(Basis, Command) || Basis == nullptr || !Basis->Initialized) {
      RefuseBuild("Error initializing Order Basis distribution.", CalcResultType::ParsingError);
      return;
    }
    Made->SetBasis(K, std::move(Basis));
  }
  Made->Init(RoundToLongInt(PC.Arguments[1].AVal), N);
  RV = std::move(Made);
}

void StartDOrder() {
  DistDB.AddOneD("Order", 1, "i,BasisDist1(Parms),...,BasisDistN(Parms)", "IUUUU", OrderDF, OrderCF);
}

}  // namespace quorvel
