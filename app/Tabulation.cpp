/*
 * Tallies the fits of many data sets and reports rates, means, critical values and aggregated
 * power. TallyCase() files the case held in FitResults as bad or good and adds the good ones to
 * the global Tallies, which the reporting functions read. Tabulate() replays a results file
 * through it, resamples the stored ChiSqObs values for each aggregation size, and writes the
 * summary to the console and the report file. The order matters: the aggregation store is set up
 * and the tallies cleared before the first case, and AggregateNSubs() runs before anything reads
 * the aggregation counts.
 */
#include "Tabulation.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

#include "FitDataSet.h"
#include "PValues.h"
#include "ParametersReader.h"
#include "RateIntervals.h"
#include "ResultsFile.h"
#include "SimulationOutputs.h"
#include "StudyObjects.h"
#include "UDat2Str.h"
#include "UFileOut.h"
#include "UStringH.h"
#include "UserIO.h"
#include "VSimplex.h"
#include "dChiSq.h"

namespace quorvel {

TalliesRecord Tallies;

// Resets the counts, sums and value lists but sets the aggregation mode, capacity and store aside
// and puts them back, so a caller can allocate the store first and clear afterwards. Old values
// left in the store do no harm: NGood restarts at 0, and only places up to NGood are used.
void ClearTallies() {
  const bool mode = Tallies.AggregationMode;
  const int32_t capacity = Tallies.AggregationCapacity;
  RealAr1 store = std::move(Tallies.AggregationStore);
  Tallies = TalliesRecord();
  Tallies.AggregationMode = mode;
  Tallies.AggregationCapacity = capacity;
  Tallies.AggregationStore = std::move(store);
}

// Reads FitResults, so the fit or results line must be in place before the call. A case raises
// exactly one of NBadParms, NBadEffects and NGood; one that fails both tests counts as bad
// parameters only.
void TallyCase() {
  TalliesRecord& t = Tallies;
  const FitResultsRecord& r = FitResults;
  if (!ParmsInBounds()) {
    ++t.NBadParms;
    return;
  }
  // The window applies to the difference of the means and includes both ends: with MinEffect 0,
  // MaxEffect 2 and a control mean of 1, effect-present means from 1 to 3 pass.
  if (r.MeanE < r.MeanC + StudySettings.MinEffect || r.MeanE > r.MeanC + StudySettings.MaxEffect) {
    ++t.NBadEffects;
    return;
  }
  ++t.NGood;
  // The store is 1-based, so the raised NGood is the next free place. Cases beyond the capacity
  // are left out of the store but still enter the sums below; the message appears once, at the
  // first of them.
  if (t.AggregationMode) {
    if (t.NGood <= t.AggregationCapacity)
      t.AggregationStore[t.NGood] = r.ChiSqObs;
    else if (t.NGood == t.AggregationCapacity + 1)
      std::cout << "Ignoring extra simulations in aggregation analysis.\n";
  }
  // A sum and a sum of squares are enough for SDOf(), so the mixture P values need not be kept.
  t.SumChiSq += r.ChiSqObs;
  t.SumSqrChiSq += r.ChiSqObs * r.ChiSqObs;
  t.SumMixP += r.MixP;
  t.SumSqrMixP += r.MixP * r.MixP;
  // A ChiSqObs of exactly 0 marks a mixture that gained nothing over the pure model. Its P carries
  // no information, so a second pair of sums leaves it out.
  if (r.ChiSqObs == 0) {
    ++t.NCollapsed;
  } else {
    t.SumOpenMixP += r.MixP;
    t.SumSqrOpenMixP += r.MixP * r.MixP;
  }
  // NaN means that the case has no bootstrap p. Such cases are not counted in NBoot, which is the
  // denominator of the bootstrap rates.
  if (!std::isnan(r.PBoot)) {
    ++t.NBoot;
    t.NBootSig10 += r.PBoot < 0.10L;
    t.NBootSig05 += r.PBoot < 0.05L;
    t.NBootSig01 += r.PBoot < 0.01L;
  }
  // The levels are nested and strict: p = 0.03 raises the .10 and .05 counts but not the .01
  // count, and p = 0.05 raises only the .10 count.
  if (r.p < 0.10L) ++t.NSig10;
  if (r.p < 0.05L) ++t.NSig05;
  if (r.p < 0.01L) ++t.NSig01;
  // A results line holds ChiSqObs, from which the boundary-corrected p follows.
  const Extended boundary = BoundaryCorrectedP(r.ChiSqObs, ChiSqTest->DF);
  if (boundary < 0.10L) ++t.NBoundarySig10;
  if (boundary < 0.05L) ++t.NBoundarySig05;
  if (boundary < 0.01L) ++t.NBoundarySig01;
  // Kept for every good case, without the capacity limit of the aggregation store, since critical
  // values need the whole sample. The two lists grow together, so equal indexes belong to the same
  // case.
  t.GoodChiSq.push_back(r.ChiSqObs);
  t.GoodP.push_back(r.p);
  // The first index is the distribution (1 control, 2 exptl), the second the model (1 uni, 2 mix).
  // Sums of different pairs do not mix, so the visiting order does not affect the results.
  static constexpr int Order[4][2] = {{1, 2}, {1, 1}, {2, 1}, {2, 2}};
  for (const auto& [i, j] : Order) {
    for (int k = 1; k <= NParms(i, j); ++k) {
      const Extended v = r.ParmEst[i][j][k];
      t.ParmSum[i][j][k] += v;
      t.ParmSumSqr[i][j][k] += v * v;
      // The first good case sets both ends, so the arrays' initial values never enter. This relies
      // on NGood having been raised above.
      if (t.NGood == 1) {
        t.ParmMin[i][j][k] = t.ParmMax[i][j][k] = v;
      } else {
        if (v < t.ParmMin[i][j][k]) t.ParmMin[i][j][k] = v;
        if (v > t.ParmMax[i][j][k]) t.ParmMax[i][j][k] = v;
      }
    }
  }
}

namespace {

std::string ResultsFileName() {
  return Generic.OutBase + ".Dat";
}

Extended MeanOf(Extended Sum, int32_t N) {
  return N > 0 ? Sum / N : 0;
}

// Sample SD with N - 1. The values 1, 2, 3 give Sum 6 and SumSqr 14, so the variance is (14 - 3 *
// 4) / 2 = 1. For nearly equal values rounding can make the difference slightly negative; that
// returns 0 instead of the NaN of a square root.
Extended SDOf(Extended Sum, Extended SumSqr, int32_t N) {
  if (N < 2) return 0;
  const Extended mean = Sum / N;
  const Extended variance = (SumSqr - N * mean * mean) / (N - 1);
  return variance > 0 ? std::sqrt(variance) : 0;
}

std::string Fixed(Extended X) {
  return FormatFixed(X, StudySettings.FieldWidth, StudySettings.DecPlace);
}

void WriteMeanSDLine(std::ostream& Dest, const std::string& Label, Extended Sum, Extended SumSqr, int32_t N) {
  std::string label = "  " + Label;
  // Pads to 15 characters so that the figures line up: "  ChiSqObs" has 10 and gets 5 spaces. A
  // longer label still gets one.
  label += std::string(label.size() < 15 ? 15 - label.size() : 1, ' ');
  Dest << label << "Mn, SD:  " << Fixed(MeanOf(Sum, N)) << "   " << Fixed(SDOf(Sum, SumSqr, N)) << '\n';
}

void WriteParmLine(std::ostream& Dest, int I, int J, int K) {
  const TalliesRecord& t = Tallies;
  const int32_t n = t.NGood;
  Dest << "    " << (J == 1 ? "Uni" : "Mix") << " Parm " << K << ":         "
       << Fixed(MeanOf(t.ParmSum[I][J][K], n)) << ' '
       << Fixed(SDOf(t.ParmSum[I][J][K], t.ParmSumSqr[I][J][K], n)) << ' ' << Fixed(t.ParmMin[I][J][K]) << ' '
       << Fixed(t.ParmMax[I][J][K]) << '\n';
}

}  // namespace

// Adds to the current tallies without clearing them, so the caller must call ClearTallies() first
// or earlier cases count again. TallyCase() takes no argument: ReadResultsLine() has to leave each
// case in FitResults.
void ReadPriorResults() {
  const std::string name = ResultsFileName();
  std::ifstream file(name);
  if (!UserIO::FileExists(name) || !file) UserIO::RunAbort("Could not find simulation results file " + name);
  int32_t line = 0;
  while (ReadResultsLine(file, name, line)) TallyCase();
}

void WriteTitle(std::ostream& Dest) {
  Dest << "Title:\n  " << Generic.Title << "\n\n";
}

// Prefers the generator object's own name and falls back to the text of the setting when the
// pointer is null.
void WriteSimulationConditions(std::ostream& Dest) {
  Dest << "Simulation Conditions:\n"
       << "  Sample size 1:     " << StudySettings.SampleSize1 << '\n'
       << "  Sample size 2:     " << StudySettings.SampleSize2 << '\n'
       << "  Control RV:        "
       << (ControlGenRV ? ControlGenRV->StringName.Str() : StudySettings.ControlGen) << '\n'
       << "  Exptl RV:          " << (ExptlGenRV ? ExptlGenRV->StringName.Str() : StudySettings.ExptlGen)
       << '\n'
       << "  True Mixture P:    " << FormatFixed(StudySettings.TrueP, 7, 5) << '\n';
}

void WriteFittingConditions(std::ostream& Dest) {
  const StudySettingsRecord& s = StudySettings;
  Dest << "Fitting Conditions:\n"
       << "  Starting Control RV:    " << s.ControlFit.Text << '\n'
       << "  Starting Exptl Uni RV:  " << s.ExptlFitPure[1].Text << '\n';
  // Starts at 2 because the first pure distribution is printed above with its own label.
  for (int k = 2; k <= s.NFitUni; ++k) Dest << "                     and: " << s.ExptlFitPure[k].Text << '\n';
  Dest << "  Starting Exptl Mix RV:  " << s.ExptlFitMix.Text << '\n'
       << "  Starting P:             " << FormatFixed(s.StartingP, 6, 4) << '\n';
  if (s.ClassicMixtureFit) return;  // the report of a classic fit stays as it was
  // The number and list of the starts are fixed text, not read from the fitting code, so a change
  // to the starts there has to be repeated here.
  Dest << "  Fit starts:             the given values and the data's moments, for every fit\n"
       << "  Mixture fit starts:     9 (Starting P; the data's starts; the pure fit with P 0.99999; P 0.5, "
          "0.25, 0.75 at two quantiles)\n"
       << "  Units:                  each data set divided by the power of two nearest its control SD "
          "(location-scale fits)\n"
       << "  Zero ChiSq:             a gain in ln L below " << RealToStr(LikelihoodGainResolution)
       << " of the pure model's -ln L\n"
       << "  Effect SD floor:        ";
  if (s.EffectSDRatio > 0)
    Dest << FormatFixed(s.EffectSDRatio, 6, 4) << " times the control SD\n";
  else
    Dest << "none\n";
}

namespace {

// " [lower, upper]": a 95% interval after its estimate.
std::string IntervalText(Extended Lower, Extended Upper, int Width, int Decimals) {
  return "  [" + FormatFixed(Lower, Width, Decimals) + ", " + FormatFixed(Upper, Width, Decimals) + "]";
}

// The empirical critical value at Alpha with its order-statistic interval (infinite where the values do not
// bound it).
SummaryFigure CriticalValueFigure(Extended Alpha) {
  // Sorts a copy: GoodChiSq must keep its case order to stay in step with GoodP.
  std::vector<Extended> sorted = Tallies.GoodChiSq;
  std::sort(sorted.begin(), sorted.end());
  const auto n = static_cast<int64_t>(sorted.size());
  const QuantileRanks ranks = QuantileInterval(n, 1 - Alpha);
  SummaryFigure f{"critical_chisq", Alpha};
  f.Estimate = EmpiricalCriticalValue(Alpha);
  // Ranks are 1-based and may fall outside 1..n when the sample is too small to bound the
  // quantile; that side is then infinite rather than an access outside the vector.
  f.Lower = ranks.Lower >= 1 ? sorted[static_cast<size_t>(ranks.Lower - 1)] : -INFINITY;
  f.Upper = ranks.Upper <= n ? sorted[static_cast<size_t>(ranks.Upper - 1)] : INFINITY;
  f.N = n;
  return f;
}

// CasesSummed is 0 for a rate over single cases and the aggregation size otherwise. With N = 0 the
// estimate is 0.
SummaryFigure RateFigure(const std::string& Quantity, Extended Level, int32_t CasesSummed, int64_t Count,
                         int64_t N) {
  const RateInterval ci = ClopperPearson(Count, N);
  return {Quantity, Level,    CasesSummed, N > 0 ? static_cast<Extended>(Count) / N : 0,
          ci.Lower, ci.Upper, Count,       N};
}

// Count arrays use this order, so index 0 is .10, 1 is .05 and 2 is .01; changing it would pair
// counts with the wrong level.
constexpr Extended Levels[3] = {0.10L, 0.05L, 0.01L};

}  // namespace

// Returns the rates and critical values of the printed summary as records. A classic fit yields
// only the first three; the other groups depend on the run, so a reader should go by name and
// level, not by position.
std::vector<SummaryFigure> SummaryFigures() {
  const TalliesRecord& t = Tallies;
  const StudySettingsRecord& s = StudySettings;
  std::vector<SummaryFigure> figures;
  const int32_t p[3] = {t.NSig10, t.NSig05, t.NSig01};
  const int32_t bc[3] = {t.NBoundarySig10, t.NBoundarySig05, t.NBoundarySig01};
  const int32_t boot[3] = {t.NBootSig10, t.NBootSig05, t.NBootSig01};
  for (int l = 0; l < 3; ++l) figures.push_back(RateFigure("pr_sig_p", Levels[l], 0, p[l], t.NGood));
  if (s.ClassicMixtureFit) return figures;
  for (int l = 0; l < 3; ++l) figures.push_back(RateFigure("pr_sig_p_bc", Levels[l], 0, bc[l], t.NGood));
  // Divided by NBoot, not NGood, because only cases with a bootstrap p were compared.
  if (t.NBoot > 0)
    for (int l = 0; l < 3; ++l)
      figures.push_back(RateFigure("pr_sig_p_boot", Levels[l], 0, boot[l], t.NBoot));
  figures.push_back(RateFigure("collapsed_mixtures", 0, 0, t.NCollapsed, t.NGood));
  if (s.SimulateMode && t.NGood > 0)
    for (const Extended alpha : Levels) figures.push_back(CriticalValueFigure(alpha));
  if (t.AggregationMode) {
    const int32_t stored = std::min(t.NGood, t.AggregationCapacity);
    const int64_t iterations = s.NAggregationIterations;
    for (int k = 1; k <= s.NAggregationSizes; ++k) {
      const int16_t size = s.AggregationSizes[k];
      // AggregateNSubs() does not resample a size above the number of stored cases, so its zero
      // counts are skipped and not reported as a rate of 0.
      if (size > stored) continue;
      for (int l = 0; l < 3; ++l)
        figures.push_back(
            RateFigure("aggregated_pr_sig_p", Levels[l], size, t.AggregationCounts[k][l], iterations));
      for (int l = 0; l < 3; ++l)
        figures.push_back(RateFigure("aggregated_pr_sig_p_bc", Levels[l], size,
                                     t.AggregationBoundaryCounts[k][l], iterations));
    }
  }
  return figures;
}

void WriteResultsSummary(std::ostream& Dest, const std::string& Heading) {
  const TalliesRecord& t = Tallies;
  const int32_t n = t.NGood;
  const int w = StudySettings.FieldWidth;
  // One switch for the intervals and the boundary columns: a classic fit prints neither.
  const bool intervals = !StudySettings.ClassicMixtureFit;
  // A rate, with its 95% Clopper-Pearson interval (a classic fit keeps the earlier report).
  auto rateOf = [&](int32_t count, int32_t of) {
    std::string text = FormatFixed(of > 0 ? static_cast<Extended>(count) / of : 0, 10, 5);
    if (intervals) {
      const RateInterval ci = ClopperPearson(count, of);
      text += IntervalText(ci.Lower, ci.Upper, 7, 5);
    }
    return text;
  };
  auto rate = [&](int32_t count) { return rateOf(count, n); };
  Dest << Heading << '\n'
       << "  N good cases:      " << n << '\n'
       << "  N bad parm ests:   " << t.NBadParms << '\n'
       << "  N bad effects:     " << t.NBadEffects << '\n'
       << "  Pr(ChiSqObs sig .10): " << rate(t.NSig10) << '\n'
       << "  Pr(ChiSqObs sig .05): " << rate(t.NSig05) << '\n'
       << "  Pr(ChiSqObs sig .01): " << rate(t.NSig01) << '\n';
  if (!StudySettings.ClassicMixtureFit) {
    Dest << "  Pr(Boundary p < .10): " << rate(t.NBoundarySig10) << '\n'
         << "  Pr(Boundary p < .05): " << rate(t.NBoundarySig05) << '\n'
         << "  Pr(Boundary p < .01): " << rate(t.NBoundarySig01) << '\n';
    if (t.NBoot > 0)
      Dest << "  Pr(p_boot < .10):     " << rateOf(t.NBootSig10, t.NBoot) << '\n'
           << "  Pr(p_boot < .05):     " << rateOf(t.NBootSig05, t.NBoot) << '\n'
           << "  Pr(p_boot < .01):     " << rateOf(t.NBootSig01, t.NBoot) << '\n';
    if (StudySettings.SimulateMode && n > 0) {
      Dest << "  Empirical ChiSqObs critical values .10, .05, .01: " << Fixed(EmpiricalCriticalValue(0.10L))
           << ' ' << Fixed(EmpiricalCriticalValue(0.05L)) << ' ' << Fixed(EmpiricalCriticalValue(0.01L))
           << '\n'
           << "    95% order-statistic intervals:";
      for (const Extended alpha : Levels) {
        const SummaryFigure f = CriticalValueFigure(alpha);
        Dest << IntervalText(f.Lower, f.Upper, 0, StudySettings.DecPlace);
      }
      Dest << '\n';
    }
  }
  WriteMeanSDLine(Dest, "ChiSqObs", t.SumChiSq, t.SumSqrChiSq, n);
  WriteMeanSDLine(Dest, "Mixture P", t.SumMixP, t.SumSqrMixP, n);
  if (!StudySettings.ClassicMixtureFit) {
    Dest << "  Collapsed mixtures:  " << t.NCollapsed
         << " (ChiSqObs 0: the mixture is the pure model, its P says nothing)\n";
    // Only cases that did not collapse entered these sums, so the divisor is n - NCollapsed, the
    // number also shown in the label. If all collapsed it is 0, and mean and SD print as 0.
    WriteMeanSDLine(Dest, "Mixture P, not collapsed (" + IntToStr(n - t.NCollapsed) + ")", t.SumOpenMixP,
                    t.SumSqrOpenMixP, n - t.NCollapsed);
  }
  Dest << "  Control Distribution:";
  // Width w + 1 matches a figure of FieldWidth plus the space between figures in WriteParmLine();
  // the two must change together.
  for (const char* column : {"Mean", "SD", "Min", "Max"}) Dest << PadLeft(column, w + 1);
  Dest << '\n';
  for (int j = 1; j <= 2; ++j)
    for (int k = 1; k <= NParms(1, j); ++k) WriteParmLine(Dest, 1, j, k);
  Dest << "  Exptl Distribution:\n";
  for (int j = 1; j <= 2; ++j)
    for (int k = 1; k <= NParms(2, j); ++k) WriteParmLine(Dest, 2, j, k);
  if (t.AggregationMode) {
    Dest << "\nAggregation Results:\n"
         << "NCasesToAggregate   Pr(Sig .05)   Pr(Sig .01)   Pr(Sig .10)";
    if (intervals) Dest << "   boundary-corrected: Pr(Sig .05)   Pr(Sig .01)   Pr(Sig .10)";
    Dest << '\n';
    const Extended iterations = StudySettings.NAggregationIterations;
    // Iterations is an Extended, so the division is not an integer one: 250 of 10000 prints as
    // 0.02500.
    auto prob = [&](int32_t count) { return FormatFixed(iterations > 0 ? count / iterations : 0, 14, 5); };
    const int32_t stored = std::min(t.NGood, t.AggregationCapacity);
    for (int k = 1; k <= StudySettings.NAggregationSizes; ++k) {
      const auto& c = t.AggregationCounts[k];
      const int16_t size = StudySettings.AggregationSizes[k];
      Dest << FormatInt(size, 15) << ':';
      if (size > stored)
        Dest << "   not computed: only " << stored << " good cases are stored\n";
      else if (!intervals)
        Dest << prob(c[1]) << prob(c[2]) << prob(c[0]) << '\n';
      else {
        const auto& b = t.AggregationBoundaryCounts[k];
        Dest << prob(c[1]) << prob(c[2]) << prob(c[0]) << std::string(21, ' ') << prob(b[1]) << prob(b[2])
             << prob(b[0]) << '\n';
      }
    }
    if (intervals) {
      Dest << "  95% Clopper-Pearson intervals over the " << StudySettings.NAggregationIterations
           << " resamples, in the same order:\n";
      for (int k = 1; k <= StudySettings.NAggregationSizes; ++k) {
        const int16_t size = StudySettings.AggregationSizes[k];
        if (size > stored) continue;
        Dest << FormatInt(size, 15) << ':';
        // Walks the plain counts and then the boundary-corrected ones, with the levels in the 1,
        // 2, 0 order of the table above. The trials behind each interval are the resamples, not
        // the good cases.
        for (const auto* counts : {&t.AggregationCounts[k], &t.AggregationBoundaryCounts[k]})
          for (const int level : {1, 2, 0}) {
            const RateInterval ci = ClopperPearson((*counts)[level], StudySettings.NAggregationIterations);
            Dest << " [" << FormatFixed(ci.Lower, 0, 4) << ", " << FormatFixed(ci.Upper, 0, 4) << ']';
          }
        Dest << '\n';
      }
    }
  }
}

Extended EmpiricalCriticalValue(Extended Alpha) {
  std::vector<Extended> sorted = Tallies.GoodChiSq;
  if (sorted.empty()) return 0;
  std::sort(sorted.begin(), sorted.end());
  const auto n = static_cast<Extended>(sorted.size());
  // With Alpha .05 and 200 cases the rank is 190. The product may come out a hair above 190, and
  // without the 1e-9 the rounding up would then give 191. The clamp below keeps the rank inside
  // the sample.
  const auto k = static_cast<size_t>(std::ceil((1 - Alpha) * n - 1e-9L));  // 1-based rank
  return sorted[std::clamp<size_t>(k, 1, sorted.size()) - 1];
}

void WriteSearchSettings(std::ostream& Dest) {
  SearchDescriptor[1].WriteSettings(Dest, "Uniform Control");
  Dest << '\n';
  SearchDescriptor[2].WriteSettings(Dest, "Uniform Exptl");
  Dest << '\n';
  SearchDescriptor[3].WriteSettings(Dest, "Mixture");
}

// Estimates how often the summed ChiSqObs of n cases is significant, by drawing n stored cases
// again and again. K is the 1-based place in AggregationSizes, and the counts go to the same place
// in Tallies.
void AggregateNSubs(int K) {
  TalliesRecord& t = Tallies;
  const int32_t n = StudySettings.AggregationSizes[K];
  const int32_t stored = std::min(t.NGood, t.AggregationCapacity);
  std::cout << "Aggregating " << n << '\n';
  ChiSquareRV aggregate;
  // A sum of n independent chi-square values with DF degrees of freedom each has n * DF: 10 cases
  // with DF 1 are tested against 10 degrees of freedom, whose .05 critical value is about 18.31.
  aggregate.Init(n * ChiSqTest->DF);
  const Extended critical[3] = {aggregate.InverseCDF(0.90L), aggregate.InverseCDF(0.95L),
                                aggregate.InverseCDF(0.99L)};
  const int df = ChiSqTest->DF;
  // The boundary-corrected test has its own critical values for the sum. The function takes the
  // tail level itself, whereas InverseCDF() above takes 1 minus it; both arrays run .10, .05, .01.
  const Extended boundary[3] = {BoundarySummedCritical(0.10L, n, df), BoundarySummedCritical(0.05L, n, df),
                                BoundarySummedCritical(0.01L, n, df)};
  auto& counts = t.AggregationCounts[K];
  auto& boundaryCounts = t.AggregationBoundaryCounts[K];
  // Reset before the size is checked, so a refused size holds zeros and a second call does not add
  // to the first.
  counts = {0, 0, 0};
  boundaryCounts = {0, 0, 0};
  if (n > stored) {
    std::cout << "Cannot aggregate " << n << " cases: only " << stored << " good cases are stored.\n";
    return;
  }
  for (int32_t iteration = 0; iteration < StudySettings.NAggregationIterations; ++iteration) {
    // Each pass reorders the store in place and sums its first n values. A draw cannot use one
    // place twice, which is why n may not exceed stored, but later draws can pick the same cases
    // again.
    RealAr1ShuffleFirstPart(t.AggregationStore, stored, n);
    Extended sum = 0;
    for (int32_t i = 1; i <= n; ++i) sum += t.AggregationStore[i];
    for (int level = 0; level < 3; ++level) {
      // A sum exactly at the critical value counts as significant.
      if (sum >= critical[level]) ++counts[level];
      if (sum >= boundary[level]) ++boundaryCounts[level];
    }
  }
}

// The mode, capacity and store are set first because TallyCase() uses them while the file is read,
// and ClearTallies() preserves them.
void Tabulate() {
  TalliesRecord& t = Tallies;
  const int32_t requested = StudySettings.NSimulations;
  t.AggregationMode = StudySettings.NAggregationSizes > 0;
  // Three times the requested number leaves room for a results file with more good cases than
  // asked for: 1000 requested gives 3000 places.
  t.AggregationCapacity = t.AggregationMode ? 3 * requested : 0;
  if (t.AggregationMode && !RealAr1Alloc(t.AggregationStore, t.AggregationCapacity))
    UserIO::RunAbort("Unable to allocate RAM: Structure too large or insufficient RAM.");
  ClearTallies();
  ReadPriorResults();
  // Too few good cases end the tabulation without a report, so an existing report file stays
  // untouched.
  if (t.NGood < requested) {
    std::cout << "Insufficient good simulations for requested tabulation.\n";
    return;
  }
  // Reached only when NSimulations is 0 or less, since the test above has otherwise returned
  // already.
  if (t.NGood == 0) {
    // Rates and means over no data set are undefined: no report rather than a table of zeros.
    std::cout << "No good simulations to tabulate: the results file " << ResultsFileName()
              << " holds no good data set.\n";
    return;
  }
  // Must come before the summaries, which print the counts it fills.
  for (int k = 1; k <= StudySettings.NAggregationSizes; ++k) AggregateNSubs(k);
  WriteTitle(std::cout);
  WriteResultsSummary(std::cout, "Simulation Results:");
  // Collected in memory so that the report file is replaced in one step with the complete text.
  // The console gets only the title and summary; the conditions, search settings and simulation
  // outputs go to the file alone.
  std::ostringstream report;
  WriteTitle(report);
  WriteResultsSummary(report, "Simulation Results:");
  report << '\n';
  WriteSimulationConditions(report);
  report << '\n';
  WriteFittingConditions(report);
  report << '\n';
  WriteSearchSettings(report);
  WriteSimulationOutputs(report);
  UFileOut::ReplaceFile(Generic.OutBase + ".txt", report.str());
}

}  // namespace quorvel
