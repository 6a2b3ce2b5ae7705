// What a fit does on every trial (re-initialise, evaluate densities and the likelihood) allocates nothing and
// formats nothing; the display name is formatted when it is read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <new>

#include "VDisFStr.h"
#include "VMAlloc.h"
#include "VRandom.h"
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
  CurrentRNG->NonRandomStart();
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

// The location, scale and shape families: trials that move the first parameter, then the likelihood of
// draws (and of one value far outside), the density and the distribution function.
TEST(HotPath, LocationScaleShapeTrialsAllocateNothing) {
  CurrentRNG->NonRandomStart();
  for (const char* text : {"Cauchy(0,1)", "Cosine", "ExpoNo(0,1)", "ExtremeVal(0,1)", "GenErr(0,1,2)",
                           "HyperTan(1)", "LaPlace(0,1)", "Logistic(0,1)", "LogNormal(0,0.5)",
                           "NakaRushton(1)", "Pareto1(1,6)", "Quantal(3)", "Quick(1,2)", "Rayleigh(1)",
                           "Triangular(0,1)", "TriangularG(0,0.3,1)", "UniGap(1)", "Weibull(1,1.5,0)"}) {
    RandomVariable rv;
    ASSERT_TRUE(DistributionFromString(rv, text)) << text;
    RealAr1 obs(51);
    for (int i = 1; i <= 49; ++i) obs[i] = rv->Random();
    obs[50] = 1e3;  // outside most supports: the penalty path
    ParameterSet list;
    list.Init(rv->DefaultParmCodes, true);
    rv->ParmsToList(list);
    const Extended first = list.RealList[1];
    Extended sum = 0;
    long count = 0;
    {
      CountAllocations counter;
      for (int trial = 1; trial <= 5; ++trial) {
        list.ReInit();
        list.RealList[1] = first * (1 + 0.001L * trial);
        rv->ListToParms(list);
        sum += rv->LnLikelihood(50, obs) + rv->PDF(obs[1]) + rv->CDF(obs[2]);
      }
      count = counter.Count();
    }
    EXPECT_EQ(count, 0) << text;
    EXPECT_TRUE(std::isfinite(sum)) << text;
  }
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
  CurrentRNG->NonRandomStart();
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
// bases and themselves on every trial (codes, limits, scratch arrays, names, a nested sum's table, a discrete
// sum's values) and evaluate their integrals and sums without allocating once the first trial has sized their
// storage.
TEST(HotPath, SeveralBasisTrialsAllocateNothing) {
  CurrentRNG->NonRandomStart();
  const char* texts[] = {"Convolution(Normal(0,1),Normal(1,2))",
                         "Convolution(Normal(0,1),Normal(1,2),Exponential(2))",  // a tabulated inner sum
                         "Convolution(Poisson(2),Poisson(3))",                   // a list of values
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
  CurrentRNG->NonRandomStart();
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

// The reaction-time families: every likelihood trial (re-initialisation with its bound searches, the
// densities) allocates nothing.
TEST(HotPath, ReactionTimeTrialsAllocateNothing) {
  CurrentRNG->NonRandomStart();
  for (const char* text :
       {"Exponential(0.01)", "Gamma(3,0.5)", "RNGamma(2.5,0.25)", "RNGamma(0.5,2)", "ExGaussian(400,40,0.01)",
        "ExGaussMn(400,40,100)", "ExGaussRat(400,40,2.5)", "ExpSum(0.01,0.02)", "ExpSumT(0.01,0.02,150)",
        "Wald3(0.35,1,100)", "ExWald(0.35,1,100,0.01)", "ExWald(0.35,1,100,0.1)", "ExWaldMn(0.35,1,100,100)",
        "ExWaldMSM(300,50,100)"}) {
    RandomVariable made;
    InitDistFromString(made, text);
    ASSERT_TRUE(made && made->Initialized) << text;
    RealAr1 obs(101);
    for (int i = 1; i <= 100; ++i) obs[i] = made->Random();
    MaximumLikelihoodEstimator estimator(*made, 100, obs);
    estimator.PList.Init(made->DefaultParmCodes, true);
    made->ParmsToList(estimator.PList);
    estimator.NParms = estimator.PList.NParmsVary();
    for (int16_t k = 1; k <= estimator.NParms; ++k) estimator.Parameters[k] = estimator.PList.RealList[k];
    Extended sum = estimator.Error();
    long count = 0;
    {
      CountAllocations counter;
      for (int trial = 1; trial <= 10; ++trial) {
        estimator.Parameters[1 + trial % estimator.NParms] *= 1 + 0.001L * trial;
        sum += estimator.Error() + made->CDF(obs[trial]);
      }
      count = counter.Count();
    }
    EXPECT_EQ(count, 0) << text;
    EXPECT_TRUE(std::isfinite(sum)) << text;
    EXPECT_TRUE(made->Initialized) << text;
  }
}

// The discrete families a study would fit, re-initialised on every trial (the binomial with its embedded
// Poisson, the Neyman type A table reusing its storage).
TEST(HotPath, DiscreteTrialsAllocateNothing) {
  CurrentRNG->NonRandomStart();
  for (const char* text : {"Binomial(30,0.5)", "Binomial(1000,0.004)", "Poisson(4)", "Geometric(0.3)",
                           "NegativeBinomial(3,0.4)", "NeymanA(2,3)"}) {
    RandomVariable rv;
    ASSERT_TRUE(DistributionFromString(rv, text)) << text;
    RealAr1 obs(51);
    for (int i = 1; i <= 50; ++i) obs[i] = rv->Random();
    obs[50] = 1e6;  // outside the support: the penalty path
    ParameterSet list;
    list.Init(rv->DefaultParmCodes, true);
    rv->ParmsToList(list);
    const int16_t last = static_cast<int16_t>(list.RealPtr - 1);  // the last parameter varies
    const Extended start = list.RealList[last];
    Extended sum = 0;
    long count = 0;
    {
      CountAllocations counter;
      for (int trial = 1; trial <= 10; ++trial) {
        list.ReInit();
        list.RealList[last] = start - 0.01L * trial;
        rv->ListToParms(list);
        sum += rv->LnLikelihood(50, obs) + rv->PDF(2) + rv->CDF(3.5L);
      }
      count = counter.Count();
    }
    EXPECT_EQ(count, 0) << text;
    EXPECT_TRUE(rv->Initialized) << text;
    EXPECT_TRUE(std::isfinite(sum)) << text;
  }
}

// The sampling-distribution families: each trial of a likelihood fit (re-initialise through the parameter
// list, evaluate the likelihood, density and CDF) allocates nothing.
TEST(HotPath, SamplingFamilyTrialsAllocateNothing) {
  for (const char* text : {"Beta(2,3)", "Chi(5)", "F(6,12)", "t(5)", "t(60000)", "NoncentralF(3,12,0.5)",
                           "rPearson(10)", "Geary(20)", "Lilliefors(20)", "StudRng(10,3)"}) {
    RandomVariable made;
    InitDistFromString(made, text);
    ASSERT_TRUE(made && made->Initialized) << text;
    GenericRV& rv = *made;
    RealAr1 obs(51);
    for (int i = 1; i <= 50; ++i) obs[i] = rv.InverseCDF((i - 0.5L) / 50);
    ParameterSet list;
    list.Init(rv.DefaultParmCodes, true);
    rv.ParmsToList(list);
    const Extended first = list.RealList[1];
    const Extended x = obs[20];
    Extended sum = 0;
    long count = 0;
    {
      CountAllocations counter;
      for (int trial = 1; trial <= 4; ++trial) {
        list.ReInit();
        list.RealList[1] = first * (1 + 0.01L * trial);
        rv.ListToParms(list);
        sum += rv.LnLikelihood(50, obs) + rv.PDF(x) + rv.CDF(x);
      }
      count = counter.Count();
    }
    EXPECT_EQ(count, 0) << text;
    EXPECT_TRUE(std::isfinite(sum)) << text;
    EXPECT_TRUE(rv.Initialized) << text;
  }
}

// A derived distribution re-initialises its basis and itself on every trial, and stays allocation-free.
TEST(HotPath, TruncatedTransformTrialsAllocateNothing) {
  CurrentRNG->NonRandomStart();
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

// Re-initialises the distribution of Text ten times through its parameter list, its last varying parameter
// moved a little each time, and evaluates its likelihood (with one observation far outside its support) and
// its PDF and CDF at X: nothing of that may allocate.
void ExpectTrialsAllocateNothing(const char* Text, Extended X) {
  RandomVariable rv;
  ASSERT_TRUE(DistributionFromString(rv, Text)) << Text;
  RealAr1 obs(51);
  for (int i = 1; i <= 50; ++i) obs[i] = rv->Random();
  obs[50] = 1e6;  // the penalty path
  ParameterSet list;
  list.Init(rv->DefaultParmCodes, true);
  rv->ParmsToList(list);
  const int16_t last = static_cast<int16_t>(list.RealPtr - 1);  // the last parameter varies
  const Extended start = list.RealList[last];
  Extended sum = 0;
  long count = 0;
  {
    CountAllocations counter;
    for (int trial = 1; trial <= 10; ++trial) {
      list.ReInit();
      list.RealList[last] = start - 0.01L * trial;
      rv->ListToParms(list);
      sum += rv->LnLikelihood(50, obs) + rv->PDF(X) + rv->CDF(X + 1.5L);
    }
    count = counter.Count();
  }
  EXPECT_EQ(count, 0) << Text;
  EXPECT_TRUE(rv->Initialized) << Text;
  EXPECT_TRUE(std::isfinite(sum)) << Text;
}

// A bin approximation rebuilds its table from its basis on every trial; the signal-detection distributions
// rebuild their binomials and value tables, reusing their storage.
TEST(HotPath, BinAndSignalDetectionTrialsAllocateNothing) {
  CurrentRNG->NonRandomStart();
  for (const char* text :
       {"ApprHistogram(Normal(0,1),200)", "ApprPolygon(Normal(0,1),200)", "ApprFreqPolygon(Normal(0,1),200)",
        "ApprBinCen(Normal(0,1),200)", "ZfromP(30,0.4,0.5)", "ZfromP(30,0.4,0)",
        "YNdPrime(10,0.6,10,0.3,0.5)", "YNdPrimeSym(20,1,0.5)", "APrime(10,0.7,10,0.4)"})
    ExpectTrialsAllocateNothing(text, 0.2L);
}

}  // namespace
}  // namespace quorvel
