#include "dTSD.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "UDat2Str.h"
#include "VDisplay.h"
#include "VMiscFns.h"
#include "dNormal.h"

namespace quorvel {

using enum CalcResultType;

namespace {

// A count within this distance of a whole number is that count's value.
constexpr Extended CountTolerance = 0.4L;
// Values of a table of pairs of counts this close together are one value.
constexpr Extended ValueTolerance = 1e-12L;
// A count this close below a whole number counts as that number in the CDF.
constexpr Extended CDFCountSlack = 1e-5L;
constexpr Extended CBinTolerance = 1e-3L;
constexpr Extended TBinTolerance = 1e-6L;

Extended Phi(Extended X) {
  return Standard_Normal->CDF(X);
}
Extended PhiInverse(Extended P) {
  return Standard_Normal->InverseCDF(P);
}

// The proportion whose quantile is X. The values are made by the quantile's rational approximation, whose
// inverse is not exactly the normal integral: starting from the normal integral, Newton steps on the
// approximation itself find the proportion each value was made from (within 1e-7 or so of a count at the
// largest sample size, where the normal integral alone may miss by more than one count).
Extended ProportionOf(Extended X) {
  Extended P = Phi(X);
  for (int Step = 0; Step < 3; ++Step) {
    if (!(P > 0 && P < 1)) break;
    const Extended Z = PhiInverse(P);
    const Extended Next = P + (X - Z) * Standard_Normal->PDF(Z);
    if (!(Next > 0 && Next < 1)) break;
    P = Next;
  }
  return P;
}

int32_t RoundedCount(Extended X) {
  return RoundToLongInt(X);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// ZfromP.

ZfromPRV::ZfromPRV() {
  SetFamily(Table);
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn});
  // The truncated distribution holds the binomial for the whole life of the object; it is in use only when
  // the extreme counts are excluded.
  auto Holder = std::make_unique<TruncatedRV>();
  auto Binomial = std::make_unique<BinomialRV>();
  BinomialBasis = Binomial.get();
  Holder->SetBasis(std::move(Binomial));
  Truncated = Holder.get();
  TruncatedHolder = std::move(Holder);
}

void ZfromPRV::Init(int32_t PassSampleSize, Extended PassTrueP, Extended PassAdjust) {
  BeginInit();
  BasisDist = nullptr;
  const bool Legal = PassSampleSize > 0 && PassSampleSize <= MaxTSDTrials && PassTrueP >= 0 &&
                     PassTrueP <= 1 && PassAdjust >= 0 && PassAdjust < 1;
  const bool ExcludedAll = PassAdjust == 0 && (PassSampleSize < 2 || PassTrueP == 0 || PassTrueP == 1);
  const bool ValuesCoincide = PassSampleSize == 1 && PassAdjust >= 0.5L;
  if (!Legal || ExcludedAll || ValuesCoincide) {
    CalcProblem(IllegalParms, "Tried to initialize ZfromP with illegal parms.");
    return;
  }
  SampleSize = PassSampleSize;
  TrueP = PassTrueP;
  BinomialBasis->Init(SampleSize, TrueP);
  PerfectAdjust = PassAdjust;
  SampleSizeMPA = SampleSize - PerfectAdjust;
  SampleSizeM1 = SampleSize - 1;
  Conditional = PerfectAdjust == 0;
  TruncatedExists = Conditional;
  if (Conditional) {
    Truncated->Init(0.999L, SampleSize - 0.999L);
    if (!Truncated->Initialized) {  // no probability left for the counts 1..n - 1
      CalcProblem(IllegalParms, "Tried to initialize ZfromP with illegal parms.");
      return;
    }
  }
  BasisDist = Conditional ? static_cast<GenericRV*>(Truncated) : BinomialBasis;
  NValues = RoundToLongInt(BasisDist->UpperBound - BasisDist->LowerBound + 1);
  Extended PLo = BasisDist->LowerBound / SampleSize;
  Extended PHi = BasisDist->UpperBound / SampleSize;
  if (!Conditional) {
    // The same proportions as the values of the counts 0 and n, so that the bounds are those values.
    if (PLo == 0) PLo = PerfectAdjust / SampleSize;
    if (PHi == 1) PHi = SampleSizeMPA / SampleSize;
  }
  LowerBound = PhiInverse(PLo);
  UpperBound = PhiInverse(PHi);
  EndInit({SampleSize, TrueP, PerfectAdjust});
}

Extended ZfromPRV::CBinToTBin(Extended BinomVal) const {
  if (Conditional || (BinomVal >= 1 && BinomVal <= SampleSizeM1)) return BinomVal;
  if (std::fabs(BinomVal - PerfectAdjust) < CBinTolerance) return 0;
  if (std::fabs(BinomVal - SampleSizeMPA) < CBinTolerance) return SampleSize;
  return BinomVal;
}

Extended ZfromPRV::TBinToCBin(Extended BinomVal) const {
  if (Conditional) return BinomVal;
  if (BinomVal < TBinTolerance) return PerfectAdjust;
  if (SampleSize - BinomVal < TBinTolerance) return SampleSizeMPA;
  return BinomVal;
}

Extended ZfromPRV::ValueOfCount(Extended K) const {
  return PhiInverse(TBinToCBin(K) / SampleSize);
}

Extended ZfromPRV::CountOf(Extended X) const {
  return CBinToTBin(ProportionOf(X) * SampleSize);
}

int32_t ZfromPRV::MinCount() const {
  return RoundedCount(BasisDist->LowerBound);
}

int32_t ZfromPRV::MaxCount() const {
  return RoundedCount(BasisDist->UpperBound);
}

bool ZfromPRV::LegalValue(Extended X) {
  return BasisDist != nullptr && BasisDist->LegalValue(CountOf(X));
}

// The value nearest to X: the rounded count, held within the counts the distribution has, or a neighbour
// whose value is nearer (next to an adjusted extreme the counts are not evenly spaced).
Extended ZfromPRV::NearestLegal(Extended X) {
  if (BasisDist == nullptr) return X;
  const int32_t Lo = MinCount(), Hi = MaxCount();
  const int32_t J = std::clamp(RoundToLongInt(BinomialBasis->NearestLegal(CountOf(X))), Lo, Hi);
  Extended Best = ValueOfCount(J);
  for (int32_t K : {J - 1, J + 1}) {
    if (K < Lo || K > Hi) continue;
    const Extended V = ValueOfCount(K);
    if (std::fabs(V - X) < std::fabs(Best - X)) Best = V;
  }
  return Best;
}

Extended ZfromPRV::IthValue(int32_t I) {
  return BasisDist != nullptr ? ValueOfCount(BasisDist->IthValue(I)) : 0;
}

Extended ZfromPRV::Random() {
  return BasisDist != nullptr ? ValueOfCount(BasisDist->Random()) : 0;
}

Extended ZfromPRV::PDF(Extended X) {
  if (BasisDist == nullptr) return 0;
  const Extended K = CountOf(X);
  const Extended Whole = std::nearbyint(K);
  return std::fabs(K - Whole) <= CountTolerance ? BasisDist->PDF(Whole) : 0;
}

// The counts whose values lie at or below X: the whole part of X's count, which rises to the next whole
// number within CDFCountSlack below it (the count of a value itself, computed in rounded arithmetic, may fall
// just below its whole number). Outside the values the CDF is 0 or 1: the adjusted extremes lie inside the
// interval between the counts 0 and 1, and n - 1 and n.
Extended ZfromPRV::CDF(Extended X) {
  if (BasisDist == nullptr || X < LowerBound) return 0;
  if (X > UpperBound) return 1;
  return BasisDist->CDF(std::floor(CountOf(X) + CDFCountSlack));
}

Extended ZfromPRV::IntegralXToNxPDF(Extended FromX, Extended ToX, int16_t N) {
  if (FromX >= ToX || BasisDist == nullptr) return 0;
  if (const int16_t i = KnownFind(KnownXToN, FromX, ToX, N); i >= 1) return KnownXToN.Store[i].HResult;
  int32_t First = MinCount(), Last = MaxCount();
  if (FromX > LowerBound)
    while (First <= Last && ValueOfCount(First) < FromX) ++First;
  if (ToX < UpperBound)
    while (Last >= First && ValueOfCount(Last) > ToX) --Last;
  Extended Sum = 0;
  for (int32_t K = First; K <= Last; ++K) Sum += PowerOf(ValueOfCount(K), N) * BasisDist->PDF(K);
  KnownStore(KnownXToN, FromX, ToX, N, Sum);
  return Sum;
}

// ---------------------------------------------------------------------------------------------------------
// The value table.

void TSDValueTable::Begin(int64_t NPairs, int32_t ListMax, Extended Lower, Extended Upper) {
  InUse = nullptr;
  Filled = 0;
  Listing = NPairs <= ListMax;
  if (Listing) {
    if (!List) {
      List = std::make_unique<ListRV>();
      // Pairs of counts give values as close together as they come: only values that differ by rounding
      // are one value. A list file's coarse tolerance would move probability onto neighbouring values and
      // shift the CDF (by 0.04 for 150 trials of each kind).
      List->Tolerance = ValueTolerance;
    }
    if (!List->SpaceAllocated || List->MaxNeeded < NPairs) {
      List->Init(static_cast<int32_t>(NPairs));
    } else {
      List->KnownNew();
    }
  } else {
    if (!Bins) Bins = std::make_unique<BinCenRV>();
    Bins->DefineBins(Lower, Upper, NBINS);
    Bins->ZeroPDFs();
  }
}

void TSDValueTable::Add(Extended Value, Extended Pr) {
  if (Listing) {
    ++Filled;
    List->XVal[Filled] = Value;
    List->PDFVal[Filled] = Pr;
  } else {
    Bins->PDFVal->Ptr[Bins->BinOf(Value)] += Pr;
  }
}

void TSDValueTable::Finish() {
  if (Listing) {
    List->Summarize(Filled);
    InUse = List.get();
  } else {
    Bins->InitFromBinProbs();
    InUse = Bins.get();
  }
}

// ---------------------------------------------------------------------------------------------------------
// YNdPrime.

namespace {

// The z values and probabilities of the counts First..Last of Z's binomial, the probabilities scaled by
// Factor.
void CountTables(const ZfromPRV& Z, int32_t First, int32_t Last, Extended Factor,
                 std::vector<Extended>& Values, std::vector<Extended>& Prs) {
  const size_t N = Last >= First ? static_cast<size_t>(Last - First + 1) : 0;
  Values.resize(N);
  Prs.resize(N);
  for (size_t i = 0; i < N; ++i) {
    const int32_t K = First + static_cast<int32_t>(i);
    Values[i] = Z.ValueOfCount(K);
    Prs[i] = Z.BinomialBasis->PDF(K) * Factor;
  }
}

// Without the extreme counts, the binomial probabilities of the counts First..Last are scaled to sum to 1.
Extended KeptFactor(const ZfromPRV& Z, int32_t First, int32_t Last) {
  if (!Z.Conditional) return 1;
  const Extended Kept = Z.BinomialBasis->CDF(Last + 0.5L) - Z.BinomialBasis->CDF(First - 0.5L);
  return Kept > 0 ? 1 / Kept : 1;
}

}  // namespace

YNdPrimeRV::YNdPrimeRV() {
  SetFamily(Table);
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::RawMomentFn,
            FunctionType::MeanFn, FunctionType::VarianceFn});
}

