// The tidy tables read back by a CSV parser of the test's own: one row per case or data set under a unique
// header, every value equal to the report's or the results file's to its printed decimals, the chosen pure
// candidate and its likelihood against closed forms, the same bytes for any number of jobs, and a simulation
// table that a kill at any moment, a deleted table or a table of another study leaves consistent on resume.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numeric>
#include <sstream>
#include <vector>

#include "common/CsvReader.h"
#include "common/TestSupport.h"

namespace quorvel {
namespace {

using testing_support::BackgroundRun;
using testing_support::Contains;
using testing_support::CopyExample;
using testing_support::CsvTable;
using testing_support::Lines;
using testing_support::ParseCsv;
using testing_support::RunProgram;
using testing_support::TempDir;

std::vector<std::string> TabFields(const std::string& Line) {
  std::vector<std::string> fields;
  std::istringstream in(Line);
  for (std::string f; std::getline(in, f, '\t');) fields.push_back(f);
  return fields;
}

std::string Trimmed(const std::string& S) {
  const auto a = S.find_first_not_of(' ');
  return a == std::string::npos ? std::string() : S.substr(a, S.find_last_not_of(' ') - a + 1);
}

// The table in Dir's file Name, which must parse without a fault and have a unique header.
CsvTable ReadTable(const TempDir& Dir, const std::string& Name) {
  const std::string text = Dir.Read(Name);
  std::string error;
  CsvTable table = ParseCsv(text, &error);
  EXPECT_EQ(error, "") << Name;
  EXPECT_TRUE(table.HeaderIsUnique()) << Name;
  // RFC 4180 records end with CRLF.
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    EXPECT_TRUE(at > 0 && text[at - 1] == '\r') << Name << " at byte " << at;
  return table;
}

// A full-precision value against the same value printed with some decimals.
void ExpectPrinted(const std::string& Full, const std::string& Printed, const std::string& What) {
  const std::string printed = Trimmed(Printed);
  const auto point = printed.find('.');
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(printed.size() - point - 1);
  const double x = std::stod(Full), y = std::stod(printed);
  EXPECT_LE(std::fabs(x - y), 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9) + 1e-12 * std::fabs(y))
      << What << ": " << Full << " printed " << printed;
}

// The case lines of a data-file report: those that start with a right-aligned case number.
std::vector<std::vector<std::string>> CaseLines(const std::string& Report) {
  std::vector<std::vector<std::string>> cases;
  for (const std::string& line : Lines(Report)) {
    auto f = TabFields(line);
    if (f.size() > 10 && f[0].find_first_not_of(' ') != std::string::npos &&
        std::isdigit(static_cast<unsigned char>(f[0].back())))
      cases.push_back(f);
  }
  return cases;
}

const char* const ParmColumns[] = {"control_uni_mu",    "control_uni_sigma", "control_mix_mu",
                                   "control_mix_sigma", "exptl_uni_mu",      "exptl_uni_sigma",
                                   "effect_mix_mu",     "effect_mix_sigma"};

TEST(TidyTables, ExampleCaseTableHoldsTheReportsValues) {
  TempDir dir;
  CopyExample(dir, "obs.rsp");
  CopyExample(dir, "obs.dat");
  const auto r = RunProgram(dir, "@obs WRITEMAXLIKELIHOOD");
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::string report = dir.Read("obs.txt");
  EXPECT_TRUE(Contains(report, "Tables and pictures:\n  obs.cases.csv ")) << report;
  const auto cases = CaseLines(report);
  const CsvTable t = ReadTable(dir, "obs.cases.csv");
  ASSERT_EQ(cases.size(), 3u);
  ASSERT_EQ(t.Rows.size(), 3u);
  // The report's columns: Case, Class, N_C, N_E, Mn_C, SD_C, Mn_E, SD_E, MixP, ChiSq, p, the eight
  // parameters, the two -Ln(L), p_bc, the standard errors of MixP and of the eight parameters, AIC and BIC
  // of both models, and the standard errors' note.
  std::vector<std::string> columns = {"case",         "class",      "n_control",  "n_exptl",
                                      "mean_control", "sd_control", "mean_exptl", "sd_exptl",
                                      "mix_p",        "chisq",      "p"};
  columns.insert(columns.end(), std::begin(ParmColumns), std::end(ParmColumns));
  for (const char* c : {"neg_ln_l_uni", "neg_ln_l_mix", "p_bc", "se_mix_p"}) columns.push_back(c);
  for (const char* c : ParmColumns) columns.push_back(std::string("se_") + c);
  for (const char* c : {"aic_uni", "aic_mix", "bic_uni", "bic_mix"}) columns.push_back(c);
  for (size_t c = 0; c < 3; ++c) {
    ASSERT_EQ(cases[c].size(), columns.size() + 1) << report;
    EXPECT_EQ(t.At(c, "information"), Trimmed(cases[c].back()));
    EXPECT_EQ(t.At(c, "case"), std::to_string(c + 1));
    EXPECT_EQ(t.At(c, "class"), Trimmed(cases[c][1]));  // unpadded: Class == "Mix" holds in R and pandas
    for (size_t k = 2; k < columns.size(); ++k)
      ExpectPrinted(t.At(c, columns[k]), cases[c][k], "case " + std::to_string(c + 1) + " " + columns[k]);
    EXPECT_EQ(t.At(c, "df"), "1");
    EXPECT_EQ(t.At(c, "good"), "TRUE");
    EXPECT_EQ(t.At(c, "p_boot"), "NA");
    EXPECT_EQ(t.At(c, "pure_candidate"), "Normal(1,1)");
    EXPECT_EQ(t.At(c, "effect_sd_at_floor"), "FALSE");
    EXPECT_EQ(t.At(c, "iteration_limit_reached"), "FALSE");
  }
  // Full precision: more digits than the report prints.
  EXPECT_GT(t.At(0, "chisq").size(), 10u) << t.At(0, "chisq");
  EXPECT_TRUE(Contains(dir.Read("obs.cases.csv"), ",\"Normal(1,1)\",")) << "a text with a comma is quoted";
}

// Closed forms of the maximum-likelihood fits: a normal's -ln L is n/2 (ln(2 pi s2) + 1) with s2 the
// variance with divisor n; a Laplace's is n (ln(2 b) + 1) with b the mean absolute deviation from the median.
double NormalMinusLnL(const std::vector<double>& X) {
  const double n = static_cast<double>(X.size()), mean = std::accumulate(X.begin(), X.end(), 0.0) / n;
  double ss = 0;
  for (const double x : X) ss += (x - mean) * (x - mean);
  return n / 2 * (std::log(2 * M_PI * ss / n) + 1);
}

double LaplaceMinusLnL(std::vector<double> X) {
  std::sort(X.begin(), X.end());
  const size_t n = X.size();
  const double median = n % 2 ? X[n / 2] : (X[n / 2 - 1] + X[n / 2]) / 2;
  double b = 0;
  for (const double x : X) b += std::fabs(x - median);
  b /= static_cast<double>(n);
  return static_cast<double>(n) * (std::log(2 * b) + 1);
}

std::string DataLine(const std::vector<double>& X) {
  std::ostringstream line;
  line.precision(17);
  for (size_t i = 0; i < X.size(); ++i) line << (i ? " " : "") << X[i];
  return line.str() + "\n";
}

// Two pure candidates of different families: the table names the winner of each case, whose -ln L is the
// smaller closed form, and numbers the parameter columns the families name differently.
TEST(TidyTables, ChosenPureCandidateIsTheBetterFittingFamily) {
  const int n = 40;
  std::vector<double> even, laplace;
  for (int i = 1; i <= n; ++i) {
    const double u = (i - 0.5) / n;
    even.push_back(2 * u);  // evenly spread: the normal fits better (by about 0.13 per observation)
    laplace.push_back(u < 0.5 ? std::log(2 * u) : -std::log(2 - 2 * u));  // Laplace quantiles
  }
  TempDir dir;
  dir.Write("c.dat", DataLine(even) + DataLine(even) + DataLine(even) + DataLine(laplace));
  dir.Write("c.rsp", "EXPTLFITPURE Normal(0.5,1)\nADDEXPTLFITPURE LaPlace(0.5,1)\nEXPTLFITMIX Normal(1,1)\n");
  ASSERT_EQ(RunProgram(dir, "@c").Status, 0);
  const CsvTable t = ReadTable(dir, "c.cases.csv");
  ASSERT_EQ(t.Rows.size(), 2u);
  EXPECT_NO_THROW(t.Column("exptl_uni_parm1"));
  EXPECT_NO_THROW(t.Column("control_uni_sigma"));
  const double control = NormalMinusLnL(even);
  const struct {
    const char* Winner;
    double Pure;
  } expected[] = {{"Normal(0.5,1)", NormalMinusLnL(even)}, {"LaPlace(0.5,1)", LaplaceMinusLnL(laplace)}};
  ASSERT_LT(NormalMinusLnL(even), LaplaceMinusLnL(even) - 1);
  ASSERT_LT(LaplaceMinusLnL(laplace), NormalMinusLnL(laplace) - 1);
  for (size_t c = 0; c < 2; ++c) {
    EXPECT_EQ(t.At(c, "pure_candidate"), expected[c].Winner) << "case " << c + 1;
    EXPECT_NEAR(std::stod(t.At(c, "neg_ln_l_uni")), control + expected[c].Pure, 1e-3) << "case " << c + 1;
  }
}

// A seeded study in Dir with small samples: bad data sets (MINEFFECT), two pure candidates, the
// likelihoods in the results file.
void WriteStudy(const TempDir& Dir, const std::string& Extra, int N = 40) {
  std::filesystem::copy_file(std::string(QUORVEL_SOURCE_DIR) + "/examples/demo.seed", Dir / "demo.seed",
                             std::filesystem::copy_options::overwrite_existing);
  Dir.Write("s.rsp", "SAMPLESIZES 12\nNSIMULATIONS " + std::to_string(N) +
                         "\nMINEFFECT 0.4\nADDEXPTLFITPURE Normal(1,2)\nWRITEMAXLIKELIHOOD\nSEED START "
                         "demo.seed\n" +
                         Extra);
}

// Rows of the simulation table against the results file's lines (rows rebuilt from the results file have
// NA fit flags, likelihoods and candidate).
void ExpectTableMatchesResults(const CsvTable& T, const std::string& Results, const std::string& What) {
  const auto lines = Lines(Results);
  ASSERT_EQ(T.Rows.size(), lines.size()) << What;
  // Results fields: MeanC, SDC, MeanE, SDE, MixP, ChiSq, p, the eight parameters, MinUni, MinMix.
  std::vector<std::string> columns = {"mean_control", "sd_control", "mean_exptl", "sd_exptl",
                                      "mix_p",        "chisq",      "p"};
  columns.insert(columns.end(), std::begin(ParmColumns), std::end(ParmColumns));
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto f = TabFields(lines[i]);
    const bool rebuilt = T.At(i, "iteration_limit_reached") == "NA";
    EXPECT_EQ(T.At(i, "data_set"), std::to_string(i + 1));
    for (size_t k = 0; k < columns.size(); ++k)
      ExpectPrinted(T.At(i, columns[k]), f[k], What + " line " + std::to_string(i + 1) + " " + columns[k]);
    if (!rebuilt) {
      ExpectPrinted(T.At(i, "neg_ln_l_uni"), f[15], What + " MinUni");
      ExpectPrinted(T.At(i, "neg_ln_l_mix"), f[16], What + " MinMix");
    }
    const double meanC = std::stod(f[0]), meanE = std::stod(f[2]);
    EXPECT_EQ(T.At(i, "good"), meanE - meanC >= 0.4 ? "TRUE" : "FALSE") << What << " line " << i + 1;
    const double p = std::stod(T.At(i, "p")), chi = std::stod(T.At(i, "chisq"));
    EXPECT_EQ(T.At(i, "class"), p <= 0.05 ? "Mix" : "Uni");
    // For one df the boundary-corrected p is half the chi-square tail, and 1 at ChiSq = 0.
    if (!rebuilt) {
      EXPECT_NEAR(std::stod(T.At(i, "p_bc")), chi > 0 ? p / 2 : 1, 1e-15) << What;
    }
    const std::string candidate = T.At(i, "pure_candidate");
    EXPECT_TRUE(rebuilt ? candidate == "NA" : candidate == "Normal(1,1)" || candidate == "Normal(1,2)")
        << candidate;
  }
}

