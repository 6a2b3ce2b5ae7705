// Study keywords: values, their interplay, FORCEEP and PARMBOUND lines, aggregation sizes, refused values.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "ParametersReader.h"
#include "StudySettings.h"
#include "VDisplay.h"
#include "VSimplex.h"
#include "common/TestSupport.h"

namespace quorvel {
namespace {

using testing_support::CatchStop;

// The settings are globals, so each test starts by resetting them. Standard input is replaced by
// an empty stream, so code that reads from it meets the end of input at once instead of waiting
// for a keyboard.
class StudySettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // rdbuf installs the new buffer and returns the previous one, which is kept for TearDown.
    old_in_ = std::cin.rdbuf(empty_in_.rdbuf());
    SetReaderDefaults();
    SetStudyDefaults();
  }
  void TearDown() override {
    // Must happen before the fixture is destroyed, because empty_in_ owns the buffer std::cin is
    // using until then.
    std::cin.rdbuf(old_in_);
    StartVDisplay();
  }
  // Processes the lines as a parameters file; returns the output.
  testing_support::StopResult Lines(const std::string& text) {
    // The stream is passed along with the line because some keywords, such as NUMNSUBSTOAGGREGATE,
    // read their values from the lines that follow. Nothing is reset here, so successive calls
    // within a test add to the same settings, and a stop leaves the remaining lines unprocessed.
    return CatchStop([&] {
      std::istringstream file(text);
      std::string line;
      while (!Generic.EndOfFile && ReadParameterFileLine(file, line)) ProcessParameterLine(&file, line);
    });
  }
  std::istringstream empty_in_;
  std::streambuf* old_in_ = nullptr;
};

// HoldProblemReports and SimplexMaxIteration are globals outside the settings record; they are
// checked here because a fresh study relies on their values too.
TEST_F(StudySettingsTest, DefaultsAndTheSettingsOtherModulesGet) {
  const StudySettingsRecord& s = StudySettings;
  EXPECT_EQ(s.ControlFit.Text, "Normal(0,1)");
  EXPECT_EQ(s.NFitUni, 1);
  EXPECT_EQ(s.ExptlFitPure[1].Text, "Normal(1,1)");
  EXPECT_EQ(s.ExptlFitMix.Text, "Normal(2,1)");
  EXPECT_EQ(s.StartingP, 0.99L);
  EXPECT_EQ(s.NSimulations, 20);
  EXPECT_FALSE(s.SimulateMode);
  EXPECT_EQ(s.DataFile, "Quorvel");
  EXPECT_TRUE(HoldProblemReports);
  EXPECT_EQ(SimplexMaxIteration, 10000);
}

// SAMPLESIZE2 comes after SAMPLESIZES and replaces only the second size, hence 30 and 50. Sample
// sizes leave simulation mode off, whereas NSIMULATIONS switches it on. Keywords are accepted in
// lower case, and NSIMULATIONSX sets the same value as NSIMULATIONS.
TEST_F(StudySettingsTest, SampleSizesAndSimulationMode) {
  Lines("SAMPLESIZES 30\nSAMPLESIZE2 50\n");
  EXPECT_EQ(StudySettings.SampleSize1, 30);
  EXPECT_EQ(StudySettings.SampleSize2, 50);
  EXPECT_FALSE(StudySettings.SimulateMode);
  Lines("nsimulations 50\n");
  EXPECT_EQ(StudySettings.NSimulations, 50);
  EXPECT_TRUE(StudySettings.SimulateMode);
  Lines("NSIMULATIONSX 5\n");
  EXPECT_EQ(StudySettings.NSimulations, 5);
  // A null stream stands for a line that does not come from a file; a keyword complete on its own
  // line needs no stream.
  ProcessParameterLine(nullptr, "NSIMULATIONS 500");
  EXPECT_EQ(StudySettings.NSimulations, 500);
}