void YNdPrimeRV::Init(int32_t PassNSignalTrials, int32_t PassNNoiseTrials, Extended PassPrHit,
                      Extended PassPrFA, Extended PassAdjust) {
  Initialized = false;
  ListOrBins.Discard();
  for (std::vector<Extended>* Column : {&ZH, &PH, &ZF, &PF, &PFAtLeast}) Column->clear();  // storage kept
  KnownNew();
  NSignalTrials = PassNSignalTrials;
  NNoiseTrials = PassNNoiseTrials;
  PrHit = PassPrHit;
  PrFA = PassPrFA;
  PerfectAdjust = PassAdjust;
  Conditional = PerfectAdjust == 0;
  ZHits.Init(NSignalTrials, PrHit, PerfectAdjust);
  if (!ZHits.Initialized) return;
  ZFAs.Init(NNoiseTrials, PrFA, PerfectAdjust);
  if (!ZFAs.Initialized) return;
  MinHits = ZHits.MinCount();
  MaxHits = ZHits.MaxCount();
  HitPrFac = KeptFactor(ZHits, MinHits, MaxHits);
  MinFAs = ZFAs.MinCount();
  MaxFAs = ZFAs.MaxCount();
  FAPrFac = KeptFactor(ZFAs, MinFAs, MaxFAs);
  if (!Conditional) {
    HitP0 = PerfectAdjust / NSignalTrials;
    HitPN = (NSignalTrials - PerfectAdjust) / NSignalTrials;
    FAP0 = PerfectAdjust / NNoiseTrials;
    FAPN = (NNoiseTrials - PerfectAdjust) / NNoiseTrials;
  }
  LowerBound = ZHits.LowerBound - ZFAs.UpperBound;
  UpperBound = ZHits.UpperBound - ZFAs.LowerBound;
  CountTables(ZHits, MinHits, MaxHits, HitPrFac, ZH, PH);
  CountTables(ZFAs, MinFAs, MaxFAs, FAPrFac, ZF, PF);
  PFAtLeast.resize(PF.size() + 1);
  PFAtLeast[PF.size()] = 0;
  for (size_t f = PF.size(); f-- > 0;) PFAtLeast[f] = PFAtLeast[f + 1] + PF[f];
  MakeDist();
  EndInit({NSignalTrials, PrHit, NNoiseTrials, PrFA, PerfectAdjust});
}