TEST(TidyTables, SimulationTableMatchesTheResultsFileForAnyNumberOfJobs) {
  TempDir dir;
  WriteStudy(dir, "OVERWRITE\n");
  std::string first;
  for (const char* jobs : {"1", "3"}) {
    const auto r = RunProgram(dir, std::string("@s --jobs ") + jobs);
    ASSERT_EQ(r.Status, 0) << r.Output;
    const std::string csv = dir.Read("s.sims.csv");
    if (first.empty()) {
      first = csv;
      const CsvTable t = ReadTable(dir, "s.sims.csv");
      ExpectTableMatchesResults(t, dir.Read("s.Dat"), "study");
      size_t bad = 0, second = 0;
      for (size_t i = 0; i < t.Rows.size(); ++i) {
        bad += t.At(i, "good") == "FALSE";
        second += t.At(i, "pure_candidate") == "Normal(1,2)";
      }
      EXPECT_GT(bad, 0u) << "the study should draw bad data sets";
      EXPECT_EQ(t.Rows.size() - bad, 40u);
      EXPECT_GT(second, 0u) << "the second candidate should win some data sets";
      EXPECT_TRUE(Contains(dir.Read("s.txt"), "Tables and pictures:\n  s.sims.csv "));
      continue;
    }
    EXPECT_EQ(csv, first) << jobs << " jobs";
  }
}

