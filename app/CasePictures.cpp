#include "CasePictures.h"

#include <algorithm>
#include <cmath>

#include "HistogramBins.h"
#include "ParametersReader.h"
#include "StudyObjects.h"
#include "SvgPlot.h"
#include "UDat2Str.h"
#include "VDisplay.h"

namespace quorvel {

namespace {

// Loads distribution I's fitted values under model J (from FitResults) into RV; false when RV refuses them.
bool LoadFitted(GenericRV& RV, int I, int J) {
  static ParameterSet values;
  InitStartValues(values, RV);
  values.ReInit();
  if (RV.NDistParms > MaxBoundParms) return false;  // more than the results keep
  for (int16_t k = 1; k <= RV.NDistParms; ++k) values.RealToList(FitResults.ParmEst[I][J][k]);
  CalcResult = CalcResultType::OK;
  LoadValues(RV, values);
  return RV.Initialized && CalcResult == CalcResultType::OK;
}

// The points at which the densities are drawn: whole numbers for a discrete distribution, else an even grid.
std::vector<double> DensityPoints(double Lo, double Hi, bool Discrete) {
  std::vector<double> x;
  if (Discrete) {
    for (double v = std::ceil(Lo); v <= Hi && x.size() < 2000; ++v) x.push_back(v);
    return x;
  }
  constexpr int Points = 240;
  for (int i = 0; i <= Points; ++i) x.push_back(Lo + (Hi - Lo) * i / Points);
  return x;
}

// Scale times the density of RV at each point.
std::vector<double> Densities(const std::vector<double>& X, double Scale, GenericRV& RV) {
  std::vector<double> y;
  for (const double x : X) y.push_back(Scale * static_cast<double>(RV.PDF(x)));
  return y;
}

std::string CasePicture(int32_t Case, const std::vector<double>& Exptl) {
  const FitResultsRecord& r = FitResults;
  const StudySettingsRecord& s = StudySettings;
  double lo = HUGE_VAL, hi = -HUGE_VAL;
  for (const double x : Exptl) {
    if (!std::isfinite(x)) continue;
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  if (lo > hi) lo = hi = 0;  // no finite value: the bars hold the infinite ones at the ends
  const bool discrete = FitControlRV->DistType != DistributionType::Continuous;
  const int target =
      std::clamp(static_cast<int>(std::ceil(std::sqrt(static_cast<double>(Exptl.size())))), 5, 30);
  Histogram bins = BinsOver(lo, hi, target, discrete);
  CountValues(bins, Exptl);
  const double left = bins.Edge(0), right = bins.Edge(bins.NBins());
  const double scale = static_cast<double>(Exptl.size()) * bins.Step.Value();
  const std::vector<double> x = DensityPoints(left, right, discrete);

  GenericRV& pure = *FitUniRV[r.BestUni];
  std::vector<double> control, pureDensity, mixture;
  if (LoadFitted(*FitControlRV, 1, 1)) control = Densities(x, scale, *FitControlRV);
  if (LoadFitted(pure, 2, 1)) pureDensity = Densities(x, scale, pure);
  if (LoadFitted(*FitControlRV, 1, 2) && LoadFitted(*FitMixRV, 2, 2)) {
    const double p = static_cast<double>(r.MixP);
    const std::vector<double> c = Densities(x, 1 - p, *FitControlRV), e = Densities(x, p, *FitMixRV);
    for (size_t i = 0; i < x.size(); ++i) mixture.push_back(scale * (c[i] + e[i]));
  }
  // The y axis holds the bars, and the curves up to twice the tallest bar (a spike is cut at the top).
  const auto largest = static_cast<double>(std::max<int64_t>(bins.Largest(), 1));
  double top = largest;
  for (const auto* curve : {&control, &pureDensity, &mixture})
    for (const double y : *curve)
      if (std::isfinite(y)) top = std::max(top, std::min(y, 2 * largest));

  const int d = s.DecPlace, pd = s.FieldWidth - 2;
  SvgPlot plot("Case " + std::to_string(Case) + ": " + CaseClass(r) +
                   ", ChiSq = " + FormatFixed(r.ChiSqObs, 0, d) + ", p = " + FormatFixed(r.p, 0, pd),
               (StudyTitle().empty() ? "" : StudyTitle() + "; ") +
                   "experimental sample, n = " + std::to_string(Exptl.size()));
  plot.SetXRange(left, right);
  plot.SetYRange(1.1 * top, true);
  plot.SetAxisLabels("Observation", "Observations per bin");
  plot.AddBars(bins, "#c6dbef", "#4a7fb0", "experimental sample");
  plot.AddCurve(x, pureDensity, {"#d55e00", 2.5, ""}, "pure model (" + pure.StringName.FamilyName() + ")");
  plot.AddCurve(x, mixture, {"#009e73", 2.5, ""}, "mixture model (P = " + FormatFixed(r.MixP, 0, pd) + ")");
  plot.AddCurve(x, control, {"#000000", 1.5, "6 4"},
                "control fit (" + FitControlRV->StringName.FamilyName() + ")");
  return plot.Text();
}

}  // namespace

void CasePictures::Add(int32_t Case, const Extended* Exptl, int32_t N) {
  if (N < 1) return;
  kept_.push_back({Case, FitResults, std::vector<double>(Exptl, Exptl + N)});
}

std::vector<FileText> CasePictures::Pictures() const {
  std::vector<FileText> files;
  if (kept_.empty()) return files;
  // Drawing evaluates densities the study has no use for: their numerical problems are not the study's.
  const FitResultsRecord last = FitResults;
  const bool silent = HiddenSilent;
  const CalcResultType result = CalcResult;
  HiddenSilent = true;
  for (const KeptCase& k : kept_) {
    FitResults = k.Results;
    files.push_back(
        {{Generic.OutBase + ".case" + std::to_string(k.Case) + ".svg",
          "case " + std::to_string(k.Case) + ": its experimental sample with the fitted densities"},
         CasePicture(k.Case, k.Exptl)});
  }
  HiddenSilent = silent;
  CalcResult = result;
  FitResults = last;
  return files;
}

}  // namespace quorvel
