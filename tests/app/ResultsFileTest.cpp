// The results-file reader against the writer: lines written for several fit distributions and optional
// fields read back field by field to the values written.
#include <gtest/gtest.h>

#include <sstream>

#include "FitDataSet.h"
#include "ParametersReader.h"
#include "ResultsFile.h"
#include "StudyObjects.h"
#include "StudySettings.h"
#include "VDisplay.h"
#include "common/TestSupport.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;
using testing_support::CoutCapture;

// Each row is one study configuration that SetUp turns into settings. The texts choose the fitted
// distributions and so how many parameters a results line carries, the two flags choose the
// optional fields, and width and decimals vary the layout the reader has to cope with.
struct ResultsCase {
  const char* Control;
  const char* Pure1;
  const char* Pure2;  // empty: one pure fit
  const char* Mix;
  bool MaxLikelihood;
  bool Observations;
  int16_t FieldWidth;
  int16_t DecPlace;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row with it when a
// case fails; without it the struct would show as raw bytes.
void PrintTo(const ResultsCase& c, std::ostream* os) {
  *os << c.Control << " / " << c.Pure1 << (*c.Pure2 ? std::string(" + ") + c.Pure2 : "") << " / " << c.Mix
      << (c.MaxLikelihood ? ", likelihoods" : "") << (c.Observations ? ", observations" : "") << ", width "
      << c.FieldWidth << ", decimals " << c.DecPlace;
}

// Parameter counts per fit: Normal 2, ExGaussian 3, Uniform 2, Weibull 3.
const ResultsCase Cases[] = {
    {"Normal(0,1)", "Normal(1,1)", "", "Normal(2,1)", false, false, 7, 3},
    {"Normal(0,1)", "ExGaussian(400,40,0.01)", "", "Weibull(1,2,0)", true, false, 7, 3},
    {"ExGaussian(400,40,0.01)", "Uniform(0,1)", "Uniform(0,2)", "Normal(2,1)", false, true, 9, 4},
    {"Weibull(1,2,0)", "Normal(1,1)", "Normal(1,2)", "ExGaussian(400,40,0.01)", true, true, 12, 5},
};

// Marks parameter slots the reader has not touched. It cannot be mistaken for a written parameter,
// since FillResults makes all of those positive with a fraction of .875.
constexpr Extended Unset = -77;

class ResultsFileTest : public ::testing::TestWithParam<ResultsCase> {
 protected:
  // The order matters: defaults first, since they would overwrite the row's settings, and
  // BuildFitObjects last, once the fit texts, their number and the sample sizes are in place.
  void SetUp() override {
    const ResultsCase& c = GetParam();
    SetReaderDefaults();
    SetStudyDefaults();
    AllocateStudyObjects();
    StudySettingsRecord& s = StudySettings;
    s.ControlFit.Text = c.Control;
    s.ExptlFitPure[1].Text = c.Pure1;
    s.NFitUni = 1;
    // Pure fits are counted from 1, so the pre-increment puts the second text in slot 2 and leaves
    // NFitUni at 2.
    if (*c.Pure2 != '\0') s.ExptlFitPure[++s.NFitUni].Text = c.Pure2;
    s.ExptlFitMix.Text = c.Mix;
    s.WriteMaxLikelihood = c.MaxLikelihood;
    s.WriteSimulatedObservations = c.Observations;
    s.FieldWidth = c.FieldWidth;
    s.DecPlace = c.DecPlace;
    s.SampleSize1 = 3;
    s.SampleSize2 = 2;
    CoutCapture quiet;
    BuildFitObjects();
  }
  void TearDown() override { StartVDisplay(); }

