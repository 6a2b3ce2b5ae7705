// The batched likelihood path: the families' vectorised log-densities and likelihoods against the sum, in
// Extended, of the logarithms of their own per-value densities (the definition of the log-likelihood), on
// every vector path the processor runs; the penalties; fits; sums that must not overflow.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "UDat2Str.h"
#include "UStop.h"
#include "VDisFStr.h"
#include "VDisplay.h"
#include "VRandom.h"
#include "VSimplex.h"
#include "dBatchKernels.h"
#include "dNormal.h"
#include "dgeneric.h"

namespace quorvel {
namespace {

// Sum of ln PDF(x) in Extended, an impossible observation (density 0) getting the penalty density
// 1e-35 / d, d = 10 (1 + distance outside the support) or 1 inside, at least SmallestPos.
Extended ReferenceLnLikelihood(GenericRV& RV, int32_t N, const RealAr1& Obs) {
  Extended Sum = 0;
  for (int32_t i = 1; i <= N; ++i) {
    const Extended X = Obs[i];
    Extended P = RV.PDF(X);
    if (P == 0) {
      Extended D = 1;
      if (X < RV.LowerBound) D = 10 * (1 + (RV.LowerBound - X));
      if (X > RV.UpperBound) D = 10 * (1 + (X - RV.UpperBound));
      P = std::max(VeryNearlyZero / D, SmallestPos);
    }
    Sum += std::log(P);
  }
  return Sum;
}

RandomVariable Build(const std::string& Text) {
  RandomVariable rv;
  EXPECT_TRUE(DistributionFromString(rv, Text)) << Text;
  return rv;
}

// Agreement to 1e-12 relative, or 1e-9 absolute where the value is near 0.
void ExpectClose(Extended Got, Extended Want, const std::string& Where) {
  const Extended Tolerance = std::max(1e-12L * std::fabs(Want), 1e-9L);
  EXPECT_NEAR(static_cast<double>(Got), static_cast<double>(Want), static_cast<double>(Tolerance)) << Where;
}

// Seeded draws (as doubles, so that both paths see the same values), points near both bounds and far in the
// tails inside the support, and observations outside it.
RealAr1 SampleFor(GenericRV& RV, int32_t NDraws) {
  MTRNG->SGenRand_MT19937(20);
  std::vector<Extended> values;
  for (int32_t i = 0; i < NDraws; ++i) values.push_back(static_cast<double>(RV.Random()));
  const Extended Lo = RV.LowerBound, Hi = RV.UpperBound, Span = Hi - Lo;
  for (Extended f : {1e-9L, 1e-4L, 0.02L, 0.98L, 1 - 1e-4L, 1 - 1e-9L})
    values.push_back(static_cast<double>(Lo + f * Span));
  for (Extended outside : {Lo - 1e-3L * Span, Lo - 1e6L, Hi + 1e-3L * Span, Hi + 1e6L})
    values.push_back(static_cast<double>(outside));
  RealAr1 obs(values.size() + 1);
  for (size_t i = 0; i < values.size(); ++i) obs[i + 1] = values[i];
  return obs;
}

// Every family with its own batched densities, at ordinary, large and tiny scales, and mixtures over them and
// over a family that keeps the default.
const char* const Families[] = {
    "Normal(0,1)",
    "Normal(1000,0.001)",
    "Normal(-5000000,30000)",
    "Exponential(0.01)",
    "Exponential(10000)",
    "Gamma(3,0.5)",
    "Gamma(40,1000)",
    "RNGamma(2.5,0.25)",
    "RNGamma(0.5,2)",
    "RNGamma(150,3)",
    "ExGaussian(400,40,0.01)",
    "ExGaussian(0,1,10)",
    "ExGaussian(0.001,0.00001,5000)",
    "ExGaussMn(400,40,100)",
    "ExGaussRat(400,40,2.5)",
    "Wald3(0.35,1,100)",
    "Wald3(2,0.1,5)",
    "ExWald(0.35,1,100,0.01)",
    "ExWald(0.35,1,100,0.1)",
    "ExWald(2,0.3,20,0.5)",
    "ExWaldMn(0.35,1,100,100)",
    "LogNormal(0,0.5)",
    "LogNormal(5,0.01)",
    "Weibull(1,1.5,0)",
    "Weibull(200,3,100)",
    "Uniform(0,1)",
    "Uniform(-1000000,1000000)",
    "Mixture(0.3,Normal(0,1),Normal(3,1))",
    "Mixture(0.5,ExGaussian(400,40,0.01),Normal(600,50))",
    "Mixture(0.2,Normal(0,1),0.3,Exponential(2),Gamma(3,1))",
    "Mixture(0.4,Logistic(0,1),Normal(2,0.5))",
};

// Each vector path the build has, by the name its kernel table carries.
struct PathCase {
  VectorPath Path;
  const char* Name;
};
void PrintTo(const PathCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}
const PathCase Paths[] = {
    {VectorPath::Scalar, "scalar"}, {VectorPath::AVX2, "AVX2"}, {VectorPath::AVX512, "AVX-512"}};

// Runs a test on one path and gives the processor's best back after it.
class OnEveryPath : public testing::TestWithParam<PathCase> {
 protected:
  void SetUp() override {
    if (static_cast<int32_t>(GetParam().Path) > static_cast<int32_t>(BestVectorPath()))
      GTEST_SKIP() << "the " << GetParam().Name
                   << " kernels were not run: this processor (or this build) lacks " << GetParam().Name;
    Use(GetParam().Path);
  }
  void TearDown() override { UseVectorPath(BestVectorPath()); }
  void Use(VectorPath Path) {
    UseVectorPath(Path);
    ASSERT_EQ(ActiveVectorPath(), Path);
  }
};

// On each path: the likelihood against the sum in Extended and the scalar path's sum, and value by value the
// log-densities and densities, -infinity and 0 exactly where the density is 0. Each value is written into
// fresh storage filled with nan, for windows of every length up to two vectors of the widest path, so that a
// kernel that leaves a lane or the tail of a sample unwritten is seen.
TEST_P(OnEveryPath, LikelihoodsAndDensitiesAgreeWithThePerObservationValues) {
  ASSERT_STREQ(BatchKernels().Name, GetParam().Name);
  HoldProblemReports = true;
  const double Unwritten = std::nan("");
  for (const char* text : Families) {
    RandomVariable rv = Build(text);
    ASSERT_TRUE(rv && rv->Initialized) << text;
    const RealAr1 obs = SampleFor(*rv, 200);
    const int32_t n = static_cast<int32_t>(obs.size()) - 1;
    const std::string on = std::string(text) + " on " + BatchKernels().Name;
    const Extended likelihood = rv->LnLikelihood(static_cast<int16_t>(n), obs);
    ExpectClose(likelihood, ReferenceLnLikelihood(*rv, n, obs), on);
    Use(VectorPath::Scalar);
    const Extended scalar = rv->LnLikelihood(static_cast<int16_t>(n), obs);
    Use(GetParam().Path);
    EXPECT_NEAR(static_cast<double>(likelihood), static_cast<double>(scalar), 1e-13 * std::fabs(scalar))
        << on;
    // A bound sample reads the same doubles: the same result to the last bit.
    const SampleBinding bound(n, obs);
    EXPECT_EQ(rv->LnLikelihood(static_cast<int16_t>(n), obs), likelihood) << on;

    std::vector<double> x(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) x[i] = static_cast<double>(obs[i + 1]);
    std::vector<int32_t> lengths{n};
    for (int32_t k = 1; k < 2 * MaxSumLanes; ++k) lengths.push_back(k);
    for (const int32_t length : lengths) {
      // The window that ends the sample, where its points at the bounds and outside the support are.
      const double* window = x.data() + (n - length);
      std::vector<double> ln(static_cast<size_t>(length), Unwritten),
          pdf(static_cast<size_t>(length), Unwritten);
      rv->LnPDFs(length, window, ln.data());
      rv->PDFs(length, window, pdf.data());
      for (int32_t i = 0; i < length; ++i) {
        const Extended p = rv->PDF(window[i]);
        const std::string where = on + " at " + std::to_string(window[i]) + ", value " +
                                  std::to_string(i + 1) + " of " + std::to_string(length);
        if (p == 0) {
          EXPECT_EQ(ln[i], -HUGE_VAL) << where;
          EXPECT_EQ(pdf[i], 0) << where;
        } else {
          EXPECT_NEAR(ln[i], static_cast<double>(std::log(p)), 1e-12 * std::max(1.0, std::fabs(ln[i])))
              << where;
          EXPECT_NEAR(pdf[i], static_cast<double>(p), 1e-11 * static_cast<double>(p) + 1e-300) << where;
        }
      }
    }
  }
  HoldProblemReports = false;
}

INSTANTIATE_TEST_SUITE_P(BatchLikelihood, OnEveryPath, testing::ValuesIn(Paths),
                         [](const testing::TestParamInfo<PathCase>& Info) {
                           return Info.param.Path == VectorPath::AVX512 ? std::string("AVX512")
                                                                        : std::string(Info.param.Name);
                         });

TEST(BatchLikelihood, PenaltiesAndTheUninitialisedCaseAreThoseOfTheDefinition) {
  HoldProblemReports = true;
  for (const char* text : Families) {
    RandomVariable rv = Build(text);
    // Observations with density 0 (outside the support): the sum of their penalties, exactly.
    RealAr1 obs(1);
    for (Extended x : {rv->LowerBound - 1, rv->UpperBound + 2, -1e300L, 1e300L})
      if (rv->PDF(static_cast<double>(x)) == 0) obs.push_back(static_cast<double>(x));
    const auto n = static_cast<int16_t>(obs.size() - 1);
    ASSERT_GE(n, 1) << text;
    EXPECT_EQ(rv->LnLikelihood(n, obs), ReferenceLnLikelihood(*rv, n, obs)) << text;
    rv->Initialized = false;
    EXPECT_EQ(rv->LnLikelihood(n, obs), LnSmallestPos) << text;
  }
  HoldProblemReports = false;
  // A log-normal observation at or below 0 is reported, once per observation, as the density reports it.
  RandomVariable lognormal = Build("LogNormal(0,1)");
  RealAr1 obs(4);
  obs[1] = 1;
  obs[2] = -1;
  obs[3] = 0;
  const Extended expected = ReferenceLnLikelihood(*lognormal, 3, obs);
  testing::internal::CaptureStdout();
  const Extended batched = lognormal->LnLikelihood(3, obs);
  const std::string shown = testing::internal::GetCapturedStdout();
  size_t count = 0;
  for (size_t at = shown.find("LogNormal does not contain negative values."); at != std::string::npos;
       at = shown.find("LogNormal does not contain negative values.", at + 1))
    ++count;
  EXPECT_EQ(count, 2u) << shown;
  ExpectClose(batched, expected, "LogNormal at 0 and below");
}

// A two-component mixture whose every observation is possible is summed with one exponential per value
// (and, with two normal components, their log-densities inside the same pass): on every vector path the
// processor has, for counts that leave partial vectors and cross the blocks of 64 vectors and the chunks of
// the likelihood, and with observations beyond 20 SD of one component (its density 0 there, the other's
// not), the sum agrees to 1e-12 with the Extended sum over the observations of ln(p f1 + (1 - p) f2),
// the normal densities written out here, 0 beyond 20 SD as the family's support says. The mixture with a
// logistic component is held against the sum of the logarithms of its own per-value density.
TEST(BatchLikelihood, TwoComponentMixturesSumWithOneExponentialPerValue) {
  const struct {
    Extended P, Mu1, Sd1, Mu2, Sd2;
  } mixtures[] = {{0.3L, 0, 1, 3, 1}, {0.5L, 0, 1, 0.5L, 0.02L}, {0.999L, 1000, 0.001L, 1000.5L, 2}};
  const Extended Ln2Pi = std::log(2 * std::acos(-1.0L));
  const auto lnPhi = [&](Extended x, Extended mu, Extended sd) {
    const Extended z = (x - mu) / sd;
    return std::fabs(z) > 20 ? -HUGE_VALL : -z * z / 2 - std::log(sd) - Ln2Pi / 2;
  };
  RandomVariable logistic = Build("Mixture(0.4,Logistic(0,1),Normal(2,0.5))");
  const VectorPath best = BestVectorPath();
  for (VectorPath path : {VectorPath::Scalar, VectorPath::AVX2, VectorPath::AVX512}) {
    if (static_cast<int>(path) > static_cast<int>(best)) continue;  // a path the processor lacks
    UseVectorPath(path);
    for (const auto& m : mixtures) {
      RandomVariable rv =
          Build("Mixture(" + RealToStr(m.P) + ",Normal(" + RealToStr(m.Mu1) + "," + RealToStr(m.Sd1) +
                "),Normal(" + RealToStr(m.Mu2) + "," + RealToStr(m.Sd2) + "))");
      for (int32_t n : {1, 3, 7, 256, 257, 513, 1100}) {
        MTRNG->SGenRand_MT19937(static_cast<uint32_t>(n));
        RealAr1 obs(static_cast<size_t>(n) + 1);
        for (int32_t i = 1; i <= n; ++i) obs[i] = static_cast<double>(rv->Random());
        obs[1] = static_cast<double>(m.Mu2 + 25 * m.Sd2);  // outside the second component, not the first
        if (n > 2) obs[2] = static_cast<double>(m.Mu1 - 21 * m.Sd1);
        Extended expected = 0;
        for (int32_t i = 1; i <= n; ++i)
          expected += std::log(m.P * std::exp(lnPhi(obs[i], m.Mu1, m.Sd1)) +
                               (1 - m.P) * std::exp(lnPhi(obs[i], m.Mu2, m.Sd2)));
        const auto count = static_cast<int16_t>(n);
        ExpectClose(rv->LnLikelihood(count, obs), expected,
                    std::string(rv->StringName) + " n " + std::to_string(n) + " on " + BatchKernels().Name);
        const SampleBinding bound(n, obs);
        ExpectClose(rv->LnLikelihood(count, obs), expected, "bound, n " + std::to_string(n));
        if (n == 257) {
          const Extended reference = ReferenceLnLikelihood(*logistic, n, obs);
          ExpectClose(logistic->LnLikelihood(count, obs), reference,
                      std::string("logistic on ") + BatchKernels().Name);
        }
      }
    }
  }
  UseVectorPath(best);
}

// A family that leaves a negative density to the default stops the run with the present message.
class NegativeDensity final : public GenericRV {
 public:
  NegativeDensity() {
    LowerBound = -10;
    UpperBound = 10;
    Initialized = true;
  }
  Extended PDF(Extended X) override { return X > 1 ? -0.5L : 0.25L; }
};

TEST(BatchLikelihood, NegativeDensityStops) {
  NegativeDensity rv;
  RealAr1 obs{0, 0.5L, 2};
  testing::internal::CaptureStdout();
  bool stopped = false;
  try {
    rv.LnLikelihood(2, obs);
  } catch (const ProgramStop&) {
    stopped = true;
  }
  const std::string shown = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(stopped);
  EXPECT_NE(shown.find("Negative PDF obtained in LnLikelihood."), std::string::npos) << shown;
}

// The family scored observation by observation in Extended, as the fits did before the batched path: it
// forwards the density and the parameters to the family and mirrors its state.
class PerObservation final : public GenericRV {
 public:
  explicit PerObservation(GenericRV& PassFamily) : Family(PassFamily) {
    MyStartStepSize = Family.MyStartStepSize;
    MyMinStepSize = Family.MyMinStepSize;
    MyMaxSearches = Family.MyMaxSearches;
    Mirror();
  }
  Extended PDF(Extended X) override { return Family.PDF(X); }
  void ParmsToList(ParameterSet& List) override { Family.ParmsToList(List); }
  void ListToParms(ParameterSet& List) override {
    Family.ListToParms(List);
    Mirror();
  }
  Extended LnLikelihood(int16_t N, const RealAr1& Obs) override {
    return Initialized ? ReferenceLnLikelihood(Family, N, Obs) : LnSmallestPos;
  }