void YNdPrimeRV::MakeDist() {
  ListOrBins.Begin(static_cast<int64_t>(ZH.size()) * static_cast<int64_t>(ZF.size()), ListMax, LowerBound,
                   UpperBound);
  for (size_t h = 0; h < ZH.size(); ++h)
    for (size_t f = 0; f < ZF.size(); ++f) ListOrBins.Add(ZH[h] - ZF[f], PH[h] * PF[f]);
  ListOrBins.Finish();
  NValues = ListOrBins.Dist()->NValues;
}

bool YNdPrimeRV::LegalValue(Extended X) {
  return ListOrBins.Dist() != nullptr && ListOrBins.Dist()->LegalValue(X);
}

Extended YNdPrimeRV::NearestLegal(Extended X) {
  return ListOrBins.Dist() != nullptr ? ListOrBins.Dist()->NearestLegal(X) : X;
}

Extended YNdPrimeRV::IthValue(int32_t I) {
  return ListOrBins.Dist() != nullptr ? ListOrBins.Dist()->IthValue(I) : 0;
}

Extended YNdPrimeRV::Random() {
  const Extended Hit = ZHits.Random();
  return Hit - ZFAs.Random();
}

Extended YNdPrimeRV::PDF(Extended X) {
  return ListOrBins.Dist() != nullptr ? ListOrBins.Dist()->PDF(X) : 0;
}

