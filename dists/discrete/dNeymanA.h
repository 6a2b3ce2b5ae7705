// Neyman's type A family: a Poisson number of clusters with mean Mu1, each of Poisson size with mean Mu2.
// Its probabilities are built by a recurrence into a table when the object is initialised; its moments are
// in closed form.
#pragma once

#include <cstdint>
#include <vector>

#include "VMAlloc.h"
#include "dFamilyTable.h"

namespace quorvel {

class NeymanARV : public GenericRV {
 public:
  NeymanARV();

  bool LegalValue(Extended X) override;
  Extended NearestLegal(Extended X) override;
  Extended IthValue(int32_t I) override;
  Extended PDF(Extended X) override;
  Extended RawMoment(int16_t I) override;
  Extended CenMoment(int16_t I) override;
  Extended Mean() override;
  Extended Variance() override;

  // Mu1 and Mu2 must be positive and their table no longer than MaxNeymanATable; otherwise the object is
  // left uninitialised without a table.
  void Init(Extended PassMu1, Extended PassMu2);

  Extended Mu1 = 0;
  Extended Mu2 = 0;
  int32_t MaxNeeded = -1;  // size of PDFTable; -1 while there is none
  RealAr1 PDFTable;        // probabilities of 0..UpperBound

  static constexpr FamilyTable<NeymanARV> Table{
      {.Name = "NeymanA", .Kind = DistributionType::Discrete},
      {{"Mu1", &NeymanARV::Mu1, Above(0)}, {"Mu2", &NeymanARV::Mu2, Above(0)}}};

 private:
  // Fills PDFTable[0..] until the probabilities reach MyNearlyOne, one is 0, or the table is full.
  void BuildTable();
  // Cumulants 1..I.
  std::vector<Extended> Cumulants(int16_t I) const;

  RealAr1 Factors;  // work array of the recurrence, kept so that re-initialising reuses its storage
};

// Most table entries accepted: building the table takes time in the square of its length.
inline constexpr int32_t MaxNeymanATable = 100000;

inline constexpr ConstructorProc NeymanACF = FamilyTable<NeymanARV>::Make;
inline constexpr FactoryProc NeymanADF = FamilyTable<NeymanARV>::Build;

// Registers "NeymanA".
void StartDNeymanA();

}  // namespace quorvel
