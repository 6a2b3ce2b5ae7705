/*
 * Builds a finite mixture of up to MaxMixtureComponents component distributions, where a density,
 * CDF, moment or MGF is the probability-weighted sum of what the components return. Components are
 * installed with SetBasis or ShareBasis, and Init then checks them, derives the last probability,
 * and rebuilds the parameter codes, type and bounds. Random, the densities, the CDF and the MGF
 * check the cumulative probabilities on first use after an Init. Fitting code sees one flat
 * parameter list, in which each probability but the last stands before its component's own
 * parameters. The functions at the end build a mixture from command text and register it by name.
 */
#include "dMixture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "UDat2Str.h"
#include "URunAbor.h"
#include "VDisFStr.h"
#include "VDisplay.h"
#include "VInfStru.h"
#include "VMiscFns.h"
#include "VRandom.h"
#include "VSimplex.h"

namespace quorvel {

namespace {

// Names are short strings: a component that does not fit is left out, and a full name ends in "..)".
constexpr size_t MaxNameLength = 255;
constexpr size_t CutNameLength = 252;
constexpr int32_t MaxBisections = 20000;

// Components are numbered from 1, so slot 0 is never a component and the probability vectors have
// one element more than the maximum.
void CheckComponentNumber(int16_t I) {
  if (I < 1 || I > MaxMixtureComponents)
    URunAbor::RunAbort("Mixture component " + IntToStr(I) + " is outside 1.." +
                       IntToStr(MaxMixtureComponents) + ".");
}

}  // namespace

MixtureRV::MixtureRV()
    : MixtureProbabilities(MaxMixtureComponents + 1, 0), MixtureCumProbs(MaxMixtureComponents + 1, 0) {
  SetKnown({FunctionType::RandomFn, FunctionType::PDFFn, FunctionType::CDFFn, FunctionType::MGFFn,
            FunctionType::RawMomentFn});
  StringName = "Mixture";
  UseFineQuantileWidth();  // the width of the search on a continuous mixture's CDF
}

MixtureRV::~MixtureRV() {
  // Without DepthDestruct the bases handed over stay alive for whoever else holds them.
  if (!DepthDestruct)
    for (auto& Owned : OwnedBases) static_cast<void>(Owned.release());
  // Otherwise the array destroys them from the last component down to the first.
}

// Takes ownership of Basis and keeps a plain pointer to it, through which the other methods reach
// the component. Without DepthDestruct the previous basis is let go rather than destroyed.
// NDistributions and the derived fields are untouched, so the caller sets the count and runs Init
// once all components are in place.
void MixtureRV::SetBasis(int16_t I, RandomVariable Basis) {
  CheckComponentNumber(I);
  if (!DepthDestruct) static_cast<void>(OwnedBases[I].release());
  OwnedBases[I] = std::move(Basis);
  Distributions[I] = OwnedBases[I].get();
}

// The caller keeps ownership, so Basis must stay alive as long as the mixture uses it. The owned
// slot is emptied, which keeps the destructor away from the shared object.
void MixtureRV::ShareBasis(int16_t I, GenericRV& Basis) {
  CheckComponentNumber(I);
  if (!DepthDestruct) static_cast<void>(OwnedBases[I].release());
  OwnedBases[I].reset();
  Distributions[I] = &Basis;
}

// Must run after any change to components or probabilities. Initialized goes false first and true
// only on the last line, so an early return leaves the mixture marked unusable.
void MixtureRV::Init() {
  Initialized = false;
  const int16_t K = NDistributions;
  if (K < 1) {
    CalcProblem(CalcResultType::IllegalParms, "Trying to initialize Mixture distrib. without components.");
    return;
  }
  if (K > MaxMixtureComponents) {
    CalcProblem(CalcResultType::IllegalParms, "Trying to initialize Mixture distrib. with more than " +
                                                  IntToStr(MaxMixtureComponents) + " components.");
    return;
  }
  for (int16_t i = 1; i <= K; ++i) {
    if (Distributions[i] == nullptr || !Distributions[i]->Initialized) {
      CalcProblem(CalcResultType::IllegalParms,
                  "Trying to initialize Mixture distrib. with uninitialized component.");
      return;
    }
  }
  // Only the first K-1 probabilities are checked. Because their running sum may not pass 1, the
  // remainder given to the last component cannot be negative: 0.2 and 0.3 leave 0.5, while 0.7 and
  // 0.6 are refused at the second step.
  Extended Sum = 0;
  for (int16_t i = 1; i < K; ++i) {
    Sum += MixtureProbabilities[i];
    if (!(Sum <= 1) || !(MixtureProbabilities[i] >= 0)) {  // NaN is refused as well
      CalcProblem(CalcResultType::IllegalParms,
                  "Trying to initialize Mixture distrib. with illegal probabilities.");
      return;
    }
  }
  MixtureProbabilities[K] = 1 - Sum;
  // The cumulative table belongs to the old probabilities; clearing the flag makes the next
  // evaluation rebuild it through CheckMixProbs.
  CumProbsOK = false;
  KnownNew();

  // Codes: the probability's letter before each basis's codes but the last. Every trial of a fit comes here
  // with the codes it had, so they are rebuilt only when they differ.
  const char SimplexChar = SimplexAdjustsMixtureProbs ? 'R' : 'F';
  if (!CodesAreCurrent(SimplexChar)) {
    DefaultParmCodes.clear();
    for (int16_t i = 1; i <= K; ++i) {
      if (i < K) DefaultParmCodes += SimplexChar;
      DefaultParmCodes += Distributions[i]->DefaultParmCodes;
    }
  }
  // The last probability is not a free parameter, hence K - 1. Two components with two parameters
  // each give 1 + 2 + 2 = 5.
  NDistParms = static_cast<int16_t>(K - 1);
  for (int16_t i = 1; i <= K; ++i) {
    GenericRV& Basis = *Distributions[i];
    NDistParms = static_cast<int16_t>(NDistParms + Basis.NDistParms);
    if (DepthNew) Basis.KnownNew();  // their parameters may have changed through the mixture's list
  }
  // Unchanged codes leave the store as it is (Init would only copy them again): every trial of a fit comes
  // here.
  if (MyParmStore.ParmList != DefaultParmCodes || MyParmStore.Transform != GlobalTransform)
    MyParmStore.Init(DefaultParmCodes, GlobalTransform);

  if (ParmsInName) {
    StringName.SetBuilder(this, &MixtureRV::BuildName);
  } else {
    StringName = "Mixture";
  }

  // The mixture keeps the type its components share, and a single disagreement makes it Mixed.
  // Components with probability 0 count here too. InverseCDF chooses its search by this type.
  DistType = Distributions[1]->DistType;
  for (int16_t i = 2; i <= K; ++i)
    if (Distributions[i]->DistType != DistType) DistType = DistributionType::Mixed;

  // The range is the union of the ranges of components with positive probability. At least one
  // exists, since the last takes whatever the others leave, so both bounds are always replaced and
  // no value from an earlier Init survives.
  bool First = true;
  for (int16_t i = 1; i <= K; ++i) {
    if (!(MixtureProbabilities[i] > 0)) continue;
    const GenericRV& Basis = *Distributions[i];
    if (First || Basis.LowerBound < LowerBound) LowerBound = Basis.LowerBound;
    if (First || Basis.UpperBound > UpperBound) UpperBound = Basis.UpperBound;
    First = false;
  }
  Initialized = true;
}

// DefaultParmCodes reads SimplexChar, the codes of basis 1, SimplexChar, ..., the codes of basis K.
bool MixtureRV::CodesAreCurrent(char SimplexChar) const {
  // Walks the stored string piece by piece, so nothing is allocated when the codes are unchanged.
  size_t Pos = 0;
  for (int16_t i = 1; i <= NDistributions; ++i) {
    if (i < NDistributions && (Pos >= DefaultParmCodes.size() || DefaultParmCodes[Pos++] != SimplexChar))
      return false;
    const std::string& Codes = Distributions[i]->DefaultParmCodes;
    // Pos cannot pass the end here, because it advances only over matched text. When fewer
    // characters remain than Codes holds, the comparison is simply unequal.
    if (DefaultParmCodes.compare(Pos, Codes.size(), Codes) != 0) return false;
    Pos += Codes.size();
  }
  // Codes left over mean the string was built for other components, for instance before the last
  // one was removed.
  return Pos == DefaultParmCodes.size();
}

// "Mixture(" p_1 "," name_1 "," p_2 "," name_2 ... ")", formed when the name is read.
void MixtureRV::BuildName(const void* Owner, std::string& Name) {
  const MixtureRV& M = *static_cast<const MixtureRV*>(Owner);
  Name = "Mixture";
  const size_t FamilyLength = Name.size();
  for (int16_t i = 1; i <= M.NDistributions; ++i) {
    std::string Piece =
        "," + RealToStr(M.MixtureProbabilities[i]) + "," + M.Distributions[i]->StringName.Str();
    // Leaving out a long piece does not end the loop, so a shorter component after it may still
    // appear in the name.
    if (Name.size() + Piece.size() <= MaxNameLength) Name += Piece;
  }
  if (Name.size() == FamilyLength) {
    Name += "(..)";  // no component fitted into the name
    return;
  }
  // Each piece starts with a comma, and the very first of them is overwritten by the opening
  // parenthesis.
  Name[FamilyLength] = '(';
  // Pieces never take the name past 255 characters, so this holds only at exactly 255, where no
  // room is left for the closing parenthesis. Cutting to 252 and adding three characters gives 255
  // again.
  if (Name.size() >= MaxNameLength) {
    Name.resize(CutNameLength);
    Name += "..)";
  } else {
    Name += ")";
  }
}

// Fills the running sums that Random searches; entry 0 stays 0 as the starting value, so 0.2, 0.3,
// 0.5 become 0.2, 0.5, 1. The total may miss 1 by a small tolerance for rounding. After a failure
// CumProbsOK stays false, so the next evaluation checks and reports again.
void MixtureRV::CheckMixProbs() {
  for (int16_t i = 1; i <= NDistributions; ++i)
    MixtureCumProbs[i] = MixtureCumProbs[i - 1] + MixtureProbabilities[i];
  const Extended Total = MixtureCumProbs[NDistributions];
  if (Total < NearlyOne) {
    CalcProblem(CalcResultType::IllegalParms, "1 > Sum of Mixture probabilities = " + RealToStr(Total));
  } else if (Total > 1 + NearlyZero) {
    CalcProblem(CalcResultType::IllegalParms, "1 < Sum of Mixture probabilities = " + RealToStr(Total));
  } else {
    CumProbsOK = true;
  }
}

// A value is legal as soon as one component accepts it, whatever that component's probability.
bool MixtureRV::LegalValue(Extended X) {
  for (int16_t i = 1; i <= NDistributions; ++i)
    if (Distributions[i]->LegalValue(X)) return true;
  return false;
}

// Asks each component for its own nearest value and keeps the closest to X. If they answer 3 and 6
// for X = 4, the distances are 1 and 2 and 3 wins; on a tie the lower-numbered component is kept.
Extended MixtureRV::NearestLegal(Extended X) {
  Extended Best = X;
  Extended BestDistance = 0;
  for (int16_t i = 1; i <= NDistributions; ++i) {
    const Extended This = Distributions[i]->NearestLegal(X);
    const Extended Distance = std::fabs(This - X);
    if (i == 1 || Distance < BestDistance) {
      Best = This;
      BestDistance = Distance;
    }
  }
  return Best;
}

// One uniform picks the component; the basis then draws its own variate.
Extended MixtureRV::Random() {
  if (!CumProbsOK) CheckMixProbs();
  const Extended U = CurrentRNG->RealRNG();
  // The first cumulative value not below U decides: with 0.2, 0.5, 1 and U = 0.3, component 2 is
  // drawn from, which happens for a 0.3 share of the unit interval.
  for (int16_t i = 1; i <= NDistributions; ++i)
    if (U <= MixtureCumProbs[i]) return Distributions[i]->Random();
  // A total that passed the check may still fall short of 1 by rounding when U is exactly 1.
  if (!CumProbsOK) CalcProblem(CalcResultType::IllegalParms, "Mixture probabilities do not sum to 1.0.");
  return Distributions[NDistributions]->Random();
}

// Components with probability 0 are skipped rather than multiplied by 0, since an infinite density
// times 0 would turn the whole sum into NaN.
Extended MixtureRV::PDF(Extended X) {
  if (!CumProbsOK) CheckMixProbs();
  Extended Sum = 0;
  for (int16_t i = 1; i <= NDistributions; ++i)
    if (MixtureProbabilities[i] > 0) Sum += MixtureProbabilities[i] * Distributions[i]->PDF(X);
  return Sum;
}

void MixtureRV::PDFs(int32_t N, const double* X, double* Out) {
  PDFsFromLnPDFs(N, X, Out);
}

// Works through X in chunks of at most 256 so that the scratch array has a fixed size on the
// stack; 600 values go as 256, 256 and 88. Within a chunk the components are accumulated as
// logarithms, each weighted by adding ln of its probability.
void MixtureRV::LnPDFs(int32_t N, const double* X, double* Out) {
  if (!CumProbsOK) CheckMixProbs();
  const BatchKernelTable& Kernels = BatchKernels();
  constexpr int32_t Chunk = 256;
  double Basis[Chunk];
  for (int32_t Start = 0; Start < N; Start += Chunk) {
    const int32_t Length = std::min(Chunk, N - Start);
    double* Acc = Out + Start;
    bool First = true;
    for (int16_t i = 1; i <= NDistributions; ++i) {
      if (!(MixtureProbabilities[i] > 0)) continue;
      const double LnP = std::log(static_cast<double>(MixtureProbabilities[i]));
      // The first component used writes straight into the output, which then serves as the
      // accumulator; later ones go through the scratch array so that they don't overwrite it.
      Distributions[i]->LnPDFs(Length, X + Start, First ? Acc : Basis);
      Kernels.LogAddExp(Length, Acc, First ? Acc : Basis, LnP, First);
      First = false;
    }
    if (First)  // no component with positive probability: the density is 0 everywhere
      for (int32_t k = 0; k < Length; ++k) Acc[k] = -HUGE_VAL;
  }
}

// A shortcut for exactly two components with positive probability, tried from the most specialised
// kernel to the most general. Other counts, longer batches or a disabled FastLikelihoodPath go to
// the base class.
int32_t MixtureRV::SumLnPDFs(int32_t N, const double* X, double* Terms, double* Sums, double* Corrections) {
  if (!CumProbsOK) CheckMixProbs();
  std::array<int16_t, 2> Used{};
  int16_t NUsed = 0;
  for (int16_t i = 1; i <= NDistributions; ++i) {
    if (!(MixtureProbabilities[i] > 0)) continue;
    // Only two indices are stored, but counting goes on so that three or more components are
    // recognised below.
    if (NUsed < 2) Used[static_cast<size_t>(NUsed)] = i;
    ++NUsed;
  }
  if (!FastLikelihoodPath || NUsed != 2 || N > LikelihoodChunk)
    return GenericRV::SumLnPDFs(N, X, Terms, Sums, Corrections);
  const BatchKernelTable& Kernels = BatchKernels();
  GenericRV& First = *Distributions[Used[0]];
  GenericRV& Other = *Distributions[Used[1]];
  const double LnP1 = std::log(static_cast<double>(MixtureProbabilities[Used[0]]));
  const double LnP2 = std::log(static_cast<double>(MixtureProbabilities[Used[1]]));
  // The second component is asked for its normal kernel only if the first has one, as the joint
  // kernel needs both. If that kernel declines, the ln densities are computed in full.
  const NormalKernel* K1 = First.NormalLnPDF();
  const NormalKernel* K2 = K1 != nullptr ? Other.NormalLnPDF() : nullptr;
  if (K2 != nullptr && Kernels.TwoNormalSum(N, X, *K1, *K2, LnP1, LnP2, Sums, Corrections)) return 0;
  double Second[LikelihoodChunk];
  First.LnPDFs(N, X, Terms);
  Other.LnPDFs(N, X, Second);
  if (Kernels.LogAddExpSum(N, Terms, Second, LnP1, LnP2, Sums, Corrections)) return 0;
  // Reached when the combined kernel declines. Terms and Second must still hold the components' ln
  // densities here: the first call weights Terms in place, the second adds the other component,
  // and the sum is taken afterwards.
  Kernels.LogAddExp(N, Terms, Terms, LnP1, true);
  Kernels.LogAddExp(N, Terms, Second, LnP2, false);
  return Kernels.SumFinite(N, Terms, Sums, Corrections);
}

Extended MixtureRV::CDF(Extended X) {
  if (!CumProbsOK) CheckMixProbs();
  Extended Sum = 0;
  for (int16_t i = 1; i <= NDistributions; ++i)
    if (MixtureProbabilities[i] > 0) Sum += MixtureProbabilities[i] * Distributions[i]->CDF(X);
  return Sum;
}

Extended MixtureRV::MGF(Extended Theta) {
  if (!CumProbsOK) CheckMixProbs();
  Extended Sum = 0;
  for (int16_t i = 1; i <= NDistributions; ++i)
    if (MixtureProbabilities[i] > 0) Sum += MixtureProbabilities[i] * Distributions[i]->MGF(Theta);
  return Sum;
}

// Continuous: the base class's search on the mixture's CDF. Otherwise bracket P between the components'
// quantiles and bisect on the mixture's CDF.
Extended MixtureRV::InverseCDF(Extended P) {
  if (DistType == DistributionType::Continuous) return GenericRV::InverseCDF(P);
  // The range of the mixture is the starting bracket, and each component quantile can only tighten
  // it. The mixture's quantile lies between the smallest and largest component quantiles, so these
  // are good candidates.
  Extended LesserX = LowerBound, LesserP = 0;
  Extended GreaterX = UpperBound, GreaterP = 1;
  for (int16_t i = 1; i <= NDistributions; ++i) {
    const Extended ThisX = Distributions[i]->InverseCDF(P);
    const Extended ThisP = CDF(ThisX);
    // Candidates are judged by the mixture's CDF, not their own. For P = 0.5, candidates 2 and 6
    // with mixture CDFs 0.3 and 0.8 give the bracket 2 to 6. A candidate that hits P exactly
    // passes both tests, which closes the bracket on it and skips the bisection.
    if (ThisP <= P && ThisP > LesserP) {
      LesserX = ThisX;
      LesserP = ThisP;
    }
    if (ThisP >= P && ThisP < GreaterP) {
      GreaterX = ThisX;
      GreaterP = ThisP;
    }
  }
  // Halving any finite interval down to the tolerance takes far fewer steps than the cap.
  for (int32_t Step = 0; Step < MaxBisections && GreaterX - LesserX > MixtureRVInverseCDFTolerance; ++Step) {
    const Extended Mid = (LesserX + GreaterX) / 2;
    const Extended F = CDF(Mid);
    // Where the CDF jumps over P at a discrete value, no midpoint need match P; the two ends then
    // close in on the jump itself. An exact match ends the search by making the ends equal.
    if (F > P) {
      GreaterX = Mid;
    } else if (F < P) {
      LesserX = Mid;
    } else {
      LesserX = Mid;
      GreaterX = Mid;
    }
  }
  return (LesserX + GreaterX) / 2;
}

Extended MixtureRV::IntegralXToNxPDF(Extended FromX, Extended ToX, int16_t N) {
  Extended Sum = 0;
  for (int16_t i = 1; i <= NDistributions; ++i)
    Sum += MixtureProbabilities[i] * Distributions[i]->IntegralXToNxPDF(FromX, ToX, N);
  return Sum;
}

Extended MixtureRV::IntegralX_muToNxPDF(Extended FromX, Extended ToX, Extended Mu, int16_t N) {
  Extended Sum = 0;
  for (int16_t i = 1; i <= NDistributions; ++i)
    Sum += MixtureProbabilities[i] * Distributions[i]->IntegralX_muToNxPDF(FromX, ToX, Mu, N);
  return Sum;
}

Extended MixtureRV::RawMoment(int16_t I) {
  Extended Sum = 0;
  for (int16_t i = 1; i <= NDistributions; ++i)
    if (MixtureProbabilities[i] > 0) Sum += MixtureProbabilities[i] * Distributions[i]->RawMoment(I);
  return Sum;
}

namespace {
// The K-th central moment of a component: 1, 0, its variance, then its own central moments.
Extended ComponentCenMoment(GenericRV& Component, int16_t K) {
  if (K == 0) return 1;
  if (K == 1) return 0;
  if (K == 2) return Component.Variance();
  return Component.CenMoment(K);
}
}  // namespace

Extended MixtureRV::CenMoment(int16_t I) {
  if (I < 0) return 0;
  if (I == 0) return 1;
  if (I == 1) return 0;
  if (I == 2) return Variance();
  const Extended M = Mean();
  Extended Sum = 0;
  for (int16_t i = 1; i <= NDistributions; ++i) {
    if (!(MixtureProbabilities[i] > 0)) continue;
    GenericRV& Component = *Distributions[i];
    const Extended Shift = Component.Mean() - M;
    Extended Term = 0;
    for (int16_t k = 0; k <= I; ++k)
      Term += NChooseK(I, k) * IntPower(Shift, I - k) * ComponentCenMoment(Component, k);
    Sum += MixtureProbabilities[i] * Term;
  }
  return Sum;
}

// Resets CalcResult, so Variance, and CenMoment from order 2 up, also clear an earlier status by
// calling this.
Extended MixtureRV::Mean() {
  CalcResult = CalcResultType::OK;
  Extended Sum = 0;
  for (int16_t i = 1; i <= NDistributions; ++i)
    if (MixtureProbabilities[i] > 0) Sum += MixtureProbabilities[i] * Distributions[i]->Mean();
  return Sum;
}

// Adds the spread within components to the spread of their means. Equal weights, means 0 and 4 and
// variances 1 give M = 2 and 1 + 4 = 5 for each component, so the variance is 5.
Extended MixtureRV::Variance() {
  const Extended M = Mean();
  Extended Sum = 0;
  for (int16_t i = 1; i <= NDistributions; ++i) {
    if (!(MixtureProbabilities[i] > 0)) continue;
    const Extended Shift = Distributions[i]->Mean() - M;
    Sum += MixtureProbabilities[i] * (Distributions[i]->Variance() + Shift * Shift);
  }
  return Sum;
}

// Maps a flat parameter number to a component and a parameter within it, where BasisParm 0 stands
// for the component's probability. With two components of two parameters each, 1 is the first
// probability, 3 is parameter 2 of component 1, and 4 is parameter 1 of component 2. Numbers
// outside the list give Component 0, which callers test for.
MixtureRV::ParmPlace MixtureRV::LocateParm(int16_t IParm) const {
  if (IParm < 1) return {};
  int16_t Before = 0;  // parameters numbered before the current component's own
  for (int16_t i = 1; i <= NDistributions; ++i) {
    // The increment counts the probability's own place and must not happen for the last component,
    // which has none in the list.
    if (i < NDistributions && ++Before == IParm) return {i, 0};
    const int16_t NBasis = Distributions[i]->NDistParms;
    if (IParm <= Before + NBasis) return {i, static_cast<int16_t>(IParm - Before)};
    Before = static_cast<int16_t>(Before + NBasis);
  }
  return {};
}

Extended MixtureRV::IthParm(int16_t IParm) {
  const ParmPlace Place = LocateParm(IParm);
  if (Place.Component == 0) {
    ReportIllegalIthParm("Mixture");
    return Unknown;
  }
  if (Place.BasisParm == 0) return MixtureProbabilities[Place.Component];
  return Distributions[Place.Component]->IthParm(Place.BasisParm);
}

void MixtureRV::ResetParm(int16_t IParm, Extended NewVal) {
  const ParmPlace Place = LocateParm(IParm);
  if (Place.Component == 0) {
    ReportIllegalResetParm("Mixture");
    return;
  }
  if (Place.BasisParm == 0) {
    MixtureProbabilities[Place.Component] = NewVal;
  } else {
    Distributions[Place.Component]->ResetParm(Place.BasisParm, NewVal);
  }
  // Changing one probability shifts the last, which absorbs the difference. Init then refreshes
  // everything that depends on the parameters, bounds included.
  Extended Sum = 0;
  for (int16_t i = 1; i < NDistributions; ++i) Sum += MixtureProbabilities[i];
  MixtureProbabilities[NDistributions] = 1 - Sum;
  Init();
}

// The order, probability before component, must match DefaultParmCodes and ListToParms. The test
// on i comes first so that ParmVaries is not consulted for the last probability, which has no
// code.
void MixtureRV::ParmsToList(ParameterSet& PList) {
  CalcResult = CalcResultType::OK;
  for (int16_t i = 1; i <= NDistributions; ++i) {
    if (i < NDistributions && PList.ParmVaries()) PList.BoundedToList(MixtureProbabilities[i], 0, 1);
    Distributions[i]->ParmsToList(PList);
  }
}

// Each probability is mapped into (0, 1) on its own, so their sum can exceed 1; Init then refuses the set.
void MixtureRV::ListToParms(ParameterSet& PList) {
  Extended Sum = 0;
  for (int16_t i = 1; i <= NDistributions; ++i) {
    if (i == NDistributions) {
      MixtureProbabilities[i] = 1 - Sum;
    } else {
      if (PList.ParmVaries()) MixtureProbabilities[i] = PList.ListToBounded(0, 1);
      // A probability that is held fixed still enters the sum, so the last component gets the true
      // remainder.
      Sum += MixtureProbabilities[i];
    }
    Distributions[i]->ListToParms(PList);
  }
  Init();
}

void MixtureCF(RandomVariable& RV) {
  RV = std::make_unique<MixtureRV>();
}

// Arguments alternate between a probability and the text of a component, which is parsed as a
// distribution in its own right and may itself be a mixture. Until the end everything is built in
// Made, so an error on the way leaves RV as it was.
void MixtureDF(RandomVariable& RV, ParsedCommandType& PC) {
  if (PC.NArguments < 1) {
    CalcProblem(CalcResultType::WrongNumberParms,
                "Mixture distribution requires at least one basis distribution.");
    return;
  }
  auto Made = std::make_unique<MixtureRV>();
  // Rounding up allows the last probability to be omitted: three arguments mean p1, first basis,
  // second basis, so K = 2, and 3 < 4 makes the second probability 1 - p1. A single argument gives
  // one component with probability 1.
  const int16_t K = static_cast<int16_t>((PC.NArguments + 1) / 2);
  Made->NDistributions = K;
  int16_t ArgsUsed = 0;
  Extended Sum = 0;
  for (int16_t i = 1; i <= K; ++i) {
    if (i == K && PC.NArguments < 2 * K) {
      Made->MixtureProbabilities[i] = 1 - Sum;
    } else {
      const ArgumentRecord& Prob = PC.Arguments[++ArgsUsed];
      if (Prob.ATyp != ArgumentType::IntegerArg && Prob.ATyp != ArgumentType::RealArg) {
        CalcProblem(CalcResultType::IllegalParms, "Mixture probabilities must be real numbers.");
        return;
      }
      Made->MixtureProbabilities[i] = Prob.AVal;
    }
    Sum += Made->MixtureProbabilities[i];
    ParsedCommandType BasisCommand;
    RandomVariable Basis;
    if (!DistributionTextParser(PC.Arguments[++ArgsUsed].AStr, BasisCommand) ||
        !DistributionFromParsedCommand(Basis, BasisCommand)) {
      OutString("Error initializing basis distribution " + IntToStr(i));
      // A basis text the parser refused leaves no status of its own; the mixture is not made either way.
      if (CalcResult == CalcResultType::OK) CalcResult = CalcResultType::ParsingError;
      return;
    }
    Made->SetBasis(i, std::move(Basis));
  }
  Made->Init();
  RV = std::move(Made);
}

// Registers both ways of making a mixture: MixtureDF from parsed text, and MixtureCF for an object
// whose components the caller still has to set before Init.
void StartDMixture() {
  DistDB.AddOneD("Mixture", 0, "p1,BasisDist1(Parms),p2,BasisDist2(Parms),...,BasisDistK(Parms)", "UUUUU",
                 MixtureDF, MixtureCF);
}

}  // namespace quorvel
