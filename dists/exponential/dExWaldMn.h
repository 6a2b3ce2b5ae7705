// The ex-Wald with its exponential component given by its mean ExpMean instead of its rate.
#pragma once

#include "dExWald.h"

namespace quorvel {

class ExWaldMnRV : public ExWaldRV {
 public:
  ExWaldMnRV();

  // All four must be positive (each refused with its own message); then the ex-Wald checks with
  // Lambda = 1/ExpMean.
  void Init(Extended PassMu, Extended PassSigma, Extended PassA, Extended PassExpMean) override;

  Extended ExpMean = 0;

  static constexpr FamilyTable<ExWaldMnRV> Table{{.Name = "ExWaldMn"},
                                                 {{"Mu", &ExWaldMnRV::Mu, Above(0)},
                                                  {"Sigma", &ExWaldMnRV::Sigma, Above(0), 'F'},
                                                  {"A", &ExWaldMnRV::A, Above(0)},
                                                  {"OneOverRate", &ExWaldMnRV::ExpMean, Above(0)}}};
};

inline constexpr ConstructorProc ExWaldMnCF = FamilyTable<ExWaldMnRV>::Make;
inline constexpr FactoryProc ExWaldMnDF = FamilyTable<ExWaldMnRV>::Build;

// Registers "ExWaldMn".
void StartDExWaldMn();

}  // namespace quorvel
