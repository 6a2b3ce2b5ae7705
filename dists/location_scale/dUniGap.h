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

  // The factory refuses a gap that is not positive before it makes anything.
  static bool PositiveGap(const ParsedCommandType& PC, const char* Family);
  static constexpr FamilyTable<UniGapRV> Table{{.Name = "UniGap",
                                                .CountMessage = "UniGap distribution requires 1 parameters.",
                                                .Check = PositiveGap,
                                                .CheckBeforeMaking = true},
                                               {{"T", &UniGapRV::T, Above(0)}}};
};

inline constexpr ConstructorProc UniGapCF = FamilyTable<UniGapRV>::Make;
inline constexpr FactoryProc UniGapDF = FamilyTable<UniGapRV>::Build;

void StartDUniGap();

}  // namespace quorvel
