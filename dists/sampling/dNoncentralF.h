// The noncentral F family: a Poisson mixture of incomplete beta ratios, with a central F for noncentrality 0.
#pragma once

#include "dF.h"
#include "dFamilyTable.h"

namespace quorvel {

class NoncentralFRV : public GenericRV {
 public:
  NoncentralFRV();
  ~NoncentralFRV() override;

  Extended CDF(Extended X) override;
  Extended Mean() override;
  Extended Variance() override;
  // E[F^N] in closed form where it exists (dfdenom > 2N): (d2/d1)^N E[chi'^(2N)(d1, noncen)]
  // E[chi^(-2N)(d2)], = (d2/d1)^N Gamma(N + d1/2) Gamma(d2/2 - N)/Gamma(d2/2) sum_j C(N, j)
  // (noncen/2)^j/Gamma(j + d1/2). Otherwise the base class's integral over the bounds.
  Extended RawMoment(int16_t N) override;

  // Both degrees of freedom must exceed 1 and the noncentrality must not be negative.
  void Init(Extended PassDFNum, Extended PassDFDenom, Extended PassNonc);

  Extended DFNum = 0;
  Extended DFDenom = 0;
  Extended PNonc = 0;
  Extended SqrtPNonc = 0;
  static constexpr Extended DFSearchMax = 5000;  // upper end of the search range of all three parameters
  FRV CentralF;                                  // used when the noncentrality is (nearly) 0
  bool UseCentral = false;

  static constexpr FamilyTable<NoncentralFRV> Table{
      {.Name = "NoncentralF"},
      {{"dfnum", &NoncentralFRV::DFNum, Between(1, DFSearchMax)},
       {"dfdenom", &NoncentralFRV::DFDenom, Between(1, DFSearchMax)},
       {"noncen", &NoncentralFRV::PNonc, Between(0, DFSearchMax)}}};

 private:
  // The CDF on the whole half line, without the bounds; Init sets the bounds from it.
  Extended SupportCDF(Extended X);
};

inline constexpr ConstructorProc NoncentralFCF = FamilyTable<NoncentralFRV>::Make;
inline constexpr FactoryProc NoncentralFDF = FamilyTable<NoncentralFRV>::Build;

void StartDNoncentralF();

}  // namespace quorvel
