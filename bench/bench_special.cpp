// Time per call of the incomplete gamma and beta ratios as the shapes grow, at the points where a series or
// a continued fraction converges most slowly (X = P for the gamma; X at the mean for the beta), with each
// value printed so that the accuracy can be read off as well: P(a, a) tends to 1/2 + 1/(3 sqrt(2 pi a)) and
// I_1/2(a, a) is 1/2.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "StartModules.h"
#include "VMiscFns.h"

namespace {

using quorvel::Extended;

// Calls Fn repeatedly for at least MinSeconds (at least once) and gives the mean time of a call in
// microseconds; Value receives the last result.
template <typename FnType>
double MicrosecondsPerCall(FnType Fn, Extended& Value, double MinSeconds) {
  long calls = 0;
  const auto start = std::chrono::steady_clock::now();
  double elapsed = 0;
  do {
    Value = Fn();
    ++calls;
    elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  } while (elapsed < MinSeconds);
  return 1e6 * elapsed / calls;
}

}  // namespace

int main() {
  quorvel::StartModules();
  constexpr double seconds = 0.3;
  std::printf("%-8s %14s %24s %14s %24s\n", "shape", "gamma us/call", "P(a, a) - limit", "beta us/call",
              "I_1/2(a, a) - 1/2");
  for (Extended a : {10.0L, 1e2L, 1e4L, 1e6L, 1e8L, 1e10L, 1e12L}) {
    Extended gamma = 0, beta = 0;
    const double gammaTime = MicrosecondsPerCall(
        [a] { return quorvel::GammaIntegral(a, a, quorvel::LnGammaFn(a)); }, gamma, seconds);
    const double betaTime = MicrosecondsPerCall([a] { return quorvel::BetaI(a, a, 0.5L); }, beta, seconds);
    const Extended limit = 0.5L + 1 / (3 * std::sqrt(2 * std::numbers::pi_v<Extended> * a));
    std::printf("%-8.0Le %14.3f %24.3Le %14.3f %24.3Le\n", a, gammaTime, gamma - limit, betaTime,
                beta - 0.5L);
    std::fflush(stdout);
  }
  // The case of a large second shape and a small X: mpmath betainc(5, 50000, 0, 1e-5) = 1.721511715025076e-4.
  Extended issue = 0;
  const double issueTime =
      MicrosecondsPerCall([] { return quorvel::BetaI(5, 50000, 1e-5L); }, issue, seconds);
  std::printf("BetaI(5, 50000, 1e-5): %.3f us/call, relative error %.3Le\n", issueTime,
              issue / 1.721511715025076436888e-4L - 1);
  return 0;
}
