// The sample-size search on power curves the test knows exactly: each probed N answers with a fixed sequence
// of Bernoulli outcomes of that N's power (its first n when asked for n), so that the search's answer, its
// intervals' coverage and its cost can be checked against the truth without fitting anything.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

#include "PowerSearch.h"
#include "StartModules.h"

namespace quorvel {
namespace {

class KnownPower {
 public:
  KnownPower(std::function<double(int32_t)> Power, uint64_t Seed) : power_(std::move(Power)), seed_(Seed) {}

  ProbeCount operator()(int32_t N, int64_t Good) {
    std::vector<bool>& outcomes = outcomes_[N];
    std::mt19937_64 generator(seed_ * 1000003u + static_cast<uint64_t>(N));
    generator.discard(outcomes.size());
    std::uniform_real_distribution<double> u(0, 1);
    while (static_cast<int64_t>(outcomes.size()) < Good) outcomes.push_back(u(generator) < power_(N));
    ProbeCount c;
    c.Good = c.Lines = Good;
    for (int64_t i = 0; i < Good; ++i) c.Significant += outcomes[static_cast<size_t>(i)];
    ++calls_;
    return c;
  }
  int Calls() const { return calls_; }

 private:
  std::function<double(int32_t)> power_;
  uint64_t seed_;
  std::map<int32_t, std::vector<bool>> outcomes_;
  int calls_ = 0;
};

// The power of a one-sided z test at .05 with effect A per sqrt(N): Phi(A sqrt(N) - 1.645), a closed form.
double ZTestPower(double A, int32_t N) {
  return 0.5 * std::erfc(-(A * std::sqrt(static_cast<double>(N)) - 1.6448536269514722) / std::sqrt(2.0));
}

class PowerSearchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartModules(); }
};

TEST_F(PowerSearchTest, LooksDoubleFromTenUpToTheMaximum) {
  const ProbeLooks looks = LooksUpTo(1000);
  EXPECT_EQ(looks.Counts, (std::vector<int64_t>{10, 20, 40, 80, 160, 320, 640, 1000}));
  EXPECT_EQ(looks.Confidence, 1 - 0.05L / 8);
  EXPECT_EQ(LooksUpTo(25).Counts, (std::vector<int64_t>{10, 20, 25}));
  EXPECT_EQ(LooksUpTo(10).Counts, (std::vector<int64_t>{10}));
  EXPECT_EQ(LooksUpTo(4).Counts, (std::vector<int64_t>{4}));
  EXPECT_EQ(LooksUpTo(4).Confidence, 0.95L);
}

// A power that jumps from 0 to 1 at Step: the search finds Step exactly, at either end of the range too, and
// says so when the range never reaches the target.
TEST_F(PowerSearchTest, FindsTheStepOfAStepPower) {
  const struct {
    int32_t MinN, MaxN, Step;
  } cases[] = {{5, 1000, 5},    {5, 1000, 6},    {5, 1000, 137}, {5, 1000, 999},
               {5, 1000, 1000}, {5, 1000, 1001}, {7, 7, 7},      {7, 7, 8}};
  for (const auto& c : cases) {
    KnownPower power([&](int32_t N) { return N >= c.Step ? 1.0 : 0.0; }, 1);
    const SearchResult r =
        SearchSampleSize(0.8L, c.MinN, c.MaxN, 200, [&](int32_t N, int64_t Good) { return power(N, Good); });
    EXPECT_EQ(r.Reached, c.Step <= c.MaxN) << c.Step;
    EXPECT_EQ(r.Chosen, std::min(c.Step, c.MaxN)) << c.Step;
    const SearchProbe* chosen = r.At(r.Chosen);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->Decision, c.Step <= c.MaxN ? PowerDecision::Above : PowerDecision::Below) << c.Step;
    if (r.Reached && r.Chosen > c.MinN) {
      ASSERT_NE(r.At(r.Chosen - 1), nullptr) << c.Step;
      EXPECT_EQ(r.At(r.Chosen - 1)->Decision, PowerDecision::Below) << c.Step;
    }
    // The answer gets the full count; the probes around it stop as soon as they are decided.
    if (r.Reached) {
      EXPECT_EQ(chosen->Count.Good, 200) << c.Step;
    }
  }
}

// On smooth powers (from a flat to a steep crossing) over many independent searches: the true power lies
// in the reported interval at N and at N - 1 in at least 95% of them (the sequential intervals are meant to
// hold 95% however the looks stop), the answer is the true crossing up to what the precision resolves, and
// a search draws on average less than 3 times the data sets of one study of its answer.
TEST_F(PowerSearchTest, IntervalsCoverAnswersResolveAndCostStaysBelowThreeStudies) {
  constexpr int64_t MaxSims = 400;
  constexpr int Searches = 60;
  for (const double a : {0.16, 0.35, 0.9}) {
    const auto truth = [a](int32_t N) { return ZTestPower(a, N); };
    // The true answer: the smallest N whose power reaches 0.8 (closed form).
    const int32_t crossing =
        static_cast<int32_t>(std::ceil(std::pow((0.8416212335729143 + 1.6448536269514722) / a, 2)));
    int covered = 0, intervals = 0, resolved = 0;
    double cost = 0;
    for (int k = 0; k < Searches; ++k) {
      KnownPower power(truth, 100 + static_cast<uint64_t>(k));
      const SearchResult r =
          SearchSampleSize(0.8L, 5, 1000, MaxSims, [&](int32_t N, int64_t Good) { return power(N, Good); });
      ASSERT_TRUE(r.Reached);
      for (const int32_t n : {r.Chosen, r.Chosen - 1}) {
        const SearchProbe* p = r.At(n);
        if (p == nullptr) continue;
        ++intervals;
        covered += p->Interval.Lower <= truth(n) && truth(n) <= p->Interval.Upper;
      }
      // At 400 data sets a probe resolves the power to about +-0.06: the answer lies where the true power
      // is within that of the target, but for a rare search whose streams near the crossing all came out
      // on one side.
      resolved += std::abs(truth(r.Chosen) - 0.8) < 0.07;
      cost += static_cast<double>(r.GoodDrawn()) / MaxSims;
    }
    EXPECT_GE(covered, static_cast<int>(std::floor(0.95 * intervals))) << "a " << a;
    EXPECT_GE(resolved, 0.95 * Searches) << "a " << a << ", true crossing " << crossing;
    EXPECT_LT(cost / Searches, 3.0) << "a " << a;
  }
}

}  // namespace
}  // namespace quorvel
