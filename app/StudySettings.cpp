/*
 * Turns the keyword lines of a study's parameters into the StudySettings record and then judges
 * whether the settings go together. SetStudyDefaults has to run before the first line, because it
 * replaces the whole record. StudyKeyword then takes one line at a time and offers it to the
 * search, plain and simulation keywords in turn until one group accepts it. A value that can be
 * judged alone is checked as its line is read, while rules that join several keywords wait for
 * CheckStudySettings, which must run after the last line since the lines may come in different
 * orders. Places of lines are stored along with some values so that these later messages can still
 * name the line.
 */
#include "StudySettings.h"

#include <cmath>
#include <iostream>
#include <sstream>
#include <vector>

#include "ParametersReader.h"
#include "UDat2Str.h"
#include "UStringH.h"
#include "UserIO.h"
#include "VDisplay.h"
#include "VSimplex.h"

namespace quorvel {

// Not read-only after parsing: BuildFitObjects later writes default parameter codes into the fits
// and moves StartingP into NearlyZero..NearlyOne.
StudySettingsRecord StudySettings;

// Assigning a fresh record discards whatever earlier lines had set, the lists and remembered
// places included.
void SetStudyDefaults() {
  StudySettings = StudySettingsRecord();
  StudySettings.DataFile = ProgramName;
  // The pure fits count from 1, and BuildFitObjects needs FitUniRV[1] for the degrees of freedom
  // of the chi-square test.
  StudySettings.ExptlFitPure[1] = {"Normal(1,1)", "", ""};
  // BuildDistribution lifts this hold while it builds a distribution and then puts it back, so
  // messages about a bad distribution text still show at once.
  HoldProblemReports = true;
  // This limit alone does not change a fit: ApplySearchSettings copies it into a distribution only
  // when SearchSettingsGiven.MaxIteration is set.
  SimplexMaxIteration = 10000;
}

// Splits at blanks, so the distribution text must hold none: "CONTROLFIT Normal(1,1) RF" gives the
// text "Normal(1,1)" and the codes "RF". Without a third word Codes stays empty, and FitCodes
// later fills in the distribution's default codes.
void ParseFitSpec(const std::string& Line, std::string& DistText, std::string& Codes) {
  std::istringstream words(Line);
  std::string keyword;
  words >> keyword;
  // Both are emptied first because an extraction that starts at the end of the line leaves its
  // string untouched, which would keep the values of an earlier line.
  DistText.clear();
  Codes.clear();
  words >> DistText >> Codes;
}

namespace {

// compare cuts the range at the end of S, so an S shorter than Prefix simply compares unequal. The
// test is case-sensitive and starts at the first character, so a keyword must arrive in capitals
// with no blank before it.
bool StartsWith(const std::string& S, const std::string& Prefix) {
  return S.compare(0, Prefix.size(), Prefix) == 0;
}

bool StartsWithAny(const std::string& S, std::initializer_list<const char*> Prefixes) {
  for (const char* p : Prefixes)
    if (StartsWith(S, p)) return true;
  return false;
}

// The words after the keyword, split at blanks.
std::vector<std::string> ArgumentWords(const std::string& Line) {
  // The first extraction drops the keyword, so words[0] is the first argument. A line with the
  // keyword alone gives an empty vector, which is why callers look at the size before they index.
  std::istringstream in(Line);
  std::vector<std::string> words;
  std::string w;
  in >> w;
  while (in >> w) words.push_back(w);
  return words;
}

// An integer setting that must lie in Lo..Hi; What names it in the refusal.
int32_t IntInRange(const std::string& LastWord, int32_t Lo, int32_t Hi, const std::string& What) {
  // Both ends of the range are allowed. The message quotes the word as it was typed, not the
  // converted number.
  const int32_t n = StrToInt(LastWord);
  if (n < Lo || n > Hi)
    RefuseLine(What + " " + LastWord + " is outside " + IntToStr(Lo) + ".." + IntToStr(Hi));
  return n;
}

// Shared by the SAMPLESIZE keywords, POWERNRANGE and POWERCURVE N, so that a size is held to the
// same limits wherever it is given.
int32_t SampleSize(const std::string& LastWord) {
  return IntInRange(LastWord, 1, MaxSampleSize, "Sample size");
}

// 0 and 1 themselves are accepted, unlike in OpenProbability.
Extended Probability(const std::string& LastWord, const std::string& Keyword) {
  const Extended x = StrToReal(LastWord);
  if (x < 0 || x > 1) RefuseLine(Keyword + " " + LastWord + " is outside 0..1: it is a probability");
  return x;
}

void ReadFitSpec(const std::string& Line, FitSpec& Spec) {
  ParseFitSpec(Line, Spec.Text, Spec.Codes);
  // The distribution is built only after reading has moved on, so the place is kept now for
  // BuildDistribution and FitCodes to name if the text or the codes turn out wrong.
  Spec.Place = CurrentLinePlace();
}

void AddFitUni(const std::string& Line) {
  // Tested before the count goes up, since the new count is the index of the slot that is written.
  if (StudySettings.NFitUni >= MaxFitUni)
    UserIO::RunAbort("Cannot fit more than " + IntToStr(MaxFitUni) + " pure-model distributions.");
  FitSpec& f = StudySettings.ExptlFitPure[++StudySettings.NFitUni];
  ReadFitSpec(Line, f);
}

// Works on a capitalised copy, so type and relation may be typed in either case. The record is
// built in a local and stored only when all three words have passed: "FORCEEP MEAN LARGER 1.5" as
// the first such line fills ForceRecs[1] with tMean, Larger and 1.5.
void ReadForceEP(const std::string& Line) {
  const std::string upper = UpperCased(Line);
  const auto words = ArgumentWords(upper);
  // A missing word becomes an empty string, which matches no type or relation and so ends in a
  // refusal instead of an index past the end.
  const std::string type = words.size() > 0 ? words[0] : "";
  const std::string relation = words.size() > 1 ? words[1] : "";
  TForceRec rec;
  // A relation the fit would silently leave out is refused: the study would not be the one asked for.
  if (type == "MEAN") {
    rec.ForceType = TForceType::tMean;
  } else if (type == "VARIANCE" || type == "VAR") {
    rec.ForceType = TForceType::tVar;
  } else {
    RefuseLine("Unrecognized ForceEP type: " + type + " in line " + upper);
  }
  if (relation == "LARGER") {
    rec.Relation = TForceRelation::Larger;
  } else if (relation == "SMALLER") {
    rec.Relation = TForceRelation::Smaller;
  } else {
    RefuseLine("Unrecognized ForceEP relation: " + relation + " in line " + upper);
  }
  // The size is tested first so that words[2] exists when it is converted; a fourth word is
  // refused too.
  if (words.size() != 3 || !TryStrToReal(words[2], rec.Factor))
    RefuseLine("FORCEEP needs a type, a relation and a factor (FORCEEP MEAN LARGER 1.5), not \"" + upper +
               "\"");
  if (StudySettings.NForceRecs >= MaxForceRecs)
    UserIO::RunAbort("Cannot use more than " + IntToStr(MaxForceRecs) + " FORCEEP lines.");
  StudySettings.ForceRecs[++StudySettings.NForceRecs] = rec;
}

// "PARMBOUND 1 2 3 0 10" stores the range 0 to 10 in ParmBounds[1][2][3]. A later line with the
// same three indices replaces the range, and words after the fifth are ignored.
void ReadParmBound(const std::string& Line) {
  const auto words = ArgumentWords(Line);
  if (words.size() < 5) RefuseLine("PARMBOUND needs five values (i j k lo hi): " + Line);
  const int32_t i = StrToInt(words[0]), j = StrToInt(words[1]), k = StrToInt(words[2]);
  const Extended lo = StrToReal(words[3]), hi = StrToReal(words[4]);
  // The indices address the array directly, so they must pass before the store below; index 0 is
  // refused because all three count from 1.
  if (i < 1 || i > 2 || j < 1 || j > 2 || k < 1 || k > MaxBoundParms)
    RefuseLine("PARMBOUND indices out of range (distribution 1..2, model 1..2, parameter 1..50): " + Line);
  // No fitted value could ever lie in an empty range, so every data set would be redrawn for ever.
  if (lo > hi)
    RefuseLine("PARMBOUND range " + words[3] + " to " + words[4] + " is empty: lo must not exceed hi");
  StudySettings.ParmBounds[i][j][k] = {lo, hi, true};
}

// The count is on the keyword line; the sizes follow as free-format integers on the next lines.
void ReadAggregationSizes(std::istream* File, const std::string& LastWord) {
  // With a count of 3, the lines "10 20" and "40" give sizes 10 and 20 from the first and 40 from
  // the second. A count of 0 reads no further line and leaves the study without aggregation sizes.
  const int32_t n = StrToInt(LastWord);
  if (n > MaxAggregationSizes)
    UserIO::RunAbort("Cannot aggregate more than " + IntToStr(MaxAggregationSizes) +
                     " different values of NSubs.");
  if (n < 0) UserIO::RunAbort("The number of aggregation sizes cannot be negative: " + LastWord);
  int32_t read = 0;
  std::string line;
  while (read < n) {
    // File is null when the keyword did not come from a file that can be read on; with sizes still
    // to come, that is the same failure as a file that ends early.
    if (File == nullptr || !ReadParameterFileLine(*File, line))
      UserIO::RunAbort("Expected " + IntToStr(n) + " aggregation sizes but found only " + IntToStr(read) +
                       ".");
    TabsToSpaces(line);
    std::istringstream words(line);
    std::string w;
    // The count is tested before the extraction, so reading stops at the n-th size. Whatever else
    // stands on that line is dropped, because the line has already been taken from the file.
    while (read < n && words >> w) {
      const int32_t size = StrToInt(w);
      if (size < 1 || size > MaxSampleSize)
        UserIO::RunAbort("Aggregation size " + w + " is outside 1.." + IntToStr(MaxSampleSize) + ".");
      StudySettings.AggregationSizes[++read] = static_cast<int16_t>(size);
    }
  }
  StudySettings.NAggregationSizes = static_cast<int16_t>(n);
}

// The range is checked on the 32-bit value before narrowing, so a number too large for 16 bits is
// refused and does not wrap round. This holds only while Hi itself fits in 16 bits.
int16_t SmallInt(const std::string& LastWord, int32_t Lo, int32_t Hi, const std::string& What) {
  return static_cast<int16_t>(IntInRange(LastWord, Lo, Hi, What));
}

// A probability strictly between 0 and 1 (a target power, a test level).
Extended OpenProbability(const std::string& Word, const std::string& Keyword) {
  const Extended x = StrToReal(Word);
  // Written as a negated test so that a value that is not a number, for which both comparisons are
  // false, is refused as well.
  if (!(x > 0 && x < 1))
    RefuseLine(Keyword + " " + Word + " is outside (0, 1): it must lie strictly between 0 and 1");
  return x;
}

void ReadPowerRange(const std::string& Line) {
  const auto words = ArgumentWords(Line);
  if (words.size() != 2)
    RefuseLine("POWERNRANGE needs the smallest and the largest N per group (POWERNRANGE 5 1000)");
  // Both sizes are checked before either is stored. Equal ends are allowed and leave a single N to
  // consider.
  const int32_t lo = SampleSize(words[0]), hi = SampleSize(words[1]);
  if (lo > hi)
    RefuseLine("POWERNRANGE " + words[0] + " " + words[1] + " is empty: the smallest N exceeds the largest");
  StudySettings.PowerMinN = lo;
  StudySettings.PowerMaxN = hi;
}

void ReadPowerPValue(const std::string& LastWord) {
  // The whole word must match, in either case; it is not matched by its beginning as the keywords
  // are.
  const std::string w = UpperCased(LastWord);
  if (w == "P")
    StudySettings.PowerPValue = PowerPValueKind::P;
  else if (w == "P_BC" || w == "PBC")
    StudySettings.PowerPValue = PowerPValueKind::PBoundary;
  else if (w == "P_BOOT" || w == "PBOOT")
    StudySettings.PowerPValue = PowerPValueKind::PBoot;
  else
    RefuseLine("POWERPVALUE " + LastWord +
               " is none of P (the chi-square p), P_BC (boundary-corrected) and " +
               "P_BOOT (parametric bootstrap, with BOOTSTRAP n)");
}

// POWERCURVE N|TRUEP|EXPTLGEN k, then the values. Each value is checked as the setting's keyword would
// check it, and no value may come twice.
void ReadPowerCurve(const std::string& Line) {
  StudySettingsRecord& s = StudySettings;
  auto words = ArgumentWords(Line);
  const std::string setting = words.empty() ? "" : UpperCased(words[0]);
  // Index of the first value among the words: 1 for N and TRUEP, 2 for EXPTLGEN, whose word 1 is
  // the place of the varied number. "POWERCURVE EXPTLGEN 1 0.5 1 1.5" thus gives place 1 and the
  // values 0.5, 1 and 1.5.
  size_t first = 1;
  if (setting == "N" || setting == "SAMPLESIZES") {
    s.PowerCurve = PowerCurveKind::SampleSize;
  } else if (setting == "TRUEP") {
    s.PowerCurve = PowerCurveKind::TrueP;
  } else if (setting == "EXPTLGEN") {
    int32_t k = 0;
    if (words.size() < 2 || !TryStrToInt(words[1], k) || k < 1 || k > MaxBoundParms)
      RefuseLine(
          "POWERCURVE EXPTLGEN needs the place of the number it varies in the EXPTLGEN text (1 for "
          "the first), then the values: POWERCURVE EXPTLGEN 1 0.5 1 1.5");
    s.PowerCurve = PowerCurveKind::ExptlGenNumber;
    s.PowerCurveNumber = static_cast<int16_t>(k);
    first = 2;
  } else {
    // Relies on RefuseLine not returning: with no words at all, the words[0] used further down
    // would not exist.
    RefuseLine(
        "POWERCURVE varies N, TRUEP or one number of EXPTLGEN (POWERCURVE N 20 40 80, POWERCURVE "
        "TRUEP 0.3 0.5, POWERCURVE EXPTLGEN 1 0.5 1 1.5), not \"" +
        (words.empty() ? "" : words[0]) + "\"");
  }
  if (words.size() <= first) RefuseLine("POWERCURVE " + words[0] + " needs at least one value");
  // Duplicates are found by number and not by text, so 0.5 and 0.50 count as the same value.
  std::vector<Extended> seen;
  // A second POWERCURVE line replaces the values of the first and does not add to them.
  s.PowerCurveValues.clear();
  for (size_t i = first; i < words.size(); ++i) {
    const std::string& w = words[i];
    Extended x = 0;
    if (s.PowerCurve == PowerCurveKind::SampleSize)
      x = SampleSize(w);
    else if (s.PowerCurve == PowerCurveKind::TrueP)
      x = Probability(w, "TRUEP");
    else if (!TryStrToReal(w, x) || !std::isfinite(x))
      RefuseLine("POWERCURVE value " + w + " is not a number");
    for (const Extended y : seen)
      if (y == x) RefuseLine("POWERCURVE value " + w + " is given twice");
    seen.push_back(x);
    // The word is kept as typed; the converted number serves only the checks.
    s.PowerCurveValues.push_back(w);
  }
}

}  // namespace

namespace {

// Keywords that only set their value.
bool SettingKeyword(std::istream* File, const std::string& L, const std::string& LastWord) {
  // A keyword given twice takes its last value, apart from the lines that add to a list.
  StudySettingsRecord& s = StudySettings;
  if (StartsWith(L, "DATAFILE")) {
    s.DataFile = LastWord;
  } else if (StartsWith(L, "SAMPLESIZES")) {
    // Sets both groups, so the order of lines matters: SAMPLESIZES 40 and then SAMPLESIZE2 60
    // gives 40 and 60, while the reverse order gives 40 and 40.
    s.SampleSize1 = s.SampleSize2 = SampleSize(LastWord);
  } else if (StartsWithAny(L, {"SAMPLESIZE1", "SAMPLESIZEC"})) {
    s.SampleSize1 = SampleSize(LastWord);
  } else if (StartsWithAny(L, {"SAMPLESIZE2", "SAMPLESIZEE"})) {
    s.SampleSize2 = SampleSize(LastWord);
  } else if (StartsWith(L, "CONTROLFIT")) {
    ReadFitSpec(L, s.ControlFit);
  } else if (StartsWithAny(L, {"EXPERIMENTALFITPURE", "EXPTLFITPURE", "EXPERIMENTALFITUNI", "EXPTLFITUNI"})) {
    // Setting the count back to 0 makes this line start the list afresh in slot 1, over the
    // default or any earlier pure fits; the ADD keywords below append instead.
    s.NFitUni = 0;
    AddFitUni(L);
  } else if (StartsWithAny(L, {"ADDEXPERIMENTALFITPURE", "ADDEXPTLFITPURE", "ADDEXPERIMENTALFITUNI",
                               "ADDEXPTLFITUNI"})) {
    AddFitUni(L);
  } else if (StartsWithAny(L, {"EXPERIMENTALFITMIX", "EXPTLFITMIX"})) {
    ReadFitSpec(L, s.ExptlFitMix);
  } else if (StartsWith(L, "STARTINGP")) {
    // No range check here: BuildFitObjects moves a value outside NearlyZero..NearlyOne to the
    // nearer end.
    s.StartingP = StrToReal(LastWord);
  } else if (StartsWith(L, "NAGGREGATIONITERATIONS")) {
    s.NAggregationIterations = StrToInt(LastWord);
    // Whether the number is acceptable depends on aggregation sizes being asked for, perhaps on a
    // later line, so CheckStudySettings judges it and needs the place.
    s.NAggregationIterationsPlace = CurrentLinePlace();
  } else if (StartsWithAny(L, {"NUMNSUBSTOAGGREGATE", "NUMNCASESTOAGGREGATE"})) {
    ReadAggregationSizes(File, LastWord);
  } else if (StartsWith(L, "DATASPACERS")) {
    s.DataSpacers = true;
  } else if (StartsWith(L, "RPTFORMAT")) {
    s.RptFormat = true;
  } else if (StartsWith(L, "FORCEEP")) {
    ReadForceEP(L);
  } else if (StartsWith(L, "MINEFFECT")) {
    s.MinEffect = StrToReal(LastWord);
  } else if (StartsWith(L, "MAXEFFECT")) {
    s.MaxEffect = StrToReal(LastWord);
  } else if (StartsWith(L, "PARMBOUND")) {
    ReadParmBound(L);
  } else if (StartsWith(L, "WRITESIMULATEDOBSERVATIONS")) {
    s.WriteSimulatedObservations = true;
  } else if (StartsWith(L, "WRITEMAXLIKELIHOOD")) {
    s.WriteMaxLikelihood = true;
  } else if (StartsWith(L, "STARTMOMENTESTIMATES")) {
    s.NStartMoments = SmallInt(LastWord, 1, MaxStartMoments, "STARTMOMENTESTIMATES moment count");
    s.StartMomentEstimates = true;
  } else if (StartsWithAny(L, {"FIELDWIDTH", "FIELD WIDTH"})) {
    s.FieldWidth = SmallInt(LastWord, MinFieldWidth, MaxFieldWidth, "FIELDWIDTH");
  } else if (StartsWith(L, "EFFECTSDRATIO")) {
    s.EffectSDRatio = StrToReal(LastWord);
    if (s.EffectSDRatio < 0 || s.EffectSDRatio >= 1)
      RefuseLine("EFFECTSDRATIO " + LastWord + " is outside 0..1 (0 switches the floor off)");
    // A non-empty place is also how CheckStudySettings knows that the line was given at all, even
    // if it repeats the default value.
    s.EffectSDRatioPlace = CurrentLinePlace();
  } else if (StartsWith(L, "CLASSICMIXTUREFIT")) {
    // BuildFitObjects answers this flag with a likelihood tolerance of 0 and with
    // FastLikelihoodPath off.
    s.ClassicMixtureFit = true;
  } else if (StartsWith(L, "BOOTSTRAP")) {
    s.BootstrapReplicates = IntInRange(LastWord, 1, MaxBootstrapReplicates, "BOOTSTRAP");
    s.BootstrapPlace = CurrentLinePlace();
  } else if (StartsWith(L, "NOTIDYTABLES")) {
    s.TidyTables = false;
  } else if (StartsWith(L, "TIDYTABLES")) {
    s.TidyTables = true;
  } else if (StartsWith(L, "NOPICTURES")) {
    s.Pictures = false;
  } else if (StartsWith(L, "PICTURECASES")) {
    // ALL becomes the largest integer, so code that compares a count of cases with this limit
    // needs no special case.
    s.PictureCases =
        UpperCased(LastWord) == "ALL" ? MaxLongInt : IntInRange(LastWord, 0, MaxLongInt, "PICTURECASES");
    s.PictureCasesPlace = CurrentLinePlace();
  } else if (StartsWith(L, "PICTURES")) {
    s.Pictures = true;
  } else if (StartsWithAny(L, {"DECIMAL", "DECPLACE"})) {
    s.DecPlace = SmallInt(LastWord, 0, MaxDecPlace, "DECPLACE");
  } else {
    return false;
  }
  return true;
}

// Keywords that also switch simulation mode on.
bool SimulationKeyword(const std::string& L, const std::string& LastWord) {
  // Each branch that matches runs on to the end, where simulation mode is switched on, so even a
  // line such as NOTABULATE turns the study into a simulation.
  StudySettingsRecord& s = StudySettings;
  if (StartsWithAny(L, {"NITERATIONS", "NSIMULATIONS"})) {
    s.NSimulations = IntInRange(LastWord, 0, MaxLongInt, "NSIMULATIONS");
  } else if (StartsWith(L, "CONTROLGEN")) {
    // The generator also becomes the distribution to fit, so a CONTROLFIT that should differ must
    // come after this line. Only text and place are copied: codes from an earlier CONTROLFIT stay
    // and must still have one letter per parameter of the new distribution.
    s.ControlGen = s.ControlFit.Text = LastWord;
    s.ControlGenPlace = s.ControlFit.Place = CurrentLinePlace();
  } else if (StartsWithAny(L, {"EXPERIMENTALGEN", "EXPTLGEN"})) {
    // The same coupling as for CONTROLGEN, here between the experimental generator and the
    // effect-present mixture fit.
    s.ExptlGen = s.ExptlFitMix.Text = LastWord;
    s.ExptlGenPlace = s.ExptlFitMix.Place = CurrentLinePlace();
  } else if (StartsWithAny(L, {"TRUEP", "SIMMIXP"})) {
    // Also moves the starting value of the mixture fit; a STARTINGP line has to follow this one to
    // keep its own value.
    s.TrueP = s.StartingP = Probability(LastWord, "TRUEP");
  } else if (StartsWith(L, "SAVEITERATIONRESULTS")) {
    s.SaveIterationResults = true;
  } else if (StartsWith(L, "SAVEITERATIONSEEDS")) {
    s.SaveIterationSeeds = true;
  } else if (StartsWith(L, "NOSAVEITERATIONRESULTS")) {
    s.SaveIterationResults = false;
  } else if (StartsWith(L, "NOSAVEITERATIONSEEDS")) {
    s.SaveIterationSeeds = false;
  } else if (StartsWith(L, "NOTABULATE")) {
    s.NoTabulate = true;
  } else if (StartsWith(L, "TABULATEONLY")) {
    s.TabulateOnly = true;
    // Withdraws an earlier NOTABULATE, since a run that only tabulates cannot also leave the
    // tables out.
    s.NoTabulate = false;
  } else if (StartsWith(L, "POWERTARGET")) {
    s.PowerTarget = OpenProbability(LastWord, "POWERTARGET");
    s.PowerSearch = true;
    s.PowerPlace = CurrentLinePlace();
  } else if (StartsWith(L, "POWERNRANGE")) {
    ReadPowerRange(L);
  } else if (StartsWith(L, "POWERLEVEL")) {
    s.PowerLevel = OpenProbability(LastWord, "POWERLEVEL");
  } else if (StartsWith(L, "POWERPVALUE")) {
    ReadPowerPValue(LastWord);
  } else if (StartsWith(L, "POWERMAXSIMS")) {
    s.PowerMaxSims = IntInRange(LastWord, 1, MaxLongInt, "POWERMAXSIMS");
  } else if (StartsWith(L, "POWERCURVE")) {
    ReadPowerCurve(L);
    // POWERTARGET writes the same field, so when both are given the planning messages name the
    // later line.
    s.PowerPlace = CurrentLinePlace();
  } else {
    return false;
  }
  s.SimulateMode = true;
  return true;
}

}  // namespace

namespace {

// A setting given where it does nothing: one warning with its keyword and place, so that the user knows the
// study is not the one the line asks for.
void WarnNoEffect(const std::string& Keyword, const std::string& Place, const std::string& Why) {
  // Only prints; the setting stays in the record as it was given.
  std::cout << "Warning: " << Keyword << " has no effect " << Why << " (" << Place << ").\n";
}

// The settings a planning run cannot follow: refused, or warned about where they only have no effect.
void CheckPlanningSettings() {
  // Refusals come first, then the warnings, which also switch the useless setting off so that
  // later steps see it as not given.
  StudySettingsRecord& s = StudySettings;
  const std::string where = " (" + s.PowerPlace + ")";
  if (s.PowerPValue == PowerPValueKind::PBoot && s.BootstrapReplicates == 0)
    UserIO::RunAbort(
        "POWERPVALUE P_BOOT needs BOOTSTRAP n, the replicates of each data set's parametric "
        "bootstrap" +
        where + ".");
  // With n replicates the smallest bootstrap p is 1/(n+1), and it must lie strictly below the
  // level. At level 0.05, 19 replicates give 1/20 = 0.05 and are refused, while 20 give 1/21,
  // about 0.048, and pass. The 1.0L keeps the division from being done in integers, where it would
  // give 0.
  if (s.PowerPValue == PowerPValueKind::PBoot && s.BootstrapReplicates > 0 &&
      !(1.0L / (s.BootstrapReplicates + 1) < s.PowerLevel))
    UserIO::RunAbort("BOOTSTRAP " + IntToStr(s.BootstrapReplicates) +
                     " cannot give a p_boot below POWERLEVEL " + RealToStr(s.PowerLevel) +
                     ": its smallest value is 1/" + IntToStr(s.BootstrapReplicates + 1) +
                     ", so every power would be 0. Use at least " +
                     IntToStr(static_cast<int32_t>(std::ceil(1 / s.PowerLevel))) + " replicates (" +
                     s.BootstrapPlace + ").");
  if (s.PowerPValue == PowerPValueKind::PBoot && !s.TidyTables)
    UserIO::RunAbort(
        "POWERPVALUE P_BOOT keeps each data set's bootstrap p in its probe's table, which "
        "NOTIDYTABLES leaves out: a resumed run could not count the stored data sets" +
        where + ".");
  if (s.TabulateOnly || s.NoTabulate)
    UserIO::RunAbort(std::string(s.TabulateOnly ? "TABULATEONLY" : "NOTABULATE") +
                     " does not apply to a planning run (POWERTARGET, POWERCURVE): it draws only what its "
                     "stored probes lack, so running it again gives its report from them" +
                     where + ".");
  if (Generic.SaveEverySeed) {
    std::cout << "Warning: SAVEEVERYSEED has no effect in a planning run: each probe draws from a stream of "
                 "its own, derived from the master seed"
              << where << ".\n";
    Generic.SaveEverySeed = false;
  }
  if (!Generic.SeedSaveEndFile.empty()) {
    std::cout << "Warning: SEED SAVE END has no effect in a planning run: each probe draws from a stream of "
                 "its own, derived from the master seed (SEED SAVE START keeps that)"
              << where << ".\n";
    Generic.SeedSaveEndFile.clear();
  }
  if (s.NAggregationSizes > 0) {
    std::cout
        << "Warning: NUMNSUBSTOAGGREGATE has no effect in a planning run, which reports power per probed "
           "setting"
        << where << ".\n";
    // Besides dropping the sizes, this keeps the NAGGREGATIONITERATIONS test in CheckStudySettings
    // from stopping a planning run over a setting it does not use.
    s.NAggregationSizes = 0;
  }
}

}  // namespace

// Reads the live record through a reference, so what CheckPlanningSettings switches off is already
// off for the tests after it. Combinations that cannot give a meaningful study stop the run; those
// that merely do nothing get a warning.
void CheckStudySettings() {
  const StudySettingsRecord& s = StudySettings;
  // A study seeded from a file that is not there could never be repeated: refused before anything runs.
  const bool seedRead = s.SimulateMode ? !s.TabulateOnly : s.BootstrapReplicates > 0;
  // The seed file matters only if random numbers will be drawn: in a simulation unless it only
  // tabulates, and in data-file mode only for a bootstrap. Otherwise a missing file is let pass.
  if (seedRead && !Generic.SeedStartFile.empty() && !UserIO::FileExists(Generic.SeedStartFile))
    UserIO::RunAbort("The SEED START file " + Generic.SeedStartFile + " does not exist (" +
                     Generic.SeedStartPlace +
                     "): a study seeded from it could not be repeated. Name a seed file that exists "
                     "(quorvel --seed-files makes them), or leave SEED START out to seed from the clock.");
  if (s.SimulateMode && !s.PictureCasesPlace.empty())
    WarnNoEffect("PICTURECASES", s.PictureCasesPlace,
                 "in a simulation study: pictures of single cases are drawn in data-file mode");
  if (s.ClassicMixtureFit && !s.EffectSDRatioPlace.empty())
    WarnNoEffect("EFFECTSDRATIO", s.EffectSDRatioPlace,
                 "with CLASSICMIXTUREFIT, whose mixture fit has no floor on the effect-present SD");
  const bool bootPower = s.Planning() && s.PowerPValue == PowerPValueKind::PBoot;
  // In simulation mode BOOTSTRAP is accepted in one case only, a planning run that counts p_boot;
  // a planning run on P or P_BC and a plain simulation are both refused, each with its own
  // message.
  if (s.SimulateMode && s.BootstrapReplicates > 0 && !bootPower)
    UserIO::RunAbort(
        s.Planning()
            ? "BOOTSTRAP in a planning run (POWERTARGET, POWERCURVE) goes with POWERPVALUE P_BOOT, which "
              "counts the data sets whose bootstrap p is below the level (" +
                  s.BootstrapPlace + ")."
            : "BOOTSTRAP applies to data-file mode; a simulation study gives the test's behaviour by "
              "its own simulated data sets (and their empirical critical values in the report).");
  if (s.Planning()) CheckPlanningSettings();
  // Equal limits pass, as they still leave one possible effect.
  if (s.MinEffect > s.MaxEffect)
    UserIO::RunAbort("The effect window is empty: MINEFFECT " + RealToStr(s.MinEffect) +
                     " is above MAXEFFECT " + RealToStr(s.MaxEffect) +
                     ", so no data set could ever be good.");
  if (s.NAggregationSizes > 0 && s.NAggregationIterations < 1)
    UserIO::RunAbort("NAGGREGATIONITERATIONS " + IntToStr(s.NAggregationIterations) +
                     " is refused: aggregation needs at least 1 resampling iteration (" +
                     s.NAggregationIterationsPlace + ").");
}

// The || stops at the first group that accepts the line, so a keyword known to SimplexParm never
// reaches the other two. False means that no group knew the keyword, and the caller has to deal
// with the line. File is passed on because some keywords continue on the lines that follow.
bool StudyKeyword(std::istream* File, const std::string& Line, const std::string& LastWord) {
  return SimplexParm(File, Line, LastWord) || SettingKeyword(File, Line, LastWord) ||
         SimulationKeyword(Line, LastWord);
}

}  // namespace quorvel
