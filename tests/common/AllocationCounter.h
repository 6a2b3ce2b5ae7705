// Counts heap allocations made through the global operator new while a counting window is open.
// The replacement operators live in tests/units/AllocationCounter.cpp.
#pragma once

#include <cstdint>

namespace quorvel::testing_support {

// Allocations counted since the window opened; the window is one scope of an AllocationWindow.
class AllocationWindow {
 public:
  AllocationWindow();
  ~AllocationWindow();
  int64_t Count() const;
};

}  // namespace quorvel::testing_support
