// Replaces the global allocation functions of this test program so that a test can count allocations.
#include "common/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

// Both variables are plain globals shared by the whole program, so use one AllocationWindow at a
// time: opening a second sets the count back to zero, and closing either stops the counting.
bool counting = false;
int64_t allocations = 0;

void* Allocate(std::size_t Size) {
  if (counting) ++allocations;
  // malloc(0) may return null, which would look like exhausted memory here, so a zero-size request
  // asks for one byte.
  if (void* p = std::malloc(Size == 0 ? 1 : Size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t Size) {
  return Allocate(Size);
}
void* operator new[](std::size_t Size) {
  return Allocate(Size);
}
void operator delete(void* P) noexcept {
  std::free(P);
}
void operator delete[](void* P) noexcept {
  std::free(P);
}
void operator delete(void* P, std::size_t) noexcept {
  std::free(P);
}
void operator delete[](void* P, std::size_t) noexcept {
  std::free(P);
}

namespace quorvel::testing_support {

AllocationWindow::AllocationWindow() {
  allocations = 0;
  counting = true;
}
AllocationWindow::~AllocationWindow() {
  counting = false;
}
int64_t AllocationWindow::Count() const {
  return allocations;
}

}  // namespace quorvel::testing_support
