// The general triangular family on [Min, Max] with its peak at Peak.
#pragma once

#include "dFamilyTable.h"

namespace quorvel {

class TriangularGRV : public GenericRV {
 public:
  TriangularGRV();

  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;

  // Needs Min < Max and Min <= Peak <= Max.
  void Init(Extended PassMin, Extended PassPeak, Extended PassMax);

  Extended Min = 0;
  Extended Max = 0;
  Extended Peak = 0;
  Extended LowerArea = 0;  // the probability below Peak
  Extended UpperArea = 0;
  Extended PeakHeight = 0;  // the density at Peak, 2/(Max - Min)

  static constexpr FamilyTable<TriangularGRV> Table{{.Name = "TriangularG"},
                                                    {{"Min", &TriangularGRV::Min},
                                                     {"Peak", &TriangularGRV::Peak, AbovePrevious},
                                                     {"Max", &TriangularGRV::Max, AbovePrevious}}};
};

inline constexpr ConstructorProc TriangularGCF = FamilyTable<TriangularGRV>::Make;
inline constexpr FactoryProc TriangularGDF = FamilyTable<TriangularGRV>::Build;

void StartDTriangularG();

}  // namespace quorvel
