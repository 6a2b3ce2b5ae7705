/*
 * Builds distributions from a table of equal-width bins, shaped as histograms, polygons, frequency
 * polygons or bin centres. The bins come from a bins file, from another distribution (the basis)
 * or from random samples. Each route sets the bounds and sizes the tables first, then fills in bin
 * weights or sampled densities; a step specific to the shape turns these into what PDF, CDF and
 * the moments read. EndBinInit comes last and marks the object as initialized, so input refused on
 * the way does not reach that mark. StartDBins registers the named types, with the functions that
 * create them, in DistDB.
 */
#include "dBins.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "UDat2Str.h"
#include "UFileOut.h"
#include "UserIO.h"
#include "VDisFStr.h"
#include "VInfStru.h"
#include "VMiscFns.h"

namespace quorvel {

// Chooses how approximations are named: when true, a star goes into the basis's own name, as in
// Normal*(0,1); when false, the name holds family, basis and number of bins. MakeName copies it
// into the object, so a later change does not affect names already set up.
bool BinApproxStarName = false;

using enum CalcResultType;

namespace {

// A real as the bins file holds it: a blank in place of a plus sign, 21 significant digits (enough to give
// back the same extended real) and a signed four-digit exponent, e.g. " 2.50000000000000000000E-0001".
std::string SciText(Extended X) {
  // The C library writes an exponent with at least two digits, so 0.25 first gives
  // "2.50000000000000000000E-01". The part from the E on is then replaced by "E-0001", and a blank
  // goes in front because the number is not negative.
  char Buf[64];
  std::snprintf(Buf, sizeof Buf, "%.20LE", X);
  std::string Text = Buf;
  const size_t E = Text.find('E');
  if (E == std::string::npos) return Text;  // not finite: the tables never hold such values
  const int Exponent = std::atoi(Text.c_str() + E + 1);
  std::snprintf(Buf, sizeof Buf, "E%c%04d", Exponent < 0 ? '-' : '+', std::abs(Exponent));
  // A negative number brings its own minus sign, which takes the place of the blank, so both signs
  // give columns of equal width.
  return (X < 0 ? "" : " ") + Text.substr(0, E) + Buf;
}

// The words of a line, separated by blanks, tabs or a carriage return.
std::vector<std::string> WordsOf(const std::string& Line) {
  std::vector<std::string> Words;
  std::string Word;
  // The extra blank ends the last word of the line, so no separate step is needed after the loop.
  // Runs of separators give no empty words.
  for (char Ch : Line + ' ') {
    if (Ch == ' ' || Ch == '\t' || Ch == '\r') {
      if (!Word.empty()) Words.push_back(Word);
      Word.clear();
    } else {
      Word += Ch;
    }
  }
  return Words;
}

// A finite number in the decimal forms the program reads, at full extended precision.
bool ReadReal(const std::string& Word, Extended& Value) {
  // TryStrToReal decides whether the word has an accepted form, and its result is then dropped:
  // strtold reads the word again to get the value returned. Infinite values and NaN are refused at
  // the end.
  Extended Checked = 0;
  if (!TryStrToReal(Word, Checked)) return false;
  Value = std::strtold(Word.c_str(), nullptr);
  return std::isfinite(Value);
}

// Reads a bins file line by line; every problem is reported with the file's name and the line's number.
class BinsFileReader {
 public:
  // The stream and the name are held by reference, so both must outlive the reader.
  BinsFileReader(std::istream& PassF, const std::string& PassName) : F(PassF), Name(PassName) {}

  // The next whole line, blanks and a carriage return at its end removed.
  bool Line(std::string& Text, const std::string& What) {
    if (!std::getline(F, Text)) {
      CalcProblem(ParsingError, "Bins file " + Name + " ends before " + What + ".");
      return false;
    }
    ++LineNo;
    while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\r' || Text.back() == '\t'))
      Text.pop_back();
    return true;
  }

  // Lower bound, upper bound and number of bins; the rest of the line is skipped.
  bool Bounds(Extended& Lower, Extended& Upper, int32_t& Count) {
    std::string Text;
    if (!Line(Text, "its bounds line")) return false;
    const std::vector<std::string> Words = WordsOf(Text);
    // The number of words is tested first, because the tests after it index the first three words.
    // Lower and Upper may already be changed when a later word is refused, so the caller must not
    // use them after a false result.
    if (Words.size() < 3 || !ReadReal(Words[0], Lower) || !ReadReal(Words[1], Upper) ||
        !TryStrToInt(Words[2], Count)) {
      CalcProblem(ParsingError, At() + "the bounds line must hold the lower bound, the upper bound and the " +
                                    "whole number of bins, not: " + Text);
      return false;
    }
    return true;
  }

  // One non-negative number from the front of the next line; the rest of the line is skipped.
  bool Value(Extended& X, const std::string& What) {
    std::string Text;
    if (!Line(Text, What)) return false;
    const std::vector<std::string> Words = WordsOf(Text);
    if (Words.empty() || !ReadReal(Words[0], X)) {
      CalcProblem(ParsingError, At() + What + " must be a number, not: " + Text);
      return false;
    }
    if (X < 0) {
      CalcProblem(IllegalParms, At() + What + " cannot be negative: " + Words[0]);
      return false;
    }
    return true;
  }

  // Refers to the line read last. A message about a line must therefore be put together before the
  // next one is read, or this text must be kept, as InitFromFile does for the bounds line.
  std::string At() const { return "Bins file " + Name + " line " + IntToStr(LineNo) + ": "; }

