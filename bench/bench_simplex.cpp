// Speed of the minimiser: Error evaluations per second of local searches on a 5-parameter quadratic.
#include <chrono>
#include <cstdint>
#include <iostream>

#include "StartModules.h"
#include "VSimplex.h"

namespace {

// Sum of i * (p_i - i)^2 over five parameters, counting its evaluations.
class QuadraticObj : public quorvel::SimplexObj {
 public:
  QuadraticObj() {
    NParms = 5;
    Silent();
    StartStepSize = quorvel::GlobalStepSize;
    MinStepSize = quorvel::GlobalMinStepSize;
    AcceptableError = -1;  // run each search to its step-size or no-improvement limit
  }
  quorvel::Extended Error() override {
    ++Calls;
    quorvel::Extended sum = 0;
    for (int16_t i = 1; i <= NParms; ++i) sum += i * (Parameters[i] - i) * (Parameters[i] - i);
    return sum;
  }
  int64_t Calls = 0;
};

}  // namespace

int main() {
  quorvel::StartModules();
  QuadraticObj obj;
  const auto start = std::chrono::steady_clock::now();
  int searches = 0;
  double seconds = 0;
  while (seconds < 1.0) {
    for (int16_t i = 1; i <= obj.NParms; ++i) obj.Parameters[i] = 0;
    obj.SimplexSearch();
    ++searches;
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  std::cout << "5-parameter quadratic: " << searches << " searches, " << obj.Calls << " Error evaluations in "
            << seconds << " s = " << static_cast<double>(obj.Calls) / seconds << " evaluations per second\n"
            << "per search: " << obj.Calls / searches
            << " evaluations; last one stopped by: " << obj.CritSatisfied << ", best error "
            << static_cast<double>(obj.BestErr) << '\n';
  return 0;
}
