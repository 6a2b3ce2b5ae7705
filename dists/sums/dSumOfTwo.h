// The sum X1 + X2 and the difference X1 - X2 of two independent bases share their range, density,
// distribution function, draws, mean and variance: the difference is the sum of X1 and -X2. The integrands
// of the densities (PDF_Product, PDF_ProductDif) and of the distribution function (CDF_Product) are here too.
#pragma once

#include <array>
#include <vector>

#include "VFuncObj.h"
#include "dDensityTable.h"
#include "dMultiBasis.h"

namespace quorvel {

// A basis's density, from its table when it is itself a sum whose density is tabulated.
inline Extended TabulatedPDF(GenericRV* RV, const DensityTable* Table, Extended X) {
  return Table != nullptr ? Table->At(X) : RV->PDF(X);
}

// RV1.PDF(x) * RV2.PDF(Sum - x): the density of RV1 + RV2 at Sum is its integral over x. A basis's density
// comes from its table when that is set (the basis is itself a sum).
class PDF_Product final : public RealFunctionObject {
 public:
  Extended F(Extended X) override {
    const Extended Second = TabulatedPDF(RV2, SecondTable, Sum - X);
    return Second == 0 ? 0 : TabulatedPDF(RV1, FirstTable, X) * Second;
  }

  GenericRV* RV1 = nullptr;
  GenericRV* RV2 = nullptr;
  Extended Sum = 0;
  const DensityTable* FirstTable = nullptr;
  const DensityTable* SecondTable = nullptr;
};

// RV1.PDF(x) * RV2.PDF(x - Dif): the density of RV1 - RV2 at Dif is its integral over x.
class PDF_ProductDif final : public RealFunctionObject {
 public:
  Extended F(Extended X) override {
    const Extended Second = TabulatedPDF(RV2, SecondTable, X - Dif);
    return Second == 0 ? 0 : TabulatedPDF(RV1, FirstTable, X) * Second;
  }

  GenericRV* RV1 = nullptr;
  GenericRV* RV2 = nullptr;
  Extended Dif = 0;
  const DensityTable* FirstTable = nullptr;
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
  // One integral over the first basis when both bases are continuous (Gauss-Kronrod, on pieces that end at
  // the kinks of the two densities); a discrete total reads its table of probabilities; a discrete and a
  // continuous basis sum over the discrete one's values.
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  // A continuous total's quantile by Brent's method from the normal approximation of its mean and variance,
  // to 1e-10 of its value (or INVERSEPRECISIONX when that is given): each CDF value is an integral.
  Extended InverseCDF(Extended P) override;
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
  // sum of N bases grows linearly with N instead of as a power. FirstTable is the same for the first basis.
  const DensityTable* SecondTable();
  const DensityTable* FirstTable();
  void InitOwn(const OwnParmValues&) override { InitSum(NameBuilder()); }
  virtual DisplayName::Builder NameBuilder() const = 0;

 private:
  // The x over which the first basis's density and the second term's can both be positive at total X.
  void Overlap(Extended X, Extended& Lo, Extended& Hi) const;
  // Where the density of a continuous total may have kinks: the sums of the points where its terms' densities
  // may jump or kink (a basis's limits; a sum's own kinks), each once. Also the points of each term where an
  // integral over it should end a piece: its kinks and where its mass lies. Set by Init.
  void ListKinks();
  // The points where a basis's density may jump or kink, in the coordinates of the term as it enters the
  // total (the second term's with its sign).
  static void KinksOf(GenericRV& RV, int TermSign, std::vector<Extended>& Points);
  // Where a basis's mass lies (its mean and three standard deviations either side), in the same coordinates.
  static void MassOf(GenericRV& RV, int TermSign, std::vector<Extended>& Points);
  // The integral of Integrand over [Lo, Hi] by Gauss-Kronrod quadrature on pieces that end at the points of
  // Direct and at Total - p for the points p of Mirrored that lie inside.
  bool IntegrateOnPoints(RealFunctionObject& Integrand, Extended Lo, Extended Hi,
                         const std::vector<Extended>& Direct, const std::vector<Extended>& Mirrored,
                         Extended Total, Extended Negligible, Extended& Result);
  // RV as a sum of two continuous bases (whose density is an integral), or nullptr.
  static SumOfTwoRV* ContinuousSum(GenericRV* RV);
  // The table of Inner's density, built on first use after Inner's Init; nullptr for none.
  static const DensityTable* TableOf(SumOfTwoRV* Inner);

  // The sorted values of a discrete total, and the index of the value nearest to X.
  void ListValues();
  size_t NearestIndex(Extended X) const;
  // The index of the value that X is (within rounding), or Values.size() when X is none of them.
  size_t IndexOf(Extended X) const;
  // The probabilities of a discrete total's values and their running sums, by one pass over the pairs of the
  // bases' values (built on first use after each Init). A second basis that is itself a discrete sum answers
  // from its own table, so that the cost of a sum of N bases grows with N and the number of values instead of
  // as the number of values to the power N (the density of ConvolutionIID(8,Poisson(1.5)) took 43.8 s).
  void TabulateProbabilities();

  int Sign;
  Messages Words;
  std::vector<Extended> Values;
  // A continuous total's kinks, and the points of its terms (in the coordinates of the terms as they enter
  // it).
  std::vector<Extended> Kinks, FirstPoints, SecondPoints;
  // An error in a density below this is negligible (1e-16 over the total's standard deviation).
  Extended NegligibleDensity = 0;
  // Work lists whose storage is kept from one Init to the next (a fit re-initialises on every trial).
  std::array<std::vector<Extended>, 3> Scratch;
  // The bases that are sums of continuous bases, whose densities are tabulated.
  SumOfTwoRV* FirstSum = nullptr;
  SumOfTwoRV* SecondSum = nullptr;
  std::vector<Extended> Probabilities, Cumulative;
  bool Tabulated = false;
  // This total's own table, used when it is a basis of another.
  DensityTable OwnTable;
  CDF_Product BelowIntegrand{*this};
};

}  // namespace quorvel
