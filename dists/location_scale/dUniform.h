// The uniform family on [Min, Max], its estimators that start from the observed range, and the ready-made
// Standard_Uniform.
#pragma once

#include "dFamilyTable.h"

namespace quorvel {

class UniformRV : public GenericRV {
 public:
  UniformRV();

  Extended Random() override;
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended InverseCDF(Extended P) override;
  Extended RawMoment(int16_t N) override;
  Extended ConditionalRawMoment(Extended FromX, Extended ToX, int16_t N) override;
  // The central moments in closed form, (Max - Min)^N/(2^N (N + 1)) for even N: from the raw moments they
  // cancel where the range is small against the location.
  Extended CenMoment(int16_t N) override;
  Extended Mean() override;
  Extended Variance() override;
  void PDFs(int32_t N, const double* X, double* Out) override;
  void LnPDFs(int32_t N, const double* X, double* Out) override;
  void EstimatesFromPercentiles(int16_t PassNPercentiles, const RealAr1& PassXValues,
                                const RealAr1& PassTargetCDFs, const std::string& ParmCodes) override;
  void EstimatesFromChiSquare(int16_t PassNBins, const RealAr1& PassBinBounds, const RealAr1& PassBinProbs,
                              const std::string& ParmCodes) override;
  void EstimatesFromObservations(int16_t PassNObservations, const RealAr1& PassObservations,
                                 const std::string& ParmCodes) override;
  void EstimatesFromYNProbitLnLike(int16_t PassNObservations, const RealAr1& PassConstants,
                                   const IntAr1& PassNTrials, const IntAr1& PassNGreater,
                                   const std::string& ParmCodes) override;
  void EstimatesFromYNProbitChiSq(int16_t PassNObservations, const RealAr1& PassConstants,
                                  const IntAr1& PassNTrials, const IntAr1& PassNGreater,
                                  const std::string& ParmCodes) override;

  // Min must be below Max; otherwise the object is left uninitialised with the problem in CalcResult.
  void Init(Extended PassMin, Extended PassMax);
  // ObsMin and ObsMax from Observations[1..N], widened by NearlyZero and then by ExpandFac of the range; a
  // code "F" keeps the current bound, "I" rounds it outward. Writes the range found.
  void SetObsMinMax(int16_t PassNObservations, const RealAr1& PassObservations, const std::string& ParmCodes,
                    Extended ExpandFac);

  Extended Min = 0;
  Extended Max = 0;
  Extended Range = 0;
  Extended ObsMin = 0;
  Extended ObsMax = 0;

  static constexpr FamilyTable<UniformRV> Table{
      {.Name = "Uniform"}, {{"Min", &UniformRV::Min}, {"Max", &UniformRV::Max, AbovePrevious}}};
};

// Uniform(0,1), ready from start-up for the whole run.
extern UniformRV* Standard_Uniform;

inline constexpr ConstructorProc UniformCF = FamilyTable<UniformRV>::Make;
inline constexpr FactoryProc UniformDF = FamilyTable<UniformRV>::Build;

// Registers "Uniform" and makes Standard_Uniform.
void StartDUniform();

}  // namespace quorvel
