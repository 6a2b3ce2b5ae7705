// The signal-detection statistic distributions against a direct enumeration of the binomial counts: the
// reference takes each count's probability from lgamma (not from the program's binomial) and its value from
// Standard_Normal's quantile (AS 241, exact to double precision), which the statistics are defined with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "DistTestSupport.h"
#include "UDat2Str.h"
#include "VDisFStr.h"
#include "VDisplay.h"
#include "VInfStru.h"
#include "VRandom.h"
#include "VSimplex.h"
#include "common/TestSupport.h"
#include "dNormal.h"
#include "dTSD.h"

namespace quorvel {
namespace {

using testing_support::CoutCapture;

bool Warned(const std::string& Output, const std::string& Message) {
  return Output.find("Warning:  " + Message + "\n") != std::string::npos;
}

Extended BinomPr(int N, Extended P, int K) {
  if (P == 0) return K == 0 ? 1 : 0;
  if (P == 1) return K == N ? 1 : 0;
  return std::exp(std::lgamma(N + 1.0L) - std::lgamma(K + 1.0L) - std::lgamma(N - K + 1.0L) +
                  K * std::log(P) + (N - K) * std::log1p(-P));
}

// The statistic's value for K of N: the proportion K/N, with 0 and N moved in by Adjust.
Extended ZOf(int N, int K, Extended Adjust) {
  const Extended P = K == 0 ? Adjust / N : K == N ? (N - Adjust) / N : static_cast<Extended>(K) / N;
  return Standard_Normal->InverseCDF(P);
}

struct Point {
  Extended X, Pr;
};

// The counts of N trials: all of them with Adjust > 0; 1..N - 1 with their probabilities rescaled to sum 1
// with Adjust = 0.
std::vector<Point> ZPoints(int N, Extended P, Extended Adjust) {
  std::vector<Point> Points;
  const int First = Adjust > 0 ? 0 : 1, Last = Adjust > 0 ? N : N - 1;
  Extended Total = 0;
  for (int K = First; K <= Last; ++K) {
    Points.push_back({ZOf(N, K, Adjust), BinomPr(N, P, K)});
    Total += Points.back().Pr;
  }
  for (Point& Pt : Points) Pt.Pr /= Total;
  return Points;
}

// Every pair of a hit count and a false-alarm count, with Value(hit point, false-alarm point).
template <class ValueFn>
std::vector<Point> PairPoints(const std::vector<Point>& Hits, const std::vector<Point>& FAs, ValueFn Value) {
  std::vector<Point> Pairs;
  for (const Point& H : Hits)
    for (const Point& F : FAs) Pairs.push_back({Value(H.X, F.X), H.Pr * F.Pr});
  return Pairs;
}

std::vector<Point> DPrimePoints(int NS, Extended PH, int NN, Extended PF, Extended Adjust) {
  return PairPoints(ZPoints(NS, PH, Adjust), ZPoints(NN, PF, Adjust),
                    [](Extended H, Extended F) { return H - F; });
}

Extended CDFOf(const std::vector<Point>& Points, Extended X) {
  Extended Sum = 0;
  for (const Point& Pt : Points)
    if (Pt.X <= X) Sum += Pt.Pr;
  return Sum;
}

Extended MomentOf(const std::vector<Point>& Points, int N) {
  Extended Sum = 0;
  for (const Point& Pt : Points) Sum += Pt.Pr * std::pow(Pt.X, static_cast<Extended>(N));
  return Sum;
}

class TSD : public ::testing::Test {
 protected:
  void SetUp() override {
    CalcResult = CalcResultType::OK;
    ParmsInName = true;
  }
  void TearDown() override { ParmsInName = true; }
  template <class T = GenericRV>
  static std::unique_ptr<T> Make(const std::string& Text) {
    RandomVariable rv;
    CoutCapture quiet;
    EXPECT_TRUE(DistributionFromString(rv, Text)) << Text;
    EXPECT_TRUE(rv && rv->Initialized) << Text;
    return std::unique_ptr<T>(dynamic_cast<T*>(rv.release()));
  }
};

TEST_F(TSD, RegisteredAfterTheBinApproximationsInOrder) {
  const struct {
    const char *Name, *ParmName, *Types;
    int16_t NParms;
  } expected[] = {{"ZfromP", "SampleSize,TrueP,Adjust", "IRRUU", 3},
                  {"YNdPrime", "NSigTrials,PrHit,NNoiTrials,PrFA,Adjust", "IRIRR", 5},
                  {"YNdPrimeSym", "SampleSize,TrueDP,Adjust", "IRRUU", 3},
                  {"APrime", "NSigTrials,PrHit,NNoiTrials,PrFA", "IRIRU", 4},
                  {"APrimeSym", "NTrials,PC", "IRUUU", 2}};
  const int16_t first = DistDB.FindMatch("ZfromP", true);
  ASSERT_GT(first, 1);
  EXPECT_EQ(DistDB.Entry(first - 1).Name, "ApprBinCen");
  for (int k = 0; k < 5; ++k) {
    const InfoRecord& e = DistDB.Entry(static_cast<int16_t>(first + k));
    EXPECT_EQ(e.Name, expected[k].Name);
    EXPECT_EQ(e.ParmName, expected[k].ParmName);
    EXPECT_EQ(e.NParms, expected[k].NParms);
    EXPECT_EQ(testing_support::RegistryTypes(e), expected[k].Types);
  }
  const char* codes[] = {"IRR", "IRIRR", "IRR", "IRIR", "IR"};
  const char* texts[] = {"ZfromP(10,0.5,0.5)", "YNdPrime(10,0.5,10,0.5,0.5)", "YNdPrimeSym(10,0,0.5)",
                         "APrime(10,0.8,10,0.2)", "APrimeSym(10,0.8)"};
  for (int k = 0; k < 5; ++k) {
    auto rv = Make(texts[k]);
    EXPECT_EQ(rv->DefaultParmCodes, codes[k]) << texts[k];
    EXPECT_EQ(rv->NDistParms, static_cast<int16_t>(std::string(codes[k]).size())) << texts[k];
    EXPECT_EQ(rv->DistType, DistributionType::Discrete) << texts[k];
  }
}

TEST_F(TSD, ZfromPWithAdjustedExtremes) {
  auto rv = Make<ZfromPRV>("ZfromP(10,0.5,0.5)");
  ASSERT_EQ(rv->NValues, 11);
  const std::vector<Point> ref = ZPoints(10, 0.5L, 0.5L);
  EXPECT_EQ(rv->LowerBound, Standard_Normal->InverseCDF(0.05L));
  EXPECT_EQ(rv->UpperBound, Standard_Normal->InverseCDF(0.95L));
  EXPECT_NEAR(rv->PDF(Standard_Normal->InverseCDF(0.05L)), std::pow(0.5L, 10), 1e-21L);
  for (int i = 1; i <= 11; ++i) {
    EXPECT_EQ(rv->IthValue(i), ref[i - 1].X) << i;
    EXPECT_NEAR(rv->PDF(ref[i - 1].X), ref[i - 1].Pr, 1e-17L) << i;
    EXPECT_NEAR(rv->CDF(ref[i - 1].X), CDFOf(ref, ref[i - 1].X), 1e-17L) << i;
    EXPECT_TRUE(rv->LegalValue(ref[i - 1].X));
    EXPECT_EQ(rv->NearestLegal(ref[i - 1].X + 0.01L), ref[i - 1].X) << i;
  }
  // Half way between two counts is no value.
  EXPECT_EQ(rv->PDF(Standard_Normal->InverseCDF(0.35L)), 0);
  EXPECT_NEAR(rv->CDF(Standard_Normal->InverseCDF(0.35L)), CDFOf(ref, ref[3].X), 1e-17L);
  EXPECT_NEAR(rv->Mean(), MomentOf(ref, 1), 1e-15L);
  EXPECT_NEAR(rv->Variance(), MomentOf(ref, 2) - MomentOf(ref, 1) * MomentOf(ref, 1), 1e-15L);
  EXPECT_NEAR(rv->IntegralXToNxPDF(rv->LowerBound, rv->UpperBound, 3), MomentOf(ref, 3), 1e-15L);
  EXPECT_NEAR(rv->IntegralXToNxPDF(ref[2].X - 1e-9L, ref[5].X, 1),
              MomentOf({ref.begin() + 2, ref.begin() + 6}, 1), 1e-15L);
  EXPECT_EQ(rv->StringName.Str(), "ZfromP(10,0.5,0.5)");
}

TEST_F(TSD, ZfromPWithoutTheExtremeCounts) {
  for (const char* text : {"ZfromP(10,0.5,0)", "ZfromP(8,0.3,0)"}) {
    auto rv = Make<ZfromPRV>(text);
    const int n = rv->SampleSize;
    const std::vector<Point> ref = ZPoints(n, rv->TrueP, 0);  // counts 1..n-1, renormalised
    ASSERT_EQ(rv->NValues, n - 1) << text;
    EXPECT_TRUE(rv->TruncatedExists);
    EXPECT_EQ(rv->IthValue(1), Standard_Normal->InverseCDF(1.0L / n));
    Extended total = 0;
    for (int i = 1; i <= n - 1; ++i) {
      EXPECT_NEAR(rv->PDF(rv->IthValue(i)), ref[i - 1].Pr, 1e-17L) << text << " " << i;
      EXPECT_NEAR(rv->CDF(rv->IthValue(i)), CDFOf(ref, ref[i - 1].X), 1e-17L) << text << " " << i;
      total += rv->PDF(rv->IthValue(i));
    }
    EXPECT_NEAR(total, 1, 1e-17L);
    EXPECT_NEAR(rv->Mean(), MomentOf(ref, 1), 1e-15L) << text;
    EXPECT_EQ(rv->NearestLegal(-10), rv->IthValue(1));  // not the excluded count 0
    EXPECT_EQ(rv->NearestLegal(10), rv->IthValue(n - 1));
  }
}

// Between two values the CDF stays at the lower one's cumulative probability all the way to the next value
// (it used to jump to the next one half way there), and it is 0 below the lowest value and 1 above the
// highest.
TEST_F(TSD, ZfromPDistributionFunctionBetweenValues) {
  for (const char* text : {"ZfromP(10,0.5,0.5)", "ZfromP(20,0.3,0)", "ZfromP(500,0.6,0.5)"}) {
    auto rv = Make<ZfromPRV>(text);
    const std::vector<Point> ref = ZPoints(rv->SampleSize, rv->TrueP, rv->PerfectAdjust);
    // The program's binomial of 500 trials is an approximation (to about 1e-6 at 20 trials): there the
    // reference is the CDF at the value below.
    const bool enumerated = rv->SampleSize <= 20;
    for (size_t k = 0; k + 1 < ref.size(); ++k) {
      if (ref[k].X < rv->LowerBound || ref[k + 1].X > rv->UpperBound) continue;
      const Extended want = enumerated ? CDFOf(ref, ref[k].X) : rv->CDF(ref[k].X);
      for (Extended f : {0.1L, 0.49L, 0.51L, 0.9L, 0.99L}) {
        const Extended x = ref[k].X + f * (ref[k + 1].X - ref[k].X);
        EXPECT_NEAR(rv->CDF(x), want, 1e-6L * want) << text << " count " << k << " f " << f;
      }
    }
    EXPECT_EQ(rv->CDF(rv->LowerBound - 0.01L), 0) << text;
    EXPECT_EQ(rv->CDF(rv->UpperBound + 0.01L), 1) << text;
  }
  // The case of the report: 0.623 (the counts 0..5 of 10), not 0.828 (0..6).
  auto rv = Make("ZfromP(10,0.5,0.5)");
  EXPECT_NEAR(rv->CDF(0.15097L), 638.0L / 1024, 1e-17L);
}

// With many trials a count's value lies within a small fraction of a count of its neighbours: the count of
// every value must still be its own.
TEST_F(TSD, ZfromPFindsTheCountOfEveryValueAtLargeSampleSizes) {
  auto rv = Make<ZfromPRV>("ZfromP(30000,0.5,0.5)");
  for (int i = 1; i <= rv->NValues; i += 7) {
    const Extended x = rv->IthValue(i);
    const Extended k = rv->BasisDist->IthValue(i);
    EXPECT_NEAR(rv->CountOf(x), k, 1e-3L) << i;
    EXPECT_EQ(rv->PDF(x), rv->BasisDist->PDF(k)) << i;
    EXPECT_EQ(rv->CDF(x), rv->BasisDist->CDF(k)) << i;
  }
}

TEST_F(TSD, ZfromPRefusals) {
  for (const char* text : {"ZfromP(0,0.5,0.5)", "ZfromP(10,0.5,1)", "ZfromP(10,1.5,0.5)",
                           "ZfromP(10,0.5,-0.1)", "ZfromP(1,0.5,0)", "ZfromP(10,0,0)", "ZfromP(10,1,0)",
                           "ZfromP(1,0.5,0.5)", "ZfromP(40000,0.5,0.5)"}) {
    ZfromPRV rv;
    ParsedCommandType pc;
    std::string t = text;
    CommandParser(t, pc);
    CoutCapture out;
    CalcResult = CalcResultType::OK;
    rv.Init(RoundToLongInt(pc.Arguments[1].AVal), pc.Arguments[2].AVal, pc.Arguments[3].AVal);
    EXPECT_FALSE(rv.Initialized) << text;
    EXPECT_EQ(CalcResult, CalcResultType::IllegalParms) << text;
    EXPECT_TRUE(Warned(out.Text(), "Tried to initialize ZfromP with illegal parms.")) << text;
  }
  // Legal at the edges: one trial with a small adjustment, and a certain outcome with an adjustment.
  auto one = Make("ZfromP(1,0.3,0.25)");
  EXPECT_EQ(one->NValues, 2);
  EXPECT_NEAR(one->PDF(one->IthValue(1)), 0.7L, 1e-18L);
  auto certain = Make("ZfromP(5,1,0.5)");
  EXPECT_EQ(certain->PDF(Standard_Normal->InverseCDF(0.9L)), 1);
}

TEST_F(TSD, DPrimeAgainstEnumeration) {
  for (Extended adjust : {0.5L, 0.25L, 0.0L}) {
    auto rv = std::make_unique<YNdPrimeRV>();
    rv->Init(10, 8, 0.7L, 0.4L, adjust);
    ASSERT_TRUE(rv->Initialized);
    const std::vector<Point> ref = DPrimePoints(10, 0.7L, 8, 0.4L, adjust);
    EXPECT_TRUE(rv->ListOrBins.IsList());
    for (int n = 1; n <= 4; ++n)
      EXPECT_NEAR(rv->RawMoment(static_cast<int16_t>(n)), MomentOf(ref, n), 1e-14L);
    EXPECT_NEAR(rv->Mean(), MomentOf(ref, 1), 1e-14L);
    EXPECT_NEAR(rv->Variance(), MomentOf(ref, 2) - MomentOf(ref, 1) * MomentOf(ref, 1), 1e-14L);
    // The list keeps every value (ties by rounding merge): its CDF is checked between any two of them.
    std::vector<Extended> xs;
    for (const Point& p : ref) xs.push_back(p.X);
    std::sort(xs.begin(), xs.end());
    Extended total = 0;
    for (int i = 1; i <= rv->NValues; ++i) total += rv->PDF(rv->IthValue(i));
    EXPECT_NEAR(total, 1, 1e-15L);
    int checked = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      if (xs[i + 1] - xs[i] < 1e-12L) continue;
      const Extended mid = (xs[i] + xs[i + 1]) / 2;
      EXPECT_NEAR(rv->CDF(mid), CDFOf(ref, mid), 1e-15L) << static_cast<double>(mid);
      ++checked;
    }
    EXPECT_GT(checked, 10);
    // The exact CDF (used when the table is bins) at every value itself and between values.
    rv->ListMax = 0;
    rv->Init(10, 8, 0.7L, 0.4L, adjust);
    ASSERT_TRUE(rv->ListOrBins.IsBins());
    for (Extended x : xs) {
      EXPECT_NEAR(rv->CDF(x), CDFOf(ref, x), 1e-15L);
      EXPECT_NEAR(rv->CDF(x - 1e-9L), CDFOf(ref, x - 1e-9L), 1e-15L);
    }
    EXPECT_EQ(rv->CDF(xs.front() - 1), 0);
    EXPECT_NEAR(rv->CDF(xs.back()), 1, 1e-15L);
  }
}

// 150 trials of each kind keep 56 x 56 pairs of counts in a list, values about 0.001 apart. A list that
// merged values within 0.01 of each other moved probability downwards: CDF(1.1058) was 0.6665 against 0.6227.
TEST_F(TSD, DPrimeListKeepsCloseValuesApart) {
  auto rv = Make<YNdPrimeRV>("YNdPrime(150,0.7,150,0.3,0.5)");
  ASSERT_TRUE(rv->ListOrBins.IsList());
  // With more than 20 expected successes and failures the binomial is its normal approximation with the
  // continuity correction, P(K <= k) = Phi((k + 0.5 - np)/sqrt(npq)): the reference enumerates the pairs with
  // those probabilities, taken from erfc.
  const auto Counts = [](int N, Extended P) {
    std::vector<Point> Points;
    const Extended Mean = N * P, SD = std::sqrt(N * P * (1 - P));
    const auto Below = [&](Extended K) { return std::erfc(-(K + 0.5L - Mean) / SD / std::sqrt(2.0L)) / 2; };
    for (int K = 0; K <= N; ++K) Points.push_back({ZOf(N, K, 0.5L), Below(K) - Below(K - 1)});
    return Points;
  };
  const std::vector<Point> ref =
      PairPoints(Counts(150, 0.7L), Counts(150, 0.3L), [](Extended H, Extended F) { return H - F; });
  // The binomials' ranges (the counts 78..133) leave out about 1e-6 of the pairs' probability.
  for (Extended x : {-0.2L, 0.5L, 0.8L, 1.0L, 1.1058L, 1.3L, 1.6L, 2.0L})
    EXPECT_NEAR(rv->CDF(x), CDFOf(ref, x), 1e-5L) << static_cast<double>(x);
  // Every pair's value is its own (only rounding ties merge), and the values carry their probabilities.
  EXPECT_GT(rv->NValues, 1500);  // 186 when merged within 0.01
  Extended inWindow = 0, refInWindow = 0;
  for (int i = 1; i <= rv->NValues; ++i) {
    const Extended x = rv->IthValue(i);
    if (x > 0.99L && x < 1.01L) inWindow += rv->PDF(x);
  }
  for (const Point& p : ref)
    if (p.X > 0.99L && p.X < 1.01L) refInWindow += p.Pr;
  EXPECT_NEAR(inWindow, refInWindow, 1e-6L);
}

TEST_F(TSD, DPrimeTablesAListOfEveryPairOrBins) {
  auto small = Make<YNdPrimeRV>("YNdPrime(10,0.5,10,0.5,0.5)");
  ASSERT_TRUE(small->ListOrBins.IsList());
  EXPECT_EQ(dynamic_cast<ListRV*>(small->ListOrBins.Dist())->MaxNeeded, 121);  // 11 x 11 pairs
  EXPECT_EQ(small->StringName.Str(), "YNdPrime(10,0.5,10,0.5,0.5)");
  // More than 10000 pairs: 1000 bins over the range, each value the probability of its bin.
  auto large = Make<YNdPrimeRV>("YNdPrime(1000,0.6,1000,0.4,0.5)");
  ASSERT_GT(static_cast<Extended>(large->MaxHits - large->MinHits + 1) * (large->MaxFAs - large->MinFAs + 1),
            10000);
  ASSERT_TRUE(large->ListOrBins.IsBins());
  EXPECT_EQ(large->NValues, NBINS);
  Extended total = 0, mean = 0;
  for (int i = 1; i <= NBINS; ++i) {
    total += large->PDF(large->IthValue(i));
    mean += large->PDF(large->IthValue(i)) * large->IthValue(i);
  }
  EXPECT_NEAR(total, 1, 1e-12L);
  const Extended width = (large->UpperBound - large->LowerBound) / NBINS;
  EXPECT_NEAR(mean, large->Mean(), width / 2);
  // The bin probabilities against the enumeration of the pairs in the binomials' ranges.
  std::vector<Extended> bins(NBINS + 1, 0);
  for (int h = large->MinHits; h <= large->MaxHits; ++h)
    for (int f = large->MinFAs; f <= large->MaxFAs; ++f) {
      const Extended x = ZOf(1000, h, 0.5L) - ZOf(1000, f, 0.5L);
      const int b = std::min<int>(NBINS, static_cast<int>((x - large->LowerBound) / width) + 1);
      bins[b] += BinomPr(1000, 0.6L, h) * BinomPr(1000, 0.4L, f);
    }
  for (int b : {300, 400, 450, 500, 550, 600}) {
    // The program's binomial is the normal approximation at this size: agreement to its accuracy.
    EXPECT_NEAR(large->PDF(large->IthValue(b)), bins[b], 2e-4L * (1 + bins[b])) << b;
  }
}

TEST_F(TSD, SymmetricDPrime) {
  auto zero = Make<YNdPrimeSymRV>("YNdPrimeSym(20,0,0.5)");
  EXPECT_EQ(zero->PrHit, 0.5L);
  EXPECT_EQ(zero->PrFA, 0.5L);
  EXPECT_EQ(zero->Mean(), 0);
  EXPECT_EQ(zero->StringName.Str(), "YNdPrimeSym(20,0,0.5)");
  auto one = Make<YNdPrimeSymRV>("YNdPrimeSym(10,1,0)");
  const Extended hit = Standard_Normal->CDF(0.5L);
  EXPECT_EQ(one->PrHit, hit);
  EXPECT_EQ(one->PrFA, 1 - hit);
  const std::vector<Point> ref = DPrimePoints(10, hit, 10, 1 - hit, 0);
  EXPECT_NEAR(one->Mean(), MomentOf(ref, 1), 1e-14L);
  EXPECT_NEAR(one->RawMoment(2), MomentOf(ref, 2), 1e-14L);
  EXPECT_EQ(one->IthParm(2), 1);
}

TEST_F(TSD, AOfAndItsDistribution) {
  EXPECT_NEAR(AOf(0.8L, 0.2L), 0.875L, 1e-18L);
  EXPECT_NEAR(AOf(0.2L, 0.8L), 0.125L, 1e-18L);
  EXPECT_EQ(AOf(0.5L, 0.5L), 0.5L);
  EXPECT_EQ(AOf(1, 1), 0.5L);
  EXPECT_NEAR(AOf(0.3L, 1), 0.075L, 1e-18L);  // 0.5 - 0.7 * 1.7 / 2.8
  EXPECT_EQ(AOf(0, 0), 0.5L);
  EXPECT_EQ(AOf(1, 0), 1);
  EXPECT_EQ(AOf(0, 1), 0);
  auto sym = Make("APrimeSym(20,0.8)");
  EXPECT_EQ(sym->StringName.Str(), "APrimeSym(20,0.8) -> 0.875");
  auto rv = Make<APrimeRV>("APrime(10,0.7,8,0.4)");
  EXPECT_EQ(rv->StringName.Str(), "APrime(10,0.7,8,0.4) -> " + RealToStr(AOf(0.7L, 0.4L)));
  ASSERT_EQ(rv->MinHits, 0);
  ASSERT_EQ(rv->MaxFAs, 8);
  std::vector<Point> hits, fas;
  for (int h = 0; h <= 10; ++h) hits.push_back({h / 10.0L, BinomPr(10, 0.7L, h)});
  for (int f = 0; f <= 8; ++f) fas.push_back({f / 8.0L, BinomPr(8, 0.4L, f)});
  const std::vector<Point> ref = PairPoints(hits, fas, AOf);
  // The moments are those of the list, which keeps every value.
  EXPECT_NEAR(rv->Mean(), MomentOf(ref, 1), 1e-15L);
  EXPECT_NEAR(rv->Variance(), MomentOf(ref, 2) - MomentOf(ref, 1) * MomentOf(ref, 1), 1e-15L);
  Extended total = 0;
  for (int i = 1; i <= rv->NValues; ++i) total += rv->PDF(rv->IthValue(i));
  EXPECT_NEAR(total, 1, 1e-15L);
  EXPECT_EQ(rv->LowerBound, 0);  // no hits and every false alarm
  EXPECT_EQ(rv->UpperBound, 1);
  for (Extended x : {0.2L, 0.45L, 0.61L, 0.83L, 0.97L}) {
    // Away from the values by more than rounding.
    if (std::none_of(ref.begin(), ref.end(), [&](const Point& p) { return std::fabs(p.X - x) < 1e-12L; })) {
      EXPECT_NEAR(rv->CDF(x), CDFOf(ref, x), 1e-15L) << static_cast<double>(x);
    }
  }
  // The table of bins, from [0, 1].
  rv->ListMax = 50;
  rv->Init(10, 8, 0.7L, 0.4L);
  ASSERT_TRUE(rv->ListOrBins.IsBins());
  EXPECT_EQ(rv->NValues, NBINS);
  EXPECT_NEAR(rv->Mean(), MomentOf(ref, 1), 0.5L / NBINS);
  EXPECT_TRUE(rv->LegalValue(0.3L));
  EXPECT_EQ(rv->IthValue(1), 0.0005L);
}

TEST_F(TSD, DrawsFollowTheDistribution) {
  for (const char* text : {"ZfromP(30,0.3,0.5)", "ZfromP(12,0.6,0)", "APrime(10,0.7,8,0.4)"}) {
    auto rv = Make(text);
    CurrentRNG->NonRandomStart();
    Extended mean = 0, sd = 0, chiSq = 0;
    int32_t below = 0, above = 0;
    CoutCapture quiet;
    rv->RNGBinsCheck(20000, 6, true, mean, sd, chiSq, below, above, false);
    EXPECT_EQ(below + above, 0) << text;
    EXPECT_LT(chiSq, 20.5) << text;  // at most 5 degrees of freedom: beyond the 0.999 point
    EXPECT_NEAR(mean, rv->Mean(), 5 * rv->SD() / std::sqrt(20000.0L)) << text;
  }
}

TEST_F(TSD, FactoryCountsAndIllegalParameterNumbers) {
  const struct {
    const char *Text, *Family;
    int16_t NParms;
  } cases[] = {{"ZfromP(10,0.5)", "ZfromP", 3},
               {"YNdPrime(10,0.5,10,0.5)", "YNdPrime", 5},
               {"YNdPrimeSym(10,1,0.5,2)", "YNdPrimeSym", 3},
               {"APrime(10,0.5,10)", "APrime", 4},
               {"APrimeSym(10)", "APrimeSym", 2}};
  for (const auto& c : cases) {
    RandomVariable rv;
    CoutCapture out;
    ParsedCommandType pc;
    std::string t = c.Text;
    CommandParser(t, pc);
    EXPECT_FALSE(DistributionFromParsedCommand(rv, pc)) << c.Text;
    EXPECT_EQ(CalcResult, CalcResultType::WrongNumberParms);
    EXPECT_TRUE(Warned(out.Text(), std::string(c.Family) + " distribution requires " +
                                       std::to_string(c.NParms) + " parameters."))
        << c.Text;
    EXPECT_FALSE(rv);
  }
  const char* texts[] = {"ZfromP(10,0.5,0.5)", "YNdPrime(10,0.5,10,0.5,0.5)", "YNdPrimeSym(10,0,0.5)",
                         "APrime(10,0.8,10,0.2)", "APrimeSym(10,0.8)"};
  for (int k = 0; k < 5; ++k) {
    auto rv = Make(texts[k]);
    const std::string family = cases[k].Family;
    for (int16_t bad : {int16_t{0}, static_cast<int16_t>(rv->NDistParms + 1)}) {
      CoutCapture out;
      rv->ResetParm(bad, 1);
      EXPECT_TRUE(Warned(out.Text(), "Tried to reset illegal parameter of " + family)) << texts[k];
      rv->IthParm(bad);
      EXPECT_TRUE(Warned(out.Text(), "Tried to retrieve illegal parameter in " + family)) << texts[k];
    }
    EXPECT_TRUE(rv->Initialized);
  }
}

TEST_F(TSD, ParameterChangesReinitialise) {
  auto rv = Make<YNdPrimeRV>("YNdPrime(10,0.5,10,0.5,0.5)");
  rv->ResetParm(3, 7.6);  // rounded
  EXPECT_EQ(rv->NNoiseTrials, 8);
  EXPECT_EQ(rv->ZFAs.SampleSize, 8);
  rv->ResetParm(2, 0.7L);
  EXPECT_NEAR(rv->Mean(), MomentOf(DPrimePoints(10, 0.7L, 8, 0.5L, 0.5L), 1), 1e-14L);
  EXPECT_EQ(rv->StringName.Str(), "YNdPrime(10,0.7,8,0.5,0.5)");
  CoutCapture out;
  rv->ResetParm(1, 0);  // refused by ZfromP
  EXPECT_FALSE(rv->Initialized);
  EXPECT_TRUE(Warned(out.Text(), "Tried to initialize ZfromP with illegal parms."));
  EXPECT_EQ(rv->PDF(0), 0);  // nothing is left of the old table
  EXPECT_EQ(rv->CDF(0), 0);
  EXPECT_EQ(rv->RawMoment(1), 0);
  auto a = Make<APrimeRV>("APrime(10,0.8,10,0.2)");
  a->ResetParm(4, 1.5L);  // the binomial's own check
  EXPECT_FALSE(a->Initialized);
  EXPECT_EQ(CalcResult, CalcResultType::IllegalParms);
  ParmsInName = false;
  auto bare = Make("APrimeSym(20,0.8)");
  EXPECT_EQ(bare->StringName.Str(), "APrimeSym");
  auto bareZ = Make("ZfromP(20,0.8,0.5)");
  EXPECT_EQ(bareZ->StringName.Str(), "ZfromP");
}

// The proportion of a ZfromP distribution fitted by maximum likelihood is the observed proportion of
// successes (the binomial's estimate), whatever the adjustment of the extreme counts.
TEST_F(TSD, MaximumLikelihoodRecoversTheProportion) {
  ZfromPRV generator;
  generator.Init(40, 0.35L, 0.5L);
  CurrentRNG->NonRandomStart();
  constexpr int n = 200;
  RealAr1 obs(n + 1);
  Extended successes = 0;
  for (int i = 1; i <= n; ++i) {
    obs[i] = generator.Random();
    successes += generator.CountOf(obs[i]);
  }
  ZfromPRV rv;
  rv.Init(40, 0.5L, 0.5L);
  GlobalSearchType = 1;
  CoutCapture quiet;
  rv.EstimatesFromObservations(n, obs, "FRF");
  ASSERT_TRUE(rv.Initialized);
  EXPECT_EQ(rv.SampleSize, 40);
  EXPECT_EQ(rv.PerfectAdjust, 0.5L);
  EXPECT_NEAR(rv.TrueP, successes / (40 * n), 1e-4L);
  EXPECT_NEAR(rv.TrueP, 0.35L, 4 * std::sqrt(0.35L * 0.65L / (40 * n)));
}

}  // namespace
}  // namespace quorvel
