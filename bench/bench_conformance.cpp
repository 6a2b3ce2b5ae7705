// The time of every operation of every conformance row (the first call after the distribution is built, as
// a user meets it, and a draw's average over many), with the slowest listed first. The rows come from the
// conformance tests' tables, linked in, and from the settings below that the tables leave out.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Conformance.h"
#include "StartModules.h"
#include "VDisFStr.h"
#include "VDisplay.h"
#include "VRandom.h"
#include "VSimplex.h"
#include "dgeneric.h"

namespace quorvel::conformance {
// Times a fixed series of operations on a distribution built from each row's text, then prints the
// slowest and counts those over a second. The row list is created on the first call, so code that
// runs before main can already add to it, whatever the link order. Each measurement goes through
// Time into one list shared by all rows, which is sorted only after the last row. A row that
// cannot be built is reported and skipped, though its build time stays in the list.
std::vector<Row>& AllRows() {
  static std::vector<Row> rows;
  return rows;
}
}  // namespace quorvel::conformance

namespace {

using quorvel::Extended;
using quorvel::RandomVariable;

// Settings whose every operation must be quick but which the conformance checks cannot take: their checks
// would run for seconds (a quantile grid over a million values, or over a mixture's integrals), a shape too
// small for seeded moments to resolve, or no finite moments.
const char* const ExtraRows[] = {"Poisson(1000000)",
                                 "Beta(2,1E-10)",
                                 "Beta(2,1E-30)",
                                 "F(4,1E-30)",
                                 "InfMix(Exponential(1),1,RNGamma(0.7,1))",
                                 "InfMix(Poisson(1),1,RNGamma(3,2))",
                                 "ConvolutionIID(7,Poisson(1.5))",
                                 "ConvolutionIID(9,Poisson(1.5))",
                                 "ConvolutionIID(10,Poisson(1.5))",
                                 "ConvolutionIID(2,Exponential(2))",
                                 "ConvolutionIID(5,Exponential(2))",
                                 "ConvolutionIID(10,Uniform(0,1))",
                                 "ConvolutionIID(10,Normal(0,1))",
                                 "StudRng(1,2)"};

// Seconds is the time per call, not the total: 200 draws taking 0.02 s together are stored as
// 0.0001.
struct Timing {
  std::string Row, Operation;
  double Seconds;
};

// The steady clock never runs backwards, so a change of the system time during a run cannot
// distort a result.
double Seconds(std::chrono::steady_clock::time_point Start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// Runs Operation once (or Repeats times, reporting the average) and records its time.
void Time(std::vector<Timing>& Timings, const std::string& Row, const std::string& Operation,
          const std::function<void()>& Fn, int Repeats = 1) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < Repeats; ++i) Fn();
  Timings.push_back({Row, Operation, Seconds(start) / Repeats});
}

}  // namespace

int main(int argc, char** argv) {
  quorvel::StartModules();
  quorvel::HoldProblemReports = true;
  quorvel::CurrentRNG->NonRandomStart();
  const size_t listed = argc > 1 ? static_cast<size_t>(std::max(1, std::atoi(argv[1]))) : 25;
  std::vector<Timing> timings;
  volatile Extended sink = 0;  // keeps the results alive
  std::vector<std::string> texts;
  for (const quorvel::conformance::Row& row : quorvel::conformance::AllRows()) texts.push_back(row.Text);
  texts.insert(texts.end(), std::begin(ExtraRows), std::end(ExtraRows));
  for (const std::string& text : texts) {
    RandomVariable rv;
    Time(timings, text, "build", [&] { quorvel::DistributionFromString(rv, text); });
    if (!rv || !rv->Initialized) {
      std::printf("could not build %s\n", text.c_str());
      continue;
    }
    quorvel::GenericRV& d = *rv;
    Extended x = 0;
    Time(timings, text, "InverseCDF(0.3)", [&] { sink = x = d.InverseCDF(0.3L); });
    Time(timings, text, "CDF", [&] { sink = d.CDF(x); });
    Time(timings, text, "PDF", [&] { sink = d.PDF(x); });
    Time(timings, text, "Median", [&] { sink = d.Median(); });
    Time(timings, text, "Mean", [&] { sink = d.Mean(); });
    Time(timings, text, "Variance", [&] { sink = d.Variance(); });
    Time(timings, text, "RawSkewness", [&] { sink = d.RawSkewness(); });
    Time(timings, text, "Kurtosis", [&] { sink = d.Kurtosis(); });
    Time(timings, text, "Random (first)", [&] { sink = d.Random(); });
    Time(
        timings, text, "Random (of 200)", [&] { sink = d.Random(); }, 200);
    Time(timings, text, "parameters out and in", [&] {
      quorvel::ParameterSet ps;
      ps.Init(d.DefaultParmCodes, true);
      d.ParmsToList(ps);
      ps.ReInit();
      d.ListToParms(ps);
    });
  }
  std::sort(timings.begin(), timings.end(),
            [](const Timing& A, const Timing& B) { return A.Seconds > B.Seconds; });
  std::printf("%zu rows, %zu operations timed; the %zu slowest:\n\n", texts.size(), timings.size(),
              std::min(listed, timings.size()));
  std::printf("%10s  %-24s %s\n", "seconds", "operation", "row");
  for (size_t i = 0; i < std::min(listed, timings.size()); ++i)
    std::printf("%10.4f  %-24s %s\n", timings[i].Seconds, timings[i].Operation.c_str(),
                timings[i].Row.c_str());
  const auto over =
      std::count_if(timings.begin(), timings.end(), [](const Timing& t) { return t.Seconds > 1; });
  std::printf("\n%td operations over 1 s\n", over);
  return 0;
}