// d' falls as the false-alarm count rises, so the boundary count moves up monotonically with the hit count.
Extended YNdPrimeRV::CDF(Extended X) {
  if (ListOrBins.Dist() == nullptr) return 0;
  if (ListOrBins.IsList()) return ListOrBins.Dist()->CDF(X);
  Extended S = 0;
  size_t f = 0;
  for (size_t h = 0; h < ZH.size(); ++h) {
    while (f < ZF.size() && ZH[h] - ZF[f] > X) ++f;
    if (f == ZF.size()) return S;
    S += PH[h] * PFAtLeast[f];
  }
  return S;
}

Extended YNdPrimeRV::RawMoment(int16_t N) {
  Extended Sum = 0;
  for (size_t h = 0; h < ZH.size(); ++h)
    for (size_t f = 0; f < ZF.size(); ++f) Sum += PH[h] * PF[f] * PowerOf(ZH[h] - ZF[f], N);
  return Sum;
}

Extended YNdPrimeRV::Mean() {
  const Extended Hit = ZHits.Mean();
  return Hit - ZFAs.Mean();
}

Extended YNdPrimeRV::Variance() {
  const Extended Hit = ZHits.Variance();
  return Hit + ZFAs.Variance();
}

YNdPrimeSymRV::YNdPrimeSymRV() {
  SetFamily(Table);
}

void YNdPrimeSymRV::Init(int32_t PassSampleSize, Extended PassTrueDP, Extended PassAdjust) {
  KnownNew();
  TrueDP = PassTrueDP;
  const Extended Hit = Phi(TrueDP / 2);
  YNdPrimeRV::Init(PassSampleSize, PassSampleSize, Hit, 1 - Hit, PassAdjust);
  if (!Initialized) return;
  if (ParmsInName) StringName.SetParms({NSignalTrials, TrueDP, PerfectAdjust});
}

// ---------------------------------------------------------------------------------------------------------
// APrime.

Extended AOf(Extended H, Extended F) {
  if (H >= F) {
    if (F == 1 || H == 0) return 0.5L;
    return 0.5L + (H - F) * (1 + H - F) / (4 * H * (1 - F));
  }
  return 0.5L - (F - H) * (1 + F - H) / (4 * F * (1 - H));
}

APrimeRV::APrimeRV() {
  SetFamily(Table);
  SetKnown({FunctionType::PDFFn});
}

