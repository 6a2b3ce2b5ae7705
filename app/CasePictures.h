// The pictures of data-file mode: for each of the first PICTURECASES cases, the histogram of its
// experimental sample with the fitted pure and mixture densities over it and the control sample's fitted
// density, titled with the case's class, ChiSq and p.
#pragma once

#include <cstdint>
#include <vector>

#include "FitDataSet.h"
#include "WrittenFiles.h"

namespace quorvel {

class CasePictures {
 public:
  // Keeps the case in FitResults with its experimental sample Exptl[0..N - 1].
  void Add(int32_t Case, const Extended* Exptl, int32_t N);
  // The pictures of the cases kept, OutBase.case<k>.svg. The densities are those of the fit distributions
  // loaded with each case's fitted values (FitResults is the last case's again afterwards).
  std::vector<FileText> Pictures() const;

 private:
  struct KeptCase {
    int32_t Case;
    FitResultsRecord Results;
    std::vector<double> Exptl;
  };
  std::vector<KeptCase> kept_;
};

}  // namespace quorvel
