// Long statistical tests of the mixture fit, run once by the README's test command: the fit reaches the
// maximum likelihood that an independent multi-start EM finds; the classic fit reproduces the earlier
// program's demo byte for byte; the test's power and size in simulation mode match an independent study.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/MixtureCases.h"
#include "common/MixtureReference.h"
#include "common/TestSupport.h"

namespace quorvel {
namespace {

using mixture_cases::CaseResult;
using mixture_cases::FitCases;
using mixture_cases::MinSDRatio;
using mixture_reference::BestMixture;
using mixture_reference::DataSets;
using mixture_reference::Sample;
using testing_support::Contains;
using testing_support::CopyExample;
using testing_support::RunProgram;
using testing_support::TempDir;

// The fraction of cases whose fitted -ln L is within 1e-3 of the reference's best (or below it).
double FractionAtTheMaximum(const std::vector<Sample>& Cases, const std::vector<CaseResult>& Fits,
                            std::string* Misses = nullptr) {
  size_t reached = 0;
  for (size_t i = 0; i < Cases.size() && i < Fits.size(); ++i) {
    const double best = -BestMixture(Cases[i], MinSDRatio).LnL;
    if (Fits[i].MinMix <= best + 1e-3)
      ++reached;
    else if (Misses != nullptr)
      *Misses += "case " + std::to_string(i + 1) + ": " + std::to_string(Fits[i].MinMix) + " vs " +
                 std::to_string(best) + "\n";
  }
  return static_cast<double>(reached) / Cases.size();
}

// 100 seeded data sets of 100 + 100 observations with TRUEP 0.3, the design where the first attempt from
// P = 0.99 most often stays in the trap next to the pure model.
TEST(MixtureFit, ReachesTheMaximumLikelihoodInNearlyEveryCase) {
  DataSets gen(20261221);
  std::vector<Sample> cases;
  for (int i = 0; i < 100; ++i) cases.push_back(gen.Next(100, 100, 0.3));
  const auto fits = FitCases(cases);
  std::string misses;
  const double fraction = FractionAtTheMaximum(cases, fits, &misses);
  std::cout << "mixture fits at the maximum: " << fraction << '\n' << misses;
  EXPECT_GE(fraction, 0.97) << misses;
}

// Hand-made hard cases, each of which must reach the maximum: a well separated effect, an effect below the
// control mean, the same design in milliseconds (times 40 plus 400), and small samples.
TEST(MixtureFit, HardCasesReachTheMaximum) {
  DataSets gen(7);
  std::vector<Sample> cases;
  for (int i = 0; i < 3; ++i) cases.push_back(gen.Next(100, 100, 0.3, 6));
  for (int i = 0; i < 3; ++i) cases.push_back(gen.Next(100, 100, 0.4, -3));
  for (int i = 0; i < 4; ++i) cases.push_back(gen.Next(100, 100, 0.3, 2, 40, 400));
  for (int i = 0; i < 4; ++i) cases.push_back(gen.Next(40, 40, 0.5));
  const auto fits = FitCases(cases);
  std::string misses;
  EXPECT_EQ(FractionAtTheMaximum(cases, fits, &misses), 1.0) << misses;
}

// CLASSICMIXTUREFIT restores the single attempt from STARTINGP and the one restart, without the SD floor: the
// demo gives the report of the program before the further starts (stored in tests/long/fixtures) byte for
// byte, and its results lines to the last printed digit. (The double-precision likelihood moved four of the
// 200 lines' fitted P by one unit in the fifth decimal, where the likelihood is flat in P.)
TEST(MixtureFit, ClassicFitReproducesTheEarlierDemo) {
  TempDir dir;
  CopyExample(dir, "demo.rsp");
  CopyExample(dir, "demo.seed");
  const auto r = RunProgram(dir, "@demo CLASSICMIXTUREFIT", 1200);
  ASSERT_EQ(r.Status, 0) << r.Output;
  const TempDir fixtures;
  for (const char* f : {"classic_demo.Dat", "classic_demo.txt"})
    std::filesystem::copy_file(std::string(QUORVEL_SOURCE_DIR) + "/tests/long/fixtures/" + f, fixtures / f);
  EXPECT_EQ(dir.Read("demo.txt"), fixtures.Read("classic_demo.txt"));
  const auto now = testing_support::Lines(dir.Read("demo.Dat"));
  const auto before = testing_support::Lines(fixtures.Read("classic_demo.Dat"));
  ASSERT_EQ(now.size(), before.size());
  int moved = 0;
  for (size_t i = 0; i < now.size(); ++i) {
    if (now[i] == before[i]) continue;
    ++moved;
    std::istringstream a(now[i]), b(before[i]);
    std::string x, y;
    while (std::getline(a, x, '\t') && std::getline(b, y, '\t')) {
      if (x == y) continue;
      EXPECT_NEAR(std::stod(x), std::stod(y), 1.5e-5) << "line " << i + 1;
    }
  }
  EXPECT_LE(moved, 10);
}

// The rate of p < .05 in a seeded simulation study.
double RejectionRate(const std::string& TrueP, int NSimulations) {
  TempDir dir;
  CopyExample(dir, "demo.seed");
  dir.Write("p.rsp", "NSIMULATIONS " + std::to_string(NSimulations) +
                         "\nSAMPLESIZES 100\nCONTROLGEN Normal(0,1)\nEXPTLGEN Normal(2,1)\nTRUEP " + TrueP +
                         "\nEXPTLFITPURE Normal(1,1)\nSEED START demo.seed\nOVERWRITE\n");
  const auto r = RunProgram(dir, "@p", 7200);
  EXPECT_EQ(r.Status, 0) << r.Output;
  const std::string report = dir.Read("p.txt");
  const std::string label = "  Pr(ChiSqObs sig .05): ";
  const auto at = report.find(label);
  EXPECT_NE(at, std::string::npos) << report;
  return at == std::string::npos ? -1 : std::stod(report.substr(at + label.size()));
}

// The independent reference (the pure model in closed form, the mixture from 201 starts polished by
// L-BFGS-B, on its own data sets of the same design) found power 0.3725 from 400 data sets under TRUEP 0.5
// and size 0.0255 from 2000 data sets under TRUEP 1. Both rates are estimates, so the band is the 99% band
// of the difference of two binomial proportions.
TEST(MixtureFit, PowerAndSizeMatchAnIndependentStudy) {
  const struct {
    const char* TrueP;
    int N;
    double Reference;
    int ReferenceN;
  } designs[] = {{"0.5", 400, 0.3725, 400}, {"1", 2000, 0.0255, 2000}};
  for (const auto& d : designs) {
    const double rate = RejectionRate(d.TrueP, d.N);
    const double band = 2.576 * std::sqrt(d.Reference * (1 - d.Reference) * (1.0 / d.N + 1.0 / d.ReferenceN));
    std::cout << "TRUEP " << d.TrueP << ": rate " << rate << ", reference " << d.Reference << " +- " << band
              << '\n';
    EXPECT_NEAR(rate, d.Reference, band) << "TRUEP " << d.TrueP;
  }
}

// The bootstrap p is calibrated: 200 cases of 40 + 40 under a pure shift (TRUEP 1, control Normal(0,1),
// experimental Normal(2,1)), 99 replicates each. With 99 replicates a calibrated p_boot is at most alpha with
// probability alpha for alpha = .05 and .10 (5 and 10 of the 100 values (1 + k)/100), so each rate lies in
// the 99% binomial band alpha +- 2.576 sqrt(alpha (1 - alpha) / 200): [.010, .090] and [.045, .155]. Neither
// band holds 0, the rate of a bootstrap that draws its replicates from the fitted mixture (whose statistics
// are larger than the pure model's, so that no case is rejected). The chi-square p, on the boundary, rejects
// far less often.
TEST(Bootstrap, SizeOfTheBootstrapTestUnderThePureModel) {
  DataSets gen(99);
  std::vector<Sample> cases;
  for (int i = 0; i < 200; ++i) cases.push_back(gen.Next(40, 40, 1));
  const auto fits = FitCases(cases, "BOOTSTRAP 99\n");
  ASSERT_EQ(fits.size(), cases.size());
  for (const CaseResult& c : fits) EXPECT_GE(c.PBoot, 1.0 / 100 - 1e-9);
  for (const double alpha : {0.05, 0.10}) {
    int rejected = 0;
    for (const CaseResult& c : fits) rejected += c.PBoot <= alpha + 1e-9;
    const double rate = rejected / 200.0, band = 2.576 * std::sqrt(alpha * (1 - alpha) / 200);
    std::cout << "bootstrap size at " << alpha << ": " << rate << " (band " << alpha - band << " to "
              << alpha + band << ")\n";
    EXPECT_NEAR(rate, alpha, band) << "alpha " << alpha;
  }
}

}  // namespace
}  // namespace quorvel
