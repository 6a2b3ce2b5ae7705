// libFuzzer target: arbitrary text through the distribution parser and registry.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

#include "StartModules.h"
#include "UStop.h"
#include "VDisFStr.h"
#include "VDisplay.h"
#include "dgeneric.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool started = [] {
    quorvel::StartModules();
    quorvel::HiddenSilent = true;
    return true;
  }();
  (void)started;
  std::ostringstream sink;
  std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
  try {
    quorvel::RandomVariable d;
    quorvel::InitDistFromString(d, std::string(reinterpret_cast<const char*>(Data), Size));
    if (d && d->Initialized) {
      // A built object must also answer its basic questions without a fault.
      const quorvel::Extended lo = d->LowerBound, hi = d->UpperBound;
      for (quorvel::Extended x : {lo, hi, (lo + hi) / 2, lo - 1, hi + 1}) {
        (void)d->PDF(x);
        (void)d->CDF(x);
      }
      (void)d->InverseCDF(0.3L);
      (void)d->Random();
      (void)d->StringName.Str();
    }
  } catch (const quorvel::ProgramStop&) {
    // A fatal stop is a defined outcome for some texts; only crashes and sanitizer reports are faults.
  }
  std::cout.rdbuf(old);
  return 0;
}