// The state a kill between a data set's row and its results line leaves: one row more than lines. The
// resume cuts it and writes the table of one uninterrupted run; so do kills at any moment.
TEST(TidyTables, KilledAndResumedStudyWritesTheTableOfOneRun) {
  TempDir whole;
  WriteStudy(whole, "NOTABULATE\n", 150);
  ASSERT_EQ(RunProgram(whole, "@s --jobs 1").Status, 0);
  const std::string reference = whole.Read("s.sims.csv");
  const auto rows = Lines(reference);
  const auto results = Lines(whole.Read("s.Dat"));
  ASSERT_EQ(rows.size(), results.size() + 1);

  TempDir dir;
  WriteStudy(dir, "NOTABULATE\n", 150);
  std::string dat, csv = rows[0] + "\n";
  for (size_t i = 0; i < 20; ++i) dat += results[i] + "\n";
  for (size_t i = 1; i <= 21; ++i) csv += rows[i] + "\n";
  dir.Write("s.Dat", dat);
  dir.Write("s.sims.csv", csv + rows[22].substr(0, 30));  // and a torn row after it
  ASSERT_EQ(RunProgram(dir, "@s --jobs 2").Status, 0);
  EXPECT_EQ(dir.Read("s.sims.csv"), reference);

  for (int jobs : {1, 3}) {
    TempDir killed;
    WriteStudy(killed, "NOTABULATE\n", 150);
    size_t killedAt = 0;
    for (size_t at : {15u, 70u}) {
      BackgroundRun run(killed, {"@s", "--jobs", std::to_string(jobs)});
      run.WaitForLines(killed / "s.Dat", at);
      run.Kill();
      run.Wait();
      if (killedAt == 0) killedAt = testing_support::CompleteLines(killed / "s.Dat");
    }
    EXPECT_LT(killedAt, results.size()) << "the first run was not killed before it ended";
    ASSERT_EQ(RunProgram(killed, "@s --jobs " + std::to_string(jobs)).Status, 0);
    EXPECT_EQ(killed.Read("s.sims.csv"), reference) << jobs << " jobs";
  }
}

