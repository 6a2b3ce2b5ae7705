// Truncated(basis,Min,Max) and TruncatedP(basis,PMin,PMax): the basis conditioned on lying in [Min, Max];
// TruncatedP gives the limits as probabilities of the basis.
#pragma once

#include <cstdint>

#include "dOneBasis.h"

namespace quorvel {

class TruncatedRV : public LimitedRV {
 public:
  TruncatedRV();

  bool LegalValue(Extended X) override;
  Extended NearestLegal(Extended X) override;
  Extended IthValue(int32_t I) override;
  // Draws from the basis until a value lies in the range; by inversion when the range holds too little
  // probability for that to end soon.
  Extended Random() override;
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended InverseCDF(Extended P) override;
  Extended RawMoment(int16_t N) override;
  // Continuous: the basis's conditional central moment, which needs no difference of raw moments.
  Extended Variance() override;

  GenericRV* Untruncated() const { return Basis(); }
  // The basis's probability in [LowerBound, UpperBound], both limits included.
  Extended KeptPr() const { return UpperCutoffP - LowerCutoffP; }

  // Limits that keep no probability of the basis are refused.
  void Init(Extended PassLowX, Extended PassHiX);

  // Discrete basis: the number of basis values below LowerBound.
  int32_t IthValOffset = 0;

  static constexpr FamilyTable<TruncatedRV> Table{
      {.Name = "Truncated", .BasisFailure = "Error initializing untruncated distribution."},
      {{"Min", &TruncatedRV::LowerCutoffX, AnyReal, 'F'}, {"Max", &TruncatedRV::UpperCutoffX, AnyReal, 'F'}}};
};

// Below this kept probability Random inverts a uniform instead of drawing from the basis until a value fits.
inline constexpr Extended MinRejectionPr = 1e-3L;
// Draws from the basis a variate may take before it is made by inversion.
inline constexpr int32_t MaxRejections = 100000;

inline constexpr ConstructorProc TruncatedCF = FamilyTable<TruncatedRV>::Make;
// Mode 1: limits as values ("Truncated"); mode 2: as probabilities ("TruncatedP").
inline constexpr FactoryProc TruncatedDF = BuildLimited<TruncatedRV, false>;
inline constexpr FactoryProc TruncatedPDF = BuildLimited<TruncatedRV, true>;
// A new Truncated of OldDist, which it takes over, initialised with the two limits.
void InitTruncDist(RandomVariable& NewDist, RandomVariable OldDist, Extended LoTruncPoint,
                   Extended HiTruncPoint);

// Registers "Truncated" and "TruncatedP".
void StartDTruncat();

}  // namespace quorvel
