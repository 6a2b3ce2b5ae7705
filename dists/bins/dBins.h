// Distributions given by a table of equal-width bins (histogram, polygon, frequency polygon and bin centres),
// read from a bins file, computed as an approximation to a basis distribution, or filled from random values.
// Other modules use the histogram and bin-centre types as containers they fill bin by bin.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "VArrObjs.h"
#include "VDisplay.h"
#include "VParse.h"
#include "dOneBasis.h"

namespace quorvel {

// The most bins a table holds: its indices 0..NBins + 1 must fit the precise array's limit.
inline constexpr int16_t MaxBins = 2020;

// When true, an approximation is named after its basis with "*" before the parameters ("Normal*(0,1)").
extern bool BinApproxStarName;

// The common base of the bin types. The basis of an approximation is held (and owned) through OneBasisRV;
// its parameters are the basis's, and every change of them rebuilds the table.
class BinGenRV : public OneBasisRV {
 public:
  BinGenRV();

  // Draws from the basis when UseBasisRandom, else from this object's own table.
  Extended Random() override;
  // Writes the bins file; a type with a basis starts it with the basis line.
  void BinsWrite(const std::string& FName) override;
  // Derives the final tables from the bin weights held in PDFVal[1..NBins] (PDFVal[0]: the density at
  // LowerBound), names the object and marks it initialised.
  virtual void InitFromBinProbs();
  // Fills the tables from the basis (the histogram and bin-centre version: bin probabilities from the basis's
  // CDF, or from the integral of its density).
  virtual void InitFromBasis();

  // NBins := PassNBins, with tables for indices 0..NBins + 1 (kept when large enough).
  void Allocate(int16_t PassNBins);
  void DefineBins(Extended PassLowerBound, Extended PassUpperBound, int16_t PassNBins);
  void ZeroPDFs();
  // The bin holding TargetX: 1 at LowerBound, NBins at UpperBound, inner edges in the bin above; 0 outside.
  int16_t BinOf(Extended TargetX) const;
  // Reads a bins file; every problem is reported and leaves the object uninitialised.
  void InitFromFile(const std::string& FName);
  // One argument: a bins file with a basis line. Two: the basis text and the number of bins.
  void InitApproxFromPC(const ParsedCommandType& PC);
  // Scales PDFVal[1..NBins] to sum 1 (left alone when the sum is already exactly 1).
  void NormalizePDF();
  void CDFsFromProbs();
  void MakeName();

  int16_t NBins = 0;
  bool UseBasisRandom = false;
  Extended BinWidth = 0;
  std::string FamilyName = "Unknown!";
  std::string FileName;
  std::unique_ptr<PreciseNumArObj> PDFVal;
  std::unique_ptr<PreciseNumArObj> CDFVal;

 protected:
  // The settings of each concrete type's constructor; an approximation has a basis (DepthNew).
  void SetBinFamily(DistributionType Type, const char* Name, bool Approximation);
  // A parameter change of an approximation rebuilds the table from the basis.
  void InitOwn(const OwnParmValues& Values) override;
  // The first steps of every InitFromBasis: false, with the report Status and Message, when the basis is
  // missing or uninitialised; otherwise the range, parameter count and codes come from the basis.
  bool BeginFromBasis(CalcResultType Status, const char* Message);
  // The first steps of every InitFromBinProbs (normalise the weights and accumulate them); false when there
  // is no table.
  bool BeginFromBinProbs();
  // The last steps: the name, Initialized, and the memo tables emptied.
  void EndBinInit();
  // Divides PDFVal[0..LastPDF] and CDFVal[0..NBins] by CDFVal[NBins] (the polygon types' normalisation).
  void ScaleToUnitArea(int32_t LastPDF);

  // The continuous types' densities are linear on each of a few pieces per bin: piece K (1..NPieces()) runs
  // from A to B with density FA at A and FB at B. Their moments are then sums of exact integrals, which no
  // general quadrature reaches over a thousand kinks.
  struct LinearPiece {
    Extended A, B, FA, FB;
  };
  virtual int32_t NPieces() const { return 0; }
  virtual LinearPiece Piece(int32_t K) const;
  // The integral of (x - About)^N times the density, piece by piece.
  Extended PiecewiseMoment(Extended About, int16_t N) const;

 public:
  // From the pieces where the type has them, else the numerical defaults.
  Extended Mean() override;
  Extended Variance() override;
  Extended RawMoment(int16_t N) override;
  Extended CenMoment(int16_t N) override;

 protected:
  // Unchecked table entries; BinOf keeps every index the densities use within 0..NBins + 1.
  Extended& P(int32_t I) { return PDFVal->Ptr[static_cast<size_t>(I)]; }
  Extended& C(int32_t I) { return CDFVal->Ptr[static_cast<size_t>(I)]; }
  Extended LowerEdge(int32_t Bin) const { return LowerBound + (Bin - 1) * BinWidth; }

 private:
  static void BuildName(const void* Owner, std::string& Name);
  // Basis for an approximation from the text of its distribution; false (reported) when it cannot be built.
  bool BasisFromText(const std::string& Text);

  bool SpaceAllocated = false;
  bool NameWithStar = false;  // BinApproxStarName when the name was last made
};

// Constant density within each bin.
class HistogramRV : public BinGenRV {
 public:
  HistogramRV();
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  void InitFromBinProbs() override;

