#include "ParameterUncertainty.h"

#include <cmath>
#include <limits>

#include "VDisplay.h"
#include "dgeneric.h"

namespace quorvel {

namespace {

constexpr Extended NaN = std::numeric_limits<Extended>::quiet_NaN();

// In-place Cholesky factor of the symmetric matrix A (lower triangle); false unless positive definite.
bool Cholesky(std::vector<std::vector<Extended>>& A) {
  const size_t n = A.size();
  for (size_t j = 0; j < n; ++j) {
    Extended d = A[j][j];
    for (size_t k = 0; k < j; ++k) d -= A[j][k] * A[j][k];
    if (!(d > 0)) return false;
    A[j][j] = std::sqrt(d);
    for (size_t i = j + 1; i < n; ++i) {
      Extended s = A[i][j];
      for (size_t k = 0; k < j; ++k) s -= A[i][k] * A[j][k];
      A[i][j] = s / A[j][j];
    }
  }
  return true;
}

// The diagonal of the inverse of L L^T: column i of the inverse solves L L^T x = e_i.
std::vector<Extended> InverseDiagonal(const std::vector<std::vector<Extended>>& L) {
  const size_t n = L.size();
  std::vector<Extended> diagonal(n), y(n), x(n);
  for (size_t c = 0; c < n; ++c) {
    for (size_t i = 0; i < n; ++i) {
      Extended s = i == c ? 1 : 0;
      for (size_t k = 0; k < i; ++k) s -= L[i][k] * y[k];
      y[i] = s / L[i][i];
    }
    for (size_t i = n; i-- > 0;) {
      Extended s = y[i];
      for (size_t k = i + 1; k < n; ++k) s -= L[k][i] * x[k];
      x[i] = s / L[i][i];
    }
    diagonal[c] = x[c];
  }
  return diagonal;
}

}  // namespace

bool HessianStandardErrors(const std::function<Extended(const std::vector<Extended>&)>& F,
                           const std::vector<Extended>& X, std::vector<Extended>& SE) {
  const size_t n = X.size();
  SE.assign(n, NaN);
  if (n == 0) return false;
  // Steps of 1e-4 relative (at least 1e-5): the likelihood's rounding (about 1e-14 of it) then costs some
  // 1e-6 of the curvature, and the cubic term of the expansion about 1e-8.
  std::vector<Extended> h(n);
  for (size_t i = 0; i < n; ++i) h[i] = 1e-4L * std::max<Extended>(std::fabs(X[i]), 0.1L);
  std::vector<Extended> at = X;
  auto value = [&](size_t i, int si, size_t j, int sj) {
    at = X;
    at[i] += si * h[i];
    at[j] += sj * h[j];
    return F(at);
  };
  const Extended centre = F(X);
  if (!std::isfinite(centre)) return false;
  std::vector<std::vector<Extended>> H(n, std::vector<Extended>(n));
  for (size_t i = 0; i < n; ++i) {
    const auto curvature = [&](Extended Step) {
      at = X;
      at[i] = X[i] + Step;
      const Extended up = F(at);
      at[i] = X[i] - Step;
      return (up - 2 * centre + F(at)) / (Step * Step);
    };
    H[i][i] = curvature(h[i]);
    // A smooth maximum has the same curvature at twice the step (to about 1e-7); a maximum on the edge of
    // the support (a uniform's range) or a penalised trial has not, and there the information says nothing.
    const Extended wider = curvature(2 * h[i]);
    if (!(std::fabs(wider - H[i][i]) <= 1e-3L * std::fabs(H[i][i]))) return false;
    for (size_t j = 0; j < i; ++j)
      H[i][j] = H[j][i] =
          (value(i, 1, j, 1) - value(i, 1, j, -1) - value(i, -1, j, 1) + value(i, -1, j, -1)) /
          (4 * h[i] * h[j]);
  }
  for (const auto& row : H)
    for (const Extended v : row)
      if (!std::isfinite(v)) return false;
  if (!Cholesky(H)) return false;
  const std::vector<Extended> variance = InverseDiagonal(H);
  for (size_t i = 0; i < n; ++i) SE[i] = std::sqrt(variance[i]);
  return true;
}

bool FitStandardErrors(GenericRV& RV, const std::string& Codes, int32_t N, const RealAr1& Obs,
                       std::vector<Extended>& SE) {
  ParameterSet list;
  list.Init(Codes, false);
  list.ReInit();
  RV.ParmsToList(list);
  const int16_t free = list.NParmsVary();
  std::vector<Extended> fit(static_cast<size_t>(free));
  list.ReInit();
  for (auto& v : fit) v = list.ListToReal();
  const auto negLnL = [&](const std::vector<Extended>& Values) {
    list.ReInit();
    for (const Extended v : Values) list.RealToList(v);
    list.ReInit();
    RV.ListToParms(list);
    if (!RV.Initialized) return std::numeric_limits<Extended>::infinity();
    return -RV.LnLikelihood(static_cast<int16_t>(N), Obs);
  };
  const bool silent = HiddenSilent;
  HiddenSilent = true;  // trial points off the fit may be refused; that is no problem of the run
  std::vector<Extended> freeSE;
  const bool ok = HessianStandardErrors(negLnL, fit, freeSE);
  negLnL(fit);
  HiddenSilent = silent;
  SE.assign(Codes.size() + 1, NaN);
  size_t k = 0;
  for (size_t position = 1; position <= Codes.size(); ++position)
    if (Codes[position - 1] != 'F' && Codes[position - 1] != 'f' && k < freeSE.size())
      SE[position] = freeSE[k++];
  return ok;
}

}  // namespace quorvel
