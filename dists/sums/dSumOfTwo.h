// The sum X1 + X2 and the difference X1 - X2 of two independent bases share their range, density,
// distribution function, draws, mean and variance: the difference is the sum of X1 and -X2. The integrands
// of the densities (PDF_Product, PDF_ProductDif) and of the distribution function (CDF_Product) are here too.
#pragma once

#include <vector>

#include "VFuncObj.h"
#include "dDensityTable.h"
#include "dMultiBasis.h"

namespace quorvel {

// RV1.PDF(x) * RV2.PDF(Sum - x): the density of RV1 + RV2 at Sum is its integral over x. RV2's density comes
// from SecondTable when that is set (RV2 is itself a sum).
class PDF_Product final : public RealFunctionObject {
 public:
  Extended F(Extended X) override {
    const Extended Second = SecondTable != nullptr ? SecondTable->At(Sum - X) : RV2->PDF(Sum - X);
    return RV1->PDF(X) * Second;
  }

  GenericRV* RV1 = nullptr;
  GenericRV* RV2 = nullptr;
  Extended Sum = 0;
  const DensityTable* SecondTable = nullptr;
};

// RV1.PDF(x) * RV2.PDF(x - Dif): the density of RV1 - RV2 at Dif is its integral over x.
class PDF_ProductDif final : public RealFunctionObject {
 public:
  Extended F(Extended X) override {
    const Extended Second = SecondTable != nullptr ? SecondTable->At(X - Dif) : RV2->PDF(X - Dif);
    return RV1->PDF(X) * Second;
  }

  GenericRV* RV1 = nullptr;
  GenericRV* RV2 = nullptr;
  Extended Dif = 0;
  const DensityTable* SecondTable = nullptr;
};

class SumOfTwoRV;

// The first basis's probability of lying at or below At - y times the second term's density at y: the
// distribution function at At is its integral over y.
class CDF_Product final : public RealFunctionObject {
 public:
  explicit CDF_Product(SumOfTwoRV& PassOwner) : Owner(PassOwner) {}
  Extended F(Extended X) override;

  Extended At = 0;

 private:
  SumOfTwoRV& Owner;
};

class SumOfTwoRV : public MultiBasisRV {
 public:
  // A discrete total takes the values of every pair of the bases' values, in increasing order (values that
  // differ only by rounding are one); otherwise these are the base class's.
  bool LegalValue(Extended X) override;
  Extended NearestLegal(Extended X) override;
  Extended IthValue(int32_t I) override;
  Extended Random() override;
  // One integral over the first basis when both bases are continuous; otherwise a sum over the values of a
  // discrete basis.
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended Mean() override;
  Extended Variance() override;
  // Of independent terms the central moments of order 2 to 4 follow from the bases' own (the third ones add,
  // with the second term's sign; mu4 = mu4(1) + mu4(2) + 6 var(1) var(2)); the others are the base class's.
  // An integral of a density that is itself an integral would be slow.
  Extended CenMoment(int16_t N) override;

  GenericRV* RV1() const { return Basis(1); }
  GenericRV* RV2() const { return Basis(2); }

  // The second term as it enters the total (+X2 or -X2): its density, the probability that it is at or below
  // T, its range.
  Extended SecondPDF(Extended T);
  Extended SecondAtOrBelow(Extended T) const;
  Extended SecondLower() const;
  Extended SecondUpper() const;

 protected:
  // The reports of the type, in its own words.
  struct Messages {
    const char* Uninitialized;
    const char* PDFNotConverged;
    const char* PDFNotImplemented;
    const char* CDFNotConverged;
    const char* CDFNotImplemented;
  };

  SumOfTwoRV(const char* PassTypeWord, int PassSign, const Messages& PassWords);

  // The Init of both types: the bases checked, the codes, the kind (discrete only when both bases are), the
  // range and the name.
  void InitSum(DisplayName::Builder Build);
  // The density integrand set for the total X.
  virtual RealFunctionObject& DensityIntegrand(Extended X) = 0;
  // The tabulated density of the second basis when it is itself a sum of two continuous bases (as longer sums
  // nest to the right), built on first use after each Init; nullptr otherwise. Its density is an integral,
  // and each of this total's densities would call it at hundreds of points: over the table the cost of a
  // sum of N bases grows linearly with N instead of as a power.
  const DensityTable* SecondTable();
  void InitOwn(const OwnParmValues&) override { InitSum(NameBuilder()); }
  virtual DisplayName::Builder NameBuilder() const = 0;

 private:
  // The x over which the first basis's density and the second term's can both be positive at total X.
  void Overlap(Extended X, Extended& Lo, Extended& Hi) const;

  // The sorted values of a discrete total, and the index of the value nearest to X.
  void ListValues();
  size_t NearestIndex(Extended X) const;

  int Sign;
  Messages Words;
  std::vector<Extended> Values;
  // The second basis as a sum whose density is tabulated, and this total's own table (used when it is the
  // second basis of another).
  SumOfTwoRV* InnerSum = nullptr;
  DensityTable OwnTable;
  CDF_Product BelowIntegrand{*this};
};

}  // namespace quorvel
