// The generalised error (exponential power) family: density proportional to exp(-|x - Mu|^Shape/(2 Scale)),
// the normal with variance Scale at Shape 2. Its distribution function and quantile come from an embedded
// real-shape gamma.
#pragma once

#include "dFamilyTable.h"
#include "dRNGamma.h"

namespace quorvel {

class GenErrRV : public GenericRV {
 public:
  GenErrRV();

  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended InverseCDF(Extended P) override;
  // Odd central moments are 0; even ones are the base class's integrals.
  Extended CenMoment(int16_t N) override;
  Extended Median() override;
  Extended Mean() override;
  Extended RawSkewness() override;
  // The plotting range: out from Mu until the density falls to a hundredth of its peak.
  void SetBounds(Extended& BotVal, Extended& TopVal) override;

  // Scale and Shape must be positive.
  void Init(Extended PassMu, Extended PassScale, Extended PassShape);

  Extended Mu = 0;
  Extended Scale = 0;
  Extended Shape = 0;
  Extended C = 0;              // 2/Shape
  Extended Constan = 0;        // the density's normalising factor
  Extended TwoScale = 0;       // 2 Scale
  Extended TwoScaleShape = 0;  // 2 Scale Shape

  static constexpr FamilyTable<GenErrRV> Table{
      {.Name = "GenErr"},
      {{"Mu", &GenErrRV::Mu}, {"Scale", &GenErrRV::Scale, Above(0)}, {"Shape", &GenErrRV::Shape, Above(0)}}};

 private:
  // |X - Mu|^Shape/(2 Scale) is gamma with shape 1/Shape and rate 1: PGamma holds it divided by Shape.
  RNGammaRV PGamma;
};

inline constexpr ConstructorProc GenErrCF = FamilyTable<GenErrRV>::Make;
inline constexpr FactoryProc GenErrDF = FamilyTable<GenErrRV>::Build;

void StartDGenErr();

}  // namespace quorvel
