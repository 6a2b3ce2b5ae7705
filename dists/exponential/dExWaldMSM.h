// The ex-Wald given by the mean and standard deviation of its Wald component and the exponential mean, with
// the diffusion standard deviation fixed at 1.
#pragma once

#include "dExWald.h"
#include "dFamilyTable.h"

namespace quorvel {

class ExWaldMSMRV : public ExWaldRV {
 public:
  ExWaldMSMRV();

  // WaldMean and WaldSD must be at least 0.001 and ExpMean above 0.001; then the ex-Wald with Sigma = 1,
  // A = WaldMean^1.5/WaldSD, Mu = A/WaldMean and Lambda = 1/ExpMean.
  void Init(Extended PassWaldMean, Extended PassWaldSD, Extended PassExpMean);

  Extended WaldMean = 0;
  Extended WaldSD = 0;
  Extended ExpMean = 0;

  // The smallest Wald mean and SD, and the bound the exponential mean must exceed; also the search bounds. It
  // is the double nearest 0.001, as parameters read from text are, so that a given 0.001 meets it exactly.
  static constexpr Extended SmallestParm = 0.001;
  static constexpr FamilyTable<ExWaldMSMRV> Table{{.Name = "ExWaldMSM"},
                                                  {{"WaldMean", &ExWaldMSMRV::WaldMean, Above(SmallestParm)},
                                                   {"WaldSD", &ExWaldMSMRV::WaldSD, Above(SmallestParm)},
                                                   {"ExpMean", &ExWaldMSMRV::ExpMean, Above(SmallestParm)}}};

 private:
  // The four-parameter Init stays reachable through the ex-Wald interface only.
  using ExWaldRV::Init;
};

inline constexpr ConstructorProc ExWaldMSMCF = FamilyTable<ExWaldMSMRV>::Make;
inline constexpr FactoryProc ExWaldMSMDF = FamilyTable<ExWaldMSMRV>::Build;

// Registers "ExWaldMSM".
void StartDExWaldMSM();

}  // namespace quorvel