// The order of lines decides: a generator line also writes the matching fit, and a fit line after
// it replaces the fit but leaves the generator alone. The same holds for TRUEP and STARTINGP,
// which end at 0.3 and 0.9.
TEST_F(StudySettingsTest, GeneratorsAndTruePAlsoSetTheFitsUntilALaterLine) {
  Lines("CONTROLGEN Gamma(2,1)\nEXPTLGEN Gamma(4,1)\nTRUEP 0.3\n");
  EXPECT_EQ(StudySettings.ControlFit.Text, "Gamma(2,1)");
  EXPECT_EQ(StudySettings.ExptlFitMix.Text, "Gamma(4,1)");
  // The expected value is the double 0.3 widened to Extended. Where Extended is wider than double,
  // 0.3L would be a different number and the exact comparison would fail.
  EXPECT_EQ(StudySettings.StartingP, static_cast<Extended>(0.3));
  Lines("CONTROLFIT Normal(0,1) FR\nSTARTINGP 0.9\n");
  EXPECT_EQ(StudySettings.ControlGen, "Gamma(2,1)");
  EXPECT_EQ(StudySettings.ControlFit.Text, "Normal(0,1)");
  // The word after the distribution text is split off into Codes; it does not remain part of Text.
  EXPECT_EQ(StudySettings.ControlFit.Codes, "FR");
  EXPECT_EQ(StudySettings.TrueP, static_cast<Extended>(0.3));
  EXPECT_EQ(StudySettings.StartingP, static_cast<Extended>(0.9));
}

// The default pure fit occupies slot 1, so the two added ones land in slots 2 and 3. EXPTLFITPURE
// then cuts the list back to one entry with no codes, while the ADD keywords only append. Codes
// keep their case, as rR shows.
TEST_F(StudySettingsTest, PureFitListIsResetByTheSingleFitKeyword) {
  Lines("ADDEXPTLFITPURE Normal(2,1)\nADDEXPERIMENTALFITUNI Normal(3,1) rR\n");
  EXPECT_EQ(StudySettings.NFitUni, 3);
  EXPECT_EQ(StudySettings.ExptlFitPure[3].Codes, "rR");
  Lines("EXPTLFITPURE Normal(1,1)\n");
  EXPECT_EQ(StudySettings.NFitUni, 1);
  EXPECT_EQ(StudySettings.ExptlFitPure[1].Text, "Normal(1,1)");
  EXPECT_EQ(StudySettings.ExptlFitPure[1].Codes, "");
}

// A FORCEEP line the fit could not apply stops the run with its message and place, so that no relation
// asked for is left out without a word; a valid one is recorded whatever the case of its words.
TEST_F(StudySettingsTest, ForceEPRecordsAndRefusals) {
  ASSERT_FALSE(Lines("forceep var smaller 0.5\n").Stopped);
  ASSERT_EQ(StudySettings.NForceRecs, 1);
  EXPECT_EQ(StudySettings.ForceRecs[1].ForceType, TForceType::tVar);
  EXPECT_EQ(StudySettings.ForceRecs[1].Relation, TForceRelation::Smaller);
  EXPECT_EQ(StudySettings.ForceRecs[1].Factor, 0.5L);
  // The last three rows share one message: a missing factor, a factor that is not a number and a
  // surplus word all count as a malformed line. Unknown type and relation words are named
  // individually instead.
  const struct {
    const char* line;
    const char* message;
  } refused[] = {
      {"FORCEEP MEAN BIGGER 1",
       "Unrecognized ForceEP relation: BIGGER in line FORCEEP MEAN BIGGER 1 (in a "
       "parameters file)."},
      {"FORCEEP MEDIAN LARGER 1", "Unrecognized ForceEP type: MEDIAN in line FORCEEP MEDIAN LARGER 1"},
      {"FORCEEP MEAN LARGER", "FORCEEP needs a type, a relation and a factor"},
      {"FORCEEP MEAN LARGER x1", "FORCEEP needs a type, a relation and a factor"},
      {"FORCEEP MEAN LARGER 1 2", "FORCEEP needs a type, a relation and a factor"},
  };
  for (const auto& c : refused) {
    const auto r = Lines(std::string(c.line) + "\n");
    EXPECT_TRUE(r.Stopped) << c.line;
    EXPECT_EQ(r.Status, 2);
    EXPECT_NE(r.Output.find(c.message), std::string::npos) << r.Output;
  }
  // The settings are not reset between the refused lines, so this is still the one record of the
  // valid line: a refused line must leave no partly filled record behind.
  EXPECT_EQ(StudySettings.NForceRecs, 1);
}

// Keywords are otherwise accepted in any case, but the second word of FIELD WIDTH is matched as
// written. The lower-case form is reported as unrecognized and the width stays at 9.
TEST_F(StudySettingsTest, FieldWidthNeedsWidthInCapitals) {
  Lines("FIELD WIDTH 9\nDECPLACE 4\n");
  EXPECT_EQ(StudySettings.FieldWidth, 9);
  EXPECT_EQ(StudySettings.DecPlace, 4);
  const auto r = Lines("FIELD width 11\n");
  EXPECT_EQ(StudySettings.FieldWidth, 9);
  EXPECT_NE(r.Output.find("unrecognized line from the input file:\nFIELD width 11\n"), std::string::npos);
}

