// The probes of a planning run: each is the study the parameters describe with one setting changed (the N
// of both groups, TRUEP, or one number of the EXPTLGEN text), kept as an ordinary study's results file
// named after the probed value, and drawn from a random stream that only the master seed and the probed
// value decide, so that a probe's data sets do not depend on the order in which a run visits the probes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "MTJumpAhead.h"
#include "StudySettings.h"

namespace quorvel {

// One probed setting.
struct ProbeSetting {
  PowerCurveKind Kind = PowerCurveKind::SampleSize;
  int32_t N = 0;          // the N per group of a sample-size probe
  Extended Value = 0;     // the probed value (N as a real for a sample-size probe)
  std::string ValueText;  // the value as reports and file names write it
};

ProbeSetting SampleSizeProbe(int32_t N);
// The probe of value Word (checked when it was read) of the setting the power curve varies.
ProbeSetting CurveProbe(const std::string& Word);

// The setting's short name in file names and tables: "n", "truep", "exptlgen1".
std::string SettingKey(PowerCurveKind Kind);
// The part of a probe's file names after OutBase: "n40", "truep0.3", "exptlgen1_1.5".
std::string ProbeName(const ProbeSetting& Probe);
// The probe's results file: OutBase.name.Dat.
std::string ProbeResultsFile(const ProbeSetting& Probe);

// The numbers of a distribution text, counted from the left: the words between "(", "," and ")" that are
// numbers. ReplaceTextNumber gives Text with its K-th number (from 1) replaced by Value.
int CountTextNumbers(const std::string& Text);
std::string ReplaceTextNumber(const std::string& Text, int K, const std::string& Value);

// A probe's first Good good data sets (all it has when it has fewer) and those among them whose p (the
// PowerPValue of the settings, as a tabulation of its results file reads it) is below the level.
struct ProbeCount {
  int64_t Good = 0;
  int64_t Significant = 0;
  int64_t Lines = 0;  // the results lines, good and bad, up to the last of those good ones
};

class PowerProbes {
 public:
  // The master stream is CurrentRNG's state when the object is made.
  PowerProbes();

  // Tops Probe up to Good good data sets (drawing only what its results file lacks) and counts its first
  // Good. OVERWRITE starts a probe's file afresh the first time this run uses it.
  ProbeCount Extend(const ProbeSetting& Probe, int64_t Good);

  // The results files this run used, in the order it first used them.
  const std::vector<std::string>& ResultsFiles() const { return files_; }

 private:
  struct Stream {
    MTSeedState Start;
    bool Used = false;      // this run has topped the probe up
    MTSeedState End;        // the generator after the probe's last data set of this run
    uintmax_t EndSize = 0;  // the results file's size then: unchanged, End continues it
  };
  Stream& StreamOf(const ProbeSetting& Probe);

  MTSeedState master_;
  std::map<std::string, Stream> streams_;
  std::vector<std::string> files_;
};

}  // namespace quorvel
