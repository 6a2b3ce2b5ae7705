// The normal family: density, the AS 66 normal integral, the AS 241 quantile, polar variates,
// and the ready-made Standard_Normal. It is the model every family module follows.
#pragma once

#include "dFamilyTable.h"

namespace quorvel {

class NormalRV : public GenericRV {
 public:
  NormalRV();

  Extended Random() override;
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended MGF(Extended Theta) override;
  Extended InverseCDF(Extended P) override;
  Extended RawMoment(int16_t N) override;
  Extended CenMoment(int16_t N) override;
  Extended Mean() override;
  Extended Variance() override;
  Extended RawSkewness() override;
  Extended Kurtosis() override;
  // From the sample's count, mean and centred sum of squares when every observation is inside the bounds;
  // otherwise observation by observation, with the penalty.
  Extended LnLikelihood(int16_t N, const RealAr1& Obs) override;
  void PDFs(int32_t N, const double* X, double* Out) override;
  void LnPDFs(int32_t N, const double* X, double* Out) override;
  const NormalKernel* NormalLnPDF() override;
  // Mu as it is, Sigma as the square root of its value (its list transform), in double; the bounds are
  // Mu -+ ZExtreme Sigma in double.
  TrialStatus NormalTrial(const double*& Coords, NormalTrialValues& Values) override;

  // Sigma must be positive; otherwise the object is left uninitialised with the problem in CalcResult.
  void Init(Extended PassMu, Extended PassSigma);

  Extended Mu = 0;
  Extended Sigma = 0;

  static constexpr FamilyTable<NormalRV> Table{
      {.Name = "Normal"}, {{"Mu", &NormalRV::Mu}, {"Sigma", &NormalRV::Sigma, Above(0)}}};

 private:
  // (1/Sigma)/Sqrt2Pi, the density's factor, computed once per Init.
  Extended DensityScale = 0;
  // The batched kernel's parameters, made on first use after each Init.
  NormalKernel Kernel{};
  bool KernelMade = false;
};

// Number of standard deviations from Mu to each bound.
extern Extended ZExtreme;
// Normal(0,1), ready from start-up for the whole run.
extern NormalRV* Standard_Normal;

// The registry's constructor and factory routines.
inline constexpr ConstructorProc NormalCF = FamilyTable<NormalRV>::Make;
inline constexpr FactoryProc NormalDF = FamilyTable<NormalRV>::Build;

// Registers "Normal" and makes Standard_Normal.
void StartDNormal();

}  // namespace quorvel
