// LnLikelihood evaluations per second of Normal(0,1) on 100 observations, the inner step of every fit.
#include <chrono>
#include <cstdio>

#include "StartModules.h"
#include "VMAlloc.h"
#include "dNormal.h"

int main() {
  using namespace quorvel;
  StartModules();
  NormalRV rv;
  rv.Init(0, 1);
  RealAr1 obs(101);
  for (int i = 1; i <= 100; ++i) obs[i] = Standard_Normal->Random();
  using Clock = std::chrono::steady_clock;
  // Volatile accesses must be carried out, so the compiler cannot drop the sums.
  volatile Extended sink = 0;
  long evaluations = 0;
  const auto start = Clock::now();
  auto elapsed = Clock::duration::zero();
  do {
    // Reading the clock once per 10,000 calls keeps its cost out of the result.
    for (int i = 0; i < 10000; ++i) sink = sink + rv.LnLikelihood(100, obs);
    evaluations += 10000;
    elapsed = Clock::now() - start;
  } while (elapsed < std::chrono::seconds(1));
  const double seconds = std::chrono::duration<double>(elapsed).count();
  // For example, 1,000,000 evaluations in 1 second are 1000 ns each, or 10 ns per observation.
  std::printf(
      "Normal(0,1) LnLikelihood, 100 observations: %.0f evaluations per second (%.1f ns per observation)\n",
      evaluations / seconds, seconds / evaluations / 100 * 1e9);
  return 0;
}
