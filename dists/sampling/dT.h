// Student's t family with real df >= 1: the CDF and variates through an embedded F(1, df), and a normal
// approximation beyond 50000 df.
#pragma once

#include <memory>

#include "dF.h"
#include "dFamilyTable.h"
#include "dNormal.h"

namespace quorvel {

class TRV : public GenericRV {
 public:
  TRV();
  ~TRV() override;

  Extended Random() override;
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended Mean() override;
  Extended Variance() override;
  Extended RawSkewness() override;
  Extended Kurtosis() override;

  // df must be at least 1; otherwise the object is left uninitialised with the problem in CalcResult.
  void Init(Extended PassDF);

  Extended RDF = 0;
  Extended LnGamHalfSum = 0;  // ln Gamma((1 + df)/2)
  Extended LnGamHalf = 0;     // ln Gamma(df/2)
  Extended SqrtPiRDF = 0;
  FRV ParentF;  // F(1, df): t^2 follows it
  // Normal(0, sqrt(df/(df - 2))), made the first time df exceeds NormalApproxFrom, then kept.
  std::unique_ptr<NormalRV> NormalApprox;
  bool EvenMomentWarned = false;
  bool NormalConstructed = false;
  bool UsingNormalApprox = false;

  static constexpr Extended NormalApproxFrom = 50000;

  static constexpr FamilyTable<TRV> Table{{.Name = "t"}, {{"df", &TRV::RDF, Above(1), 'I'}}};

 private:
  // Reports the missing moment the first time only, and gives Unknown.
  Extended MissingMoment(const char* Message);
};

inline constexpr ConstructorProc TCF = FamilyTable<TRV>::Make;
inline constexpr FactoryProc TDF = FamilyTable<TRV>::Build;

void StartDT();

}  // namespace quorvel
