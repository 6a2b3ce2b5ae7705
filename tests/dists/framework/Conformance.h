// The conformance table: typical parameter texts for every registered family. Each family group registers its
// rows with CONFORMANCE_ROWS in a file of its own; the conformance test runs over all of them.
#pragma once

#include <string>
#include <vector>

namespace quorvel::conformance {

struct Row {
  std::string Text;
  // Families without a finite variance (e.g. Cauchy) skip the moment check: the mean of draws has no
  // standard error.
  bool CheckMoments = true;
  // Without a finite fourth moment (F with dfDenom <= 8, t with df <= 4) the mean of draws is checked and
  // their variance is not: the sample variance has no standard error.
  bool FiniteFourthMoment = true;
  // Moments of 20000 draws are checked within this many standard errors.
  double StandardErrors = 5;
  // InverseCDF(CDF(x)) must come back to x within this fraction of the interquartile range (or within ten
  // times the family's InversePrecisX); families whose quantile is an approximation set its accuracy here.
  double QuantileTolerance = 1e-4;
};

std::vector<Row>& AllRows();

struct RowsRegistrar {
  explicit RowsRegistrar(std::initializer_list<Row> Rows) { AllRows().insert(AllRows().end(), Rows); }
};

}  // namespace quorvel::conformance

#define CONFORMANCE_ROWS_JOIN2(a, b) a##b
#define CONFORMANCE_ROWS_JOIN(a, b) CONFORMANCE_ROWS_JOIN2(a, b)
// CONFORMANCE_ROWS({"Normal(0,1)"}, {"Normal(5,2)"});
#define CONFORMANCE_ROWS(...)                                                                \
  static const ::quorvel::conformance::RowsRegistrar CONFORMANCE_ROWS_JOIN(conformanceRows_, \
                                                                           __LINE__)({__VA_ARGS__})
