// The ex-Wald family: the sum of a Wald3(Mu, Sigma, A) first-passage time and an independent exponential
// with rate Lambda, with the real part of the Faddeeva function its density needs. Its variants derive from
// it.
#pragma once

#include "dFamilyTable.h"
#include "dWald3.h"

namespace quorvel {

class ExWaldRV : public GenericRV {
 public:
  ExWaldRV();

  // The exponential draw first, then the Wald draw.
  Extended Random() override;
  // For Mu^2 >= 2 Lambda Sigma^2 through the CDF of a Wald with drift sqrt(Mu^2 - 2 Lambda Sigma^2),
  // otherwise through Re_W.
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended Mean() override;
  Extended Variance() override;
  // Batched for Mu^2 >= 2 Lambda Sigma^2; otherwise (the Faddeeva form) value by value.
  void PDFs(int32_t N, const double* X, double* Out) override;
  void LnPDFs(int32_t N, const double* X, double* Out) override;

  // All four parameters must be positive, and Mu^2 must differ from 2 Lambda Sigma^2 (the second Wald
  // basis would have drift 0); otherwise the object is left uninitialised with the problem in CalcResult.
  virtual void Init(Extended PassMu, Extended PassSigma, Extended PassA, Extended PassLambda);

  Extended Mu = 0;
  Extended Sigma = 0;
  Extended Lambda = 0;
  Extended A = 0;
  Extended Discriminant = 0;  // Mu^2 - 2 Lambda Sigma^2
  Extended SqrtDiscriminant = 0;
  Extended SigmaSqr = 0;

  static constexpr FamilyTable<ExWaldRV> Table{{.Name = "ExWald"},
                                               {{"Mu", &ExWaldRV::Mu, Above(0)},
                                                {"Sigma", &ExWaldRV::Sigma, Above(0), 'F'},
                                                {"A", &ExWaldRV::A, Above(0)},
                                                {"Lambda", &ExWaldRV::Lambda, Above(0)}}};

 protected:
 private:
  Wald3RV WaldBasis;   // Wald3(Mu, Sigma, A)
  Wald3RV WaldBasisH;  // Wald3(SqrtDiscriminant, Sigma, A)
};

// The real part of the Faddeeva function w(X + iY) = e^(-z^2) erfc(-iz) for X, Y >= 0: a three-term rational
// approximation when X > 3.9 or Y > 3, otherwise the series of the error function of complex argument.
Extended Re_W(Extended X, Extended Y);

inline constexpr ConstructorProc ExWaldCF = FamilyTable<ExWaldRV>::Make;
inline constexpr FactoryProc ExWaldDF = FamilyTable<ExWaldRV>::Build;

// Registers "ExWald".
void StartDExWald();

}  // namespace quorvel
