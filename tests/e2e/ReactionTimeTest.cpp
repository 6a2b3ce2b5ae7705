// The reaction-time example end to end: ex-Gaussian generators and fits, seeded.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/TestSupport.h"

namespace quorvel {
namespace {

using testing_support::Contains;
using testing_support::RunProgram;
using testing_support::TempDir;

// The mean of a fitted parameter from its report line "    Uni Parm k:   mean sd min max".
double ReportedMean(const std::string& Report, const std::string& Block, const std::string& Line) {
  const size_t block = Report.find(Block);
  const size_t at = Report.find(Line, block);
  EXPECT_NE(at, std::string::npos) << Line;
  return at == std::string::npos ? 0 : std::stod(Report.substr(at + Line.size()));
}

TEST(ReactionTime, ExGaussianStudyRecoversTheControlDistribution) {
  TempDir dir;
  for (const char* f : {"rt.rsp", "demo.seed"})
    std::filesystem::copy_file(std::string(QUORVEL_SOURCE_DIR) + "/examples/" + f, dir / f);
  const auto r = RunProgram(dir, "@rt", 300);
  ASSERT_TRUE(Contains(r.Output, "Quorvel terminated normally.")) << r.Output;
  const std::string report = dir.Read("rt.txt");
  EXPECT_TRUE(Contains(report, "  N good cases:      20\n")) << report;
  EXPECT_TRUE(Contains(report, "  Control RV:        ExGaussian(400,40,0.01)\n")) << report;
  // The control fit of 20 samples of 60: the means of the fitted parameters lie near the generator's
  // (400, 40, 0.01); the margins are about three standard errors of a mean of 20 fits (the SD of single
  // fits of 60 observations is roughly 10 ms for Mu, 12 ms for Sigma and 0.0015 for the rate).
  EXPECT_NEAR(ReportedMean(report, "Control Distribution:", "    Uni Parm 1:"), 400, 8);
  EXPECT_NEAR(ReportedMean(report, "Control Distribution:", "    Uni Parm 2:"), 40, 9);
  EXPECT_NEAR(ReportedMean(report, "Control Distribution:", "    Uni Parm 3:"), 0.01, 0.0012);
  // The pure-shift fit of the experimental samples sits between the two generators.
  const double shifted = ReportedMean(report, "Exptl Distribution:", "    Uni Parm 1:");
  EXPECT_GT(shifted, 410);
  EXPECT_LT(shifted, 480);
}

}  // namespace
}  // namespace quorvel
