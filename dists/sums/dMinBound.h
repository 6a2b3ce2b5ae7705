// MinBound(b1,b2): the upper bound min(1, F1 + F2) on the distribution function of the faster of two
// racers, whatever their dependence.
#pragma once

#include <string>

#include "VParse.h"
#include "dMultiBasis.h"

namespace quorvel {

class MinBoundRV : public MultiBasisRV {
 public:
  MinBoundRV();

  Extended CDF(Extended X) override;

  // The racers' common kind (reported and left as it was when they differ), their parameters, the range up
  // to where the bound reaches 1, and the name.
  void Init();

  GenericRV* Basis1() const { return Basis(1); }
  GenericRV* Basis2() const { return Basis(2); }

 protected:
  void InitOwn(const OwnParmValues&) override { Init(); }

 private:
  // The smallest X in [Lo, Hi] at which the bound reaches 1, Hi being a point where it is 1 (Hi itself when
  // the bound is not below 1 at Lo or not 1 at Hi).
  Extended WhereTheBoundReachesOne(Extended Lo, Extended Hi);
  static void BuildName(const void* Owner, std::string& Name);
};

void MinBoundCF(RandomVariable& RV);
void MinBoundDF(RandomVariable& RV, ParsedCommandType& PC);

// Registers "MinBound".
void StartDMinBound();

}  // namespace quorvel