  // Values exact in binary and in the written decimals (eighths, and 32nds for the probabilities), distinct
  // for every field of line Line.
  static void FillResults(int Line) {
    FitResultsRecord& r = FitResults;
    r = FitResultsRecord();
    r.BestUni = StudySettings.NFitUni;
    const Extended base = 1000 * Line;
    r.MeanC = base + 1.125L;
    r.SDC = base + 2.25L;
    r.MeanE = base - 3.375L;
    r.SDE = base + 4.5L;
    r.MixP = 0.15625L + Line / 32.0L;
    r.ChiSqObs = base + 6.5L;
    r.p = 0.40625L + Line / 32.0L;
    for (int i = 1; i <= 2; ++i)
      for (int j = 1; j <= 2; ++j)
        for (int k = 1; k <= NParms(i, j); ++k) r.ParmEst[i][j][k] = base + 100 * i + 10 * j + k + 0.875L;
    // ChiSqObs is twice the gain of the mixture model, as the reader checks.
    r.MinUni = base + 7.75L;
    r.MinMix = r.MinUni - r.ChiSqObs / 2;
    for (int32_t i = 1; i <= StudySettings.SampleSize1; ++i) ControlObs[i] = base + i + 0.5L;
    for (int32_t i = 1; i <= StudySettings.SampleSize2; ++i) ExptlObs[i] = base - i - 0.25L;
  }
};

TEST_P(ResultsFileTest, ReadsBackEveryFieldItWrote) {
  // Three lines as a run writes them: the seed text on the first only.
  std::ostringstream file;
  // Copies are kept because FitResults is one global record that each pass of the loop, and later
  // the reader, fills anew.
  std::vector<FitResultsRecord> written;
  for (int line = 0; line < 3; ++line) {
    FillResults(line);
    written.push_back(FitResults);
    WriteResultsLine(file, line == 0);
  }
  std::istringstream in(file.str());
  int32_t lineNumber = 0;
  for (int line = 0; line < 3; ++line) {
    SCOPED_TRACE(line);
    // The reader fills the same global record the writer used, so it is cleared first; otherwise a
    // field the reader skipped could still hold the right value and pass.
    FitResultsRecord& r = FitResults;
    r = FitResultsRecord();
    r.BestUni = StudySettings.NFitUni;
    for (auto& model : r.ParmEst)
      for (auto& parms : model) parms.fill(Unset);
    bool read = false;
    // A stop inside the reader comes back as a result here, so its message can be shown with the
    // failure.
    const auto stop = CatchStop([&] { read = ReadResultsLine(in, "r.Dat", lineNumber); });
    ASSERT_FALSE(stop.Stopped) << stop.Output;
    ASSERT_TRUE(read);
    EXPECT_EQ(lineNumber, line + 1);
    const FitResultsRecord& w = written[static_cast<size_t>(line)];
    // Exact comparison is justified only because FillResults picks values that survive the trip
    // through decimal text unchanged; a value such as 0.1 would need a tolerance.
    EXPECT_EQ(r.MeanC, w.MeanC);
    EXPECT_EQ(r.SDC, w.SDC);
    EXPECT_EQ(r.MeanE, w.MeanE);
    EXPECT_EQ(r.SDE, w.SDE);
    EXPECT_EQ(r.MixP, w.MixP);
    EXPECT_EQ(r.ChiSqObs, w.ChiSqObs);
    EXPECT_EQ(r.p, w.p);
    for (int i = 1; i <= 2; ++i)
      for (int j = 1; j <= 2; ++j) {
        for (int k = 1; k <= NParms(i, j); ++k)
          EXPECT_EQ(r.ParmEst[i][j][k], w.ParmEst[i][j][k])
              << "distribution " << i << " model " << j << " parameter " << k;
        // The slot after the last parameter must still hold the marker: slot 3 for a Normal, slot
        // 4 for an ExGaussian. A reader using a wrong parameter count would overwrite it.
        EXPECT_EQ(r.ParmEst[i][j][NParms(i, j) + 1], Unset)
            << "read past distribution " << i << " model " << j;
      }
  }
  // Starts as true so that the false expected below must come from the reader. A fourth read meets
  // the end of the file, which is a normal end and not a stop.
  bool more = true;
  const auto stop = CatchStop([&] { more = ReadResultsLine(in, "r.Dat", lineNumber); });
  EXPECT_FALSE(stop.Stopped);
  EXPECT_FALSE(more);
}

INSTANTIATE_TEST_SUITE_P(FitDistributionsAndOptionalFields, ResultsFileTest, ::testing::ValuesIn(Cases));

}  // namespace
}  // namespace quorvel
