// The probes' names and settings: which number of an EXPTLGEN text a curve varies, and the file names a
// probed value gives.
#include <gtest/gtest.h>

#include "ParametersReader.h"
#include "PowerProbes.h"
#include "StudySettings.h"

namespace quorvel {
namespace {

// Numbers are the words between "(", "," and ")" that read as numbers, counted from the left through nested
// texts; names, file names and distribution texts are not numbers.
TEST(PowerProbes, NumbersOfADistributionText) {
  const struct {
    const char* Text;
    int Count;
    int K;
    const char* Replaced;
  } cases[] = {
      {"Normal(2,1)", 2, 1, "Normal(1.5,1)"},
      {"Normal(2,1)", 2, 2, "Normal(2,1.5)"},
      {"ExGaussian(400,40,0.01)", 3, 3, "ExGaussian(400,40,1.5)"},
      {"Mixture(0.3,Normal(0,1),Normal(2,1))", 5, 4, "Mixture(0.3,Normal(0,1),Normal(1.5,1))"},
      {"LinearTrans(Normal(-2,1e-3),2,1)", 4, 2, "LinearTrans(Normal(-2,1.5),2,1)"},
      {"List(values2.txt)", 0, 1, "List(values2.txt)"},
      {"Cosine", 0, 1, "Cosine"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CountTextNumbers(c.Text), c.Count) << c.Text;
    EXPECT_EQ(ReplaceTextNumber(c.Text, c.K, "1.5"), c.Replaced) << c.Text;
  }
}

// A probe is named after its setting and its value, the value written once for all its spellings.
TEST(PowerProbes, NamesAndResultsFiles) {
  SetReaderDefaults();
  SetStudyDefaults();
  Generic.OutBase = "plan";
  EXPECT_EQ(ProbeResultsFile(SampleSizeProbe(40)), "plan.n40.Dat");
  StudySettings.PowerCurve = PowerCurveKind::TrueP;
  EXPECT_EQ(ProbeName(CurveProbe("0.50")), "truep0.5");
  EXPECT_EQ(ProbeName(CurveProbe(".3")), "truep0.3");
  StudySettings.PowerCurve = PowerCurveKind::ExptlGenNumber;
  StudySettings.PowerCurveNumber = 2;
  EXPECT_EQ(ProbeName(CurveProbe("-1.25")), "exptlgen2_-1.25");
  StudySettings.PowerCurve = PowerCurveKind::SampleSize;
  EXPECT_EQ(ProbeName(CurveProbe("25")), "n25");
  SetStudyDefaults();
}

}  // namespace
}  // namespace quorvel
