// Bounded(basis,Min,Max) and BoundedP(basis,PMin,PMax): the basis with every value below Min moved onto Min
// and every value above Max onto Max; BoundedP gives the limits as probabilities of the basis.
#pragma once

#include <cstdint>

#include "dOneBasis.h"

namespace quorvel {

class BoundedRV : public LimitedRV {
 public:
  BoundedRV();

  bool LegalValue(Extended X) override;
  Extended NearestLegal(Extended X) override;
  Extended IthValue(int32_t I) override;
  Extended Random() override;
  // The probabilities piled up at the limits, and the basis's density or probabilities between them.
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended InverseCDF(Extended P) override;
  Extended RawMoment(int16_t N) override;
  // Mixed: the two point masses and the basis's part between them, each about the mean.
  Extended Variance() override;

  GenericRV* Unbounded() const { return Basis(); }

  // A continuous basis gives a mixed variable, a discrete one a discrete variable; a mixed basis is refused,
  // and so are limits that leave no range.
  void Init(Extended PassLowX, Extended PassHiX);

  Extended MidPr = 0;
  Extended HiTailPr = 0;
  // Discrete basis: numbers of basis values below LowerBound and above UpperBound, and whether the limits are
  // basis values themselves.
  int32_t BelowBound = 0;
  int32_t AboveBound = 0;
  bool LowerBoundInUnbounded = false;
  bool UpperBoundInUnbounded = false;

  static constexpr FamilyTable<BoundedRV> Table{
      {.Name = "Bounded", .BasisFailure = "Error initializing unBounded distribution."},
      {{"Min", &BoundedRV::LowerCutoffX, AnyReal, 'F'}, {"Max", &BoundedRV::UpperCutoffX, AnyReal, 'F'}}};

 protected:
 private:
  // A continuous basis leaves probability below the lower limit (above the upper limit).
  bool MassAtLower() const { return Unbounded()->LowerBound < LowerBound; }
  bool MassAtUpper() const { return Unbounded()->UpperBound > UpperBound; }
};

inline constexpr ConstructorProc BoundedCF = FamilyTable<BoundedRV>::Make;
// Mode 1: limits as values ("Bounded"); mode 2: as probabilities ("BoundedP").
inline constexpr FactoryProc BoundedDF = BuildLimited<BoundedRV, false>;
inline constexpr FactoryProc BoundedPDF = BuildLimited<BoundedRV, true>;
// A new Bounded of OldDist, which it takes over, initialised with the two limits.
void InitBoundedDist(RandomVariable& NewDist, RandomVariable OldDist, Extended LoTruncPoint,
                     Extended HiTruncPoint);

// Registers "Bounded" and "BoundedP".
void StartDBounded();

}  // namespace quorvel
