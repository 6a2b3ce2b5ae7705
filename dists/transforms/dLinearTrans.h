// LinearTrans(basis,A,B): the distribution of A*X + B for a basis X.
#pragma once

#include "dTransform.h"

namespace quorvel {

class LinearTransRV : public TransformRV {
 public:
  LinearTransRV();

  Extended Mean() override;
  Extended Variance() override;
  Extended Image(Extended X) const override { return A * X + B; }
  Extended PreImage(Extended Y) const override { return (Y - B) / A; }

  // Multiplier 0 is refused: the result would be a single value, and every function divides by A.
  void Init(Extended Multiplier, Extended Addend);

  Extended A = 0;
  Extended B = 0;
  bool PositiveA = false;

  static constexpr FamilyTable<LinearTransRV> Table{
      {.Name = "LinearTrans", .BasisFailure = PretransformedFailure},
      {{"Multiply", &LinearTransRV::A, AnyReal, 'F'}, {"Add", &LinearTransRV::B, AnyReal, 'F'}}};

 protected:
  Extended ContinuousPDF(Extended Y, Extended X) override;
};

inline constexpr ConstructorProc LinearTransCF = FamilyTable<LinearTransRV>::Make;
inline constexpr FactoryProc LinearTransDF = BuildWithBasis<LinearTransRV>;
// A new LinearTrans of OldDist, which it takes over, initialised with Multiplier and Addend.
void InitLinearTransDist(RandomVariable& NewDist, RandomVariable OldDist, Extended Multiplier,
                         Extended Addend);

// Registers "LinearTrans".
void StartDLinearTrans();

}  // namespace quorvel