// The first three numbers of PARMBOUND index the bound and the last two are its limits. The four
// aggregation sizes are gathered across lines, separated by blanks or tabs: 5 and 10, then 20 and
// 40. The rest of the line holding the last size is dropped, and DATASPACERS shows that normal
// reading resumes on the next line.
TEST_F(StudySettingsTest, BoundsAndAggregationSizesFromTheFollowingLines) {
  Lines("PARMBOUND 2 1 3 -1.5 4\nNUMNSUBSTOAGGREGATE 4\n 5 10\n20\t40 ignored rest\nDATASPACERS\n");
  const ParmBound& b = StudySettings.ParmBounds[2][1][3];
  EXPECT_TRUE(b.Set);
  EXPECT_EQ(b.Lower, -1.5L);
  EXPECT_EQ(b.Upper, 4);
  ASSERT_EQ(StudySettings.NAggregationSizes, 4);
  EXPECT_EQ(StudySettings.AggregationSizes[4], 40);
  EXPECT_TRUE(StudySettings.DataSpacers);
}

// Most rows sit just outside a limit, such as 21 where 20 is allowed, so moving a limit means
// changing its row and its message together.
TEST_F(StudySettingsTest, OutOfRangeValuesAreRefusedWhenRead) {
  const struct {
    std::string lines;
    std::string message;
  } cases[] = {
      {"NUMNSUBSTOAGGREGATE 201\n", "Cannot aggregate more than 200 different values of NSubs.\n"},
      {"NUMNSUBSTOAGGREGATE 3\n1 2\n", "Expected 3 aggregation sizes but found only 2."},
      {"SAMPLESIZES 0\n", "Sample size 0 is outside 1..32767 (in a parameters file)."},
      {"SAMPLESIZE1 40000\n", "Sample size 40000 is outside 1..32767"},
      {"PARMBOUND 3 1 1 0 1\n", "PARMBOUND indices out of range"},
      {"PARMBOUND 1 1 51 0 1\n", "PARMBOUND indices out of range"},
      {"PARMBOUND 1 1 1 0\n", "PARMBOUND needs five values"},
      {"PARMBOUND 2 2 1 5 1\n", "PARMBOUND range 5 to 1 is empty"},
      {"STARTMOMENTESTIMATES 21\n", "STARTMOMENTESTIMATES moment count 21 is outside 1..20"},
      {"NSIMULATIONS -1\n", "NSIMULATIONS -1 is outside 0..2147483647"},
      {"TRUEP 1.5\n", "TRUEP 1.5 is outside 0..1: it is a probability"},
      {"SIMMIXP -0.1\n", "TRUEP -0.1 is outside 0..1"},
      {"DECPLACE 21\n", "DECPLACE 21 is outside 0..20"},
      {"FIELDWIDTH 2\n", "FIELDWIDTH 2 is outside 3..30"},
      {"FIELD WIDTH 31\n", "FIELDWIDTH 31 is outside 3..30"},
      {"BOOTSTRAP 0\n", "BOOTSTRAP 0 is outside 1..1000000"},
      {[] {
         std::string s;
         // Twenty-one lines are one more than the limit, so the last one is the line that stops.
         for (int i = 0; i < 21; ++i) s += "FORCEEP MEAN LARGER 1\n";
         return s;
       }(),
       "Cannot use more than 20 FORCEEP lines."},
      {[] {
         std::string s;
         // The default pure fit already counts as one, so 100 added lines ask for 101 and the
         // hundredth is refused.
         for (int i = 0; i < 100; ++i) s += "ADDEXPTLFITPURE Normal(1,1)\n";
         return s;
       }(),
       "Cannot fit more than 100 pure-model distributions."},
  };
  for (const auto& c : cases) {
    // Each row needs fresh defaults, because lines accepted before a stop stay recorded; the
    // FORCEEP row, for instance, fills its list before the refused line.
    SetStudyDefaults();
    const auto r = Lines(c.lines);
    EXPECT_TRUE(r.Stopped) << c.lines;
    EXPECT_EQ(r.Status, 2);
    EXPECT_NE(r.Output.find(c.message), std::string::npos) << r.Output;
  }
}

