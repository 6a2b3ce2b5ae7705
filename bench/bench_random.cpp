// Draws per second of RealRNG for both generators, through the generator base class.
#include <chrono>
#include <cstdio>

#include "StartModules.h"
#include "VRandom.h"

namespace {

// Sums the draws so that the compiler cannot drop them; reports draws per second.
double DrawsPerSecond(quorvel::RNG& Generator, long Draws, quorvel::Extended& Sum) {
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < Draws; ++i) Sum += Generator.RealRNG();
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  return Draws / seconds.count();
}

}  // namespace

int main() {
  quorvel::StartModules();
  constexpr long Draws = 50'000'000;
  quorvel::Extended sum = 0;
  quorvel::RNG* generators[] = {quorvel::MTRNG, quorvel::LCRNG};
  const char* names[] = {"MersenneTwister", "LinearCongruential"};
  for (int g = 0; g < 2; ++g) {
    DrawsPerSecond(*generators[g], Draws / 10, sum);  // warm-up
    const double rate = DrawsPerSecond(*generators[g], Draws, sum);
    std::printf("%-20s RealRNG: %8.1f million draws per second\n", names[g], rate / 1e6);
  }
  std::printf("(mean of all draws %.4f)\n", static_cast<double>(sum / (2.2 * Draws)));
  return 0;
}