 private:
  void Mirror() {
    Initialized = Family.Initialized;
    LowerBound = Family.LowerBound;
    UpperBound = Family.UpperBound;
  }
  GenericRV& Family;
};

// (The uniform family's fit takes the sample's range without a search.)
TEST(BatchLikelihood, FitsReachThePerObservationMinimum) {
  HoldProblemReports = true;
  GlobalSearchType = 1;
  GlobalTransform = true;
  struct Fit {
    const char* Truth;
    const char* Start;
  };
  const Fit fits[] = {
      {"Normal(5,2)", "Normal(4,3)"},
      {"Exponential(0.02)", "Exponential(0.01)"},
      {"Gamma(3,0.05)", "Gamma(3,0.1)"},
      {"RNGamma(2.5,0.25)", "RNGamma(2,0.2)"},
      {"ExGaussian(400,40,0.01)", "ExGaussian(380,50,0.02)"},
      {"ExGaussMn(400,40,100)", "ExGaussMn(380,50,60)"},
      {"ExGaussRat(400,40,2.5)", "ExGaussRat(380,50,2)"},
      {"Wald3(0.35,1,100)", "Wald3(0.3,1.2,90)"},
      {"ExWald(0.35,1,100,0.01)", "ExWald(0.3,1,90,0.015)"},
      {"LogNormal(6,0.3)", "LogNormal(5.8,0.4)"},
      {"Weibull(200,2,100)", "Weibull(180,2.5,90)"},
      {"Mixture(0.3,Normal(0,1),Normal(3,1))", "Mixture(0.5,Normal(-0.5,1.5),Normal(2.5,1.5))"},
  };
  for (const Fit& f : fits) {
    RandomVariable truth = Build(f.Truth);
    MTRNG->SGenRand_MT19937(4357);
    RealAr1 obs(201);
    for (int i = 1; i <= 200; ++i) obs[i] = truth->Random();
    RandomVariable fast = Build(f.Start), slow = Build(f.Start);
    fast->EstimatesFromObservations(200, obs, fast->DefaultParmCodes);
    const Extended fastMinimum = GlobalSimplexMinimum;
    PerObservation reference(*slow);
    reference.EstimatesFromObservations(200, obs, slow->DefaultParmCodes);
    EXPECT_NEAR(static_cast<double>(fastMinimum), static_cast<double>(GlobalSimplexMinimum),
                1e-8 * std::fabs(static_cast<double>(GlobalSimplexMinimum)))
        << f.Start;
    ExpectClose(fast->LnLikelihood(200, obs), -fastMinimum, f.Start);
  }
  HoldProblemReports = false;
}

// 32767 observations of 1e300 and a normal at that scale: moments and sums stay finite and exact.
TEST(BatchLikelihood, LargestSamplesAndValuesDoNotOverflow) {
  constexpr int16_t n = 32767;
  RealAr1 obs(n + 1);
  for (int32_t i = 1; i <= n; ++i) obs[i] = 1e300 * (1 + (i % 7) * 1e-3);
  const SampleMoments m = MomentsOfSample(n, obs);
  EXPECT_TRUE(std::isfinite(m.CentredSS));
  EXPECT_EQ(m.Max, 1e300 * (1 + 6e-3));
  NormalRV rv;
  for (Extended mu : {0.0L, 1.003e300L}) {
    rv.Init(mu, mu == 0 ? 1 : 2e297L);
    const Extended expected = ReferenceLnLikelihood(rv, n, obs);
    ASSERT_TRUE(std::isfinite(expected));
    ExpectClose(rv.LnLikelihood(n, obs), expected, "Normal at 1e300");
    const SampleBinding bound(n, obs);
    ExpectClose(rv.LnLikelihood(n, obs), expected, "Normal at 1e300, bound");
  }
  // 32767 ordinary observations: the compensated sum against Extended.
  MTRNG->SGenRand_MT19937(7);
  for (int32_t i = 1; i <= n; ++i) obs[i] = static_cast<double>(Standard_Normal->Random());
  RandomVariable mix = Build("Mixture(0.3,Normal(0,1),Normal(0.5,2))");
  ExpectClose(mix->LnLikelihood(n, obs), ReferenceLnLikelihood(*mix, n, obs), "mixture, 32767 observations");
  rv.Init(0, 1);
  ExpectClose(rv.LnLikelihood(n, obs), ReferenceLnLikelihood(rv, n, obs), "normal, 32767 observations");
}

}  // namespace
}  // namespace quorvel
