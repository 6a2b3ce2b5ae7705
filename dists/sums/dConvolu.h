// Convolution(b1,b2[,b3,...]): the sum of independent bases (more than two nest to the right), and
// ConvolutionIID(N,basis): the sum of N independent copies of one basis.
#pragma once

#include <string>

#include "VParse.h"
#include "dSumOfTwo.h"

namespace quorvel {

class ConvolutionRV : public SumOfTwoRV {
 public:
  ConvolutionRV();

  // The product of the bases' MGFs.
  Extended MGF(Extended Theta) override;
  // Third central moments add: the signed cube root of the sum of the bases' cubed RawSkewness values.
  Extended RawSkewness() override;

  void Init() { InitSum(BuildName); }
  // The bases become PassRV1 and PassRV2, owned by this object, and Init runs.
  void InitFrom2RVs(RandomVariable PassRV1, RandomVariable PassRV2);

  // Its RV1 and RV2 are the two bases; Sum is the point at which the density is wanted.
  PDF_Product Product;

 protected:
  RealFunctionObject& DensityIntegrand(Extended X) override;
  DisplayName::Builder NameBuilder() const override { return BuildName; }

 private:
  static void BuildName(const void* Owner, std::string& Name);
};

// A name that begins with "Convolution(" loses those 12 characters and its last one, so that nested
// convolutions are named flat: Convolution(A,B) becomes A,B.
void KillConvInName(std::string& S);

void ConvolutionCF(RandomVariable& RV);
void ConvolutionDF(RandomVariable& RV, ParsedCommandType& PC);
void ConvolutionIIDCF(RandomVariable& RV);
// ConvolutionIID(N,basis), 1 < N <= 20, is Convolution of N copies of the basis text.
void ConvolutionIIDDF(RandomVariable& RV, ParsedCommandType& PC);

// Registers "Convolution" and "ConvolutionIID".
void StartDConvolu();

}  // namespace quorvel
