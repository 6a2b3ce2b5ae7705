// The finite mixture of K basis distributions: with probability p_i an observation comes from basis i. Its
// parameter list holds p_1..p_(K-1) and the bases' parameters, so a fit can move probabilities and bases
// together.
#pragma once

#include <array>
#include <cstdint>

#include "VParse.h"
#include "dgeneric.h"

namespace quorvel {

inline constexpr int16_t MaxMixtureComponents = 1500;

class MixtureRV : public GenericRV {
 public:
  MixtureRV();
  // Destroys the bases it owns (from the K-th down to the first) when DepthDestruct is set.
  ~MixtureRV() override;

  bool LegalValue(Extended X) override;
  Extended NearestLegal(Extended X) override;
  Extended Random() override;
  Extended PDF(Extended X) override;
  Extended CDF(Extended X) override;
  Extended MGF(Extended Theta) override;
  Extended InverseCDF(Extended P) override;
  Extended IntegralXToNxPDF(Extended FromX, Extended ToX, int16_t N) override;
  Extended IntegralX_muToNxPDF(Extended FromX, Extended ToX, Extended Mu, int16_t N) override;
  Extended RawMoment(int16_t I) override;
  // About the mixture's mean m, from each component's mean m_i and central moments c_i(k):
  // sum over i of p_i sum over k of C(I, k) (m_i - m)^(I-k) c_i(k). The components' closed forms make it
  // exact, and unlike the expansion over raw moments it loses nothing to the distance of m from 0.
  Extended CenMoment(int16_t I) override;
  // sum of p_i m_i, and sum of p_i (v_i + (m_i - m)^2), from the components' own means and variances.
  Extended Mean() override;
  Extended Variance() override;
  // ln(sum of p_i f_i(x)) from the bases' batched log-densities, accumulated as ln(e^a + e^b), so that no
  // density underflows in double; bases with p_i = 0 are left out, as in PDF.
  void PDFs(int32_t N, const double* X, double* Out) override;
  void LnPDFs(int32_t N, const double* X, double* Out) override;
  // With two components of positive probability, summed with one exponential per value (LogAddExpSum);
  // otherwise, and where some value is not plainly finite, from LnPDFs.
  int32_t SumLnPDFs(int32_t N, const double* X, double* Terms, double* Sums, double* Corrections) override;
  // Parameters in order: p_1, the parameters of basis 1, p_2, ..., p_(K-1), those of basis K-1, those of
  // basis K. p_K is not a parameter: it is always 1 minus the others.
  Extended IthParm(int16_t IParm) override;
  void ParmsToList(ParameterSet& PList) override;
  void ListToParms(ParameterSet& PList) override;
  void ResetParm(int16_t IParm, Extended NewVal) override;

  // Checks the bases and p_1..p_(K-1), sets p_K, the parameter codes, the name, the kind and the range.
  // A derived model adds its own checks here.
  virtual void Init();
  // Cumulative probabilities and their total; sets CumProbsOK when the total is 1 within NearlyZero.
  void CheckMixProbs();

  // Basis I (1..MaxMixtureComponents) becomes Basis, owned by the mixture; a basis held before is released.
  void SetBasis(int16_t I, RandomVariable Basis);
  // Basis I becomes Basis without ownership: the caller keeps it alive for as long as the mixture uses it.
  void ShareBasis(int16_t I, GenericRV& Basis);

  int16_t NDistributions = 0;
  bool SimplexAdjustsMixtureProbs = false;
  Extended MixtureRVInverseCDFTolerance = 1e-5L;
  // Distributions[1..NDistributions]: the bases every operation uses.
  std::array<GenericRV*, MaxMixtureComponents + 1> Distributions{};
  RealAr1 MixtureProbabilities;  // p_1..p_K
  RealAr1 MixtureCumProbs;       // entry 0 is 0, entry i is p_1 + ... + p_i
  bool CumProbsOK = false;

 private:
  static void BuildName(const void* Owner, std::string& Name);
  // DefaultParmCodes is what Init would build from the bases' codes with this probability letter.
  bool CodesAreCurrent(char SimplexChar) const;
  // Walks the parameter numbering: a probability (Basis 0 and component I) or a basis parameter.
  struct ParmPlace {
    int16_t Component = 0;  // 0 when IParm is out of range
    int16_t BasisParm = 0;  // 0 for the probability of Component
  };
  ParmPlace LocateParm(int16_t IParm) const;

  std::array<RandomVariable, MaxMixtureComponents + 1> OwnedBases;
};

void MixtureCF(RandomVariable& RV);
// Text form p1,Dist1,p2,Dist2,...,pK,DistK; the last probability may be left out.
void MixtureDF(RandomVariable& RV, ParsedCommandType& PC);

// Registers "Mixture".
void StartDMixture();

}  // namespace quorvel
