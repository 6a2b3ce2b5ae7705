// The general triangular family on [Min, Max] with its peak at Peak.
#pragma once

#include "VParse.h"
#include "dgeneric.h"

namespace quorvel {

class TriangularGRV : public GenericRV {
 public:
  TriangularGRV();

  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended IthParm(int16_t IParm) override;
  void ParmsToList(ParameterSet& PList) override;
  void ListToParms(ParameterSet& PList) override;
  void ResetParm(int16_t IParm, Extended NewVal) override;

  // Needs Min < Max and Min <= Peak <= Max.
  void Init(Extended PassMin, Extended PassPeak, Extended PassMax);

  Extended Min = 0;
  Extended Max = 0;
  Extended Peak = 0;
  Extended LowerArea = 0;  // the probability below Peak
  Extended UpperArea = 0;
  Extended PeakHeight = 0;  // the density at Peak, 2/(Max - Min)
};

void TriangularGCF(RandomVariable& RV);
void TriangularGDF(RandomVariable& RV, ParsedCommandType& PC);

void StartDTriangularG();

}  // namespace quorvel