 private:
  std::istream& F;
  const std::string& Name;
  int32_t LineNo = 0;
};

// A number of bins an approximation can hold; otherwise reported.
bool BinCountAllowed(int32_t N) {
  // Takes the count as 32 bits so that it can be tested before InitApproxFromPC narrows it to 16;
  // the other way round, a large count could wrap into the allowed range.
  if (N < 1) {
    CalcProblem(IllegalParms, "A bin approximation needs at least 1 bin, not " + IntToStr(N) + ".");
    return false;
  }
  if (N > MaxBins) {
    CalcProblem(IllegalParms,
                "A bin approximation holds at most " + IntToStr(MaxBins) + " bins, not " + IntToStr(N) + ".");
    return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// BinGenRV.

BinGenRV::BinGenRV() : OneBasisRV("Unknown!", "", "bins-type RV.", "bins-type RV.") {
  StringName = FamilyName;
  // A table of bins has no adjustable parameters of its own. An approximation takes over the
  // number and codes of its basis's parameters later, in BeginFromBasis or InitFromFile.
  NDistParms = 0;
  DefaultParmCodes.clear();
  MyParmStore.Init("", true);
}

// Called from the constructors of the concrete types. The Approximation flag, kept in DepthNew,
// decides whether InitOwn rebuilds the tables, whether a bins file starts with a basis line and
// how the name is built.
void BinGenRV::SetBinFamily(DistributionType Type, const char* Name, bool Approximation) {
  DistType = Type;
  DepthNew = Approximation;
  FamilyName = Name;
  StringName = FamilyName;
}

// Sizes both tables for entries 0 to NBins + 1: entry 0 belongs to the lower bound, 1 to NBins to
// the bins, and the last serves the frequency polygon. With 4 bins Needed is 5, the highest index.
// Tables already large enough are kept with their old contents, so the caller must fill or clear
// them.
void BinGenRV::Allocate(int16_t PassNBins) {
  NBins = PassNBins;
  const int32_t Needed = NBins + 1;
  if (SpaceAllocated && PDFVal->MaxSize >= Needed) {
    PDFVal->NStored = static_cast<int16_t>(Needed);
    CDFVal->NStored = static_cast<int16_t>(Needed);
    return;
  }
  // Cleared while the tables are replaced, so that an exception from either allocation does not
  // leave the object claiming to have both.
  SpaceAllocated = false;
  PDFVal = std::make_unique<PreciseNumArObj>(Needed, FamilyName + ".PDFVal");
  CDFVal = std::make_unique<PreciseNumArObj>(Needed, FamilyName + ".CDFVal");
  PDFVal->NStored = static_cast<int16_t>(Needed);
  CDFVal->NStored = static_cast<int16_t>(Needed);
  SpaceAllocated = true;
}

// The bounds are not tested here: callers must make sure that the upper one is higher and that
// there is at least one bin. Bounds 0 and 10 with 4 bins give a width of 2.5.
void BinGenRV::DefineBins(Extended PassLowerBound, Extended PassUpperBound, int16_t PassNBins) {
  Allocate(PassNBins);
  LowerBound = PassLowerBound;
  UpperBound = PassUpperBound;
  BinWidth = (PassUpperBound - PassLowerBound) / PassNBins;
}

// Needed before counting into the bins, since Allocate may hand back a used table. Entry NBins + 1
// is cleared as well.
void BinGenRV::ZeroPDFs() {
  if (!SpaceAllocated) return;
  for (int32_t i = 0; i <= NBins + 1; ++i) P(i) = 0;
}

// Also 0 for a NaN and for an object without bins, so that no caller indexes outside the tables.
int16_t BinGenRV::BinOf(Extended TargetX) const {
  // The range test is written as a negated success so that a NaN, which fails each comparison,
  // also ends up here.
  if (NBins < 1 || !(TargetX >= LowerBound && TargetX <= UpperBound)) return 0;
  const Extended Position = (TargetX - LowerBound) / BinWidth;
  // The upper bound belongs to the last bin, while an inner edge belongs to the bin above it. With
  // bounds 0 and 10 and 4 bins, 2.5 is at position 1 and falls in bin 2; 10 is at position 4 and
  // is put in bin 4 instead of a fifth.
  if (!(Position < NBins)) return NBins;
  return static_cast<int16_t>(static_cast<int32_t>(Position) + 1);
}

// Entry 0 takes no part, being the density at the lower bound and not a weight. Weights 2, 3 and 5
// become 0.2, 0.3 and 0.5, so files and sample counts need not add up to 1.
void BinGenRV::NormalizePDF() {
  Extended Sum = 0;
  for (int32_t i = 1; i <= NBins; ++i) Sum += P(i);
  if (!(Sum > 0)) {
    CalcProblem(ProgrammerError, "Cannot normalize PDF values with negative sum.");
    return;
  }
  if (Sum == 1) return;
  for (int32_t i = 1; i <= NBins; ++i) P(i) /= Sum;
}

// Held at 1: the sum of normalised weights may exceed it by a rounding error.
void BinGenRV::CDFsFromProbs() {
  // Starting from 0 lets the weight of each bin, the first included, be found again as the
  // difference of two neighbours. Weights 0.2, 0.3 and 0.5 give 0, 0.2, 0.5 and 1.
  C(0) = 0;
  for (int32_t i = 1; i <= NBins; ++i) C(i) = std::fmin(C(i - 1) + P(i), 1.0L);
}

// The common first half of each shape's InitFromBinProbs. It expects raw weights in entries 1 to
// NBins and leaves them normalised, with their cumulative sums in CDFVal. The shape then turns the
// weights into densities if it needs to and ends with EndBinInit.
bool BinGenRV::BeginFromBinProbs() {
  Initialized = false;
  if (!SpaceAllocated || NBins < 1) {
    CalcProblem(ProgrammerError,
                "Tried to derive the tables of " + FamilyName + " before its bins were defined.");
    return false;
  }
  NormalizePDF();
  CDFsFromProbs();
  return true;
}

// To be called when the tables are final, because it declares the object ready for use.
void BinGenRV::EndBinInit() {
  if (ParmsInName) {
    MakeName();
  } else {
    StringName = FamilyName;
  }
  Initialized = true;
  KnownNew();
}

// Reached only by a type that does not override it; the shapes below each bring their own version.
void BinGenRV::InitFromBinProbs() {
  CalcProblem(ProgrammerError,
              "BinGenRV.InitFromBinProbs is a virtual function that should never be called.");
}

// The common start of the routes from a basis: checks the basis, then takes over its range and
// parameters. Status and Message are used when the basis is absent or uninitialized. The tables
// must have been allocated before; without them it returns false and reports nothing.
bool BinGenRV::BeginFromBasis(CalcResultType Status, const char* Message) {
  Initialized = false;
  GenericRV* B = Basis();
  if (B == nullptr || !B->Initialized) {
    StringName = "Unknown!";
    CalcProblem(Status, Message);
    return false;
  }
  if (!SpaceAllocated || !BinCountAllowed(NBins)) return false;
  // A basis without a range of positive, finite width would give bins of no width.
  const Extended Width = (B->UpperBound - B->LowerBound) / NBins;
  if (!(Width > 0) || !std::isfinite(Width)) {
    CalcProblem(IllegalParms, "Cannot approximate " + B->StringName.Str() + " by bins: its range from " +
                                  RealToStr(B->LowerBound) + " to " + RealToStr(B->UpperBound) +
                                  " has no finite width.");
    return false;
  }
  // From here on Random draws from the basis itself and not from the binned table.
  UseBasisRandom = true;
  NDistParms = B->NDistParms;
  LowerBound = B->LowerBound;
  UpperBound = B->UpperBound;
  // Assigned in place, so that rebuilding on every trial of a fit reuses the strings' storage.
  DefaultParmCodes.assign(B->DefaultParmCodes);
  MyParmStore.Init(DefaultParmCodes, true);
  BinWidth = Width;
  return true;
}

// Gives each bin the probability the basis has in it, then leaves the shaping to the virtual
// InitFromBinProbs. Polygons and frequency polygons override this and sample the basis's density
// instead.
void BinGenRV::InitFromBasis() {
  if (!BeginFromBasis(IllegalParms, "Tried to initialize approximation to uninitialized basis distribution."))
    return;
  GenericRV& B = *Basis();
  P(0) = B.PDF(LowerBound);
  // The CDF is preferred because it costs one evaluation per bin, where the density needs a
  // numerical integral. Values 0.1, 0.4 and 0.9 at the upper edges give weights 0.1, 0.3 and 0.5;
  // normalising later divides them by 0.9, which spreads what lies above the range over the bins.
  if (B.KnownFn[FunctionType::CDFFn]) {
    // Bin 1 also takes whatever probability the basis has below LowerBound.
    Extended LastCDF = 0;
    Extended Edge = LowerBound;
    for (int32_t i = 1; i <= NBins; ++i) {
      Edge += BinWidth;
      const Extended ThisCDF = B.CDF(Edge);
      P(i) = ThisCDF - LastCDF;
      LastCDF = ThisCDF;
    }
  } else if (B.KnownFn[FunctionType::PDFFn]) {
    Extended Edge = LowerBound;
    for (int32_t i = 1; i <= NBins; ++i) {
      P(i) = B.IntegralXToNxPDF(Edge, Edge + BinWidth, 0);
      Edge += BinWidth;
    }
  } else {
    CalcProblem(ProgrammerError, "PDF or CDF of basis must be known to compute an approximation.");
  }
  InitFromBinProbs();
}

// The values passed in are ignored: an approximation is rebuilt from its basis as it stands now. A
// plain table has nothing to rebuild and stays as it is.
void BinGenRV::InitOwn(const OwnParmValues&) {
  if (DepthNew && Basis() != nullptr) InitFromBasis();
}

// Divides densities and cumulative areas by the same total, so that they still agree and the last
// bin ends at 1. LastPDF is the last density in use: NBins for a polygon, NBins + 1 for a
// frequency polygon.
void BinGenRV::ScaleToUnitArea(int32_t LastPDF) {
  // Copied first, because the second loop divides this very entry too.
  const Extended Total = C(NBins);
  if (!(Total > 0) || !std::isfinite(Total)) {
    CalcProblem(ProgrammerError, "Cannot normalize PDF values with negative sum.");
    return;
  }
  for (int32_t i = 0; i <= LastPDF; ++i) P(i) /= Total;
  for (int32_t i = 0; i <= NBins; ++i) C(i) /= Total;
}

// After InitFromFile the flag is off, so even an approximation with a basis then uses the general
// method and not the basis's draws.
Extended BinGenRV::Random() {
  if (UseBasisRandom && Basis() != nullptr) return Basis()->Random();
  return GenericRV::Random();
}

void BinGenRV::MakeName() {
  NameWithStar = BinApproxStarName;
  StringName.SetBuilder(this, BuildName);
}

// Gives one of three forms, for example Normal*(0,1), ApprHistogram(Normal(0,1),50) or
// Histogram(file name). A basis name without a parenthesis gets the star at its end.
void BinGenRV::BuildName(const void* Owner, std::string& Name) {
  const auto* Self = static_cast<const BinGenRV*>(Owner);
  const GenericRV* B = Self->Basis();
  if (Self->DepthNew && B != nullptr && Self->NameWithStar) {
    Name = B->StringName.Str();
    const size_t Open = Name.find('(');
    Name.insert(Open == std::string::npos ? Name.size() : Open, "*");
  } else if (Self->DepthNew && B != nullptr) {
    Name = Self->FamilyName + "(" + B->StringName.Str() + "," + IntToStr(Self->NBins) + ")";
  } else {
    Name = Self->FamilyName + "(" + Self->FileName + ")";
  }
}

// The present basis is replaced only after the new one has been made successfully.
bool BinGenRV::BasisFromText(const std::string& Text) {
  RandomVariable NewBasis;
  InitDistFromString(NewBasis, Text);
  if (CalcResult != OK || !NewBasis) {
    OutString("Error initializing " + FamilyName + " parent distribution " + Text);
    // No object was made although no error was set, so one is set here; otherwise the caller would
    // see OK after a failure.
    if (CalcResult == OK) CalcResult = UnknownFamily;
    return false;
  }
  SetBasis(std::move(NewBasis));
  return true;
}

// Reads, in this order, the basis (approximations only), the bounds with the number of bins, the
// density at the lower bound and one weight per line. This is the layout BinsWrite produces.
void BinGenRV::InitFromFile(const std::string& FName) {
  BeginInit();
  std::ifstream F(FName);
  if (!F) {
    CalcProblem(FileNotFound, "Could not find bins file: " + FName);
    return;
  }
  FileName = FName;
  // Draws must follow the table in the file, which may differ from the basis.
  UseBasisRandom = false;
  BinsFileReader Reader(F, FName);
  if (DepthNew) {
    // An approximation read from a file keeps the file's table until its parameters, which are its basis's,
    // change.
    std::string BasisText;
    if (!Reader.Line(BasisText, "its basis line") || !BasisFromText(BasisText)) return;
    NDistParms = Basis()->NDistParms;
    DefaultParmCodes.assign(Basis()->DefaultParmCodes);
    MyParmStore.Init(DefaultParmCodes, true);
  }
  Extended Lower = 0, Upper = 0;
  int32_t Count = 0;
  if (!Reader.Bounds(Lower, Upper, Count)) return;
  // Kept now, while the bounds line is the last one read, for the two range messages below.
  const std::string At = Reader.At();
  if (Count < 2 || Count > MaxBins) {
    CalcProblem(IllegalParms,
                At + "a bins file holds 2 to " + IntToStr(MaxBins) + " bins, not " + IntToStr(Count) + ".");
    return;
  }
  const Extended Width = (Upper - Lower) / Count;
  if (!(Width > 0) || !std::isfinite(Width)) {
    CalcProblem(IllegalParms, At + "the upper bound " + RealToStr(Upper) + " must exceed the lower bound " +
                                  RealToStr(Lower) + " (by a finite amount).");
    return;
  }
  // Must come before the numbers are read, since they go straight into the tables sized here.
  DefineBins(Lower, Upper, static_cast<int16_t>(Count));
  if (!Reader.Value(P(0), "the density at the lower bound")) return;
  for (int32_t i = 1; i <= NBins; ++i)
    if (!Reader.Value(P(i), "the weight of bin " + IntToStr(i))) return;
  InitFromBinProbs();
}

// One argument is the name of a bins file; two are a basis and a number of bins. Arguments count
// from 1.
void BinGenRV::InitApproxFromPC(const ParsedCommandType& PC) {
  BeginInit();
  if (PC.NArguments == 1) {
    InitFromFile(PC.Arguments[1].AStr);
    return;
  }
  if (PC.NArguments != 2) {
    CalcProblem(WrongNumberParms, "Need 1 or 2 parameters to initialize bin approximation.");
    return;
  }
  const ArgumentRecord& Count = PC.Arguments[2];
  if (Count.ATyp != ArgumentType::IntegerArg) {
    OutString("Illegal parameter number " + Count.AStr);
    CalcResult = IllegalParms;  // so that the caller does not take the object for a success
    return;
  }
  const int32_t N = RoundToLongInt(Count.AVal);
  // The count is tested before the basis is made, so a bad count leaves the present basis alone.
  if (!BinCountAllowed(N) || !BasisFromText(PC.Arguments[1].AStr)) return;
  // BeginFromBasis refuses an object without tables, so this has to come before InitFromBasis.
  Allocate(static_cast<int16_t>(N));
  InitFromBasis();
}

// Writes the layout InitFromFile reads, so that a table can be saved and loaded again.
void BinGenRV::BinsWrite(const std::string& FName) {
  std::cout << "Entered BinsWrite with NBins = " << NBins << '\n';
  if (!Initialized) {
    CalcProblem(ProgrammerError,
                "Tried to write the bins file " + FName + " of an uninitialized " + FamilyName + ".");
    return;
  }
  std::string target;
  bool append = false;
  UserIO::CarefulTarget(FName, target, append);
  // The whole file replaces the old one at once; a write that fails stops the run naming the file.
  std::ostringstream F;
  // When appending, the old contents are read first and written back ahead of the new table,
  // because ReplaceFile gets the complete text.
  if (append) F << UFileOut::ReadWholeFile(target);
  if (DepthNew && Basis() != nullptr) F << Basis()->StringName.Str() << '\n';
  F << ' ' << SciText(LowerBound) << ' ' << SciText(UpperBound) << ' ' << NBins << '\n';
  F << SciText(P(0)) << '\n';
  // The weights are taken from the cumulative table because by now PDFVal holds densities for the
  // continuous shapes. Cumulative values 0.2 and 0.5 give a weight of 0.3.
  for (int32_t i = 1; i <= NBins; ++i) F << ' ' << SciText(C(i) - C(i - 1)) << '\n';
  UFileOut::ReplaceFile(target, F.str());
  std::cout << "Left BinsWrite with NBins = " << NBins << '\n';
}

// ---------------------------------------------------------------------------------------------------------
// Moments of the piecewise linear densities.

BinGenRV::LinearPiece BinGenRV::Piece(int32_t) const {
  // A placeholder for types without linear pieces: PiecewiseMoment loops up to NPieces, so with 0
  // pieces it does not call this.
  return {0, 0, 0, 0};
}

// Gauss-Legendre with 12 nodes on each piece (Golub-Welsch, nodes and weights from mpmath to 25 digits):
// exact for polynomials of degree 23, so for every moment up to order 22 of a linear density.
Extended BinGenRV::PiecewiseMoment(Extended About, int16_t N) const {
  // Only the positive half of the symmetric nodes is stored; the inner loop uses each one with
  // both signs and the same weight.
  static constexpr Extended Node[6] = {0.1252334085114689154724414L, 0.3678314989981801937526915L,
                                       0.5873179542866174472967024L, 0.7699026741943046870368938L,
                                       0.9041172563704748566784659L, 0.9815606342467192506905491L};
  static constexpr Extended Weight[6] = {0.2491470458134027850005624L, 0.2334925365383548087608499L,
                                         0.2031674267230659217490645L, 0.1600783285433462263346525L,
                                         0.1069393259953184309602547L, 0.04717533638651182719461596L};
  Extended Sum = 0;
  for (int32_t k = 1; k <= NPieces(); ++k) {
    const LinearPiece p = Piece(k);
    // Maps t from -1 to 1 onto the piece. For a piece from 2 to 4 with densities 0.1 and 0.3, Half
    // is 1, Mid 3, Slope 0.1 and MidDensity 0.2. The weights add up to 2, so a moment of order 0
    // gives 1 * 2 * 0.2 = 0.4, the area of the piece.
    const Extended Half = (p.B - p.A) / 2, Mid = (p.A + p.B) / 2, Slope = (p.FB - p.FA) / 2;
    const Extended MidDensity = (p.FA + p.FB) / 2;
    Extended Piece = 0;
    for (int i = 0; i < 6; ++i)
      for (const Extended t : {-Node[i], Node[i]})
        Piece += Weight[i] * IntPower(Mid + t * Half - About, N) * (MidDensity + t * Slope);
    Sum += Half * Piece;
  }
  return Sum;
}

Extended BinGenRV::Mean() {
  if (NPieces() == 0) return OneBasisRV::Mean();
  // About the middle of the range, so that a far location loses nothing.
  const Extended Middle = (LowerBound + UpperBound) / 2;
  // Adding Middle back is right because the density has a total area of 1.
  return Middle + PiecewiseMoment(Middle, 1);
}

Extended BinGenRV::Variance() {
  // Types without pieces use the inherited method, as in the other moments; the rest take the
  // second moment about their own mean.
  return NPieces() == 0 ? OneBasisRV::Variance() : PiecewiseMoment(Mean(), 2);
}

Extended BinGenRV::RawMoment(int16_t N) {
  return NPieces() == 0 ? OneBasisRV::RawMoment(N) : PiecewiseMoment(0, N);
}

Extended BinGenRV::CenMoment(int16_t N) {
  return NPieces() == 0 ? OneBasisRV::CenMoment(N) : PiecewiseMoment(Mean(), N);
}

// ---------------------------------------------------------------------------------------------------------
// Histogram.

HistogramRV::HistogramRV() {
  SetBinFamily(DistributionType::Continuous, "Histogram", false);
  SetKnown({FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::MeanFn, FunctionType::VarianceFn,
            FunctionType::RawMomentFn, FunctionType::CenMomentFn});
}

Extended HistogramRV::PDF(Extended X) {
  const int16_t t = BinOf(X);
  return t == 0 ? 0 : P(t);
}

Extended HistogramRV::CDF(Extended X) {
  // Written this way round so that a NaN gives 0 as well.
  if (!(X > LowerBound)) return 0;
  if (X >= UpperBound) return 1;
  const int16_t t = BinOf(X);
  if (t == 0) return 0;
  // All bins below, plus a rectangle up to X: with 0.3 below, a density of 0.1 and X 0.5 above the
  // lower edge, the result is 0.35.
  return C(t - 1) + (X - LowerEdge(t)) * P(t);
}

BinGenRV::LinearPiece HistogramRV::Piece(int32_t K) const {
  const Extended Density = PDFVal->Ptr[static_cast<size_t>(K)];
  return {LowerEdge(K), LowerEdge(K) + BinWidth, Density, Density};
}

void HistogramRV::InitFromBinProbs() {
  if (!BeginFromBinProbs()) return;
  // A weight becomes a density here. CDFVal keeps the cumulative weights, which CDF adds to.
  for (int32_t i = 1; i <= NBins; ++i) P(i) /= BinWidth;
  EndBinInit();
}

// ---------------------------------------------------------------------------------------------------------
// Polygon.

PolygonRV::PolygonRV() {
  SetBinFamily(DistributionType::Continuous, "Polygon", false);
  SetKnown({FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::MeanFn, FunctionType::VarianceFn,
            FunctionType::RawMomentFn, FunctionType::CenMomentFn});
}

Extended PolygonRV::PDF(Extended X) {
  const int16_t t = BinOf(X);
  if (t == 0) return 0;
  // Entry t is the density at the upper edge of bin t and entry t - 1 the one at its lower edge,
  // with a straight line in between.
  return P(t - 1) + (P(t) - P(t - 1)) * (X - LowerEdge(t)) / BinWidth;
}

Extended PolygonRV::CDF(Extended X) {
  if (!(X > LowerBound)) return 0;
  if (X >= UpperBound) return 1;
  const int16_t t = BinOf(X);
  if (t == 0) return 0;
  const Extended Below = X - LowerEdge(t);
  const Extended This = P(t - 1) + (P(t) - P(t - 1)) * Below / BinWidth;
  // Adds the trapezoid from the lower edge to X. With width 2, edge densities 0.1 and 0.3 and X 1
  // above the edge, This is 0.2 and the added area is 1 * (0.1 + 0.2) / 2 = 0.15.
  return C(t - 1) + Below * (P(t - 1) + This) / 2;
}

BinGenRV::LinearPiece PolygonRV::Piece(int32_t K) const {
  return {LowerEdge(K), LowerEdge(K) + BinWidth, PDFVal->Ptr[static_cast<size_t>(K - 1)],
          PDFVal->Ptr[static_cast<size_t>(K)]};
}

// Each trapezoid from Bottom to Top over a bin holds that bin's weight. A Top below zero would be a negative
// density: within rounding of zero it is taken as zero, further below the weights are refused.
void PolygonRV::InitFromBinProbs() {
  if (!BeginFromBinProbs()) return;
  Extended Bottom = P(0);
  Extended Largest = std::fabs(Bottom);
  for (int32_t i = 1; i <= NBins; ++i) {
    const Extended Wanted = P(i);
    const Extended Continued = Bottom * BinWidth;
    // Solves the trapezoid's area for its upper side. With width 2, Bottom 0.1 and weight 0.3,
    // Continued is 0.2 and Top 0.1 + 2 * 0.1 / 2 = 0.2; the area (0.1 + 0.2) / 2 * 2 is 0.3 again.
    Extended Top = Bottom + 2 * (Wanted - Continued) / BinWidth;
    // The largest density so far sets the scale for judging what is within rounding of zero.
    Largest = std::fmax(Largest, std::fabs(Top));
    if (Top < 0) {
      if (Top < -1e-9L * Largest) {
        CalcProblem(IllegalParms, "A polygon from the lower density " + RealToStr(P(0)) +
                                      " cannot hold these bin weights without a negative density at the " +
                                      "upper edge of bin " + IntToStr(i) + ".");
        return;
      }
      Top = 0;
    }
    // The weight is overwritten by the density at the bin's upper edge. This is possible because
    // Wanted has already been read and later bins need only Bottom.
    P(i) = Top;
    Bottom = Top;
  }
  EndBinInit();
}

void PolygonRV::InitFromBasis() {
  if (!BeginFromBasis(ProgrammerError, "Tried to initialize approximation distribution before its basis."))
    return;
  GenericRV& B = *Basis();
  // Samples the density at the NBins + 1 bin edges. Each edge is computed from the lower bound, so
  // rounding errors do not add up from bin to bin.
  for (int32_t i = 0; i <= NBins; ++i) P(i) = B.PDF(LowerBound + i * BinWidth);
  C(0) = 0;
  for (int32_t i = 1; i <= NBins; ++i) C(i) = C(i - 1) + BinWidth * (P(i - 1) + P(i)) / 2.0L;
  // The trapezoids only approximate the basis's areas, so their sum is seldom exactly 1 before
  // this.
  ScaleToUnitArea(NBins);
  EndBinInit();
}

// ---------------------------------------------------------------------------------------------------------
// Frequency polygon.

FreqPolygonRV::FreqPolygonRV() {
  SetBinFamily(DistributionType::Continuous, "FreqPolygon", false);
  SetKnown({FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::MeanFn, FunctionType::VarianceFn,
            FunctionType::RawMomentFn, FunctionType::CenMomentFn});
}

Extended FreqPolygonRV::BinScale(int16_t t) {
  // Entry t is the density at the middle of bin t, and lines join neighbouring middles. The
  // polygon's area in a bin is then width * (left + 6 * own + right) / 8. With width 1 and
  // densities 0.2, 0.4 and 0.2 it is 0.35, so a bin of weight 0.4 gets a scale of 0.4 / 0.35.
  const Extended Area = BinWidth * (P(t - 1) + 6.0L * P(t) + P(t + 1)) / 8.0L;
  // Where the polygon has no area there is nothing to scale, and 1 avoids a division by zero.
  return Area > 0 ? (C(t) - C(t - 1)) / Area : 1;
}

// Bin t = (K + 1) / 2: its lower half (K odd) from the lower edge to the midpoint, its upper half (K even)
// from the midpoint to the upper edge, as PDF has them.
BinGenRV::LinearPiece FreqPolygonRV::Piece(int32_t K) const {
  const auto t = static_cast<int16_t>((K + 1) / 2);
  // The cast is needed because BinScale is not declared const; it only reads the tables.
  const Extended Scale = const_cast<FreqPolygonRV*>(this)->BinScale(t);
  const auto& Q = PDFVal->Ptr;
  const Extended Lower = LowerEdge(t), Mid = Lower + BinHalfWidth;
  // The mean of two neighbouring middles is the height of the line at the edge between them. K = 5
  // is the lower half of bin 3, K = 6 its upper half.
  if (K % 2 == 1) return {Lower, Mid, Scale * (Q[t - 1] + Q[t]) / 2, Scale * Q[t]};
  return {Mid, Lower + BinWidth, Scale * Q[t], Scale * (Q[t] + Q[t + 1]) / 2};
}

Extended FreqPolygonRV::PDF(Extended X) {
  const int16_t t = BinOf(X);
  if (t == 0) return 0;
  const Extended Mid = LowerEdge(t) + BinHalfWidth;
  // The half of the bin X is in decides which neighbour the line comes from; Mid - BinWidth is the
  // middle of the bin below.
  const Extended Polygon = X >= Mid ? P(t) + (P(t + 1) - P(t)) * (X - Mid) / BinWidth
                                    : P(t - 1) + (P(t) - P(t - 1)) * (X - (Mid - BinWidth)) / BinWidth;
  return BinScale(t) * Polygon;
}

// Linear within each half bin, exact at the bin edges and midpoints.
Extended FreqPolygonRV::CDF(Extended X) {
  if (!(X > LowerBound)) return 0;
  if (X >= UpperBound) return 1;
  const int16_t t = BinOf(X);
  if (t == 0) return 0;
  const Extended Lower = LowerEdge(t), Scale = BinScale(t);
  // The upper half is counted back from the bin's end, so that it meets the cumulative weight
  // exactly there. The factor (3 * own + neighbour) / 4 is the mean height of the line over that
  // half.
  if (X >= Lower + BinHalfWidth)
    return C(t) - Scale * (Lower + BinWidth - X) * (3.0L * P(t) + P(t + 1)) / 4.0L;
  return C(t - 1) + Scale * (X - Lower) * (P(t - 1) + 3.0L * P(t)) / 4.0L;
}

// Uses the same area formula as BinScale, so after scaling BinScale comes out as 1 apart from
// rounding. The densities, including the two beyond the end bins, must be in place first.
void FreqPolygonRV::AreasToCDF() {
  C(0) = 0;
  C(NBins + 1) = 1;
  for (int32_t i = 1; i <= NBins; ++i)
    C(i) = C(i - 1) + BinWidth * (P(i - 1) + 6.0L * P(i) + P(i + 1)) / 8.0L;
  ScaleToUnitArea(NBins + 1);
}

// CDFVal keeps the cumulative weights: each bin's polygon is scaled to hold its weight (the areas under the
// polygon itself mix each bin with its neighbours).
void FreqPolygonRV::InitFromBinProbs() {
  if (!BeginFromBinProbs()) return;
  BinHalfWidth = BinWidth / 2.0L;
  for (int32_t i = 1; i <= NBins; ++i) P(i) /= BinWidth;
  // The bins file has no density for the upper bound, so the line beyond the last middle falls
  // towards 0. Entry 0 keeps the density read for the lower bound.
  P(NBins + 1) = 0;
  C(NBins + 1) = 1;
  EndBinInit();
}

void FreqPolygonRV::InitFromBasis() {
  if (!BeginFromBasis(IllegalParms, "Tried to initialize approximation to uninitialized basis distribution."))
    return;
  GenericRV& B = *Basis();
  BinHalfWidth = BinWidth / 2.0L;
  // The two bounds stand in as neighbours of the first and last bins; the bins themselves are
  // sampled at their middles.
  P(0) = B.PDF(LowerBound);
  P(NBins + 1) = B.PDF(UpperBound);
  for (int32_t i = 1; i <= NBins; ++i) P(i) = B.PDF(LowerBound + (i - 1) * BinWidth + BinHalfWidth);
  AreasToCDF();
  EndBinInit();
}

// ---------------------------------------------------------------------------------------------------------
// Bin centres.

BinCenRV::BinCenRV() {
  SetBinFamily(DistributionType::Discrete, "BinCen", false);
  SetKnown({FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::RawMomentFn});
}

// Any value in the range is accepted, not only the centres, since PDF and CDF go by the bin a
// value falls in.
bool BinCenRV::LegalValue(Extended X) {
  return LowerBound <= X && X <= UpperBound;
}

Extended BinCenRV::NearestLegal(Extended X) {
  if (X < LowerBound) return LowerBound;
  if (X > UpperBound) return UpperBound;
  return X;
}

Extended BinCenRV::IthValue(int32_t I) {
  return LowerBound + (I - 0.5L) * BinWidth;
}

// Gives the whole probability of X's bin, not a density, because InitFromBinProbs does not divide
// by the width here.
Extended BinCenRV::PDF(Extended X) {
  const int16_t t = BinOf(X);
  return t == 0 ? 0 : P(t);
}

// X's own bin counts in full, also below its centre.
Extended BinCenRV::CDF(Extended X) {
  if (!(X > LowerBound)) return 0;
  if (X >= UpperBound) return 1;
  const int16_t t = BinOf(X);
  return t == 0 ? 0 : C(t);
}

Extended BinCenRV::RawMoment(int16_t I) {
  // Treats each bin's probability as sitting at its centre, so the spread within a bin adds
  // nothing to the moment.
  Extended Sum = 0;
  Extended X = LowerBound + BinWidth / 2.0L;
  for (int32_t b = 1; b <= NBins; ++b) {
    Sum += PowerOf(X, I) * P(b);
    X += BinWidth;
  }
  return Sum;
}

void BinCenRV::InitFromBinProbs() {
  if (!BeginFromBinProbs()) return;
  NValues = NBins;
  EndBinInit();
}

// ---------------------------------------------------------------------------------------------------------
// Approximation and constructed types.

ApprHistogramRV::ApprHistogramRV() {
  SetBinFamily(DistributionType::Continuous, "ApprHistogram", true);
}
ApprPolygonRV::ApprPolygonRV() {
  SetBinFamily(DistributionType::Continuous, "ApprPolygon", true);
}
ApprFreqPolygonRV::ApprFreqPolygonRV() {
  SetBinFamily(DistributionType::Continuous, "ApprFreqPolygon", true);
}
ApprBinCenRV::ApprBinCenRV() {
  SetBinFamily(DistributionType::Discrete, "ApprBinCen", true);
}

template <class ShapeRV>
ConstructedRV<ShapeRV>::ConstructedRV(const char* Name, const char* PassTypeWord) : TypeWord(PassTypeWord) {
  // Keeps the distribution type the shape's constructor has set and changes the family name.
  // FileName then supplies the word shown in parentheses in the full name.
  this->SetBinFamily(this->DistType, Name, false);
  this->FileName = "Constructed";
  this->SetKnown({FunctionType::MeanFn, FunctionType::VarianceFn});
}

template <class ShapeRV>
void ConstructedRV<ShapeRV>::Init(Extended PassLowerBound, Extended PassUpperBound, int32_t PassNBins,
                                  int32_t NSamples) {
  this->BeginInit();
  // The sample variance divides by NSamples - 1, so one sample is not enough.
  if (NSamples < 2) {
    CalcProblem(IllegalParms,
                this->FamilyName + " needs at least 2 samples, not " + IntToStr(NSamples) + ".");
    return;
  }
  if (PassNBins < 1 || PassNBins > MaxBins || !(PassUpperBound > PassLowerBound)) {
    CalcProblem(IllegalParms, this->FamilyName + " needs 1 to " + IntToStr(MaxBins) +
                                  " bins between a lower and a higher upper bound, not " +
                                  IntToStr(PassNBins) + " bins from " + RealToStr(PassLowerBound) + " to " +
                                  RealToStr(PassUpperBound) + ".");
    return;
  }
  this->DefineBins(PassLowerBound, PassUpperBound, static_cast<int16_t>(PassNBins));
  // Counting starts from zero even when the tables are reused from an earlier call.
  this->ZeroPDFs();
  HoldMean = 0;
  HoldVar = 0;
  for (int32_t n = 1; n <= NSamples; ++n) {
    // The tables hold only counts at this point, so Random must get its values from somewhere
    // else.
    const Extended R = this->Random();
    HoldMean += R;
    HoldVar += R * R;
    const int16_t b = this->BinOf(R);
    // A value outside the range goes into no bin but has already been added to HoldMean and
    // HoldVar. The moments thus cover all samples, the shape only those within the bounds.
    if (b == 0) {
      OutString("Warning: Random value " + RealToStr(R) + " out of range " + RealToStr(this->LowerBound) +
                " to " + RealToStr(this->UpperBound) + " in constructing " + TypeWord);
    } else {
      this->P(b) += 1;
    }
  }
  HoldMean /= NSamples;
  // The variance from the sum of squares: samples 1, 2 and 3 give 14, mean 2 and (14 - 3 * 4) / 2
  // = 1.
  HoldVar = (HoldVar - NSamples * HoldMean * HoldMean) / (NSamples - 1);
  this->InitFromBinProbs();
}

// The template's members are defined in this source file, so each shape used elsewhere must be
// instantiated here; another shape needs its own line.
template class ConstructedRV<HistogramRV>;
template class ConstructedRV<FreqPolygonRV>;
template class ConstructedRV<BinCenRV>;

// ---------------------------------------------------------------------------------------------------------
// Builders and registration.

namespace {

// Takes over the basis. The tables come before InitFromBasis, which refuses to run without them.
// If that fails, the object is still returned, but not initialized.
template <class T>
RandomVariable MakeApproximation(RandomVariable PassBasis, int16_t PassNBins) {
  auto Made = std::make_unique<T>();
  Made->Allocate(PassNBins);
  Made->SetBasis(std::move(PassBasis));
  Made->InitFromBasis();
  return Made;
}

// Replaces whatever RV held with a new object that has no bins yet.
template <class T>
void MakeBins(RandomVariable& RV) {
  RV = std::make_unique<T>();
}

// The plain types read the bins file named by their one argument; the object is returned in either case.
template <class T>
void PlainFromCommand(RandomVariable& RV, const ParsedCommandType& PC) {
  auto Made = std::make_unique<T>();
  if (PC.NArguments == 1) {
    Made->InitFromFile(PC.Arguments[1].AStr);
  } else {
    CalcProblem(WrongNumberParms, "Wrong number of parameters for " + Made->FamilyName + " distribution.");
  }
  RV = std::move(Made);
}

// The object is handed over even when its parameters were refused, so the caller has to look at
// CalcResult.
template <class T>
void ApproximationFromCommand(RandomVariable& RV, const ParsedCommandType& PC) {
  auto Made = std::make_unique<T>();
  Made->InitApproxFromPC(PC);
  RV = std::move(Made);
}

}  // namespace

// This and the next three functions are for callers that already have a basis object; ownership
// passes to the approximation.
RandomVariable ApprHist(RandomVariable PassBasis, int16_t PassNBins) {
  return MakeApproximation<ApprHistogramRV>(std::move(PassBasis), PassNBins);
}
RandomVariable ApprPoly(RandomVariable PassBasis, int16_t PassNBins) {
  return MakeApproximation<ApprPolygonRV>(std::move(PassBasis), PassNBins);
}
RandomVariable ApprFreqPoly(RandomVariable PassBasis, int16_t PassNBins) {
  return MakeApproximation<ApprFreqPolygonRV>(std::move(PassBasis), PassNBins);
}
RandomVariable ApprBinCen(RandomVariable PassBasis, int16_t PassNBins) {
  return MakeApproximation<ApprBinCenRV>(std::move(PassBasis), PassNBins);
}

// For each type the CF function makes an empty object, while the DF function makes one and fills
// it from a parsed command.
void HistogramCF(RandomVariable& RV) {
  MakeBins<HistogramRV>(RV);
}
void HistogramDF(RandomVariable& RV, ParsedCommandType& PC) {
  PlainFromCommand<HistogramRV>(RV, PC);
}
void PolygonCF(RandomVariable& RV) {
  MakeBins<PolygonRV>(RV);
}
void PolygonDF(RandomVariable& RV, ParsedCommandType& PC) {
  PlainFromCommand<PolygonRV>(RV, PC);
}
void FreqPolygonCF(RandomVariable& RV) {
  MakeBins<FreqPolygonRV>(RV);
}
void FreqPolygonDF(RandomVariable& RV, ParsedCommandType& PC) {
  PlainFromCommand<FreqPolygonRV>(RV, PC);
}
void BinCenCF(RandomVariable& RV) {
  MakeBins<BinCenRV>(RV);
}
void BinCenDF(RandomVariable& RV, ParsedCommandType& PC) {
  PlainFromCommand<BinCenRV>(RV, PC);
}
void ApprHistogramCF(RandomVariable& RV) {
  MakeBins<ApprHistogramRV>(RV);
}
void ApprHistogramDF(RandomVariable& RV, ParsedCommandType& PC) {
  ApproximationFromCommand<ApprHistogramRV>(RV, PC);
}
void ApprPolygonCF(RandomVariable& RV) {
  MakeBins<ApprPolygonRV>(RV);
}
void ApprPolygonDF(RandomVariable& RV, ParsedCommandType& PC) {
  ApproximationFromCommand<ApprPolygonRV>(RV, PC);
}
void ApprFreqPolygonCF(RandomVariable& RV) {
  MakeBins<ApprFreqPolygonRV>(RV);
}
void ApprFreqPolygonDF(RandomVariable& RV, ParsedCommandType& PC) {
  ApproximationFromCommand<ApprFreqPolygonRV>(RV, PC);
}
void ApprBinCenCF(RandomVariable& RV) {
  MakeBins<ApprBinCenRV>(RV);
}
void ApprBinCenDF(RandomVariable& RV, ParsedCommandType& PC) {
  ApproximationFromCommand<ApprBinCenRV>(RV, PC);
}

void StartDBins() {
  BinApproxStarName = false;
  // The order of the fields matters, since the rows are filled in by position: the DF function
  // first, then the CF one. A new named type needs a row here.
  const struct {
    const char* Name;
    FactoryProc Factory;
    ConstructorProc Constructor;
  } Plain[] = {{"Histogram", HistogramDF, HistogramCF},
               {"Polygon", PolygonDF, PolygonCF},
               {"FreqPolygon", FreqPolygonDF, FreqPolygonCF},
               {"BinCen", BinCenDF, BinCenCF}},
    Approximations[] = {{"ApprHistogram", ApprHistogramDF, ApprHistogramCF},
                        {"ApprPolygon", ApprPolygonDF, ApprPolygonCF},
                        {"ApprFreqPolygon", ApprFreqPolygonDF, ApprFreqPolygonCF},
                        {"ApprBinCen", ApprBinCenDF, ApprBinCenCF}};
  // Plain types are described as taking a file name; approximations also accept a basis with a
  // number of bins, as InitApproxFromPC does.
  for (const auto& T : Plain) DistDB.AddOneD(T.Name, 0, "FileName", "UUUUU", T.Factory, T.Constructor);
  for (const auto& T : Approximations)
    DistDB.AddOneD(T.Name, 0, "BasisDistribution(Parms),NBins or FileName", "UUUUU", T.Factory,
                   T.Constructor);
}

}  // namespace quorvel