// The tables and pictures beside the report are on by default; each has its switch, and PICTURECASES
// takes a count or ALL.
TEST_F(StudySettingsTest, TablesAndPicturesSwitches) {
  // A reference to the global record, so the checks after each call of Lines see the new values.
  const StudySettingsRecord& s = StudySettings;
  EXPECT_TRUE(s.TidyTables);
  EXPECT_TRUE(s.Pictures);
  EXPECT_EQ(s.PictureCases, 20);
  Lines("NOTIDYTABLES\nNOPICTURES\nPICTURECASES 3\n");
  EXPECT_FALSE(s.TidyTables);
  EXPECT_FALSE(s.Pictures);
  EXPECT_EQ(s.PictureCases, 3);
  // Unlike NSIMULATIONS or the planning keywords, these switches leave simulation mode as it was.
  EXPECT_FALSE(s.SimulateMode);
  Lines("TIDYTABLES\nPICTURES\npicturecases all\n");
  EXPECT_TRUE(s.TidyTables);
  EXPECT_TRUE(s.Pictures);
  // ALL is stored as the largest count, so code using the number needs no separate flag for it.
  EXPECT_EQ(s.PictureCases, MaxLongInt);
  const auto r = Lines("PICTURECASES -1\n");
  EXPECT_TRUE(r.Stopped);
  EXPECT_NE(r.Output.find("PICTURECASES -1 is outside 0..2147483647"), std::string::npos) << r.Output;
}

// What one line cannot tell is checked once all lines are read: an empty effect window, and aggregation
// sizes without a single resampling iteration (where NAGGREGATIONITERATIONS 0 alone is harmless).
TEST_F(StudySettingsTest, SettingsThatContradictEachOtherAreRefusedAfterReading) {
  // The limits of the effect window may be equal: 1 to 1 is accepted, and only a minimum above the
  // maximum is refused. Zero iterations become an error only once an aggregation size is asked
  // for.
  const struct {
    std::string lines;
    std::string message;  // empty: accepted
  } cases[] = {
      {"MINEFFECT 1\nMAXEFFECT 0.5\n", "The effect window is empty: MINEFFECT 1 is above MAXEFFECT 0.5"},
      {"MINEFFECT 1\nMAXEFFECT 1\n", ""},
      {"NAGGREGATIONITERATIONS 0\n", ""},
      {"NAGGREGATIONITERATIONS 0\nNUMNSUBSTOAGGREGATE 1\n2\n",
       "NAGGREGATIONITERATIONS 0 is refused: aggregation needs at least 1 resampling iteration (in a "
       "parameters file)."},
  };
  for (const auto& c : cases) {
    SetStudyDefaults();
    // Reading must succeed even for rows that are refused later, since a line that comes
    // afterwards could still resolve the conflict. The refusal has to come from
    // CheckStudySettings.
    ASSERT_FALSE(Lines(c.lines).Stopped) << c.lines;
    const auto r = CatchStop([] { CheckStudySettings(); });
    EXPECT_EQ(r.Stopped, !c.message.empty()) << c.lines << r.Output;
    if (!c.message.empty()) {
      EXPECT_EQ(r.Status, 2);
      EXPECT_NE(r.Output.find(c.message), std::string::npos) << r.Output;
    }
  }
}

