// ArcsinTrans(basis): the distribution of ArcSin(sqrt(Phi(X/2))) for a basis X, Phi the standard normal CDF.
#pragma once

#include "dTransform.h"

namespace quorvel {

// ArcSin(sqrt(Phi(X/2))) and its inverse 2 Phi^-1(sin^2 Y), through Standard_Normal's CDF and quantile.
Extended ArcsinTran(Extended X);
Extended InverseArcsinTran(Extended Y);

class ArcsinTransRV : public TransformRV {
 public:
  ArcsinTransRV();

  Extended Image(Extended X) const override { return ArcsinTran(X); }
  Extended PreImage(Extended Y) const override { return InverseArcsinTran(Y); }

  void Init();

  static constexpr FamilyTable<ArcsinTransRV> Table{
      {.Name = "ArcsinTrans", .BasisFailure = PretransformedFailure}, {}};

 protected:
  // The forward difference of CDF with the object's PDFDx; a mixed basis is not computed.
  Extended ContinuousPDF(Extended Y, Extended X) override;
};

inline constexpr ConstructorProc ArcsinTransCF = FamilyTable<ArcsinTransRV>::Make;
inline constexpr FactoryProc ArcsinTransDF = BuildWithBasis<ArcsinTransRV>;
// A new ArcsinTrans of OldDist, which it takes over, initialised.
void InitArcsinTransDist(RandomVariable& NewDist, RandomVariable OldDist);

// Registers "ArcsinTrans".
void StartDArcsinTrans();

}  // namespace quorvel
