/*
 * Specialises the order statistic of equal, independent draws to an exponential basis, where mean
 * and variance have closed forms. Sampling and the CDF are inherited from OrderIIDRV. Both Init
 * and InitOwn check that the basis really is exponential, then go through InitWithBasisRate, which
 * copies the basis rate into ExpRate and runs the inherited Init.
 */
#include "dOrdExp.h"

#include "UDat2Str.h"
#include "VInfStru.h"

namespace quorvel {

namespace {
constexpr const char* NotExponential = "Tried to initialize OrdExp distrib. with non-exponential basis.";
}  // namespace

OrdExpRV::OrdExpRV() {
  TypeWord = "OrdExp";
  SetFamily(DistributionType::Continuous, 3, "FFR", "OrdExp");
  SetKnown({FunctionType::MeanFn, FunctionType::VarianceFn});
}

// Null both when no basis is attached and when it is of another type, so callers need one test for
// both.
ExponentialRV* OrdExpRV::Exponential() const {
  return dynamic_cast<ExponentialRV*>(BasisDistribution());
}

void OrdExpRV::Init(int32_t PassOrder, int32_t PassSample, Extended PassRate) {
  ExponentialRV* Basis = Exponential();
  if (Basis == nullptr) {
    BeginInit();
    Refuse(CalcResultType::IllegalParms, NotExponential);
    return;
  }
  // The basis is initialized again only if it is not ready or its rate differs.
  if (!Basis->Initialized || Basis->Rate != PassRate) Basis->Init(PassRate);
  if (!Basis->Initialized) {
    BeginInit();  // the exponential has reported the rate
    return;
  }
  InitWithBasisRate(PassOrder, PassSample);
}

void OrdExpRV::InitOwn(const OwnParmValues& Values) {
  if (Exponential() == nullptr) {
    BeginInit();
    Refuse(CalcResultType::IllegalParms, NotExponential);
    return;
  }
  InitWithBasisRate(RoundToLongInt(Values[0]), RoundToLongInt(Values[1]));
}

// The caller must have checked the basis. ExpRate is stored first because the inherited Init hands
// on the name builder, which prints it.
void OrdExpRV::InitWithBasisRate(int32_t PassOrder, int32_t PassSample) {
  ExpRate = Exponential()->Rate;
  OrderIIDRV::Init(PassOrder, PassSample);
}

// The gaps between successive order statistics of exponentials are independent exponentials with
// rates n * Rate, (n - 1) * Rate and so on, so their means add up. For i = 2, n = 3, Rate = 2 this
// is (1/3 + 1/2) / 2, about 0.417.
Extended OrdExpRV::Mean() {
  Extended Sum = 0;
  for (int32_t K = 1; K <= Order; ++K) Sum += 1.0L / (SampleSize - K + 1);
  return Sum / ExpRate;
}

// Independent gaps also let the variances add: for i = 2, n = 3, Rate = 2, (1/9 + 1/4) / 4, about
// 0.090.
Extended OrdExpRV::Variance() {
  Extended Sum = 0;
  for (int32_t K = 1; K <= Order; ++K) {
    const Extended Term = 1.0L / (SampleSize - K + 1);
    Sum += Term * Term;
  }
  return Sum / (ExpRate * ExpRate);
}

void OrdExpRV::BuildName(const void* Owner, std::string& Name) {
  const auto* Self = static_cast<const OrdExpRV*>(Owner);
  Name = "OrdExp(" + IntToStr(Self->Order) + "," + IntToStr(Self->SampleSize) + "," +
         RealToStr(Self->ExpRate) + ")";
}

void OrdExpCF(RandomVariable& RV) {
  RV = std::make_unique<OrdExpRV>();
}

void OrdExpDF(RandomVariable& RV, ParsedCommandType& PC) {
  if (!ArgumentCountIs(PC, 3, "OrdExp")) return;
  auto Made = std::make_unique<OrdExpRV>();
  // Init refuses without an exponential basis, so one is attached before the call that gives it
  // the rate.
  Made->SetBasis(1, std::make_unique<ExponentialRV>());
  Made->Init(RoundToLongInt(PC.Arguments[1].AVal), RoundToLongInt(PC.Arguments[2].AVal),
             PC.Arguments[3].AVal);
  RV = std::move(Made);
}

void StartDOrdExp() {
  DistDB.AddOneD("OrdExp", 3, "i,n,ExponentialRate", "IIRUU", OrdExpDF, OrdExpCF);
}

}  // namespace quorvel
