// Sampling distributions of signal-detection statistics computed from binomial counts: the normal deviate of
// an observed proportion (ZfromP), yes/no d' (YNdPrime, YNdPrimeSym) and the nonparametric index A' (APrime,
// APrimeSym). Proportions of 0 and 1 are moved in by Adjust, or (Adjust = 0) their counts are excluded.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dBinomial.h"
#include "dBins.h"
#include "dFamilyTable.h"
#include "dList.h"
#include "dTruncat.h"

namespace quorvel {

// Bins of the table that replaces a list of more than ListMax values.
inline constexpr int16_t NBINS = 1000;
// The largest number of trials: counts are 16-bit.
inline constexpr int32_t MaxTSDTrials = 32767;

// z = InverseCDF(k/n) of Standard_Normal for the binomial count k of n trials with probability TrueP.
class ZfromPRV : public GenericRV {
 public:
  ZfromPRV();

  bool LegalValue(Extended X) override;
  Extended NearestLegal(Extended X) override;
  Extended IthValue(int32_t I) override;
  Extended Random() override;
  // The probability of the count whose value X is (within 0.4 of a count); 0 between the values.
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended IntegralXToNxPDF(Extended FromX, Extended ToX, int16_t N) override;

  // 1 <= n <= 32767, 0 <= TrueP <= 1, 0 <= Adjust < 1; with Adjust = 0 also n >= 2 and 0 < TrueP < 1 (some
  // probability must remain for the counts 1..n - 1); with n = 1 Adjust below 0.5 (so that the two values
  // differ).
  void Init(int32_t PassSampleSize, Extended PassTrueP, Extended PassAdjust);
  // The adjusted count n * proportion to the true (binomial) count, and back.
  Extended CBinToTBin(Extended BinomVal) const;
  Extended TBinToCBin(Extended BinomVal) const;
  // The value of the true count K.
  Extended ValueOfCount(Extended K) const;
  // The true count whose value is X (a real number; near a whole number for the values themselves).
  Extended CountOf(Extended X) const;
  // The lowest and highest counts of BasisDist.
  int32_t MinCount() const;
  int32_t MaxCount() const;

  bool Conditional = false;
  int32_t SampleSize = 0;
  Extended TrueP = 0;
  Extended PerfectAdjust = 0;
  BinomialRV* BinomialBasis;  // held by the truncated distribution, which is in use when TruncatedExists
  TruncatedRV* Truncated;
  GenericRV* BasisDist = nullptr;
  bool TruncatedExists = false;
  Extended SampleSizeMPA = 0;  // n - Adjust
  Extended SampleSizeM1 = 0;   // n - 1

  static constexpr FamilyTable<ZfromPRV> Table{{.Name = "ZfromP", .Kind = DistributionType::Discrete},
                                               {{"SampleSize", &ZfromPRV::SampleSize, Above(1)},
                                                {"TrueP", &ZfromPRV::TrueP, Between(0, 1)},
                                                {"Adjust", &ZfromPRV::PerfectAdjust, Between(0, 1)}}};

 private:
  RandomVariable TruncatedHolder;
};

// The value table of a statistic of two binomial counts: a list of its values with their probabilities when
// there are at most ListMax pairs of counts (values that differ only by rounding merged), NBINS bin centres
// of equal width otherwise. The list and the bins are kept from one build to the next, so that a rebuild
// reuses their storage.
class TSDValueTable {
 public:
  // Starts a table of NPairs pairs whose values lie in [Lower, Upper].
  void Begin(int64_t NPairs, int32_t ListMax, Extended Lower, Extended Upper);
  void Add(Extended Value, Extended Pr);
  // Completes the table and puts it in use.
  void Finish();
  void Discard() { InUse = nullptr; }
  // The table in use (nullptr before a build), and which form it is.
  GenericRV* Dist() const { return InUse; }
  bool IsList() const { return InUse != nullptr && InUse == List.get(); }
  bool IsBins() const { return InUse != nullptr && InUse == Bins.get(); }

 private:
  std::unique_ptr<ListRV> List;
  std::unique_ptr<BinCenRV> Bins;
  GenericRV* InUse = nullptr;
  bool Listing = false;
  int32_t Filled = 0;
};

// d' = z(hit proportion) - z(false-alarm proportion).
class YNdPrimeRV : public GenericRV {
 public:
  YNdPrimeRV();

  bool LegalValue(Extended X) override;
  Extended NearestLegal(Extended X) override;
  Extended IthValue(int32_t I) override;
  Extended Random() override;
  Extended PDF(Extended X) override;
  // The list's when the table is a list; otherwise exact, from the counts.
  Extended CDF(Extended X) override;
  Extended RawMoment(int16_t N) override;
  Extended Mean() override;
  Extended Variance() override;

  // The checks are those of ZfromP.
  void Init(int32_t PassNSignalTrials, int32_t PassNNoiseTrials, Extended PassPrHit, Extended PassPrFA,
            Extended PassAdjust);
  // Builds the value table of every pair of counts.
  void MakeDist();

  Extended PrHit = 0, PrFA = 0, PerfectAdjust = 0;
  Extended HitP0 = 0, HitPN = 0, FAP0 = 0, FAPN = 0;
  // Factors that make the probabilities of the counts kept sum to 1 when the extreme counts are excluded.
  Extended HitPrFac = 1, FAPrFac = 1;
  bool Conditional = false;
  bool ExactCDF = true;
  int32_t NSignalTrials = 0, NNoiseTrials = 0, MinHits = 0, MaxHits = -1, MinFAs = 0, MaxFAs = -1;
  int32_t ListMax = 10000;
  ZfromPRV ZHits, ZFAs;
  TSDValueTable ListOrBins;

