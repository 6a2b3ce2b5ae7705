// Every setting of a study with its keyword and default, and the keyword reader that sets them.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "VFloats.h"

namespace quorvel {

enum class TForceType : uint8_t { tMean = 0, tVar = 1 };
enum class TForceRelation : uint8_t { Larger = 0, Smaller = 1 };

// One FORCEEP line: the effect-present moment must be Larger or Smaller than Factor times the control one.
struct TForceRec {
  TForceType ForceType = TForceType::tMean;
  TForceRelation Relation = TForceRelation::Larger;
  Extended Factor = 1;
};

struct FitSpec {
  std::string Text;   // distribution text
  std::string Codes;  // parameter codes; empty means the distribution's defaults
  std::string Place;  // where the text was set ("in parameters file a.rsp, line 3"); empty for a default
};

struct ParmBound {
  Extended Lower = 0;
  Extended Upper = 0;
  bool Set = false;
};

inline constexpr int MaxFitUni = 100;
inline constexpr int MaxForceRecs = 20;
inline constexpr int MaxBoundParms = 50;
inline constexpr int MaxAggregationSizes = 200;
inline constexpr int MaxStartMoments = 20;
inline constexpr int32_t MaxSampleSize = 32767;
// A number field needs room for a sign, a digit and the point; probabilities get FieldWidth - 2 decimals,
// and no more decimals than an Extended holds significant digits are meaningful.
inline constexpr int16_t MinFieldWidth = 3;
inline constexpr int16_t MaxFieldWidth = 30;
inline constexpr int16_t MaxDecPlace = 20;
inline constexpr int32_t MaxBootstrapReplicates = 1000000;

// Planning a study: which p-value a planning run's power counts, and which setting a power curve varies.
enum class PowerPValueKind : uint8_t { P, PBoundary, PBoot };
enum class PowerCurveKind : uint8_t { None, SampleSize, TrueP, ExptlGenNumber };

struct StudySettingsRecord {
  std::string DataFile;  // set to the program name; replaced by OutBase when still that name
  int32_t SampleSize1 = 100;
  int32_t SampleSize2 = 100;
  FitSpec ControlFit{"Normal(0,1)", "", ""};
  std::array<FitSpec, MaxFitUni + 1> ExptlFitPure{};  // 1..NFitUni
  int16_t NFitUni = 1;
  FitSpec ExptlFitMix{"Normal(2,1)", "", ""};
  Extended StartingP = 0.99L;
  std::string ControlGen = "Normal(0,1)";
  std::string ExptlGen = "Normal(2,1)";
  std::string ControlGenPlace, ExptlGenPlace;  // where the generator texts were set
  Extended TrueP = 0.5L;
  int32_t NSimulations = 20;
  bool SimulateMode = false;
  bool SaveIterationResults = true;
  bool SaveIterationSeeds = true;
  bool NoTabulate = false;
  bool TabulateOnly = false;
  Extended MinEffect = -10000;
  Extended MaxEffect = 10000;
  // [distribution 1..2][model 1..2][parameter 1..50]; index 0 unused.
  std::array<std::array<std::array<ParmBound, MaxBoundParms + 1>, 3>, 3> ParmBounds{};
  std::array<TForceRec, MaxForceRecs + 1> ForceRecs{};  // 1..NForceRecs
  int16_t NForceRecs = 0;
  int32_t NAggregationIterations = 10000;
  std::string NAggregationIterationsPlace;  // where NAGGREGATIONITERATIONS was set, for its refusal
  std::array<int16_t, MaxAggregationSizes + 1> AggregationSizes{};  // 1..NAggregationSizes
  int16_t NAggregationSizes = 0;
  bool DataSpacers = false;
  bool RptFormat = false;
  bool WriteSimulatedObservations = false;
  bool WriteMaxLikelihood = false;
  bool StartMomentEstimates = false;
  int16_t NStartMoments = 0;
  int16_t FieldWidth = 7;
  int16_t DecPlace = 3;
  // The mixture fit: the effect-present SD may not fall below this multiple of the control SD (0: no floor);
  // ClassicMixtureFit restores the single attempt and restart, without the floor and the further starts.
  Extended EffectSDRatio = 0.05L;
  bool ClassicMixtureFit = false;
  std::string EffectSDRatioPlace;  // where EFFECTSDRATIO was set; empty for the default
  // Data-file mode: replicates of the parametric bootstrap of each case's ChiSq (0: none).
  int32_t BootstrapReplicates = 0;
  // The tidy tables (OutBase.cases.csv, OutBase.sims.csv) and the SVG pictures beside the report; in
  // data-file mode pictures of the first PictureCases cases.
  bool TidyTables = true;
  bool Pictures = true;
  int32_t PictureCases = 20;
  std::string PictureCasesPlace;  // where PICTURECASES was set; empty for the default
  // Planning a study. POWERTARGET asks for the smallest N per group (both sample sizes) in
  // PowerMinN..PowerMaxN whose power reaches PowerTarget, each probed N drawing at most PowerMaxSims good
  // data sets; POWERCURVE asks for the power at each of PowerCurveValues of one setting (N, TRUEP, or the
  // PowerCurveNumber-th number of the EXPTLGEN text), with NSIMULATIONS good data sets each. Power is the
  // share of good data sets whose PowerPValue is below PowerLevel.
  bool PowerSearch = false;
  Extended PowerTarget = 0.8L;
  int32_t PowerMinN = 5, PowerMaxN = 1000;
  Extended PowerLevel = 0.05L;
  PowerPValueKind PowerPValue = PowerPValueKind::P;
  int32_t PowerMaxSims = 1000;
  PowerCurveKind PowerCurve = PowerCurveKind::None;
  int16_t PowerCurveNumber = 0;
  std::vector<std::string> PowerCurveValues;  // as written, each checked to be a number of its setting
  std::string PowerPlace;                     // where the last planning keyword was set
  std::string BootstrapPlace;                 // where BOOTSTRAP was set
  bool Planning() const { return PowerSearch || PowerCurve != PowerCurveKind::None; }
};

extern StudySettingsRecord StudySettings;

// Study defaults, including those the study sets in other modules (held problem reports).
void SetStudyDefaults();

// Checks what single lines cannot: an empty effect window, aggregation without iterations, a SEED START file
// that is not there. Stops the run; a setting that has no effect in this study gets one warning.
void CheckStudySettings();

// Skips the first word; the next word is the distribution text, the one after it (if any) the codes.
void ParseFitSpec(const std::string& Line, std::string& DistText, std::string& Codes);

// Offers a cleaned parameters line first to the minimiser's keywords, then to the study keywords;
// true when one of them consumed the line. File is null for a command-line directive.
bool StudyKeyword(std::istream* File, const std::string& Line, const std::string& LastWord);

}  // namespace quorvel
