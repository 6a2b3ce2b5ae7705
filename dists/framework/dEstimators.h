// The estimator objects behind the estimation operations of GenericRV: simplex searches whose error installs
// the trial parameters in the distribution and measures its misfit to moments, percentiles, bin proportions,
// observations or psychometric data.
#pragma once

#include <cstdint>
#include <string>

#include "VSimplex.h"
#include "dgeneric.h"

namespace quorvel {

// The score of a trial whose parameters the distribution refused (moment, percentile, bin and likelihood
// fits).
inline constexpr Extended InfeasibleTrialError = 9999999999.0L;

// The parameter list and the distribution being fitted, and the course every estimation follows. An estimator
// lives for one estimation call; the data arrays belong to the caller.
class DistributionEstimator : public SimplexObj {
 public:
  // Searches from RV's current parameters, varying those ParmCodes mark. Afterwards RV holds the best
  // parameters found and GlobalSimplexMinimum the error there.
  void Estimate(const std::string& ParmCodes);

  ParameterSet PList;
  GenericRV* RV;

 protected:
  explicit DistributionEstimator(GenericRV& PassRV);
  // Installs Parameters[1..NParms] in RV through its parameter list; false when RV refused them.
  bool InstallTrial();
  // After the search, before its minimum is published: the likelihood fit installs its last point here when
  // its trials were taken without installing them.
  virtual void AfterSearch() {}
};

class MomentEstimator final : public DistributionEstimator {
 public:
  MomentEstimator(GenericRV& PassRV, int16_t PassNMoments, const RealAr1& PassMoments);
  Extended Error() override;

  int16_t NMoments;
  const RealAr1* Moments;
};

class PercentileEstimator final : public DistributionEstimator {
 public:
  PercentileEstimator(GenericRV& PassRV, int16_t PassNPercentiles, const RealAr1& PassXValues,
                      const RealAr1& PassTargetCDFs);
  Extended Error() override;

  int16_t NPercentiles;
  const RealAr1* XValues;
  const RealAr1* TargetCDFs;
};

class BinEstimator final : public DistributionEstimator {
 public:
  BinEstimator(GenericRV& PassRV, int16_t PassNBins, const RealAr1& PassBinBounds,
               const RealAr1& PassBinProbs);
  Extended Error() override;

  int16_t NBins;
  const RealAr1* BinBounds;
  const RealAr1* BinProbs;
};

class MaximumLikelihoodEstimator final : public DistributionEstimator {
 public:
  MaximumLikelihoodEstimator(GenericRV& PassRV, int16_t PassNObservations, const RealAr1& PassObservations);
  // On the fast path a trial the distribution can take in double (TrialNegLnLikelihood) is not installed;
  // the others are, as always.
  Extended Error() override;

  int16_t NObservations;
  const RealAr1* Observations;

 private:
  // The search ends at its best point: when that was not installed, it is installed now and scored the full
  // way, so that the distribution holds it and the minimum is its long-double likelihood.
  void AfterSearch() override;
  // The observations stay as they are while the search runs: converted and summarised once.
  SampleBinding Bound;
  // The last trial's parameters are in the distribution.
  bool LastTrialInstalled = true;
};

// Psychometric data: stimulus values, trial counts and response counts; M alternatives for forced choice.
class ProbitEstimator : public DistributionEstimator {
 protected:
  ProbitEstimator(GenericRV& PassRV, int16_t PassM, int16_t PassNObservations, const RealAr1& PassConstants,
                  const IntAr1& PassNTrials, const IntAr1& PassNGreater);

 public:
  int16_t M;
  int16_t NObservations;
  const RealAr1* Constants;
  const IntAr1* NTrials;
  const IntAr1* NGreater;
};

class YNProbitLnLikeEstimator final : public ProbitEstimator {
 public:
  YNProbitLnLikeEstimator(GenericRV& PassRV, int16_t PassNObservations, const RealAr1& PassConstants,
                          const IntAr1& PassNTrials, const IntAr1& PassNGreater);
  Extended Error() override;
};

class YNProbitChiSqEstimator final : public ProbitEstimator {
 public:
  YNProbitChiSqEstimator(GenericRV& PassRV, int16_t PassNObservations, const RealAr1& PassConstants,
                         const IntAr1& PassNTrials, const IntAr1& PassNGreater);
  Extended Error() override;
};

class mAFCProbitLnLikeEstimator final : public ProbitEstimator {
 public:
  mAFCProbitLnLikeEstimator(GenericRV& PassRV, int16_t PassM, int16_t PassNObservations,
                            const RealAr1& PassConstants, const IntAr1& PassNTrials,
                            const IntAr1& PassNGreater);
  Extended Error() override;
};

class mAFCProbitChiSqEstimator final : public ProbitEstimator {
 public:
  mAFCProbitChiSqEstimator(GenericRV& PassRV, int16_t PassM, int16_t PassNObservations,
                           const RealAr1& PassConstants, const IntAr1& PassNTrials,
                           const IntAr1& PassNGreater);
  Extended Error() override;
};

}  // namespace quorvel
