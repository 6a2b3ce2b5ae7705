// The mixture fit never collapses onto one observation, and default fits start from the data; data-file
// mode, normal control and effect. (Whether it reaches the maximum is tested in tests/long.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/MixtureCases.h"
#include "common/TestSupport.h"

namespace quorvel {
namespace {

using mixture_cases::FitCases;
using mixture_cases::MinSDRatio;
using mixture_reference::DataSets;
using mixture_reference::Sample;
using testing_support::Lines;
using testing_support::RunProgram;
using testing_support::TempDir;

// In data-file mode, fits whose text the parameters file does not give start from the samples' moments:
// on data in milliseconds the pure model reaches its closed-form maximum (both samples' normal MLEs).
TEST(MixtureFit, DefaultFitsStartFromTheData) {
  DataSets gen(11);
  std::vector<Sample> cases;
  for (int i = 0; i < 3; ++i) cases.push_back(gen.Next(60, 60, 0.5, 2, 40, 400));
  const auto fits = FitCases(cases);
  for (size_t i = 0; i < fits.size(); ++i)
    EXPECT_NEAR(fits[i].MinUni, -mixture_reference::PureLnL(cases[i]), 1e-4) << "case " << i + 1;
}

// Spikes: an effect-present SD near 0 on one observation sends the likelihood to infinity. Samples
// without spread are not evidence for a mixture, and no fitted effect SD falls below the floor.
TEST(MixtureFit, NoCaseIsCalledAMixtureForASpike) {
  // One value per sample; equal values; and an outlier, which the floor lets the effect explain (a narrow
  // effect at the floor is allowed: it is not a spike of zero width).
  const std::vector<Sample> spikes = {{{1.5}, {2.7}},
                                      {{3, 3, 3, 3, 3}, {3, 3, 3, 3, 3}},
                                      {{0.1, -0.4, 0.8, 1.1, -1.3, 0.2}, {0.3, 5, 0.1, -0.6, 0.9, 0.2}}};
  const auto fits = FitCases(spikes);
  ASSERT_EQ(fits.size(), spikes.size());
  for (size_t i = 0; i < 2; ++i)
    EXPECT_EQ(fits[i].Class, "Uni") << "case " << i + 1 << " ChiSq " << fits[i].ChiSq;
  // Fields from Mn_C: Mn_C SD_C Mn_E SD_E MixP ChiSq p, control Uni (2), control Mix (2), exptl Uni (2),
  // exptl Mix (2); printed with 6 decimals.
  const double controlSD = fits[2].Fields[10], effectSD = fits[2].Fields[14];
  EXPECT_GE(effectSD, MinSDRatio * controlSD - 1e-6);

  // Under TRUEP 0 (no effect at all) the searches used to find spikes in about a third of the data sets.
  TempDir dir;
  std::filesystem::copy_file(std::string(QUORVEL_SOURCE_DIR) + "/examples/demo.seed", dir / "demo.seed");
  dir.Write("s.rsp",
            "NSIMULATIONS 40\nSAMPLESIZES 40\nTRUEP 0\nSEED START demo.seed\nDECPLACE 6\nFIELDWIDTH 12\n");
  ASSERT_EQ(RunProgram(dir, "@s", 600).Status, 0);
  for (const std::string& line : Lines(dir.Read("s.Dat"))) {
    std::vector<double> v;
    std::istringstream in(line);
    for (std::string w; std::getline(in, w, '\t') && v.size() < 15;) v.push_back(std::stod(w));
    // MeanC SDC MeanE SDE MixP ChiSq p, then control Uni mu sigma, control Mix mu sigma, exptl Uni, exptl
    // Mix.
    EXPECT_GE(v[14], MinSDRatio * v[10] - 1e-6) << line;
  }
}

// The parametric bootstrap: a case far from the pure model gets the smallest p a bootstrap of n replicates
// can give, 1/(n + 1); the output is the same for one job and for three.
TEST(Bootstrap, StrongEffectGetsTheSmallestPAndJobsDoNotMatter) {
  DataSets gen(3);
  const std::vector<Sample> cases = {gen.Next(40, 40, 0.5, 6), gen.Next(30, 30, 1)};
  TempDir dir;
  std::filesystem::copy_file(std::string(QUORVEL_SOURCE_DIR) + "/examples/demo.seed", dir / "demo.seed");
  dir.Write("b.dat", mixture_cases::DataFileText(cases));
  dir.Write("b.rsp", "DATAFILE b\nBOOTSTRAP 49\nSEED START demo.seed\n");
  std::vector<std::string> reports;
  for (const char* jobs : {"--jobs 1", "--jobs 3"}) {
    const auto r = RunProgram(dir, std::string("@b ") + jobs, 600);
    ASSERT_EQ(r.Status, 0) << r.Output;
    reports.push_back(dir.Read("b.txt"));
  }
  EXPECT_EQ(reports[0], reports[1]);
  std::vector<std::vector<std::string>> lines;
  for (const std::string& line : Lines(reports[0])) {
    std::vector<std::string> f;
    std::istringstream in(line);
    for (std::string w; std::getline(in, w, '\t');) f.push_back(w);
    if (f.size() > 20 && std::isdigit(static_cast<unsigned char>(f[0].back()))) lines.push_back(f);
  }
  ASSERT_EQ(lines.size(), 2u) << reports[0];
  // ..., p_bc, p_boot, SE_boot, p_boot_lo, p_boot_hi, then the standard errors of MixP and of the eight
  // parameters, AIC and BIC of both models and the standard errors' note: p_boot is 18 fields from the end.
  const auto& strong = lines[0];
  const size_t boot = strong.size() - 18;
  EXPECT_NEAR(std::stod(strong[boot]), 1.0 / 50, 1e-5);
  EXPECT_NEAR(std::stod(strong[boot + 1]), std::sqrt((1.0 / 50) * (49.0 / 50) / 49), 1e-5);
  // No replicate reached the case: the Clopper-Pearson interval of 0 in 49 is [0, 1 - 0.025^(1/49)]
  // = [0, 0.07255] (closed form).
  EXPECT_NEAR(std::stod(strong[boot + 2]), 0, 1e-12);
  EXPECT_NEAR(std::stod(strong[boot + 3]), 1 - std::pow(0.025, 1.0 / 49), 1e-5);
  const double pure = std::stod(lines[1][boot]);
  EXPECT_GT(pure, 1.0 / 50);
  EXPECT_LE(pure, 1);
  // The case table holds the bootstrap's p exactly, and the pictures show the cases' own samples, not the
  // replicates drawn after them: they are those of a run without the bootstrap.
  EXPECT_TRUE(testing_support::Contains(dir.Read("b.cases.csv"), ",0.02,0.02,")) << dir.Read("b.cases.csv");
  // The class follows p_boot, as the line above the table says.
  EXPECT_TRUE(testing_support::Contains(
      reports[0], "Class: Mix when p_boot < .05 (parametric bootstrap, 49 replicates per case), else Uni.\n"))
      << reports[0];
  EXPECT_NE(strong[1].find("Mix"), std::string::npos);
  EXPECT_NE(lines[1][1].find(pure < 0.05 ? "Mix" : "Uni"), std::string::npos);
  const std::string pictures[] = {dir.Read("b.case1.svg"), dir.Read("b.case2.svg")};
  dir.Write("nb.rsp", "DATAFILE b\nOUTFILE b\nSEED START demo.seed\n");
  ASSERT_EQ(RunProgram(dir, "@nb").Status, 0);
  EXPECT_EQ(dir.Read("b.case1.svg"), pictures[0]);
  EXPECT_EQ(dir.Read("b.case2.svg"), pictures[1]);
}

// A case whose mixture gains nothing has ChiSqObs 0 exactly, and so has every replicate that gains nothing:
// p_boot is 1 (every replicate reaches 0: (1 + 19) / 20), and the case is Uni. A pure shift by 10 SDs
// leaves the mixture only P = 1.
TEST(Bootstrap, NoGainGivesPBootOne) {
  Sample shifted;
  for (int i = 1; i <= 30; ++i) {
    const double x = std::sin(0.7 * i) + 0.3 * std::cos(1.9 * i);
    shifted.Control.push_back(x);
    shifted.Exptl.push_back(x + 10);
  }
  const auto fits = FitCases({shifted}, "BOOTSTRAP 19\n");
  ASSERT_EQ(fits.size(), 1u);
  EXPECT_EQ(fits[0].ChiSq, 0);
  EXPECT_EQ(fits[0].PBoundary, 1);
  EXPECT_EQ(fits[0].PBoot, 1);
  EXPECT_EQ(fits[0].Class, "Uni");
}

}  // namespace
}  // namespace quorvel
