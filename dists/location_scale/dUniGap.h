// The gapped uniform family: density 1/(2T) on [-T, 0] and on [T, 2T].
#pragma once

#include "dFamilyTable.h"

namespace quorvel {

class UniGapRV : public GenericRV {
 public:
  UniGapRV();

  Extended Random() override;
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended InverseCDF(Extended P) override;
  Extended RawMoment(int16_t N) override;

  // T must be positive.
  void Init(Extended PassT);

  Extended T = 0;
  Extended MinT = 0;  // -T
  Extended TwoT = 0;  // 2T

  static const FamilyTable<UniGapRV> Table;
};

inline constexpr ConstructorProc UniGapCF = FamilyTable<UniGapRV>::Make;
inline constexpr FactoryProc UniGapDF = FamilyTable<UniGapRV>::Build;

void StartDUniGap();

}  // namespace quorvel