  static constexpr FamilyTable<YNdPrimeRV> Table{
      {.Name = "YNdPrime", .Kind = DistributionType::Discrete, .InitOrder = {0, 2, 1, 3, 4}},
      {{"NSigTrials", &YNdPrimeRV::NSignalTrials, Above(1)},
       {"PrHit", &YNdPrimeRV::PrHit, Between(0, 1)},
       {"NNoiTrials", &YNdPrimeRV::NNoiseTrials, Above(1)},
       {"PrFA", &YNdPrimeRV::PrFA, Between(0, 1)},
       {"Adjust", &YNdPrimeRV::PerfectAdjust, Between(0, 1)}}};

 private:
  // Per count from MinHits (MinFAs): its z value and its probability (normalising factor included), and the
  // probability of at least that many false alarms.
  std::vector<Extended> ZH, PH, ZF, PF, PFAtLeast;
};

class YNdPrimeSymRV : public YNdPrimeRV {
 public:
  YNdPrimeSymRV();

  // Hit rate Standard_Normal.CDF(TrueDP / 2) and false-alarm rate 1 minus it, SampleSize trials each.
  void Init(int32_t PassSampleSize, Extended PassTrueDP, Extended PassAdjust);

  Extended TrueDP = 0;

  static constexpr FamilyTable<YNdPrimeSymRV> Table{
      {.Name = "YNdPrimeSym", .Kind = DistributionType::Discrete},
      {{"SampleSize", &YNdPrimeSymRV::NSignalTrials, Above(0)},
       {"TrueDP", &YNdPrimeSymRV::TrueDP},
       {"Adjust", &YNdPrimeSymRV::PerfectAdjust}}};
};

// The A' index of hit rate H and false-alarm rate F.
Extended AOf(Extended H, Extended F);

// A' of the observed hit and false-alarm proportions.
class APrimeRV : public GenericRV {
 public:
  APrimeRV();

  bool LegalValue(Extended X) override;
  Extended NearestLegal(Extended X) override;
  Extended IthValue(int32_t I) override;
  Extended PDF(Extended X) override;

  // The checks are those of the binomial, and at most 32767 trials.
  void Init(int32_t PassNSignalTrials, int32_t PassNNoiseTrials, Extended PassPrHit, Extended PassPrFA);
  void MakeDist();

  Extended PrHit = 0, PrFA = 0, RNSignalTrials = 0, RNNoiseTrials = 0;
  int32_t NSignalTrials = 0, NNoiseTrials = 0, MinHits = 0, MaxHits = -1, MinFAs = 0, MaxFAs = -1;
  int32_t ListMax = 10000;
  BinomialRV Hits, FAs;
  TSDValueTable ListOrBins;

  static constexpr FamilyTable<APrimeRV> Table{
      {.Name = "APrime", .Kind = DistributionType::Discrete, .InitOrder = {0, 2, 1, 3}},
      {{"NSigTrials", &APrimeRV::NSignalTrials, Above(1)},
       {"PrHit", &APrimeRV::PrHit, Between(0, 1)},
       {"NNoiTrials", &APrimeRV::NNoiseTrials, Above(1)},
       {"PrFA", &APrimeRV::PrFA, Between(0, 1)}}};

 protected:
  // The display name's builder: the parameters, then " -> " and the true A'.
  virtual void WriteName(std::string& Name) const;

 private:
  static void BuildName(const void* Owner, std::string& Name);
  std::vector<Extended> PH, PF;
};

class APrimeSymRV : public APrimeRV {
 public:
  APrimeSymRV();

  // NTrials of each kind, hit rate PC and false-alarm rate 1 - PC.
  void Init(int32_t PassNTrials, Extended PassPC);

  Extended TruePC = 0;

  static constexpr FamilyTable<APrimeSymRV> Table{
      {.Name = "APrimeSym", .Kind = DistributionType::Discrete},
      {{"NTrials", &APrimeSymRV::NSignalTrials, Above(1)}, {"PC", &APrimeSymRV::TruePC}}};

 protected:
  void WriteName(std::string& Name) const override;
};

inline constexpr ConstructorProc ZfromPRVCF = FamilyTable<ZfromPRV>::Make;
inline constexpr FactoryProc ZfromPRVDF = FamilyTable<ZfromPRV>::Build;
inline constexpr ConstructorProc YNdPrimeRVCF = FamilyTable<YNdPrimeRV>::Make;
inline constexpr FactoryProc YNdPrimeRVDF = FamilyTable<YNdPrimeRV>::Build;
inline constexpr ConstructorProc YNdPrimeSymRVCF = FamilyTable<YNdPrimeSymRV>::Make;
inline constexpr FactoryProc YNdPrimeSymRVDF = FamilyTable<YNdPrimeSymRV>::Build;
inline constexpr ConstructorProc APrimeRVCF = FamilyTable<APrimeRV>::Make;
inline constexpr FactoryProc APrimeRVDF = FamilyTable<APrimeRV>::Build;
inline constexpr ConstructorProc APrimeSymRVCF = FamilyTable<APrimeSymRV>::Make;
inline constexpr FactoryProc APrimeSymRVDF = FamilyTable<APrimeSymRV>::Build;

// Registers the five signal-detection distributions.
void StartDTSD();

}  // namespace quorvel