// A study run without the table, or whose table was deleted, gets the stored rows rebuilt from the results
// file (to its decimals, NA where it holds nothing) and the new ones in full; a table with other columns is
// written anew.
TEST(TidyTables, MissingOrForeignTableIsRebuiltFromTheResultsFile) {
  TempDir dir;
  WriteStudy(dir, "NOTIDYTABLES\n", 20);
  ASSERT_EQ(RunProgram(dir, "@s").Status, 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "s.sims.csv"));
  EXPECT_FALSE(Contains(dir.Read("s.txt"), "s.sims.csv"));
  const size_t stored = Lines(dir.Read("s.Dat")).size();
  WriteStudy(dir, "", 30);
  auto r = RunProgram(dir, "@s");
  ASSERT_EQ(r.Status, 0) << r.Output;
  EXPECT_TRUE(Contains(r.Output, "The table s.sims.csv holds rows for 0 of the " + std::to_string(stored) +
                                     " data sets stored in s.Dat: the others are rebuilt from s.Dat"))
      << r.Output;
  CsvTable t = ReadTable(dir, "s.sims.csv");
  ExpectTableMatchesResults(t, dir.Read("s.Dat"), "rebuilt");
  for (size_t i = 0; i < t.Rows.size(); ++i) {
    EXPECT_EQ(t.At(i, "iteration_limit_reached") == "NA", i < stored) << "row " << i + 1;
    EXPECT_EQ(t.At(i, "neg_ln_l_mix") == "NA", i < stored) << "row " << i + 1;
  }

  dir.Write("s.sims.csv", "a,b\r\n1,2\r\n");
  WriteStudy(dir, "", 35);
  r = RunProgram(dir, "@s");
  EXPECT_TRUE(
      Contains(r.Output, "The table s.sims.csv has other columns than this study's: it is written anew."))
      << r.Output;
  t = ReadTable(dir, "s.sims.csv");
  ExpectTableMatchesResults(t, dir.Read("s.Dat"), "foreign");
}

TEST(TidyTables, HelpListsTheFilesARunWrites) {
  TempDir dir;
  const auto r = RunProgram(dir, "--help");
  EXPECT_EQ(r.Status, 0);
  for (const char* file : {"NAME.txt", "NAME.Dat", "NAME.sims.csv", "NAME.cases.csv", "NAME.chisq.svg",
                           "NAME.p.svg", "NAME.caseK.svg", "NOTIDYTABLES", "NOPICTURES", "PICTURECASES"})
    EXPECT_TRUE(Contains(r.Output, file)) << file << "\n" << r.Output;
}

}  // namespace
}  // namespace quorvel
