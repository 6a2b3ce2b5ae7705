// InfMix(RV1,MixParm,RV2): a continuous mixture. X given theta follows RV1 with its parameter number MixParm
// equal to theta, and theta follows RV2.
#pragma once

#include <cstdint>
#include <string>

#include "VFuncObj.h"
#include "VParse.h"
#include "dMultiBasis.h"

namespace quorvel {

class InfMixRV;

// RV2.PDF(theta) times a function of RV1 with its mixed parameter set to theta: the three integrands.
class InfMixIntegrand : public RealFunctionObject {
 public:
  explicit InfMixIntegrand(InfMixRV& PassParent) : Parent(PassParent) {}
  Extended F(Extended Theta) override;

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
  // The base class's search (continuous RV1), started from a bracket about RV1's quantile with its parameter
  // at RV2's median: a search from the limits would spend most of its time on the slow integrals far out.
  Extended InverseCDF(Extended P) override;

  // PassMixParm must number a parameter of RV1 (else a refusal); the range covers RV1's ranges with the
  // parameter at RV2's two limits.
  void Init(int16_t PassMixParm);

  GenericRV* RV1() const { return Basis(1); }
  GenericRV* RV2() const { return Basis(2); }
  // RV1 with its mixed parameter at Theta: true when RV1 accepted the value.
  bool SetMixed(Extended Theta);

  int16_t MixParm = 0;
  InfMixMoment MomentIntegrand{*this};
  InfMixPDF PDFIntegrand{*this};
  InfMixCDF CDFIntegrand{*this};

 protected:
  void InitOwn(const OwnParmValues&) override { Init(MixParm); }

 private:
  // The weighted sum of Of(RV1) over the values of a discrete (or the point masses of a mixed) RV2.
  template <class Fn>
  Extended SumOverValues(Fn Of);
  // The integral of Integrand over RV2's range; Message reports non-convergence.
  Extended IntegralOverRange(RealFunctionObject& Integrand, const char* Message);
  static void BuildName(const void* Owner, std::string& Name);

  // RV1's own value of the mixed parameter, which it gets back after every operation.
  Extended GivenValue = 0;
  friend class MixingScope;
};

// A new InfMix of RV1 and RV2, which it takes over, initialised with MixParm.
void InitInfMixDist(RandomVariable& NewDist, RandomVariable RV1, RandomVariable RV2, int16_t MixParm);

void InfMixCF(RandomVariable& RV);
void InfMixDF(RandomVariable& RV, ParsedCommandType& PC);

// Registers "InfMix".
void StartDInfMix();

}  // namespace quorvel