void APrimeRV::Init(int32_t PassNSignalTrials, int32_t PassNNoiseTrials, Extended PassPrHit,
                    Extended PassPrFA) {
  Initialized = false;
  ListOrBins.Discard();
  KnownNew();
  NSignalTrials = PassNSignalTrials;
  NNoiseTrials = PassNNoiseTrials;
  PrHit = PassPrHit;
  PrFA = PassPrFA;
  RNSignalTrials = NSignalTrials;
  RNNoiseTrials = NNoiseTrials;
  if (NSignalTrials > MaxTSDTrials || NNoiseTrials > MaxTSDTrials) {
    CalcProblem(IllegalParms,
                "Tried to initialize APrime with more than " + IntToStr(MaxTSDTrials) + " trials.");
    return;
  }
  Hits.Init(NSignalTrials, PrHit);
  if (!Hits.Initialized) return;
  FAs.Init(NNoiseTrials, PrFA);
  if (!FAs.Initialized) return;
  MinHits = RoundedCount(Hits.LowerBound);
  MaxHits = RoundedCount(Hits.UpperBound);
  MinFAs = RoundedCount(FAs.LowerBound);
  MaxFAs = RoundedCount(FAs.UpperBound);
  MakeDist();
  LowerBound = ListOrBins.Dist()->LowerBound;
  UpperBound = ListOrBins.Dist()->UpperBound;
  if (ParmsInName) {
    StringName.SetBuilder(this, BuildName);
  } else {
    const std::string Family = StringName.FamilyName();
    StringName = Family;
  }
  Initialized = true;
}

void APrimeRV::MakeDist() {
  PH.resize(static_cast<size_t>(MaxHits - MinHits + 1));
  for (int32_t h = MinHits; h <= MaxHits; ++h) PH[static_cast<size_t>(h - MinHits)] = Hits.PDF(h);
  PF.resize(static_cast<size_t>(MaxFAs - MinFAs + 1));
  for (int32_t f = MinFAs; f <= MaxFAs; ++f) PF[static_cast<size_t>(f - MinFAs)] = FAs.PDF(f);
  ListOrBins.Begin(static_cast<int64_t>(PH.size()) * static_cast<int64_t>(PF.size()), ListMax, 0, 1);
  for (int32_t h = MinHits; h <= MaxHits; ++h)
    for (int32_t f = MinFAs; f <= MaxFAs; ++f)
      ListOrBins.Add(AOf(h / RNSignalTrials, f / RNNoiseTrials),
                     PH[static_cast<size_t>(h - MinHits)] * PF[static_cast<size_t>(f - MinFAs)]);
  ListOrBins.Finish();
  NValues = ListOrBins.Dist()->NValues;
}

bool APrimeRV::LegalValue(Extended X) {
  return ListOrBins.Dist() != nullptr && ListOrBins.Dist()->LegalValue(X);
}

Extended APrimeRV::NearestLegal(Extended X) {
  return ListOrBins.Dist() != nullptr ? ListOrBins.Dist()->NearestLegal(X) : X;
}

Extended APrimeRV::IthValue(int32_t I) {
  return ListOrBins.Dist() != nullptr ? ListOrBins.Dist()->IthValue(I) : 0;
}

Extended APrimeRV::PDF(Extended X) {
  return ListOrBins.Dist() != nullptr ? ListOrBins.Dist()->PDF(X) : 0;
}

void APrimeRV::WriteName(std::string& Name) const {
  Name = "APrime(" + IntToStr(NSignalTrials) + "," + RealToStr(PrHit) + "," + IntToStr(NNoiseTrials) + "," +
         RealToStr(PrFA) + ") -> " + RealToStr(AOf(PrHit, PrFA));
}

void APrimeRV::BuildName(const void* Owner, std::string& Name) {
  static_cast<const APrimeRV*>(Owner)->WriteName(Name);
}

APrimeSymRV::APrimeSymRV() {
  SetFamily(Table);
}

void APrimeSymRV::Init(int32_t PassNTrials, Extended PassPC) {
  KnownNew();
  TruePC = PassPC;
  APrimeRV::Init(PassNTrials, PassNTrials, PassPC, 1 - PassPC);
}

void APrimeSymRV::WriteName(std::string& Name) const {
  Name = "APrimeSym(" + IntToStr(NSignalTrials) + "," + RealToStr(TruePC) + ") -> " +
         RealToStr(AOf(TruePC, 1 - TruePC));
}

// ---------------------------------------------------------------------------------------------------------
// Builders and registration.

void StartDTSD() {
  ZfromPRV::Table.Register();
  YNdPrimeRV::Table.Register();
  YNdPrimeSymRV::Table.Register();
  APrimeRV::Table.Register();
  APrimeSymRV::Table.Register();
}

}  // namespace quorvel
