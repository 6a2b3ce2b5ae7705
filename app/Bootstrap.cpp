#include "Bootstrap.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <iostream>

#include "FitPool.h"
#include "FitProtocol.h"
#include "RateIntervals.h"
#include "StudyObjects.h"
#include "UDat2Str.h"
#include "UserIO.h"

namespace quorvel {

bool BootstrapProgressOnTerminal = true;

namespace {

// A distribution's fitted values, as the case's results hold them, in a set that loads them back exactly.
void FittedValues(ParameterSet& Set, GenericRV& RV, int I, int J) {
  InitStartValues(Set, RV);
  Set.ReInit();
  for (int16_t k = 1; k <= RV.NDistParms; ++k) Set.RealToList(FitResults.ParmEst[I][J][k]);
}

// The fitted pure model of the case, which generates its replicates.
class PureModel {
 public:
  // BestUni is read once, here, so a replicate that settles on another pure distribution does not
  // change the one drawn from.
  PureModel() : pure_(*FitUniRV[FitResults.BestUni]) {
    FittedValues(control_, *FitControlRV, 1, 1);
    FittedValues(exptl_, pure_, 2, 1);
  }
  // One replicate into ControlObs and ExptlObs; the fits of earlier replicates may have moved the objects.
  void Draw() {
    LoadValues(*FitControlRV, control_);
    LoadValues(pure_, exptl_);
    // The whole control sample is drawn before the experimental one; another order would give
    // other replicates from the same seed.
    for (int32_t i = 1; i <= StudySettings.SampleSize1; ++i) ControlObs[i] = FitControlRV->Random();
    for (int32_t i = 1; i <= StudySettings.SampleSize2; ++i) ExptlObs[i] = pure_.Random();
  }

 private:
  GenericRV& pure_;
  ParameterSet control_, exptl_;
};

// On a terminal, a line with the replicates done, the time taken and the time left, rewritten as it goes.
class Progress {
 public:
  Progress(int32_t Case, int32_t N)
      : case_(Case), n_(N), shown_(BootstrapProgressOnTerminal && isatty(STDOUT_FILENO) != 0) {}
  void Done(int32_t K) {
    if (!shown_) return;
    const double elapsed = Seconds();
    // Limits the line to four updates a second, but lets the last replicate through. As last_
    // starts at -1, the first call passes too.
    if (K < n_ && elapsed - last_ < 0.25) return;
    last_ = elapsed;
    if (!started_) std::cout << '\n';
    started_ = true;
    // Assumes the mean pace so far: 50 of 200 replicates in 10 s leave 10 * 150 / 50 = 30 s.
    const double left = K > 0 ? elapsed * (n_ - K) / K : 0;
    // The trailing blanks cover the end of a longer earlier line.
    std::cout << "\r  Case " << case_ << " bootstrap: " << K << " of " << n_ << " replicates, "
              << FormatFixed(elapsed, 0, 1) << " s, about " << FormatFixed(left, 0, 1) << " s left   ";
    if (K == n_) std::cout << '\n';
    std::cout.flush();
  }

 private:
  double Seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  int32_t case_, n_;
  bool shown_, started_ = false;
  double last_ = -1;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace

void DrawBootstrapReplicates() {
  if (std::isnan(FitResults.ChiSqObs)) return;  // BootstrapCase draws nothing for it
  PureModel model;
  for (int32_t k = 1; k <= StudySettings.BootstrapReplicates; ++k) model.Draw();
}

void BootstrapCase(FitPool* Pool, int32_t CaseNumber) {
  const FitResultsRecord observed = FitResults;
  if (std::isnan(observed.ChiSqObs)) return;  // a case whose fits failed has no statistic to compare
  const int32_t n = StudySettings.BootstrapReplicates;
  PureModel model;
  Progress progress(CaseNumber, n);
  int32_t atLeast = 0;
  const auto count = [&] { atLeast += FitResults.ChiSqObs >= observed.ChiSqObs; };
  if (Pool == nullptr) {
    for (int32_t k = 1; k <= n; ++k) {
      model.Draw();
      FitCurrentReplicate();
      count();
      progress.Done(k);
    }
  } else {
    int32_t submitted = 0, taken = 0;
    while (taken < n) {
      while (submitted < n && Pool->HasRoom()) {
        model.Draw();
        FitJob job = JobFromCurrentDataSet();
        job.Replicate = true;
        Pool->Submit(std::move(job));
        ++submitted;
      }
      const std::optional<FitOutcome> outcome = Pool->TakeReady();
      if (!outcome) {
        Pool->Wait();
        continue;
      }
      if (!outcome->LostWorker.empty())
        UserIO::RunAbort("\nStopped at bootstrap replicate " + IntToStr(taken + 1) + " of case " +
                         IntToStr(CaseNumber) + ": " + outcome->LostWorker +
                         ". The report is left as it was.");
      TakeOutcome(*outcome);
      count();
      progress.Done(++taken);
    }
  }
  FitResults = observed;
  const Extended p = static_cast<Extended>(1 + atLeast) / (n + 1);
  FitResults.PBoot = p;
  FitResults.PBootSE = std::sqrt(p * (1 - p) / n);
  // The interval of the replicates' exceedance rate, which p_boot estimates: exact also where all or no
  // replicates reach the case's statistic (there the standard error above is 0).
  const RateInterval interval = ClopperPearson(atLeast, n);
  FitResults.PBootLower = interval.Lower;
  FitResults.PBootUpper = interval.Upper;
}

}  // namespace quorvel
