// The time of every operation of every conformance row (the first call after the distribution is built, as
// a user meets it, and a draw's average over many), with the slowest listed first. The rows come from the
// conformance tests' tables, linked in.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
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
  // The lower bound is applied before the cast, since a negative number would turn into a huge
  // size_t. Text that is no number reads as 0 and so lists one operation.
  const size_t listed = argc > 1 ? static_cast<size_t>(std::max(1, std::atoi(argv[1]))) : 25;
  std::vector<Timing> timings;
  volatile Extended sink = 0;  // keeps the results alive
  for (const quorvel::conformance::Row& row : quorvel::conformance::AllRows()) {
    const std::string& text = row.Text;
    RandomVariable rv;
    Time(timings, text, "build", [&] { quorvel::DistributionFromString(rv, text); });
    if (!rv || !rv->Initialized) {
      std::printf("could not build %s\n", text.c_str());
      continue;
    }
    quorvel::GenericRV& d = *rv;
    Extended x = 0;
    // Has to come before CDF and PDF, which are evaluated at the x it leaves. The order of the
    // calls is also part of what is measured: anything the distribution keeps from one call is
    // there for the next.
    Time(timings, text, "InverseCDF(0.3)", [&] { sink = x = d.InverseCDF(0.3L); });
    Time(timings, text, "CDF", [&] { sink = d.CDF(x); });
    Time(timings, text, "PDF", [&] { sink = d.PDF(x); });
    Time(timings, text, "Median", [&] { sink = d.Median(); });
    Time(timings, text, "Mean", [&] { sink = d.Mean(); });
    Time(timings, text, "Variance", [&] { sink = d.Variance(); });
    Time(timings, text, "RawSkewness", [&] { sink = d.RawSkewness(); });
    Time(timings, text, "Kurtosis", [&] { sink = d.Kurtosis(); });
    // Timed apart from the 200 draws that follow, so that any cost of the first draw does not
    // raise their average.
    Time(timings, text, "Random (first)", [&] { sink = d.Random(); });
    Time(
        timings, text, "Random (of 200)", [&] { sink = d.Random(); }, 200);
    // One time covers the whole round trip through a fresh set. As the last operation it writes to
    // the distribution when the row's other times are already taken.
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
  std::printf("%zu rows, %zu operations timed; the %zu slowest:\n\n", quorvel::conformance::AllRows().size(),
              timings.size(), std::min(listed, timings.size()));
  std::printf("%10s  %-24s %s\n", "seconds", "operation", "row");
  for (size_t i = 0; i < std::min(listed, timings.size()); ++i)
    std::printf("%10.4f  %-24s %s\n", timings[i].Seconds, timings[i].Operation.c_str(),
                timings[i].Row.c_str());
  // Counts over the whole list, not just the printed part; exactly 1 s is not counted.
  const auto over =
      std::count_if(timings.begin(), timings.end(), [](const Timing& t) { return t.Seconds > 1; });
  std::printf("\n%td operations over 1 s\n", over);
  return 0;
}
