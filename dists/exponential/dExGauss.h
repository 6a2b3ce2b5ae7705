// The ex-Gaussian family: the sum of a normal (Mu, Sigma) and an independent exponential with rate Rate,
// the classic reaction-time distribution. Its variants with other third parameters derive from it.
#pragma once

#include "dFamilyTable.h"

namespace quorvel {

class ExGaussianRV : public GenericRV {
 public:
  ExGaussianRV();

  Extended Random() override;
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  // Closed forms of every order from the cumulants of the normal and exponential parts.
  Extended RawMoment(int16_t N) override;
  Extended CenMoment(int16_t N) override;
  Extended Mean() override;
  Extended Variance() override;
  void PDFs(int32_t N, const double* X, double* Out) override;
  void LnPDFs(int32_t N, const double* X, double* Out) override;

  // Sigma and Rate must be positive; otherwise the object is left uninitialised with the problem in
  // CalcResult. The variants take their own third parameter here.
  virtual void Init(Extended PassMu, Extended PassSigma, Extended PassRate);

  Extended Mu = 0;
  Extended Sigma = 0;
  Extended Rate = 0;

  static constexpr FamilyTable<ExGaussianRV> Table{{.Name = "ExGaussian", .RegistryTypes = "RRUUU"},
                                                   {{"Mu", &ExGaussianRV::Mu},
                                                    {"Sigma", &ExGaussianRV::Sigma, Above(0)},
                                                    {"Rate", &ExGaussianRV::Rate, Above(0)}}};

 protected:
  // Stores checked parameters and sets the bounds; the caller ends its Init with EndInit.
  void SetParameters(Extended PassMu, Extended PassSigma, Extended PassRate);

 private:
  // e^((Rate Sigma)^2/2 + (Mu - X) Rate) times Phi((X - Mu)/Sigma - Rate Sigma): the term shared by the
  // density and the distribution function.
  Extended ExponentialNormalTerm(Extended X) const;

  Extended RateSigma = 0;
};

inline constexpr ConstructorProc ExGaussianCF = FamilyTable<ExGaussianRV>::Make;
inline constexpr FactoryProc ExGaussianDF = FamilyTable<ExGaussianRV>::Build;

// Registers "ExGaussian".
void StartDExGauss();

}  // namespace quorvel
