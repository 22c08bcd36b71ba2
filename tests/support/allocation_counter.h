#pragma once
// Replaces the global allocation functions of the binary that includes this header with ones
// that count, only while an AllocationCount lives. Include it from exactly one source file of
// a binary: a test file, or a benchmark with its own main.

#include <cstddef>
#include <cstdlib>
#include <new>

namespace testsupport {

inline bool g_countAllocations = false;
inline std::size_t g_allocations = 0;

inline void* CountedAllocate(std::size_t n) {
  if (g_countAllocations) ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

/// Counts the allocations of the whole process from its construction to its destruction.
struct AllocationCount {
  AllocationCount() {
    g_allocations = 0;
    g_countAllocations = true;
  }
  ~AllocationCount() { g_countAllocations = false; }
  AllocationCount(const AllocationCount&) = delete;
  AllocationCount& operator=(const AllocationCount&) = delete;
  std::size_t count() const { return g_allocations; }
};

}  // namespace testsupport

void* operator new(std::size_t n) { return testsupport::CountedAllocate(n); }
void* operator new[](std::size_t n) { return testsupport::CountedAllocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