 protected:
  int32_t NPieces() const override { return NBins; }
  LinearPiece Piece(int32_t K) const override;
};

// Density linear between the bin edges; PDFVal[i] is the density at the upper edge of bin i.
class PolygonRV : public BinGenRV {
 public:
  PolygonRV();
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  // Edge densities such that each trapezoid holds its bin's weight; weights that no non-negative polygon
  // from the lower density can match are refused.
  void InitFromBinProbs() override;
  void InitFromBasis() override;

 protected:
  int32_t NPieces() const override { return NBins; }
  LinearPiece Piece(int32_t K) const override;
};

// Density linear between the bin midpoints; PDFVal[i] is the density at the midpoint of bin i, PDFVal[0] and
// PDFVal[NBins + 1] the values half a bin beyond the bounds.
class FreqPolygonRV : public BinGenRV {
 public:
  FreqPolygonRV();
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  // From bin weights: the polygon through the bars' midpoints (density weight / BinWidth), starting from the
  // lower density and closing at 0 half a bin above UpperBound, scaled within each bin to hold that bin's
  // weight, so that the CDF at every bin edge is the cumulative weight.
  void InitFromBinProbs() override;
  void InitFromBasis() override;

  Extended BinHalfWidth = 0;

 protected:
  // Two halves per bin, each linear.
  int32_t NPieces() const override { return 2 * NBins; }
  LinearPiece Piece(int32_t K) const override;

 private:
  // CDFVal from the areas under the polygon over each bin, then both tables scaled to unit area.
  void AreasToCDF();
  // The factor that makes the polygon's area over bin t the bin's probability CDFVal[t] - CDFVal[t - 1]: 1
  // for a polygon from a basis, whose table holds its own areas.
  Extended BinScale(int16_t t);
};

// Discrete: each bin is one value (its centre); any X inside a bin counts as that bin.
class BinCenRV : public BinGenRV {
 public:
  BinCenRV();
  bool LegalValue(Extended X) override;
  Extended NearestLegal(Extended X) override;
  Extended IthValue(int32_t I) override;
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended RawMoment(int16_t I) override;
  void InitFromBinProbs() override;
};

class ApprHistogramRV : public HistogramRV {
 public:
  ApprHistogramRV();
};
class ApprPolygonRV : public PolygonRV {
 public:
  ApprPolygonRV();
};
class ApprFreqPolygonRV : public FreqPolygonRV {
 public:
  ApprFreqPolygonRV();
};
class ApprBinCenRV : public BinCenRV {
 public:
  ApprBinCenRV();
};

// A table filled from NSamples values of the object's own Random (a derived type supplies them by overriding
// Random); Mean and Variance are those of the values, also of values outside the bounds, which are left out
// of the bins with a warning.
template <class ShapeRV>
class ConstructedRV : public ShapeRV {
 public:
  Extended Mean() override { return HoldMean; }
  Extended Variance() override { return HoldVar; }
  // Needs NSamples >= 2, 1..MaxBins bins and PassUpperBound > PassLowerBound; otherwise reported.
  void Init(Extended PassLowerBound, Extended PassUpperBound, int32_t PassNBins, int32_t NSamples);

  Extended HoldMean = 0;
  Extended HoldVar = 0;

 protected:
  ConstructedRV(const char* Name, const char* PassTypeWord);

 private:
  const char* TypeWord;  // names the type in the out-of-range warning
};

class ConsHistogramRV : public ConstructedRV<HistogramRV> {
 public:
  ConsHistogramRV() : ConstructedRV("ConsHistogram", "histogram") {}
};
class ConsFreqPolygonRV : public ConstructedRV<FreqPolygonRV> {
 public:
  ConsFreqPolygonRV() : ConstructedRV("ConsFreqPolygon", "freqpolygon") {}
};
class ConsBinCenRV : public ConstructedRV<BinCenRV> {
 public:
  ConsBinCenRV() : ConstructedRV("ConsBinCen", "BinCen") {}
};

extern template class ConstructedRV<HistogramRV>;
extern template class ConstructedRV<FreqPolygonRV>;
extern template class ConstructedRV<BinCenRV>;

// Approximations built in code: PassBasis is taken over; an uninitialised basis is reported by InitFromBasis.
RandomVariable ApprHist(RandomVariable PassBasis, int16_t PassNBins);
RandomVariable ApprPoly(RandomVariable PassBasis, int16_t PassNBins);
RandomVariable ApprFreqPoly(RandomVariable PassBasis, int16_t PassNBins);
RandomVariable ApprBinCen(RandomVariable PassBasis, int16_t PassNBins);

// The registry's constructor and factory routines.
void HistogramCF(RandomVariable& RV);
void HistogramDF(RandomVariable& RV, ParsedCommandType& PC);
void PolygonCF(RandomVariable& RV);
void PolygonDF(RandomVariable& RV, ParsedCommandType& PC);
void FreqPolygonCF(RandomVariable& RV);
void FreqPolygonDF(RandomVariable& RV, ParsedCommandType& PC);
void BinCenCF(RandomVariable& RV);
void BinCenDF(RandomVariable& RV, ParsedCommandType& PC);
void ApprHistogramCF(RandomVariable& RV);
void ApprHistogramDF(RandomVariable& RV, ParsedCommandType& PC);
void ApprPolygonCF(RandomVariable& RV);
void ApprPolygonDF(RandomVariable& RV, ParsedCommandType& PC);
void ApprFreqPolygonCF(RandomVariable& RV);
void ApprFreqPolygonDF(RandomVariable& RV, ParsedCommandType& PC);
void ApprBinCenCF(RandomVariable& RV);
void ApprBinCenDF(RandomVariable& RV, ParsedCommandType& PC);

// Registers the eight bin types.
void StartDBins();

}  // namespace quorvel