// A SEED START file that is not there is refused where the study would read it (a simulation, a bootstrap);
// where it is not read, nothing is said. A setting that does nothing in the study gets one warning naming it.
TEST_F(StudySettingsTest, MissingSeedFileIsRefusedAndSettingsWithoutEffectAreNamed) {
  // Rows come in contrasting groups: the same missing seed file stops a simulation or a bootstrap,
  // yet passes in silence with no simulation or under TABULATEONLY. Likewise PICTURECASES draws
  // its warning only in a simulation, and EFFECTSDRATIO only with CLASSICMIXTUREFIT.
  const struct {
    std::string lines;
    std::string output;  // expected in the output
    bool stopped;
  } cases[] = {
      {"SEED START none.seed\nNSIMULATIONS 5\n",
       "The SEED START file none.seed does not exist (in a parameters file): a study seeded from it", true},
      {"SEED START none.seed\nBOOTSTRAP 9\n", "The SEED START file none.seed does not exist", true},
      {"SEED START none.seed\n", "", false},
      {"SEED START none.seed\nNSIMULATIONS 5\nTABULATEONLY\n", "", false},
      {"NSIMULATIONS 5\nPICTURECASES 3\n",
       "Warning: PICTURECASES has no effect in a simulation study: pictures of single cases are drawn in "
       "data-file mode (in a parameters file).\n",
       false},
      {"PICTURECASES 3\n", "", false},
      {"CLASSICMIXTUREFIT\nEFFECTSDRATIO 0.1\n",
       "Warning: EFFECTSDRATIO has no effect with CLASSICMIXTUREFIT, whose mixture fit has no floor", false},
      {"EFFECTSDRATIO 0.1\n", "", false},
  };
  for (const auto& c : cases) {
    // Both sets of defaults are restored, so that nothing an earlier row set can decide the
    // outcome of the next.
    SetReaderDefaults();
    SetStudyDefaults();
    ASSERT_FALSE(Lines(c.lines).Stopped) << c.lines;
    const auto r = CatchStop([] { CheckStudySettings(); });
    EXPECT_EQ(r.Stopped, c.stopped) << c.lines << r.Output;
    if (c.stopped) {
      EXPECT_EQ(r.Status, 2);
    }
    // An empty expectation means complete silence and needs its own branch, because searching any
    // output for an empty string succeeds.
    if (c.output.empty()) {
      EXPECT_EQ(r.Output, "") << c.lines;
    } else {
      EXPECT_NE(r.Output.find(c.output), std::string::npos) << r.Output;
    }
    // One line break at most: a setting without effect must not be reported twice, nor a refusal
    // be joined by a warning.
    EXPECT_LE(std::count(r.Output.begin(), r.Output.end(), '\n'), 1) << r.Output;
  }
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// The planning keywords: each sets its value and switches simulation mode on; a power curve names its
// setting and its values, each checked as the setting's own keyword checks it.
TEST_F(StudySettingsTest, PlanningKeywordsAndTheirValues) {
  // Lines are applied in sequence to one record. P-value names are matched in any case, so p_bc
  // selects PBoundary.
  const StudySettingsRecord& s = StudySettings;
  EXPECT_FALSE(s.Planning());
  Lines("POWERTARGET 0.9\nPOWERNRANGE 10 200\nPOWERLEVEL 0.01\npowerpvalue p_bc\nPOWERMAXSIMS 400\n");
  EXPECT_TRUE(s.SimulateMode);
  EXPECT_TRUE(s.PowerSearch);
  EXPECT_EQ(s.PowerTarget, static_cast<Extended>(0.9));
  EXPECT_EQ(s.PowerMinN, 10);
  EXPECT_EQ(s.PowerMaxN, 200);
  EXPECT_EQ(s.PowerLevel, static_cast<Extended>(0.01));
  EXPECT_EQ(s.PowerPValue, PowerPValueKind::PBoundary);
  EXPECT_EQ(s.PowerMaxSims, 400);
  // After EXPTLGEN the first number is the place of the number to vary, here the second; the rest
  // are the values. These are kept as the text given, not as converted numbers.
  Lines("POWERCURVE exptlgen 2 0.5 1 1.5\n");
  EXPECT_EQ(s.PowerCurve, PowerCurveKind::ExptlGenNumber);
  EXPECT_EQ(s.PowerCurveNumber, 2);
  EXPECT_EQ(s.PowerCurveValues, (std::vector<std::string>{"0.5", "1", "1.5"}));
  // A second POWERCURVE replaces the kind and the whole list of values; nothing of the EXPTLGEN
  // curve remains in the list.
  Lines("POWERCURVE N 20 40\nPOWERPVALUE P_BOOT\n");
  EXPECT_EQ(s.PowerCurve, PowerCurveKind::SampleSize);
  EXPECT_EQ(s.PowerCurveValues, (std::vector<std::string>{"20", "40"}));
  EXPECT_EQ(s.PowerPValue, PowerPValueKind::PBoot);

  // POWERTARGET and POWERLEVEL exclude both ends of their range, while a TRUEP value may be 0 or
  // 1. Curve values are compared as numbers when looking for repeats, so 0.5 and 0.50 clash
  // although they are stored as text.
  const struct {
    std::string line;
    std::string message;
  } refused[] = {
      {"POWERTARGET 1\n", "POWERTARGET 1 is outside (0, 1)"},
      {"POWERLEVEL 0\n", "POWERLEVEL 0 is outside (0, 1)"},
      {"POWERNRANGE 50 10\n", "POWERNRANGE 50 10 is empty"},
      {"POWERNRANGE 5\n", "POWERNRANGE needs the smallest and the largest N"},
      {"POWERNRANGE 5 40000\n", "Sample size 40000 is outside 1..32767"},
      {"POWERPVALUE Q\n", "POWERPVALUE Q is none of P"},
      {"POWERMAXSIMS 0\n", "POWERMAXSIMS 0 is outside 1..2147483647"},
      {"POWERCURVE SD 1 2\n", "POWERCURVE varies N, TRUEP or one number of EXPTLGEN"},
      {"POWERCURVE TRUEP\n", "POWERCURVE TRUEP needs at least one value"},
      {"POWERCURVE TRUEP 0.5 1.2\n", "TRUEP 1.2 is outside 0..1"},
      {"POWERCURVE N 20 30.5\n", "30.5"},
      {"POWERCURVE N 20 20\n", "POWERCURVE value 20 is given twice"},
      {"POWERCURVE TRUEP 0.5 0.50\n", "POWERCURVE value 0.50 is given twice"},
      {"POWERCURVE EXPTLGEN 0 1 2\n", "POWERCURVE EXPTLGEN needs the place of the number"},
      {"POWERCURVE EXPTLGEN 1 x\n", "POWERCURVE value x is not a number"},
  };
  for (const auto& c : refused) {
    // Clears the planning settings of the accepted lines above and of the previous row, so each
    // refusal rests on its own line.
    SetStudyDefaults();
    const auto r = Lines(c.line);
    EXPECT_TRUE(r.Stopped) << c.line;
    EXPECT_EQ(r.Status, 2);
    EXPECT_NE(r.Output.find(c.message), std::string::npos) << c.line << r.Output;
  }
}

// What a planning run cannot follow is refused once all lines are read, and what it ignores is named.
TEST_F(StudySettingsTest, PlanningRefusesWhatItCannotFollow) {
  // The smallest bootstrap p is 1 / (n + 1), and it must lie strictly below the level of 0.05.
  // BOOTSTRAP 19 gives 1/20 = 0.05 and is refused; 20 gives 1/21, about 0.048, and is accepted.
  // BOOTSTRAP and P_BOOT need each other in a planning run, so either one alone is refused.
  const struct {
    std::string lines;
    std::string output;
    bool stopped;
  } cases[] = {
      {"POWERTARGET 0.8\nPOWERPVALUE P_BOOT\n", "POWERPVALUE P_BOOT needs BOOTSTRAP n", true},
      {"POWERTARGET 0.8\nPOWERPVALUE P_BOOT\nBOOTSTRAP 19\n",
       "BOOTSTRAP 19 cannot give a p_boot below POWERLEVEL 0.05: its smallest value is 1/20", true},
      {"POWERTARGET 0.8\nPOWERPVALUE P_BOOT\nBOOTSTRAP 20\n", "", false},
      {"POWERTARGET 0.8\nPOWERPVALUE P_BOOT\nBOOTSTRAP 99\nNOTIDYTABLES\n",
       "POWERPVALUE P_BOOT keeps each data set's bootstrap p in its probe's table", true},
      {"POWERTARGET 0.8\nBOOTSTRAP 99\n", "BOOTSTRAP in a planning run (POWERTARGET, POWERCURVE) goes with",
       true},
      {"POWERCURVE N 10 20\nTABULATEONLY\n", "TABULATEONLY does not apply to a planning run", true},
      {"POWERTARGET 0.8\nSAVEEVERYSEED\n", "Warning: SAVEEVERYSEED has no effect in a planning run", false},
      {"POWERTARGET 0.8\nNUMNSUBSTOAGGREGATE 1\n2\n", "Warning: NUMNSUBSTOAGGREGATE has no effect", false},
  };
  for (const auto& c : cases) {
    SetReaderDefaults();
    SetStudyDefaults();
    // Each line is valid by itself; only the combination is judged, so the outcome does not depend
    // on the order of the keywords.
    ASSERT_FALSE(Lines(c.lines).Stopped) << c.lines;
    const auto r = CatchStop([] { CheckStudySettings(); });
    // Settings a planning run merely ignores give a warning and let the run go on, while those
    // that contradict it stop the run.
    EXPECT_EQ(r.Stopped, c.stopped) << c.lines << r.Output;
    EXPECT_NE(r.Output.find(c.output), std::string::npos) << c.lines << r.Output;
  }
}

}  // namespace
}  // namespace quorvel
