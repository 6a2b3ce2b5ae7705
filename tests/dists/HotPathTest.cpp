// What a fit does on every trial (re-initialise, evaluate densities and the likelihood) allocates nothing and
// formats nothing; the display name is formatted when it is read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <new>

#include "VDisFStr.h"
#include "VMAlloc.h"
#include "dEstimators.h"
#include "dMixture.h"
#include "dNormal.h"

namespace {
// Counts heap allocations of this test program while Counting is on.
bool Counting = false;
long Allocations = 0;
}  // namespace

void* operator new(std::size_t Size) {
  if (Counting) ++Allocations;
  if (void* p = std::malloc(Size == 0 ? 1 : Size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t Size) {
  return operator new(Size);
}
void operator delete(void* P) noexcept {
  std::free(P);
}
void operator delete(void* P, std::size_t) noexcept {
  std::free(P);
}
void operator delete[](void* P) noexcept {
  std::free(P);
}
void operator delete[](void* P, std::size_t) noexcept {
  std::free(P);
}

namespace quorvel {
namespace {

struct CountAllocations {
  CountAllocations() {
    Allocations = 0;
    Counting = true;
  }
  ~CountAllocations() { Counting = false; }
  long Count() const { return Allocations; }
};

TEST(HotPath, NormalTrialsAllocateNothing) {
  NormalRV rv;
  rv.Init(0, 1);
  RealAr1 obs(101);
  for (int i = 1; i <= 100; ++i) obs[i] = Standard_Normal->Random();
  obs[100] = 50;  // outside the support: the penalty path
  ParameterSet list;
  list.Init(rv.DefaultParmCodes, true);
  rv.ParmsToList(list);
  Extended sum = 0;
  long count = 0;
  {
    CountAllocations counter;
    for (int trial = 1; trial <= 10; ++trial) {
      list.ReInit();
      list.RealList[1] = -0.000125L * trial;
      rv.ListToParms(list);
      sum += rv.LnLikelihood(100, obs) + rv.PDF(0.3L) + rv.CDF(0.3L) + rv.CDF(1.5L);
    }
    count = counter.Count();
  }
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(std::isfinite(sum));
  CountAllocations reading;
  EXPECT_EQ(rv.StringName.Str(), "Normal(-0.00125,1)");  // formatted now, from the last Init
  EXPECT_GT(reading.Count(), 0);                         // the counter sees formatting
}

// A derived distribution re-initialises its basis and itself on every trial, and stays allocation-free.
TEST(HotPath, TruncatedTransformTrialsAllocateNothing) {
  RandomVariable rv;
  ASSERT_TRUE(DistributionFromString(rv, "Truncated(LinearTrans(Normal(0,1),2,1),0,5)"));
  RealAr1 obs(101);
  for (int i = 1; i <= 100; ++i) obs[i] = rv->Random();
  obs[100] = 7;  // outside the range: the penalty path
  ParameterSet list;
  list.Init("RRFFRR", true);
  rv->ParmsToList(list);
  Extended sum = 0;
  long count = 0;
  {
    CountAllocations counter;
    for (int trial = 1; trial <= 10; ++trial) {
      list.ReInit();
      list.RealList[1] = 0.01L * trial;
      list.RealList[3] = -0.01L * trial;
      rv->ListToParms(list);
      sum += rv->LnLikelihood(100, obs) + rv->PDF(0.3L) + rv->CDF(1.5L) + rv->InverseCDF(0.4L);
    }
    count = counter.Count();
  }
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(rv->Initialized);
  EXPECT_TRUE(std::isfinite(sum));
  EXPECT_EQ(rv->StringName.Str(), "Truncated(LinearTrans(Normal(0.1,1),2,1),-0.1,5)");
}

TEST(HotPath, DisplayNames) {
  DisplayName name("Family");
  EXPECT_EQ(name, "Family");
  name.SetParms({1.5L, int32_t{7}, -0.25L});
  EXPECT_EQ(name, "Family(1.5,7,-0.25)");
  name.SetParms({});
  EXPECT_EQ(name, "Family");
  name = "Fixed text";
  EXPECT_EQ(name.FamilyName(), "Fixed text");
  static int builds = 0;
  const int owner = 42;
  name.SetBuilder(&owner, [](const void* Owner, std::string& Text) {
    ++builds;
    Text = "Built(" + std::to_string(*static_cast<const int*>(Owner)) + ")";
  });
  EXPECT_EQ(builds, 0);
  EXPECT_EQ(name, "Built(42)");
  EXPECT_EQ("<" + name + ">", "<Built(42)>");
  EXPECT_EQ(builds, 1);  // built once, then kept until the next change
}

// A two-normal mixture with all five parameters free: every trial of its likelihood fit re-initialises the
// bases and the mixture (codes, name, range) and evaluates the likelihood, without allocating.
TEST(HotPath, MixtureFitTrialsAllocateNothing) {
  RandomVariable made;
  InitDistFromString(made, "Mixture(0.3,Normal(0,1),Normal(3,1))");
  MixtureRV& mix = dynamic_cast<MixtureRV&>(*made);
  mix.SimplexAdjustsMixtureProbs = true;
  mix.Init();
  RealAr1 obs(201);
  for (int i = 1; i <= 200; ++i) obs[i] = mix.Random();
  MaximumLikelihoodEstimator estimator(mix, 200, obs);
  estimator.PList.Init(mix.DefaultParmCodes, true);
  mix.ParmsToList(estimator.PList);
  estimator.NParms = estimator.PList.NParmsVary();
  for (int16_t k = 1; k <= estimator.NParms; ++k) estimator.Parameters[k] = estimator.PList.RealList[k];
  Extended sum = estimator.Error();  // the first trial may size the code string
  long count = 0;
  {
    CountAllocations counter;
    for (int trial = 1; trial <= 20; ++trial) {
      estimator.Parameters[1 + trial % 5] += 0.001L * trial;
      sum += estimator.Error();
    }
    count = counter.Count();
  }
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(std::isfinite(sum));
  EXPECT_TRUE(mix.Initialized);
}

// The sums, differences, order statistics, the race bound and the continuous mixture re-initialise their
// bases and themselves on every trial (codes, limits, scratch arrays, names) and evaluate their integrals and
// sums without allocating once the first trial has sized their storage.
TEST(HotPath, SeveralBasisTrialsAllocateNothing) {
  const char* texts[] = {"Convolution(Normal(0,1),Normal(1,2))",
                         "Difference(Normal(0,1),Exponential(2))",
                         "MinBound(Normal(0,1),Normal(1,1))",
                         "OrderIID(2,5,Normal(0,1))",
                         "OrdExp(2,3,1)",
                         "Order(2,Normal(0,1),Normal(1,1),Normal(2,1))",
                         "OrdBinary(2,2,Normal(0,1),1,Normal(1,1))",
                         "InfMix(Normal(0,1),1,Normal(0,1))"};
  for (const char* text : texts) {
    RandomVariable rv;
    ASSERT_TRUE(DistributionFromString(rv, text)) << text;
    RealAr1 obs(21);
    for (int i = 1; i <= 20; ++i) obs[i] = rv->Random();
    ParameterSet list;
    list.Init(rv->DefaultParmCodes, true);
    rv->ParmsToList(list);
    const auto trial = [&](int k) {
      list.ReInit();
      list.RealList[1] += 0.001L * k;
      rv->ListToParms(list);
      return rv->LnLikelihood(20, obs) + rv->PDF(0.3L) + rv->CDF(0.7L) + rv->Random();
    };
    Extended sum = trial(0);
    long count = 0;
    {
      CountAllocations counter;
      for (int k = 1; k <= 3; ++k) sum += trial(k);
      count = counter.Count();
    }
    EXPECT_EQ(count, 0) << text;
    EXPECT_TRUE(rv->Initialized) << text;
    EXPECT_TRUE(std::isfinite(sum)) << text;
  }
}

// A whole fit allocates what its search needs once: the count does not grow with the number of trials.
TEST(HotPath, FitAllocationsDoNotGrowWithTheTrials) {
  RealAr1 obs(101);
  for (int i = 1; i <= 100; ++i) obs[i] = Standard_Normal->Random();
  long counts[2] = {0, 0};
  const int32_t limits[2] = {50, 500};
  for (int run = 0; run < 2; ++run) {
    NormalRV rv;
    rv.Init(3, 2);
    rv.MyMaxSearches = limits[run];
    CountAllocations counter;
    rv.EstimatesFromObservations(100, obs, "RR");
    counts[run] = counter.Count();
  }
  EXPECT_EQ(counts[0], counts[1]);
}

}  // namespace
}  // namespace quorvel
