// Moment starts and numerical moments: the time of a data set's fits with STARTMOMENTESTIMATES on the tiny
// ex-Gaussian cases (closed-form moments), and the cost of a numerical central moment by the bounded
// Gauss-Kronrod quadrature beside the trapezoid rule it replaced. Run by hand: ./build/bench_moments
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Driver.h"
#include "FitDataSet.h"
#include "ParametersReader.h"
#include "StartModules.h"
#include "StudyObjects.h"
#include "StudySettings.h"
#include "VDisFStr.h"
#include "VDisplay.h"
#include "VFuncObj.h"
#include "VRandom.h"
#include "dgeneric.h"

namespace {

using namespace quorvel;

double Seconds(std::chrono::steady_clock::time_point Start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// One data-file case: the control and experimental values, fitted with moment starts of NMoments moments.
void TimeCase(const char* Label, const std::vector<Extended>& Control, const std::vector<Extended>& Exptl,
              int NMoments) {
  ProcessParameterLine(nullptr, "STARTMOMENTESTIMATES " + std::to_string(NMoments));
  BuildFitObjects();
  for (size_t i = 0; i < Control.size(); ++i) ControlObs[i + 1] = Control[i];
  for (size_t i = 0; i < Exptl.size(); ++i) ExptlObs[i + 1] = Exptl[i];
  StudySettings.SampleSize1 = static_cast<int32_t>(Control.size());
  StudySettings.SampleSize2 = static_cast<int32_t>(Exptl.size());
  const auto start = std::chrono::steady_clock::now();
  FitDataSet();
  std::printf("%-44s %d moments %10.4f s  (chi-square %.3f)\n", Label, NMoments, Seconds(start),
              static_cast<double>(FitResults.ChiSqObs));
}

// (x - Mu)^N times the density, counting the densities.
class CentredPower : public RealFunctionObject {
 public:
  CentredPower(GenericRV& PassRV, int PassN, Extended PassMu) : RV(PassRV), N(PassN), Mu(PassMu) {}
  Extended F(Extended X) override {
    ++Calls;
    return IntPower(X - Mu, N) * RV.PDF(X);
  }
  GenericRV& RV;
  int N;
  Extended Mu;
  long Calls = 0;
};

// The base class's numerical central moment of a family (its own closed form, where it has one, bypassed)
// beside the trapezoid rule over the same bounds with the same precisions.
void CompareQuadratures(const std::string& Text, int N) {
  RandomVariable rv;
  DistributionFromString(rv, Text);
  auto start = std::chrono::steady_clock::now();
  CalcResult = CalcResultType::OK;
  const Extended byKronrod = rv->GenericRV::CenMoment(static_cast<int16_t>(N));
  const bool kOK = CalcResult == CalcResultType::OK;
  const double kSeconds = Seconds(start);
  CentredPower trapezoid(*rv, N, rv->Mean());
  Extended byTrapezoid = 0;
  start = std::chrono::steady_clock::now();
  const bool tOK = trapezoid.Integral(rv->LowerBound, rv->UpperBound, rv->IntegralPrecisAbs,
                                      rv->IntegralPrecisRel, rv->IntMinSteps, byTrapezoid);
  const double tSeconds = Seconds(start);
  std::printf("%-30s CenMoment(%d) Gauss-Kronrod %.12Lg (%s, %.5f s)\n", Text.c_str(), N, byKronrod,
              kOK ? "converged" : "not converged", kSeconds);
  std::printf("%-30s              trapezoid    %.12Lg (%s, %ld densities, %.5f s)\n", "", byTrapezoid,
              tOK ? "converged" : "not converged", trapezoid.Calls, tSeconds);
}

}  // namespace

int main() {
  StartModules();
  SetDefaults();
  CurrentRNG->NonRandomStart();
  HoldProblemReports = true;
  for (const char* line : {"CONTROLFIT ExGaussian(400,40,0.01)", "EXPTLFITPURE ExGaussian(450,40,0.01)",
                           "EXPTLFITMIX ExGaussian(480,40,0.01)"})
    ProcessParameterLine(nullptr, line);
  const std::vector<Extended> c2 = {400, 430}, e2 = {420, 510};
  const std::vector<Extended> c6 = {400, 430, 455, 380, 520, 610}, e7 = {420, 510, 470, 640, 700, 455, 530};
  for (int n : {2, 3, 4}) TimeCase("ex-Gaussian case of 2 + 2 values", c2, e2, n);
  for (int n : {2, 3, 4}) TimeCase("ex-Gaussian case of 6 + 7 values", c6, e7, n);
  // Families without closed-form central moments, and an ex-Gaussian whose Sigma a moment start drove to 0.
  CompareQuadratures("LogNormal(6,0.2)", 4);
  CompareQuadratures("Wald3(0.01,0.1,5)", 3);
  CompareQuadratures("ExWald(0.01,0.1,5,0.01)", 4);
  CompareQuadratures("ExGaussian(380,0.0001,0.04)", 3);
  return 0;
}
