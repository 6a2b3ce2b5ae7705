// The three-parameter Wald distribution: the first-passage time of a Wiener process with drift Mu and
// diffusion standard deviation Sigma from 0 to a barrier at A (inverse Gaussian, mean A/Mu, shape
// A^2/Sigma^2).
#pragma once

#include "dFamilyTable.h"

namespace quorvel {

class Wald3RV : public GenericRV {
 public:
  Wald3RV();

  // Michael, Schucany and Haas (1976): one normal, then one uniform.
  Extended Random() override;
  Extended PDF(Extended X) override;
  // The two-term closed form; where (X Mu + A)/(Sigma sqrt X) exceeds 5.5 the second term takes an asymptotic
  // form, good to a few parts in 1e4 of that term (about 1e-5 in the CDF at typical parameters).
  Extended CDF(Extended X) override;
  Extended Mean() override;
  Extended Variance() override;
  void PDFs(int32_t N, const double* X, double* Out) override;
  void LnPDFs(int32_t N, const double* X, double* Out) override;

  // All three parameters must be positive; otherwise the object is left uninitialised.
  void Init(Extended PassMu, Extended PassSigma, Extended PassA);

  Extended Mu = 0;
  Extended Sigma = 0;
  Extended A = 0;
  Extended SigmaSqr = 0;
  Extended TwoSigmaSqr = 0;
  // e^(2 A Mu/Sigma^2), its exponent capped at MaxExp; the CDF uses it only where the exponent is below 15.
  Extended ExpTerm = 0;

  static constexpr FamilyTable<Wald3RV> Table{{.Name = "Wald3"},
                                              {{"Mu", &Wald3RV::Mu, Above(0)},
                                               {"Sigma", &Wald3RV::Sigma, Above(0), 'F'},
                                               {"A", &Wald3RV::A, Above(0)}}};

 private:
  // The CDF's closed form at X > 0, without the bounds.
  Extended Below(Extended X) const;
};

inline constexpr ConstructorProc Wald3CF = FamilyTable<Wald3RV>::Make;
inline constexpr FactoryProc Wald3DF = FamilyTable<Wald3RV>::Build;

// Registers "Wald3".
void StartDWald3();

}  // namespace quorvel
