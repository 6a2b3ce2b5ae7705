// InfMix(RV1,MixParm,RV2): a continuous mixture. X given theta follows RV1 with its parameter number MixParm
// equal to theta, and theta follows RV2.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "VFuncObj.h"
#include "VParse.h"
#include "dLimitTail.h"
#include "dMultiBasis.h"

namespace quorvel {

class InfMixRV;

// RV2.PDF(theta) times a function of RV1 with its mixed parameter set to theta: the three integrands.
class InfMixIntegrand : public RealFunctionObject {
 public:
  explicit InfMixIntegrand(InfMixRV& PassParent) : Parent(PassParent) {}
  Extended F(Extended Theta) override;
  // The function of RV1 alone at theta (0 where RV1 refuses theta).
  Extended OfTheta(Extended Theta);

 protected:
  // The function of RV1, already set to theta.
  virtual Extended OfRV1(GenericRV& RV1) = 0;

  InfMixRV& Parent;
};

class InfMixMoment final : public InfMixIntegrand {
 public:
  using InfMixIntegrand::InfMixIntegrand;
  int16_t N = 0;

 protected:
  Extended OfRV1(GenericRV& RV1) override { return RV1.RawMoment(N); }
};

class InfMixPDF final : public InfMixIntegrand {
 public:
  using InfMixIntegrand::InfMixIntegrand;
  Extended X = 0;

 protected:
  Extended OfRV1(GenericRV& RV1) override { return RV1.PDF(X); }
};

class InfMixCDF final : public InfMixIntegrand {
 public:
  using InfMixIntegrand::InfMixIntegrand;
  Extended X = 0;

 protected:
  Extended OfRV1(GenericRV& RV1) override { return RV1.CDF(X); }
};

// E[(X - Centre)^N | theta] from RV1's own mean and central moments, which about the mixture's mean holds no
// cancellation of large raw moments and needs only RV1's closed forms where RV1 has them.
class InfMixCentral final : public InfMixIntegrand {
 public:
  using InfMixIntegrand::InfMixIntegrand;
  int16_t N = 0;
  Extended Centre = 0;

 protected:
  Extended OfRV1(GenericRV& RV1) override;
};

class InfMixRV : public MultiBasisRV {
 public:
  InfMixRV();

  bool LegalValue(Extended X) override;
  Extended NearestLegal(Extended X) override;
  Extended IthValue(int32_t I) override;
  // theta from RV2, then a draw of RV1 with its parameter at theta.
  Extended Random() override;
  // Integrals over a continuous RV2, sums over the values of a discrete one.
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended RawMoment(int16_t N) override;
  // About the mixture's mean, from RV1's conditional moments (the law of total variance for N = 2), so that
  // the variance of a discrete mixture is not a sum over values that stops where RV1 with its own parameter
  // stops, and no raw moments cancel.
  Extended CenMoment(int16_t N) override;
  // A continuous mixture's quantile is bracketed about RV1's quantile with its parameter at RV2's median and
  // found by Brent's method: a search from the limits would spend most of its time on the slow integrals far
  // out, and bisection on some fifty of them.
  Extended InverseCDF(Extended P) override;

  // PassMixParm must number a parameter of RV1 (else a refusal); the range covers RV1's ranges with the
  // parameter at RV2's two limits, and so do the values of a discrete mixture.
  void Init(int16_t PassMixParm);

  GenericRV* RV1() const { return Basis(1); }
  GenericRV* RV2() const { return Basis(2); }
  // RV1 with its mixed parameter at Theta: true when RV1 accepted the value.
  bool SetMixed(Extended Theta);

  int16_t MixParm = 0;
  InfMixMoment MomentIntegrand{*this};
  InfMixPDF PDFIntegrand{*this};
  InfMixCDF CDFIntegrand{*this};
  InfMixCentral CentralIntegrand{*this};

 protected:
  void InitOwn(const OwnParmValues&) override { Init(MixParm); }

 private:
  // The weighted sum of Of(RV1) over the values of a discrete (or the point masses of a mixed) RV2.
  template <class Fn>
  Extended SumOverValues(Fn Of);
  // The integral of Integrand over RV2's range by Gauss-Kronrod quadrature on pieces that end at RV2's
  // quantiles (ThetaEnds): the pieces follow the mixing mass, also where its density is unbounded at a limit
  // (RNGamma with a shape below 1). RV2's mass beyond each limit counts too, spread as its density continues
  // past the limit (LimitTail), so that the mixture's probabilities add up to 1 (RNGamma(0.7,1) leaves 1.1e-6
  // below its lower limit and 2.9e-7 above its upper one). Message reports non-convergence.
  Extended IntegralOverRange(InfMixIntegrand& Integrand, const char* Message);
  // The ends of the first pieces of the integrals over theta, from RV2's limits and quantiles.
  void PlaceThetaEnds();
  // The values of a discrete mixture (see Init).
  void ListValues();
  static void BuildName(const void* Owner, std::string& Name);

  // RV1's own value of the mixed parameter, which it gets back after every operation.
  Extended GivenValue = 0;
  std::array<Extended, 17> ThetaEnds{};
  int16_t NThetaEnds = 0;
  // RV2's probability below its lower limit and above its upper one: what its CDF leaves there.
  std::array<LimitTail, 2> MixingTails{};
  // The values of a discrete mixture: NValues whole numbers from FirstWhole when RV1's values are whole
  // numbers, otherwise the sorted values of RV1 with its parameter at RV2's limits.
  bool WholeValues = false;
  Extended FirstWhole = 0;
  SortedValues Listed;
  friend class MixingScope;
};

// A new InfMix of RV1 and RV2, which it takes over, initialised with MixParm.
void InitInfMixDist(RandomVariable& NewDist, RandomVariable RV1, RandomVariable RV2, int16_t MixParm);

void InfMixCF(RandomVariable& RV);
void InfMixDF(RandomVariable& RV, ParsedCommandType& PC);

// Registers "InfMix".
void StartDInfMix();

}  // namespace quorvel
